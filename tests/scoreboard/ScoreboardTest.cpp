#include "scoreboard/Scoreboard.h"

#include "common/RuntimeError.h"
#include "tests/support/PseudoTerminal.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using scoreboard::DigitTriple;
using scoreboard::DisplayKind;
using scoreboard::Scoreboard;
using testing_support::PseudoTerminal;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

class ScoreboardOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        scoreboard::SerialSettings settings;
        settings.CommPort = pty.slavePath();
        board.line().configure(settings);
        board.line().open();
        ASSERT_TRUE(board.line().isOpen()) << qPrintable(board.line().lastOpenError());
    }

    // Runs `send`, lets the last write leave, and returns how long the send call took.
    template <typename Send> qint64 timed(Send send)
    {
        QElapsedTimer clock;
        clock.start();
        send();
        const qint64 elapsed = clock.elapsed();
        board.line().WaitSendDone(10);
        PseudoTerminal::runEvents(20);
        return elapsed;
    }

    // Arrival gaps between consecutive commands of `width` bytes each.
    std::vector<qint64> gaps(int width) const
    {
        std::vector<qint64> out;
        const auto& a = pty.arrivals();
        for (std::size_t i = width; i < a.size(); i += width)
            out.push_back(a[i].at_ms - a[i - width].at_ms);
        return out;
    }

    PseudoTerminal pty;
    Scoreboard board;
};

TEST_F(ScoreboardOnPty, LedPacketsFollowTheUnitAndKeepThePreviousDigits)
{
    board.setDisplayKind(DisplayKind::Led);
    struct Case {
        bool metresFirst;
        QString text;
        const char* bytes;
    };
    // In order: each row starts from the digits the rows before left.
    const Case cases[] = {
        {true, "", "60A0C0"},                                 // before any calculation: 0 0 0
        {true, "45.3", "64A5C3"},  {true, "100.0", "64A5C3"}, // 100 m and more: previous digits
        {true, "0", "64A5C3"}, // invalid jump in metres: previous digits
        {true, "9.5", "60A9C5"},   {false, "149", "61B4C9"},
        {false, "49", "60B4C9"},   {false, "7", "60B0C7"},
        {false, "1234", "60B0C7"}, {false, "0", "60B0C0"}, // invalid jump in feet: 0 0 0
        {false, "", "60B0C0"},
    };
    for (const Case& c : cases) {
        pty.clear();
        board.setMetresFirst(c.metresFirst);
        timed([&] { board.SendDistance(c.text); });
        ASSERT_TRUE(pty.waitForBytes(3));
        EXPECT_EQ(pty.received().toHex(), hex(c.bytes).toHex()) << qPrintable(c.text);
    }
}

TEST_F(ScoreboardOnPty, MechanicalDistanceSelectsAndReleasesEachModuleWithItsPauses)
{
    board.setDisplayKind(DisplayKind::Mechanical);
    // The event loop runs during the pauses: a timer due meanwhile fires inside the send.
    bool timerRanDuringSend = false;
    QTimer::singleShot(100, [&] { timerRanDuringSend = true; });
    const qint64 took_ms = timed([&] { board.SendDistance("45.3"); });
    EXPECT_TRUE(timerRanDuringSend);

    EXPECT_EQ(pty.received().toHex(), hex("70C470E470B570F5706370E3").toHex());
    EXPECT_EQ(board.digits(), (DigitTriple{4, 5, 3}));
    EXPECT_GE(took_ms, 3 * 800 + 3 * 50);
    EXPECT_LT(took_ms, 2550 + 5000);
    // The long pauses follow the selects (the benchmark measures each gap exactly).
    const std::vector<qint64> g = gaps(2);
    ASSERT_EQ(g.size(), 5u);
    for (std::size_t i : {0u, 2u, 4u})
        EXPECT_GE(g[i], 600) << "after select " << i / 2 + 1;
}

