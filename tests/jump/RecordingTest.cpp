#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "jump/ProjectTable.h"
#include "jump/ui/DropDownComboBox.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using testing_support::PseudoTerminal;

const QColor kLime(0, 255, 0);

// A window with the LED board (or the mechanical one) on a pseudo-terminal, the spoken
// words as short silent recordings on a clocked fake output, and a new project "Cup" on
// the default site, under a comma locale.
class RecordingTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.isValid());
        testing_support::writeRecordings(programDir.path(), "Deutsch", 20);
    }
    void TearDown() override { form.reset(); }

    void startProject(bool metresFirst = true, bool mechanical = false)
    {
        restart(QStringLiteral("[Anzeige]\nPort=%1\nArt=%2\nMeter=%3\n")
                    .arg(board.slavePath(), mechanical ? "1" : "0", metresFirst ? "1" : "0"));
        createProject("Cup");
        ASSERT_TRUE(state().table.isOpen());
        form->takeOverButton->click(); // the default coordinates: 55,3 m with the initial lines
        ASSERT_EQ(state().site.XCA, 66.6f);
    }

    // Adds jumpers as the jumper list does, then stores the given distance texts.
    void addJumper(const QString& number, const QString& name,
                   std::initializer_list<const char*> distances = {})
    {
        jump::ProjectTable& table = state().table;
        table.addJumpers({testing_support::jumper(number, name, QString())});
        testing_support::storeDistances(table, table.rowCount() - 1, distances);
    }

    // Picks a jumper in the selector's list and closes it, as a click does.
    void chooseJumper(const QString& number)
    {
        jump::DropDownComboBox* selector = form->jumperSelector;
        const int index = selector->findText(number);
        ASSERT_GE(index, 0) << number.toStdString();
        selector->setCurrentIndex(index);
        emit selector->activated(index);
        selector->hidePopup();
        QCoreApplication::processEvents();
    }
    void chooseJump(int jump)
    {
        form->jumpSelector->setCurrentIndex(jump - 1);
        emit form->jumpSelector->activated(jump - 1);
    }

    QString stored(const QString& number, const QString& field)
    {
        jump::ProjectTable& table = state().table;
        for (int i = 0; i < table.rowCount(); ++i) {
            if (table.textAt(i, "Nummer") == number)
                return table.textAt(i, field);
        }
        ADD_FAILURE() << "no jumper " << number.toStdString();
        return {};
    }

    QByteArray boardBytes(int count) { return board.takeBytes(std::size_t(count)); }

    QColor distanceColour() const { return form->Box_Weite->palette().color(QPalette::Window); }

    testing_support::ScopedLocale locale{"de_DE"};
    PseudoTerminal board;
};

