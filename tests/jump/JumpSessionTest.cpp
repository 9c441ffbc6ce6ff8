/*
 * Tests the session's jumper-table use cases with a plain fixture: time faults, ranking, deletion,
 * import, export and the starter list. A measuring fixture covers calculating, storing invalid
 * jumps, jump pictures, disk failures and the display time. Checks look at table columns, the
 * view's record, the questions and messages, the board bytes and the files written under the
 * program folder. Several tests switch to a German locale, so distances carry a decimal comma and
 * error texts are compared in German.
 */
#include "tests/jump/JumpSessionMeasuringFixture.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <limits>

namespace {

using testing_support::ScopedLocale;

class JumpSessionTest : public JumpSessionFixture {};

TEST_F(JumpSessionTest, TimeFaultMarksTheJumpAndRanksAnew)
{
    const ScopedLocale locale("de_DE");
    addJumper("7", "Huber", {"45,3", "47,1"});
    addJumper("8", "Maier", {"46,0"});
    session.chooseJumper("7");

    // Marks jump 2 of the chosen jumper as a time fault, which also ranks the table again.
    session.timeFault(2);

    // The faulted jump keeps its distance text with " T" appended; the other jumper has no jump 2.
    EXPECT_EQ(column("Weite2"), QStringList({"47,1 T", ""}));
    // The best falls from 47,1 to 45,3, because a faulted jump no longer counts.
    EXPECT_EQ(column("WeiteMax"), QStringList({"45,3", "46,0"}));
    // The top ten is ordered by best distance, each entry written as "#NN  d,dm  name".
    EXPECT_EQ(view.topTen, QStringList({"#01  46,0m  Maier", "#02  45,3m  Huber"}));
    EXPECT_EQ(view.timeFaultMarks, 1);
    EXPECT_EQ(state.selectedRow, 0); // the jumper found again after the reopening
}

TEST_F(JumpSessionTest, TopTenLeavesTheFirstRowOfTheCurrentName)
{
    const ScopedLocale locale("de_DE");
    addJumper("1", "Huber", {"40,0"});
    addJumper("2", "Maier", {"42,0"});
    addJumper("3", "Huber", {"45,0"});
    session.chooseRow(2);
    session.rankAnew();
    // Three rows give only two entries; the shared name appears once, with 45,0.
    EXPECT_EQ(view.topTen, QStringList({"#01  45,0m  Huber", "#02  42,0m  Maier"}));
    EXPECT_EQ(state.selectedRow, 0);
}

TEST_F(JumpSessionTest, AJumperWithAMadeJumpIsDeletedOnlyAfterAYes)
{
    const ScopedLocale locale("de_DE");
    addJumper("7", "Huber");
    addJumper("8", "Maier", {"", "47,1"});
    addJumper("9", "Kurz", {"", " T"});

    session.chooseRow(1);
    messages.answerNo();
    // The second row has a made jump, so deleting it asks first, and the question names the
    // jumper.
    session.deleteJumper();
    EXPECT_EQ(column("Name"), QStringList({"Huber", "Maier", "Kurz"}));
    EXPECT_EQ(messages.questions().size(), 1);
    EXPECT_TRUE(messages.questions()[0].contains("Maier"));

    messages.answerYes();
    session.deleteJumper();
    EXPECT_EQ(column("Name"), QStringList({"Huber", "Kurz"}));
    // The only jumper with a distance is gone, so the top ten is empty after ranking again.
    EXPECT_TRUE(view.topTen.isEmpty()); // ranked anew without him

    // A row without any distance or mark is deleted without a question, so the count stays at 2.
    session.chooseRow(0); // no jump made: gone without a question
    session.deleteJumper();
    EXPECT_EQ(column("Name"), QStringList({"Kurz"}));
    EXPECT_EQ(messages.questions().size(), 2);
}

TEST_F(JumpSessionTest, ExportGoesToTheFolderAndSaysWhere)
{
    const QString folder = dir.filePath("Save") + '/';
    QDir(dir.path()).mkdir("Save");
    addJumper("7", "Huber");
    addJumper("8", "Maier");
    session.chooseRow(0);
    state.appSettings.DatabaseFolder = folder;

    // A cancelled file choice writes nothing and shows no status.
    messages.answerFile(std::nullopt);
    session.exportJumpers();
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(view.status.isEmpty());

    messages.answerFile(dir.filePath("elsewhere/list.txt"));
    session.exportJumpers();
    // Only the file name is taken from the chosen path; the file goes into the database folder.
    const QList<QByteArray> lines = testing_support::readBytes(folder + "list.txt").split('\n');
    ASSERT_EQ(lines.size(), 10);
    // Rows end in CR before the split on LF, and a jumper without jumps has empty fields after its
    // name.
    EXPECT_EQ(lines[8], "8;Maier;;;;;;;;;;;;;;;;;\r");
    EXPECT_TRUE(view.status.contains(QDir::toNativeSeparators(folder + "list.txt")));
    EXPECT_EQ(state.selectedRow, 1); // left on the last row
}

TEST_F(JumpSessionTest, ImportAddsTheNamesOfTheChosenFile)
{
    addJumper("7", "Huber");
    testing_support::writeBytes(dir.filePath("names.txt"), "Maier\r\nSchmidt\r\n");
    state.appSettings.DatabaseFolder = dir.path();
    messages.answerFile(std::nullopt);
    // A cancelled file choice adds no names.
    session.importJumpers();
    EXPECT_EQ(column("Nummer"), QStringList{"7"});

    messages.answerFile(dir.filePath("names.txt"));
    session.importJumpers();
    // Imported names are numbered on from 7 as two-digit texts.
    EXPECT_EQ(column("Nummer"), QStringList({"7", "08", "09"}));
    EXPECT_EQ(column("Name"), QStringList({"Huber", "Maier", "Schmidt"}));
}

TEST_F(JumpSessionTest, AWordThatCannotBePlayedIsToldInTheProgramsLanguage)
{
    // No recordings exist for this language, so the first word already cannot be played.
    state.appSettings.LanguageName = "Nowhere"; // a language without recordings
    QSignalSpy ended(&state.announcement, &scoreboard::Announcement::sequenceEnded);
    session.announceDistance(45.3);
    // The error comes only when the sequence ends, so the test waits up to 10000 ms for it.
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith(
        "Die Sprachdatei \"" + program.path() +
        "/Language/Nowhere/leer.wav\" kann nicht abgespielt werden: die Datei fehlt\n\n"))
        << messages.errors()[0].toStdString();
}