TEST_F(ScoreboardOnPty, FixedSequencesOfEachKind)
{
    struct Case {
        const char* name;
        DisplayKind kind;
        void (Scoreboard::*send)();
        const char* bytes;
        qint64 min_ms;
    };
    const Case cases[] = {
        {"mechanical off", DisplayKind::Mechanical, &Scoreboard::sendOff,
         "70CF70EF70AF70EF706F70EF", 3 * 1000 + 2 * 50},
        {"mechanical test", DisplayKind::Mechanical, &Scoreboard::sendTest,
         "70D870F870B870F8707870F8", 3 * 1000 + 2 * 50},
        {"led off", DisplayKind::Led, &Scoreboard::sendOff, "3F5A6A", 0},
        {"led test", DisplayKind::Led, &Scoreboard::sendTest,
         "395969385868375767365666355565345464335363325262315161305060"
         "3F5A6A",
         10 * 300},
        // The invalid jump's packets go out as they are, whatever the kind.
        {"mechanical zero", DisplayKind::Mechanical, &Scoreboard::sendZero, "305060", 0},
        {"mechanical blank", DisplayKind::Mechanical, &Scoreboard::sendBlank, "3F5A6A", 0},
        {"led zero", DisplayKind::Led, &Scoreboard::sendZero, "305060", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.clear();
        board.setDisplayKind(c.kind);
        const qint64 took_ms = timed([&] { (board.*c.send)(); });
        const QByteArray expected = hex(c.bytes);
        ASSERT_TRUE(pty.waitForBytes(expected.size()));
        EXPECT_EQ(pty.received().toHex(), expected.toHex());
        EXPECT_GE(took_ms, c.min_ms);
        EXPECT_LT(took_ms, c.min_ms + 5000);
    }
}

TEST_F(ScoreboardOnPty, ANonDigitStopsTheSendWithTheIntegerMessageKeepingEarlierDigits)
{
    board.setDisplayKind(DisplayKind::Led);
    board.setMetresFirst(true);
    timed([&] { board.SendDistance("45.3"); });
    pty.clear();

    try {
        board.SendDistance("-5.3");
        FAIL() << "no error";
    } catch (const common::RuntimeError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'-' ist kein gültiger Integerwert"));
    }
    EXPECT_EQ(board.digits(), (DigitTriple{4, 5, 3}));

    // Digits are taken left to right: those before the failing one stay taken.
    EXPECT_THROW(board.SendDistance("7-.1"), common::RuntimeError);
    EXPECT_EQ(board.digits(), (DigitTriple{7, 5, 3}));
    board.setMetresFirst(false);
    EXPECT_THROW(board.SendDistance("-9"), common::RuntimeError);
    EXPECT_EQ(board.digits(), (DigitTriple{0, 5, 3}));

    board.setDisplayKind(DisplayKind::Mechanical);
    EXPECT_THROW(board.SendDistance("-45"), common::RuntimeError);
    PseudoTerminal::runEvents(200);
    EXPECT_TRUE(pty.received().isEmpty());
}

TEST_F(ScoreboardOnPty, AStringHandedOverWhileAWriteRunsIsLost)
{
    board.setDisplayKind(DisplayKind::Led);
    board.sendZero();
    EXPECT_TRUE(board.line().SendInProgress());
    board.sendBlank();
    EXPECT_FALSE(board.line().SendData("xyz"));
    ASSERT_TRUE(pty.waitForBytes(3));
    PseudoTerminal::runEvents(200);
    EXPECT_EQ(pty.received(), QByteArray("0P`"));
    EXPECT_FALSE(board.line().SendInProgress());
}

TEST_F(ScoreboardOnPty, DisplayTimerSwitchesTheBoardOffOncePerStart)
{
    board.setDisplayKind(DisplayKind::Led);
    QTimer timer1;
    board.attachDisplayTimer(timer1);
    QSignalSpy over(&board, &Scoreboard::displayTimeOver);
    timer1.setInterval(100);
    timer1.start();
    ASSERT_TRUE(over.wait(5000));
    ASSERT_TRUE(pty.waitForBytes(3));
    PseudoTerminal::runEvents(400);
    EXPECT_EQ(over.count(), 1);
    EXPECT_FALSE(timer1.isActive());
    EXPECT_EQ(pty.received(), QByteArray("?Zj"));

    // Run by hand while the timer runs, the end of the display time stops it.
    pty.clear();
    timer1.start();
    board.Timer1Timer();
    EXPECT_FALSE(timer1.isActive());
    ASSERT_TRUE(pty.waitForBytes(3));
    EXPECT_EQ(over.count(), 2);
}

TEST_F(ScoreboardOnPty, AVanishedPeerClosesThePortWithoutSpinningAndLaterSendsAreLost)
{
    board.setDisplayKind(DisplayKind::Led);
    board.SendDistance("12.3");
    ASSERT_TRUE(pty.waitForBytes(3));

    pty.hangUp();
    const std::clock_t cpuBefore = std::clock();
    PseudoTerminal::runEvents(1000);
    const double cpu_ms = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpu_ms, 500) << "the event loop spins on the dead port";
    EXPECT_FALSE(board.line().isOpen());

    EXPECT_NO_THROW(board.SendDistance("45.3"));
    EXPECT_FALSE(board.line().SendInProgress());
    board.setDisplayKind(DisplayKind::Mechanical);
    const qint64 took_ms = timed([&] { board.sendOff(); });
    EXPECT_LT(took_ms, 500) << "nothing runs, so nothing waits";
}

} // namespace
