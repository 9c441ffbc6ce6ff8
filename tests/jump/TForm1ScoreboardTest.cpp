#include "jump/ui/TForm1.h"

#include "tests/support/ManualPauseClock.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>

namespace {

using jump::TForm1;
using testing_support::ManualPauseClock;
using testing_support::PseudoTerminal;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// CPU time this process has used so far.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A main window started in a program folder whose settings.ini names one end of a
// pseudo-terminal as the scoreboard's port; the sound goes to a clocked fake output, and the
// board's pauses take no real time.
class TForm1Scoreboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(board.isValid());
        qputenv("TALVORO_AUDIO_SINK", "fakesink sync=true");
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("TALVORO_AUDIO_SINK");
    }

    void start(const QString& port, bool mechanical, bool metresFirst = true)
    {
        form.reset(); // lets go of the port before the next window opens it
        QFile ini(programDir.filePath("settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Anzeige]\nPort=%1\nArt=%2\nMeter=%3\n")
                      .arg(port, mechanical ? "1" : "0", metresFirst ? "1" : "0")
                      .toUtf8());
        ini.close();
        form = std::make_unique<TForm1>(messageTexts);
        clock.clear();
        form->scoreboard().line().setClock(clock);
    }

    testing_support::TemporaryProgramDir programDir;
    PseudoTerminal board;
    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    std::unique_ptr<TForm1> form;
    ManualPauseClock clock{[this] { return !form->scoreboard().line().SendInProgress(); }};
};

TEST_F(TForm1Scoreboard, StartUpOpensThePortOfTheSettingsFile)
{
    start(board.slavePath(), false);
    EXPECT_TRUE(form->scoreboard().line().isOpen());
    EXPECT_EQ(form->scoreboard().line().settings().CommPort, board.slavePath());
}

