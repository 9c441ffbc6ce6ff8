#include "jump/ui/TForm1.h"
#include "tests/support/SoundFiles.h"

#include "tests/support/GstPlatform.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>

namespace {

using jump::TForm1;
using testing_support::PseudoTerminal;

// CPU time this process has used so far.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A main window started in a program folder whose settings.ini names one end of a
// pseudo-terminal as the scoreboard's port; the sound goes to a clocked fake output.
class TForm1Scoreboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(board.isValid());
    }
    void TearDown() override { form.reset(); }

    void start(const QString& port, bool mechanical)
    {
        form.reset(); // lets go of the port before the next window opens it
        QFile ini(programDir.filePath("settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Anzeige]\nPort=%1\nArt=%2\n")
                      .arg(port, mechanical ? "1" : "0")
                      .toUtf8());
        ini.close();
        form = std::make_unique<TForm1>(messageTexts, platform, messages, programDir.folder(),
                                        testing_support::fakeAudioSink());
    }

    testing_support::TemporaryProgramDir programDir;
    PseudoTerminal board;
    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    std::unique_ptr<TForm1> form;
};

// Each item's first bytes: the whole sequences are the session's to test.
TEST_F(TForm1Scoreboard, EachMenuItemReachesTheBoard)
{
    struct Case {
        QAction* TForm1::*item;
        QByteArray bytes;
    };
    const Case cases[] = {
        {&TForm1::displayOffItem, "?Zj"},
        {&TForm1::showDistanceItem, QByteArray::fromHex("60a0c0")}, // no distance yet: blank
        {&TForm1::displayTestItem, "9Yi"},
    };
    start(board.slavePath(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        board.clear();
        (form.get()->*c.item)->trigger();
        ASSERT_TRUE(board.waitForBytes(std::size_t(c.bytes.size())));
        EXPECT_EQ(board.received().left(c.bytes.size()), c.bytes);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TForm1Scoreboard, ADistanceOnDisplayIsLimeUntilTheDisplayTimeIsOver)
{
    start(board.slavePath(), false);
    const QColor normal = form->Box_Weite->palette().color(QPalette::Window);
    form->showDistanceOnDisplay(true);
    EXPECT_EQ(form->Box_Weite->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_FALSE(form->calculateButton->isEnabled());
    form->displayTimeOver();
    EXPECT_EQ(form->Box_Weite->palette().color(QPalette::Window), normal);
    EXPECT_TRUE(form->calculateButton->isEnabled());
}

TEST_F(TForm1Scoreboard, ABoardPulledAwayMidSequenceLeavesTheWindowResponsiveAndIdle)
{
    start(board.slavePath(), true);
    // The cable is pulled in the middle of real pauses.
    QTimer::singleShot(300, form.get(), [this] { board.hangUp(); });
    bool timerRan = false;
    QTimer::singleShot(600, form.get(), [&] { timerRan = true; });
    QElapsedTimer sending;
    sending.start();
    form->displayTestItem->trigger();
    // The rest of the sequence is lost; it never takes longer than its own pauses.
    EXPECT_LT(sending.elapsed(), 10000);
    PseudoTerminal::runEvents(700);
    EXPECT_TRUE(timerRan);

    // Idle means no live picture either: the camera's own cost is not the board's.
    form->cameraOffButton->click();
    const double before = cpuSeconds();
    PseudoTerminal::runEvents(1000);
    EXPECT_LT(cpuSeconds() - before, 0.5);
    form->displayOffItem->trigger();
    EXPECT_TRUE(messages.shown().empty());
}

} // namespace