TEST_F(JumpSessionTest, StarterListOfEveryJumperLeavesTheFirstRow)
{
    addJumper("1", "Huber");
    addJumper("2", "Maier", {"", "12,5"});
    session.showStarterList();
    // Every jumper is listed by number and name, with or without a jump.
    EXPECT_EQ(view.starterList, QStringList({"Cup", "1 Huber", "2 Maier"}));
    EXPECT_EQ(state.selectedRow, 0);
}

} // namespace

namespace {

TEST_F(JumpSessionMeasuring, CalculateStoresShowsAnnouncesSendsAndWritesThePicture)
{
    addJumper("7", "Huber");
    session.chooseJumper("7");
    session.calculate(1);
    // Any error texts are printed if messages were shown.
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();

    const jump::Jumper huber = state.table.jumper(0);
    // The fixture's site and lines give 55,3, which is stored both as jump 1 and as the best.
    EXPECT_EQ(huber.jump(1).distance.text(), "55,3");
    EXPECT_EQ(huber.best.text(), "55,3");
    EXPECT_EQ(huber.jump(1).site.XCA, 66.6f);
    EXPECT_EQ(huber.jump(1).lines.AF0, 360);
    EXPECT_EQ(huber.jump(1).XF, double(state.calculation.XF));
    EXPECT_EQ(view.topTen, QStringList{"#01  55,3m  Huber"});
    EXPECT_FALSE(view.listing.isEmpty());
    EXPECT_NE(view.buoy4, "-");

    EXPECT_EQ(view.distance, QStringList({"55.3 m", "181 ft"}));
    EXPECT_EQ(state.announcement.words(),
              (scoreboard::Words{"leer", "5", "5", "komma", "3", "leer"}));
    // The three bytes sent to the board, compared as hex.
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    EXPECT_EQ(view.events, QStringList{"on display"});
    EXPECT_TRUE(state.displayTimer.isActive());
    // With no display time typed, the timer runs for 30000 ms.
    EXPECT_EQ(state.displayTimer.interval(), 30000);
    // The picture key is number-name-jump, and it also names the jpg written under Save/Cup.
    EXPECT_EQ(state.pictureKey, "7-Huber-1");
    // The jump picture, on an empty still frame without a camera picture.
    EXPECT_EQ(view.stillFrame.size(), QSize(720, 576));
    EXPECT_TRUE(QFile::exists(program.filePath("Save/Cup/7-Huber-1.jpg")));
}

TEST_F(JumpSessionMeasuring, BerechnenAndUngueltigDrawTheJumpPictureOnTheLoadedStillFrame)
{
    QImage still(720, 576, QImage::Format_RGB32);
    still.fill(qRgb(40, 60, 80));
    ASSERT_TRUE(still.save(dir.filePath("still.png")));
    messages.answerFile(dir.filePath("still.png"));
    session.loadPicture("Bild laden");
    // Reads the state when called, so it matches the key, distance, XF and YF of the latest
    // action.
    const auto overlayNow = [&] {
        QImage picture;
        pictures::drawOverlay(still,
                              pictures::overlayText({state.pictureKey, state.calculation.WeiteM,
                                                     state.calculation.XF, state.calculation.YF}),
                              picture);
        return picture;
    };
    addJumper("1", "Huber");
    session.chooseJumper("1");
    session.calculate(1);
    EXPECT_EQ(view.stillFrame, overlayNow());

    messages.answerYes();
    // A Yes to the overwrite question lets the invalid jump replace jump 1 and draw its picture on
    // the same still frame.
    session.storeInvalid(1);
    EXPECT_EQ(view.stillFrame, overlayNow());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(JumpSessionMeasuring, AJumpPictureIsWrittenOnlyForAStoredJumpAndItsFailureKeepsTheJump)
{
    const QString folder = program.filePath("Save/Cup");
    addJumper("3", "Lee");
    session.chooseJumper("3");
    // Without the save folder, writing the picture fails; the error names the file, but the
    // distance stays stored.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const QString error = testing_support::errorOf([&] { session.calculate(1); });
    EXPECT_TRUE(error.startsWith("Datei " + folder + "/3-Lee-1.jpg kann nicht erstellt werden"))
        << error.toStdString();
    EXPECT_EQ(column("Weite1"), QStringList{"55,3"});

    // Declined overwrite: nothing stored, no picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    messages.answerNo();
    session.calculate(1);
    EXPECT_FALSE(QFile::exists(folder + "/3-Lee-1.jpg"));
    messages.answerYes();
    session.calculate(1);
    EXPECT_TRUE(QFile::exists(folder + "/3-Lee-1.jpg"));
}

TEST_F(JumpSessionMeasuring, APictureWriteErrorGivesItsReasonInTheProgramsLanguage)
{
    ASSERT_TRUE(QDir(program.path()).mkpath("Language"));
    ASSERT_TRUE(QFile::copy(testing_support::binaryDir() + "/Talvoro/Language/English.lf",
                            program.filePath("Language/English.lf")));
    // The callback ignores each applied text, because only the message texts are needed here.
    ASSERT_TRUE(settings::applyLanguage(program.path() + '/', "English",
                                        settings::LanguageWindow::Main, messageTexts,
                                        [](const settings::LanguageText&, const QString&) {}));
    const QString folder = program.filePath("Save/Cup");
    testing_support::FullFileSystem disk(folder);
    // The test is skipped where no small file system can be mounted and made read-only.
    if (!disk.mounted() || !disk.makeReadOnly())
        GTEST_SKIP() << "no file system can be mounted here";
    addJumper("4", "Kim");
    session.chooseJumper("4");
    // The file name part stays in the fixed text, while the reason in parentheses follows the
    // applied English language.
    EXPECT_EQ(testing_support::errorOf([&] { session.calculate(1); }),
              "Datei " + folder +
                  "/4-Kim-1.jpg kann nicht erstellt werden (the disk is read-only)");
    EXPECT_EQ(column("Weite1"), QStringList{"55,3"});
}

TEST_F(JumpSessionMeasuring, CalculateOverAMadeJumpAsksFirst)
{
    addJumper("7", "Huber", {"45,3"});
    session.chooseJumper("7");
    messages.answerNo(); // No: nothing stored, shown or sent
    session.calculate(1);
    EXPECT_EQ(messages.questions().size(), 1);
    EXPECT_EQ(column("Weite1"), QStringList{"45,3"});
    EXPECT_TRUE(view.distance.isEmpty());
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_FALSE(state.displayTimer.isActive());
    EXPECT_EQ(boardBytes(0), "");

    messages.answerYes();
    session.calculate(1);
    EXPECT_EQ(column("Weite1"), QStringList{"55,3"});
}

TEST_F(JumpSessionMeasuring, StoreInvalidBlanksANewJumpAndZeroesAnOverwrittenOne)
{
    state.appSettings.DisplayKind = settings::DisplayKind::Mechanical; // sent whatever the board
    addJumper("7", "Huber", {"45,3"});
    session.chooseJumper("7");

    // A new jump stored as invalid keeps the site, has XF zero and leaves the best at 45,3.
    session.storeInvalid(2);
    const jump::Jumper huber = state.table.jumper(0);
    EXPECT_TRUE(huber.jump(2).distance.isInvalid());
    EXPECT_EQ(huber.jump(2).XF, 0.0);
    EXPECT_EQ(huber.jump(2).site.XCA, 66.6f);
    EXPECT_EQ(huber.best.text(), "45,3");
    EXPECT_EQ(view.distance, QStringList({"0 m", "0 ft"}));
    EXPECT_EQ(state.announcement.words(),
              (scoreboard::Words{"leer", "0", "0", "komma", "0", "leer"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "3f 5a 6a");
    // Storing invalid also turns calculating off, after the display event.
    EXPECT_EQ(view.events, QStringList({"on display", "Berechnen off"}));
    EXPECT_TRUE(state.displayTimer.isActive());
    EXPECT_EQ(state.pictureKey, "7-Huber-2");
    EXPECT_TRUE(QFile::exists(program.filePath("Save/Cup/7-Huber-2.jpg")));

    messages.answerYes();
    // Overwriting asks first, and this time sends different bytes from the first store.
    session.storeInvalid(2);
    EXPECT_EQ(messages.questions(), QStringList{"Der Sprung 2 existiert bereits, überschreiben?"});
    EXPECT_EQ(boardBytes(3).toHex(' '), "30 50 60");
}

TEST_F(JumpSessionMeasuring, AJumpOrTimeFaultRefusedOnAFullDiskIsNotStoredWithTheNextOne)
{
    const QDir programDir(program.path());
    testing_support::FullFileSystem disk(programDir.filePath("Save"));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    // Leaves 128 KiB free, enough to create the table file and add the jumper.
    disk.leave(128 * 1024);
    ASSERT_TRUE(programDir.mkpath("Save/Cup"));
    state.table.create(programDir.filePath("Save/Cup.db"));
    addJumper("7", "Huber");
    session.chooseJumper("7");

    // With the disk full, both the calculation and the time fault fail to save, and neither shows
    // in the rows.
    disk.fill();
    const QString error = testing_support::errorOf([&] { session.calculate(1); });
    EXPECT_TRUE(error.startsWith("Die Änderung kann nicht gespeichert werden"))
        << error.toStdString();
    EXPECT_EQ(column("Weite1"), QStringList{""});
    EXPECT_TRUE(testing_support::errorOf([&] {
                    session.timeFault(3);
                }).startsWith("Die Änderung kann nicht gespeichert werden"));
    EXPECT_EQ(view.timeFaultMarks, 0);

    // With 64 KiB free again, jump 2 is stored, and nothing of the failed jump 1 or time fault 3
    // comes along with it.
    disk.leave(64 * 1024);
    session.calculate(2);
    EXPECT_EQ(state.selectedRow, 0);
    // In the rows kept and in the file, read anew.
    const QString path = state.table.filePath();
    // Checks the rows kept in memory, then closes the table and reads the same file with a fresh
    // ProjectTable.
    for (const bool reread : {false, true}) {
        jump::ProjectTable file;
        if (reread) {
            state.table.close();
            file.open(path);
        }
        const jump::Jumper huber = (reread ? file : state.table).jumper(0);
        EXPECT_EQ(huber.jump(1).distance.text(), "") << reread;
        EXPECT_EQ(huber.jump(2).distance.text(), "55,3") << reread;
        EXPECT_EQ(huber.jump(3).distance.text(), "") << reread;
        EXPECT_EQ(huber.best.text(), "55,3") << reread;
    }
    // No picture was written for the jump that could not be stored.
    EXPECT_FALSE(QFile::exists(programDir.filePath("Save/Cup/7-Huber-1.jpg")));
    EXPECT_TRUE(QFile::exists(programDir.filePath("Save/Cup/7-Huber-2.jpg")));
}

TEST_F(JumpSessionMeasuring, TheTypedDisplayTimeIsTakenBeforeMeasuringAndKeptInTheTimersRange)
{
    addJumper("7", "Huber");
    session.chooseJumper("7");
    struct Case {
        const char* typed;
        int displayTime_ms;
    };
    // The typed seconds become milliseconds, held within int range: negative gives 0, and 4000000
    // s, that is 4e9 ms, exceeds int and gives INT_MAX.
    for (const Case& c : {Case{"45", 45000}, Case{"0", 0}, Case{"-3", 0},
                          Case{"4000000", std::numeric_limits<int>::max()}}) {
        session.typeDisplaySeconds(c.typed);
        session.storeInvalid(1);
        EXPECT_EQ(state.displayTimer.interval(), c.displayTime_ms) << c.typed;
    }
    // No number: nothing is measured, stored or shown.
    state.table.storeJump(0, 1, {});
    session.typeDisplaySeconds("2,5");
    // A marker interval shows that the failed calculation leaves the timer untouched.
    state.displayTimer.setInterval(1234);
    view.listing.clear();
    const QString error = testing_support::errorOf([&] { session.calculate(1); });
    // The typed text is parsed before anything is measured, so the listing and the table stay
    // empty.
    EXPECT_EQ(error, "'2,5' ist kein gültiger Integerwert");
    EXPECT_EQ(state.displayTimer.interval(), 1234);
    EXPECT_TRUE(view.listing.isEmpty());
    EXPECT_EQ(column("Weite1"), QStringList{""});
}

TEST_F(JumpSessionMeasuring, BeforeATakeOverAFailedRunSaysWhereToTakeTheCoordinatesOver)
{
    state.site = {};
    state.coordinatesTakenOver = false;
    // Sets the dialog and button captions that the error must name.
    session.useCaptions("Einstellungen", QString::fromUtf8("&Übernehmen"));
    const QString error = testing_support::errorOf([&] { session.calculate(1); });
    EXPECT_TRUE(error.contains("Einstellungen")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("Übernehmen"))) << error.toStdString();
    EXPECT_FALSE(view.listing.isEmpty()); // how far the run got
    // The run went far enough to list lines, yet no row was created.
    EXPECT_EQ(state.table.rowCount(), 0);
}

} // namespace