TEST_F(RecordingTest, BerechnenStoresShowsAnnouncesSendsAndEndsTheDisplayTime)
{
    startProject();
    const QColor normal = distanceColour();
    form->AnzTime->setText("1");
    form->calculateButton->click(); // no jumper yet: the jump lands in a new row
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();

    jump::ProjectTable& table = state().table;
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.textAt(0, "Weite1"), "55,3");
    EXPECT_EQ(table.textAt(0, "WeiteMax"), "55,3");
    EXPECT_EQ(table.textAt(0, "Nummer"), "");
    table.first();
    EXPECT_EQ(table.field("XCA1").asFloat(), double(66.6f));
    EXPECT_EQ(table.field("XB61").asFloat(), 70.0);
    EXPECT_EQ(table.field("AF1").asInteger(), 360);
    EXPECT_EQ(table.field("AB31").asInteger(), 180);
    EXPECT_EQ(table.field("BB61").asInteger(), 540);
    EXPECT_EQ(table.field("XF1").asFloat(), double(state().calculation.XF));
    EXPECT_NEAR(table.field("YF1").asFloat(), -5.10, 0.01);
    EXPECT_TRUE(table.field("Bild1").isNull());
    EXPECT_EQ(form->topTenList->toPlainText(), "#01  55,3m  ");

    EXPECT_EQ(form->Label_Weite->text(), "55.3 m");
    EXPECT_EQ(form->otherUnitLabel->text(), "181 ft");
    EXPECT_EQ(state().announcement.words(),
              (scoreboard::Words{"leer", "5", "5", "komma", "3", "leer"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    EXPECT_EQ(distanceColour(), kLime);
    EXPECT_TRUE(state().displayTimer.isActive());
    EXPECT_EQ(state().displayTimer.interval(), 1000);

    // The display time ends in the board's off sequence and the normal colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return distanceColour() != kLime; }, 20000));
    EXPECT_EQ(boardBytes(3), "?Zj");
    EXPECT_EQ(distanceColour(), normal);
    EXPECT_TRUE(form->calculateButton->isEnabled());
    EXPECT_FALSE(state().displayTimer.isActive());
}

TEST_F(RecordingTest, BerechnenOnAStoredJumpAsksBeforeOverwriting)
{
    startProject();
    addJumper("7", "Huber", {"45,3"});
    addJumper("9", "Meier", {"47,1"});
    chooseJumper("9");
    EXPECT_EQ(form->Label_Weite->text(), "47,1 m");

    messages.answerNo();
    form->calculateButton->click();
    EXPECT_EQ(messages.questions(), QStringList{"Der Sprung 1  existiert bereits, überschreiben?"});
    EXPECT_EQ(stored("9", "Weite1"), "47,1");
    EXPECT_EQ(form->Label_Weite->text(), "47,1 m");
    EXPECT_EQ(form->otherUnitLabel->text(), "-");
    EXPECT_EQ(state().calculation.WeiteM, "55.3"); // the new calculation is there
    EXPECT_TRUE(form->calculationListing->toPlainText().startsWith("S_B3B6: 30"));
    EXPECT_EQ(boardBytes(0), "");
    EXPECT_NE(distanceColour(), kLime);

    messages.answerYes();
    form->calculateButton->click();
    EXPECT_EQ(messages.questions().size(), 2);
    EXPECT_EQ(stored("9", "Weite1"), "55,3");
    EXPECT_EQ(stored("9", "WeiteMax"), "55,3");
    EXPECT_EQ(stored("7", "Weite1"), "45,3");
    EXPECT_EQ(form->jumperSelector->currentText(), "9"); // found again after the reopen
    EXPECT_EQ(form->jumperName->text(), "Meier");
    EXPECT_EQ(form->Label_Weite->text(), "55.3 m");
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    EXPECT_EQ(form->topTenList->toPlainText(), "#01  55,3m  Meier\n#02  45,3m  Huber");
}

TEST_F(RecordingTest, AFailureEndsTheActionBeforeAnythingIsStoredOrShown)
{
    startProject();
    addJumper("7", "Huber");
    chooseJumper("7");
    form->AnzTime->setText("2,5");
    form->calculateButton->click();
    form->AnzTime->setText("30");
    state().lines.AB6 = state().lines.AB3; // no scale for camera A
    form->invalidButton->click();
    EXPECT_EQ(messages.errors(), (QStringList{"'2,5' ist kein gültiger Integerwert",
                                              "Gleitkommadivision durch Null"}));
    EXPECT_EQ(stored("7", "Weite1"), "");
    EXPECT_EQ(form->Label_Weite->text(), "-");
    EXPECT_NE(distanceColour(), kLime);
    EXPECT_TRUE(form->calculateButton->isEnabled());
    EXPECT_EQ(boardBytes(0), "");
}

TEST_F(RecordingTest, WordsThatDoNotPlayAreSkippedAndTheJumpGoesOnToBoardAndPicture)
{
    startProject();
    addJumper("7", "Huber");
    chooseJumper("7");
    // A picture saved under a word's name, and a word missing.
    const QString five = programDir.filePath("Language/Deutsch/5.wav");
    ASSERT_TRUE(QFile::remove(five));
    testing_support::writePicture(five);
    const QString empty = programDir.filePath("Language/Deutsch/leer.wav");
    ASSERT_TRUE(QFile::remove(empty));
    QStringList started;
    QObject::connect(&state().announcement, &scoreboard::Announcement::wordStarted,
                     [&](const QString& file) { started << QFileInfo(file).fileName(); });
    QSignalSpy ended(&state().announcement, &scoreboard::Announcement::sequenceEnded);

    form->calculateButton->click();
    EXPECT_EQ(stored("7", "Weite1"), "55,3");
    EXPECT_EQ(form->Label_Weite->text(), "55.3 m");
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    EXPECT_EQ(distanceColour(), kLime);
    EXPECT_TRUE(QFile::exists(programDir.filePath("Save/Cup/7-Huber-1.jpg")));
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(10000)); // the board's wait may have seen it end
    EXPECT_EQ(started, (QStringList{"komma.wav", "3.wav"}));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(five) && messages.errors()[0].contains(empty))
        << messages.errors()[0].toStdString();
}