TEST_F(TForm1Scoreboard, APortThatDoesNotOpenIsNoReport)
{
    start(programDir.filePath("no-such-port"), false);
    EXPECT_FALSE(form->scoreboard().line().isOpen());
    form->test1->trigger();
    form->WeiteAnzeigen1->trigger();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TForm1Scoreboard, LedMenuItemsDeliverTheirBytes)
{
    struct Case {
        bool metresFirst;
        QAction* TForm1::*item;
        QByteArray bytes;
    };
    const Case cases[] = {
        {true, &TForm1::Anzeigeaus1, "?Zj"},
        {true, &TForm1::WeiteAnzeigen1, hex("64A5C3")},
        {false, &TForm1::WeiteAnzeigen1, hex("61B4C9")},
        {true, &TForm1::test1, "9Yi8Xh7Wg6Vf5Ue4Td3Sc2Rb1Qa0P`?Zj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        start(board.slavePath(), false, c.metresFirst);
        form->calculation.WeiteM = QStringLiteral("45.3");
        form->calculation.WeiteFt = QStringLiteral("149");
        board.clear();
        (form.get()->*c.item)->trigger();
        board.waitForBytes(std::size_t(c.bytes.size()));
        PseudoTerminal::runEvents(100); // nothing more follows
        EXPECT_EQ(board.received().toHex(' '), c.bytes.toHex(' '));
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TForm1Scoreboard, MechanicalDistanceWithItsPauses)
{
    start(board.slavePath(), true);
    form->calculation.WeiteM = QStringLiteral("45.3");
    form->WeiteAnzeigen1->trigger();
    ASSERT_TRUE(board.waitForBytes(12));
    EXPECT_EQ(board.received().toHex(' '), "70 c4 70 e4 70 b5 70 f5 70 63 70 e3");
    EXPECT_EQ(clock.pauses(), (std::vector<int>{800, 50, 800, 50, 800, 50}));
}

TEST_F(TForm1Scoreboard, EachUseTakesTheSettingsAsTheyStand)
{
    start(board.slavePath(), true);
    // The settings dialog changes the kind and unit after start-up.
    form->appSettings.DisplayKind = settings::DisplayKind::Led;
    form->appSettings.MetresFirst = false;
    form->SendDistance(QStringLiteral("149"));
    ASSERT_TRUE(board.waitForBytes(3));
    EXPECT_EQ(board.received().toHex(' '), "61 b4 c9");
}

TEST_F(TForm1Scoreboard, TheSettingsDialogsLineIsOpenedAnew)
{
    start(board.slavePath(), false);
    PseudoTerminal second;
    ASSERT_TRUE(second.isValid());
    form->appSettings.SerialLine.CommPort = second.slavePath();
    form->applySerialSettings();
    form->Anzeigeaus1->trigger();
    ASSERT_TRUE(second.waitForBytes(3));
    EXPECT_EQ(second.received(), "?Zj");
    PseudoTerminal::runEvents(100);
    EXPECT_TRUE(board.received().isEmpty());
}

TEST_F(TForm1Scoreboard, EndOfTheDisplayTimeSwitchesTheBoardOffAndFreesBerechnen)
{
    start(board.slavePath(), false);
    const QColor normal = form->Box_Weite->palette().color(QPalette::Window);
    form->calculateButton->setEnabled(false);
    form->Timer1->setInterval(50);
    form->startDisplayTime();
    EXPECT_EQ(form->Box_Weite->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(form->Timer1->isActive());

    ASSERT_TRUE(board.waitForBytes(3));
    EXPECT_EQ(board.received(), "?Zj");
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Box_Weite->palette().color(QPalette::Window), normal);
    EXPECT_TRUE(form->calculateButton->isEnabled());
}

TEST_F(TForm1Scoreboard, ABoardPulledAwayMidSequenceLeavesTheWindowResponsiveAndIdle)
{
    start(board.slavePath(), true);
    // The cable is pulled in the middle of real pauses.
    form->scoreboard().line().setClock(scoreboard::PauseClock::eventLoop());
    QTimer::singleShot(300, form.get(), [this] { board.hangUp(); });
    bool timerRan = false;
    QTimer::singleShot(600, form.get(), [&] { timerRan = true; });
    QElapsedTimer sending;
    sending.start();
    form->test1->trigger();
    // The rest of the sequence is lost; it never takes longer than its own pauses.
    EXPECT_LT(sending.elapsed(), 10000);
    PseudoTerminal::runEvents(700);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(form->scoreboard().line().isOpen());

    // Idle means no live picture either: the camera's own cost is not the board's.
    form->session.cameraOff();
    const double before = cpuSeconds();
    PseudoTerminal::runEvents(1000);
    EXPECT_LT(cpuSeconds() - before, 0.5);
    form->Anzeigeaus1->trigger();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TForm1Scoreboard, SpeaksInTheUnitAndLanguageOfTheSettings)
{
    for (const char* language : {"Deutsch", "English"})
        testing_support::writeRecordings(programDir.path(), QLatin1String(language), 30);
    start(board.slavePath(), false);

    struct Case {
        const char* language;
        bool metresFirst;
        double x;
        QStringList words;
    };
    const Case cases[] = {
        {"Deutsch", true, 45.3, {"leer", "4", "5", "komma", "3", "leer"}},
        {"English", false, 149, {"1", "4", "9", "leer", "leer", "leer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        form->appSettings.LanguageName = QLatin1String(c.language);
        form->appSettings.MetresFirst = c.metresFirst;
        QStringList started;
        auto connection =
            QObject::connect(&form->announcement(), &scoreboard::Announcement::wordStarted,
                             [&](const QString& file) { started << file; });
        QSignalSpy ended(&form->announcement(), &scoreboard::Announcement::sequenceEnded);
        form->playsound(c.x);
        ASSERT_TRUE(ended.wait(20000));
        QObject::disconnect(connection);
        EXPECT_TRUE(ended.front().front().toBool());
        QStringList expected;
        for (const QString& word : c.words)
            expected << programDir.path() + "/Language/" + c.language + '/' + word + ".wav";
        EXPECT_EQ(started, expected);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TForm1Scoreboard, MissingWordsAreNamedInOneMessageWhenTheAnnouncementEnds)
{
    start(board.slavePath(), false);
    QSignalSpy ended(&form->announcement(), &scoreboard::Announcement::sequenceEnded);
    EXPECT_NO_THROW(form->playsound(45.3));
    EXPECT_TRUE(messages.errors().isEmpty());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(messages.errors().size(), 1);
}

} // namespace
