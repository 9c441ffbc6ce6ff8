#include "jump/ui/DropDownComboBox.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

using testing_support::PseudoTerminal;

const QColor kLime(0, 255, 0);

// A window with the LED board on a pseudo-terminal, the spoken words as short silent
// recordings on a fake output, and a new project "Cup" on the default site, under a comma
// locale.
class RecordingTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.isValid());
        testing_support::writeRecordings(programDir.path(), "Deutsch", 20);
    }
    void TearDown() override { form.reset(); }

    void startProject()
    {
        restart(QStringLiteral("[Anzeige]\nPort=%1\nArt=0\nMeter=1\n").arg(board.slavePath()));
        createProject("Cup");
        form->takeOverButton->click(); // the default coordinates: 55,3 m with the initial lines
    }

    // Adds a jumper on "Übersicht", as its edits and button do.
    void addJumper(const QString& number, const QString& name)
    {
        form->numberEdit->setText(number);
        form->nameEdit->setText(name);
        form->addJumperButton->click();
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
    void pressPad(Qt::Key key)
    {
        form->keyPressed(QKeyEvent(QEvent::KeyPress, key, Qt::KeypadModifier));
    }

    // The grid's cell: columns Nummer, Name, Land, Weite1 … Weite5, WeiteMax.
    QString cell(int row, int column) const
    {
        return form->DBGrid1->model()->index(row, column).data().toString();
    }
    bool shows(const QString& distance, const QString& other) const
    {
        return form->Label_Weite->text() == distance && form->otherUnitLabel->text() == other;
    }
    QByteArray boardBytes(int count) { return board.takeBytes(std::size_t(count)); }
    QColor distanceColour() const { return form->Box_Weite->palette().color(QPalette::Window); }

    testing_support::ScopedLocale locale{"de_DE"};
    PseudoTerminal board;
};

// Each recording control and key in one run on two jumpers: what the window shows after it,
// what the board gets and the jump picture written.
TEST_F(RecordingTest, EachRecordingControlAndKeyReachesItsAction)
{
    startProject();
    addJumper("7", "Huber");
    addJumper("9", "Meier");
    const struct {
        const char* what;
        std::function<void()> action;
        std::function<bool()> shown;
    } steps[] = {
        {"jumper selector", [&] { chooseJumper("9"); },
         [&] {
             return form->jumperName->text() == "Meier" &&
                    form->jumpSelector->currentText() == "1" && shows("-", "-");
         }},
        {"Berechnen", [&] { form->calculateButton->click(); },
         [&] {
             return shows("55.3 m", "181 ft") && cell(1, 3) == "55,3" &&
                    form->topTenList->toPlainText() == "#01  55,3m  Meier" &&
                    distanceColour() == kLime && boardBytes(3).toHex(' ') == "65 a5 c3" &&
                    QFile::exists(savePath("Cup/9-Meier-1.jpg"));
         }},
        {"Zeitfehler", [&] { form->timeFaultButton->click(); },
         [&] {
             return shows("55.3 m T", "181 ft") && cell(1, 3) == "55,3 T" &&
                    form->topTenList->toPlainText().isEmpty();
         }},
        {"jump selector", [&] { chooseJump(2); }, [&] { return shows("-", "-"); }},
        {"Ungültig (0m)", [&] { form->invalidButton->click(); },
         [&] {
             return shows("0 m", "0 ft") && cell(1, 4) == "0,0" &&
                    !form->calculateButton->isEnabled() && boardBytes(3).toHex(' ') == "3f 5a 6a";
         }},
        {"pad -", [&] { pressPad(Qt::Key_Minus); },
         [&] {
             return form->jumperSelector->currentText() == "7" &&
                    form->jumperName->text() == "Huber";
         }},
        {"pad +", [&] { pressPad(Qt::Key_Plus); },
         [&] {
             return form->jumperSelector->currentText() == "9" &&
                    form->jumpSelector->currentText() == "3" && shows("-", "-");
         }},
    };
    for (const auto& step : steps) {
        step.action();
        EXPECT_TRUE(step.shown()) << step.what;
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.errors().join('\n').toStdString();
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