TEST_F(RecordingTest, UngueltigSendsBlankForANewJumpAndZeroForAnOverwrittenOne)
{
    startProject(true, true); // the packets go out whatever the board
    addJumper("7", "Huber", {"45,3"});
    chooseJumper("7");
    chooseJump(2);

    form->invalidButton->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(stored("7", "Weite2"), "0,0");
    EXPECT_EQ(stored("7", "XF2"), "0");
    EXPECT_EQ(stored("7", "XCA2"), "66,5999984741211");
    EXPECT_EQ(stored("7", "WeiteMax"), "45,3");
    EXPECT_EQ(form->Label_Weite->text(), "0 m");
    EXPECT_EQ(form->otherUnitLabel->text(), "0 ft");
    EXPECT_EQ(state().announcement.words(),
              (scoreboard::Words{"leer", "0", "0", "komma", "0", "leer"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "3f 5a 6a");
    EXPECT_EQ(distanceColour(), kLime);
    EXPECT_FALSE(form->calculateButton->isEnabled());
    EXPECT_TRUE(state().displayTimer.isActive());

    messages.answerYes();
    form->invalidButton->click();
    EXPECT_EQ(messages.questions(), QStringList{"Der Sprung 2 existiert bereits, überschreiben?"});
    EXPECT_EQ(boardBytes(3).toHex(' '), "30 50 60");
    EXPECT_EQ(stored("7", "Weite2"), "0,0");

    messages.answerNo(); // No: nothing stored, shown or sent
    chooseJump(1);
    form->invalidButton->click();
    EXPECT_EQ(stored("7", "Weite1"), "45,3");
    EXPECT_EQ(form->Label_Weite->text(), "45,3 m");
    EXPECT_EQ(boardBytes(0), "");
}

TEST_F(RecordingTest, ZeitfehlerMarksTheStoredTextAndTheBestDistanceSkipsIt)
{
    startProject();
    addJumper("7", "Huber");
    addJumper("9", "Meier");
    chooseJumper("9");
    // Jump 1 a little shorter, jumps 2 and 3 the same distance.
    state().lines.AF0 = 350;
    form->calculateButton->click();
    EXPECT_EQ(boardBytes(3).toHex(' '), "65 a4 c7");
    const QString shorter = stored("9", "Weite1");
    state().lines.AF0 = 360;
    for (int jump : {2, 3}) {
        chooseJump(jump);
        form->calculateButton->click();
        EXPECT_EQ(boardBytes(3).toHex(' '), "65 a5 c3");
    }
    ASSERT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(shorter, "54,7");
    EXPECT_EQ(stored("9", "WeiteMax"), "55,3");

    form->timeFaultButton->click();
    EXPECT_EQ(stored("9", "Weite3"), "55,3 T");
    EXPECT_EQ(stored("9", "WeiteMax"), "55,3"); // jump 2 now
    EXPECT_EQ(form->Label_Weite->text(), "55.3 m T");
    form->timeFaultButton->click(); // again: appended again
    EXPECT_EQ(stored("9", "Weite3"), "55,3 T T");
    chooseJump(2);
    form->timeFaultButton->click();
    EXPECT_EQ(stored("9", "WeiteMax"), shorter); // only jump 1 still counts
    EXPECT_EQ(form->topTenList->toPlainText(), "#01  " + shorter + "m  Meier");
    form->timeFaultButton->click();
    form->timeFaultButton->click();
    form->timeFaultButton->click(); // cut to the field's 10 characters
    EXPECT_EQ(stored("9", "Weite2"), "55,3 T T T");

    EXPECT_TRUE(messages.questions().isEmpty());
    EXPECT_EQ(boardBytes(0), "");
    EXPECT_EQ(form->jumperSelector->currentText(), "9");
    EXPECT_EQ(form->jumperName->text(), "Meier");
    EXPECT_EQ(stored("7", "Weite2"), "");

    // With no counted jump left the ranking is empty.
    chooseJump(1);
    form->timeFaultButton->click();
    EXPECT_EQ(form->topTenList->toPlainText(), "");
    EXPECT_EQ(form->jumperName->text(), "Meier");
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
}

TEST_F(RecordingTest, FeetFirstShowsSendsAndAnnouncesFeet)
{
    startProject(false);
    addJumper("7", "Huber", {"45,3", "105,2", "5,0"});
    chooseJumper("7");
    EXPECT_EQ(form->Label_Weite->text(), "149 ft");
    chooseJump(4);
    EXPECT_EQ(form->Label_Weite->text(), "-");
    EXPECT_EQ(form->otherUnitLabel->text(), "-");

    form->calculateButton->click();
    EXPECT_EQ(stored("7", "Weite4"), "55,3"); // stored in metres all the same
    EXPECT_EQ(stored("7", "WeiteMax"), "105,2");
    EXPECT_EQ(form->Label_Weite->text(), "181 ft");
    EXPECT_EQ(form->otherUnitLabel->text(), "55.3 m");
    EXPECT_EQ(state().announcement.words(),
              (scoreboard::Words{"1", "8", "1", "leer", "leer", "leer"}));
    EXPECT_EQ(boardBytes(3).toHex(' '), "61 b8 c1");
}

TEST_F(RecordingTest, NumberPadPlusAndMinusStepThroughTheJumpers)
{
    startProject();
    addJumper("1", "A", {"40,0", "41,0", "42,0", "43,0", "44,0"});
    addJumper("2", "B", {"40,0", "41,0"});
    chooseJumper("1");
    chooseJump(4);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(form->windowHandle(), key, Qt::KeypadModifier);
    };
    struct Step {
        Qt::Key key;
        const char* number;
        const char* jump;
        const char* shown;
    };
    const Step steps[] = {{Qt::Key_Plus, "2", "3", "-"}, {Qt::Key_Minus, "1", "3", "42,0 m"}};
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(form->jumperSelector->currentText(), step.number);
        EXPECT_EQ(state().table.jumper(state().selectedRow).number, step.number);
        EXPECT_EQ(form->jumpSelector->currentText(), step.jump) << step.number;
        EXPECT_EQ(form->Label_Weite->text(), step.shown) << step.number;
    }
    EXPECT_TRUE(messages.shown().empty());

    // Choosing a jumper always selects jump 1; a number held twice finds the first row.
    addJumper("2", "B2", {"50,0"});
    chooseJump(5);
    chooseJumper("2");
    EXPECT_EQ(form->jumpSelector->currentText(), "1");
    EXPECT_EQ(form->jumperName->text(), "B");
    EXPECT_EQ(form->Label_Weite->text(), "40,0 m");
    EXPECT_EQ(state().pictureKey, "2-B-1");
}

