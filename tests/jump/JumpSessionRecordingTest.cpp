/*
 * Tests measuring and storing jumps on the measuring fixture, which has the default site, an LED
 * board on a pseudo-terminal and a comma locale. They cover where a calculated jump is stored, the
 * overwrite question and a No to it, a measuring fault, an announcement with broken word files,
 * feet shown first, and repeated time faults. One test uses the plain fixture to check that
 * opening restores no site from a project whose first jump is unmeasured. The checks read the
 * stored texts, the view, the bytes sent to the board, picture files and the script's messages.
 */
#include "tests/jump/JumpSessionMeasuringFixture.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>

namespace {

// Jump n's stored text, row by row.
QStringList jumpTexts(const jump::ProjectTable& table, int n)
{
    // Rows come in table order; a row without jump n adds an empty text.
    QStringList texts;
    for (const jump::Jumper& jumper : table.jumpers())
        texts << jumper.jump(n).distance.text();
    return texts;
}

TEST_F(JumpSessionMeasuring, WithNoJumperChosenTheJumpLandsInANewRowWithoutANumber)
{
    // No jumper is chosen, so the calculation appends a row with an empty start number and the
    // fixture's 55,3 m.
    session.calculate(1);
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
    ASSERT_EQ(state.table.rowCount(), 1);
    const jump::Jumper row = state.table.jumper(0);
    EXPECT_EQ(row.number, "");
    EXPECT_EQ(row.jump(1).distance.text(), "55,3");
    EXPECT_EQ(row.best.text(), "55,3");
    ASSERT_TRUE(row.jump(1).YF.has_value());
    EXPECT_NEAR(*row.jump(1).YF, -5.10, 0.01);
    // With no name the top-ten entry ends in the two separating spaces.
    EXPECT_EQ(view.topTen, QStringList{"#01  55,3m  "});
}

// Each action asks in its own words (Berechnen's with two spaces); No leaves the new
// calculation's listing and nothing stored, shown or sent.
TEST_F(JumpSessionMeasuring, AnOverwriteIsAskedInEachActionsWordsAndNoStoresShowsAndSendsNothing)
{
    addJumper("7", "Huber", {"45,3"});
    addJumper("9", "Meier", {"47,1"});
    session.chooseJumper("9");
    // jumperChosen shows jump 1 of the chosen jumper 9, which is what every No must leave on view.
    session.jumperChosen(); // its jump 1 shown
    const QStringList shown = view.distance;
    ASSERT_EQ(shown, QStringList({"47,1 m", "-"}));
    struct Case {
        const char* action;
        std::function<void()> run;
        QString question;
    };
    // The questions differ only in Berechnen's second space after the jump number.
    const Case cases[] = {
        {"Berechnen", [&] { session.calculate(1); },
         QString::fromUtf8("Der Sprung 1  existiert bereits, überschreiben?")},
        {"Ungültig", [&] { session.storeInvalid(1); },
         QString::fromUtf8("Der Sprung 1 existiert bereits, überschreiben?")},
    };
    // Each case answers No beforehand and clears the listing, so the listing checked below comes
    // from this run's calculation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        messages.clear();
        view.listing.clear();
        messages.answerNo();
        c.run();
        EXPECT_EQ(messages.questions(), QStringList{c.question});
        // Both rows keep their stored first jumps, Meier's 47,1 included.
        EXPECT_EQ(jumpTexts(state.table, 1), QStringList({"45,3", "47,1"}));
        EXPECT_EQ(view.distance, shown);
        EXPECT_TRUE(view.listing.value(0).startsWith("S_B3B6: 30"))
            << view.listing.value(0).toStdString();
        EXPECT_TRUE(view.events.filter("on display").isEmpty());
        EXPECT_FALSE(state.displayTimer.isActive());
        EXPECT_EQ(boardBytes(0), "");
    }
}

TEST_F(JumpSessionMeasuring, AMeasuringFaultStoresShowsAndSendsNothing)
{
    addJumper("7", "Huber");
    session.chooseJumper("7");
    session.jumperChosen();
    view.events.clear();
    // With AB6 equal to AB3 the scale divides by zero, and both actions end in the same error.
    state.lines.AB6 = state.lines.AB3; // no scale for camera A
    const std::function<void()> actions[] = {[&] { session.calculate(1); },
                                             [&] { session.storeInvalid(1); }};
    for (const auto& action : actions) {
        // errorOf runs the action and gives the text of the error it ends in.
        EXPECT_EQ(testing_support::errorOf(action), "Gleitkommadivision durch Null");
        EXPECT_EQ(jumpTexts(state.table, 1), QStringList{""});
        EXPECT_EQ(view.distance, QStringList({"-", "-"}));
        EXPECT_TRUE(view.events.isEmpty()) << view.events.join('|').toStdString();
        EXPECT_FALSE(state.displayTimer.isActive());
        EXPECT_EQ(boardBytes(0), "");
    }
    // No picture is saved for the failed jump either.
    EXPECT_FALSE(QFile::exists(program.filePath("Save/Cup/7-Huber-1.jpg")));
}

TEST_F(JumpSessionMeasuring, WordsThatDoNotPlayAreSkippedAndTheJumpGoesOnToBoardAndPicture)
{
    testing_support::writeRecordings(program.path(), "Deutsch", 20);
    addJumper("7", "Huber");
    session.chooseJumper("7");
    // A picture saved under a word's name, and a word missing.
    const QString five = program.filePath("Language/Deutsch/5.wav");
    ASSERT_TRUE(QFile::remove(five));
    testing_support::writePicture(five);
    const QString empty = program.filePath("Language/Deutsch/leer.wav");
    ASSERT_TRUE(QFile::remove(empty));
    QStringList started;
    QObject::connect(&state.announcement, &scoreboard::Announcement::wordStarted,
                     [&](const QString& file) { started << QFileInfo(file).fileName(); });
    QSignalSpy ended(&state.announcement, &scoreboard::Announcement::sequenceEnded);

    session.calculate(1);
    EXPECT_EQ(jumpTexts(state.table, 1), QStringList{"55,3"});
    // Metres come first here, written with a point despite the comma locale; feet follow.
    EXPECT_EQ(view.distance, QStringList({"55.3 m", "181 ft"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    EXPECT_EQ(view.events, QStringList{"on display"});
    EXPECT_TRUE(QFile::exists(program.filePath("Save/Cup/7-Huber-1.jpg")));
    // The sequence may have ended while the board was being read, so the spy is waited on only if
    // it saw nothing yet, for at most 10 s.
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(10000)); // the board's wait may have seen it end
    EXPECT_EQ(started, (QStringList{"komma.wav", "3.wav"}));
    // The two bad files are reported together in one error.
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(five) && messages.errors()[0].contains(empty))
        << messages.errors()[0].toStdString();
}

TEST_F(JumpSessionMeasuring, FeetFirstStoresMetresAndShowsAnnouncesAndSendsFeet)
{
    state.appSettings.MetresFirst = false;
    addJumper("7", "Huber", {"45,3", "105,2", "5,0"});
    session.chooseJumper("7");
    // Jump 4 is stored in metres; the best stays 105,2 as it is larger than 55,3.
    session.calculate(4);
    const jump::Jumper huber = state.table.jumper(0);
    EXPECT_EQ(huber.jump(4).distance.text(), "55,3");
    EXPECT_EQ(huber.best.text(), "105,2");
    EXPECT_EQ(view.distance, QStringList({"181 ft", "55.3 m"}));
    // The announced words are the digits of 181 ft, followed by three "leer".
    EXPECT_EQ(state.announcement.words(),
              (scoreboard::Words{"1", "8", "1", "leer", "leer", "leer"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "61 b8 c1");
}

// A time fault asks nothing and sends nothing; each one appends its mark again, up to the
// field's ten characters, and a jumper without a counted jump leaves the top ten.
TEST_F(JumpSessionMeasuring, TimeFaultsAppendAgainWithinTheFieldUntilNoJumpCounts)
{
    // Huber's row is untouched throughout, which shows the faults go only to the chosen row.
    addJumper("7", "Huber");
    addJumper("9", "Meier", {"54,7", "55,3", "55,3"});
    session.chooseJumper("9");
    struct Step {
        int jump;
        int times;
        const char* stored;
        const char* best;
        QStringList topTen;
    };
    // "55,3 T T T" has ten characters, so the fourth fault on jump 2 appends nothing; once jumps 2
    // and 3 carry faults the best falls to 54,7, and a fault on jump 1 leaves no counted jump, an
    // empty best and an empty top ten.
    const Step steps[] = {
        {3, 1, "55,3 T", "55,3", {"#01  55,3m  Meier"}}, // jump 2 now
        {3, 1, "55,3 T T", "55,3", {"#01  55,3m  Meier"}},
        {2, 4, "55,3 T T T", "54,7", {"#01  54,7m  Meier"}},
        {1, 1, "54,7 T", "", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        for (int i = 0; i < step.times; ++i)
            session.timeFault(step.jump);
        const jump::Jumper meier = state.table.jumper(1);
        EXPECT_EQ(meier.jump(step.jump).distance.text(), step.stored);
        EXPECT_EQ(meier.best.text(), step.best);
        EXPECT_EQ(view.topTen, step.topTen);
        EXPECT_EQ(view.jumperName, "Meier");
    }
    EXPECT_EQ(state.table.jumper(0).jump(2).distance.text(), "");
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(boardBytes(0), "");
}

class JumpSessionOpening : public JumpSessionFixture {};

TEST_F(JumpSessionOpening, AProjectWithoutAMeasuredFirstJumpRestoresNothing)
{
    addJumper("7", "Huber");
    jump::Jump later{jump::JumpDistance::fromStored("45,3"), {}, {}, {}, {}};
    later.site.XCA = 12.5f; // a later jump's site does not count
    later.lines.AB3 = 171;
    state.table.storeJump(0, 2, later);
    // Only jump 1 is read, and it is unmeasured, so the defaults stay: XCA 0, AB3 180, no lines or
    // coordinates shown, nothing taken over.
    session.restoreSiteFromProject();
    EXPECT_TRUE(view.shownLines.isEmpty());
    EXPECT_TRUE(view.coordinates[0].isEmpty());
    EXPECT_EQ(state.site.XCA, 0.0f);
    EXPECT_EQ(state.lines.AB3, 180.0f);
    EXPECT_FALSE(state.coordinatesTakenOver);
}

} // namespace