TEST_F(RecordingTest, OpeningAProjectWithoutMeasuredFirstJumpsRestoresNothing)
{
    startProject();
    addJumper("7", "Huber", {"", "45,3"});
    state().table.edit();
    state().table.field("XCA2").setFloat(12.5); // a later jump does not count
    state().table.refresh();
    const QString path = state().table.filePath();
    restart(QString());
    messages.answerFile(path);
    form->openProjectItem->trigger();
    EXPECT_TRUE(messages.errors().isEmpty());
    EXPECT_EQ(state().projectName, "Cup");
    EXPECT_EQ(form->Edit_XCA->text(), "66,6");
    EXPECT_EQ(state().site.XCA, 0.0f);
    EXPECT_EQ(state().lines.AB3, 180.0f);
}

TEST_F(RecordingTest, KeysBeforeAProjectIsOpenFailAtTheTable)
{
    restart(QString());
    form->takeOverButton->click(); // the default site, so the calculation itself succeeds
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->generalTabs->setCurrentWidget(form->cameraTab);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Plus, Qt::KeypadModifier}, {Qt::Key_Minus, Qt::KeypadModifier},
        {Qt::Key_T, Qt::ControlModifier},   {Qt::Key_F, Qt::ControlModifier},
        {Qt::Key_P, Qt::ControlModifier},   {Qt::Key_0, Qt::KeypadModifier},
    };
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(form->windowHandle(), key, modifiers);
    EXPECT_EQ(messages.errors(),
              QStringList(6, "Operation bei geschlossener Datenmenge nicht ausführbar"));
    EXPECT_EQ(form->Label_Weite->text(), "-");
}

} // namespace
