/*
 * These tests run a Scoreboard whose serial line is opened on the slave side of a pseudo-terminal,
 * so the bytes that reach the peer can be read back exactly. A manual clock records each pause the
 * board asks for instead of waiting, and it treats a pause as over once no send is in progress.
 * The fixture opens the line first and attaches the clock afterwards. paused() brackets one send:
 * it clears the clock, runs the send, keeps the recorded pauses, then waits for the write to
 * finish so the next case starts on an idle line. Each test compares the received bytes as hex
 * and, where it matters, the list of pauses.
 */
#include "scoreboard/Scoreboard.h"

#include "common/RuntimeError.h"
#include "tests/support/ManualPauseClock.h"
#include "tests/support/PseudoTerminal.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using scoreboard::DigitTriple;
using scoreboard::DisplayKind;
using scoreboard::Scoreboard;
using testing_support::ManualPauseClock;
using testing_support::PseudoTerminal;

namespace {

// Converts hex text to bytes. The checks compare both sides through toHex(), so a failure prints
// readable hex rather than raw control bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

class ScoreboardOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp ends the test here, so no test body runs without a
        // pseudo-terminal.
        ASSERT_TRUE(pty.isValid());
        scoreboard::SerialSettings settings;
        settings.CommPort = pty.slavePath();
        board.line().configure(settings);
        board.line().open();
        // The streamed lastOpenError() shows why the slave device did not open.
        ASSERT_TRUE(board.line().isOpen()) << qPrintable(board.line().lastOpenError());
        // The clock is attached only after the line is open. Its predicate reads SendInProgress()
        // on this line.
        board.line().setClock(clock);
    }

    // Runs `send`, lets the last write leave, and returns the pauses the send made.
    template <typename Send> std::vector<int> paused(Send send)
    {
        clock.clear();
        send();
        // The pauses are copied right after the send, before the waiting below runs, so only the
        // send's own pauses are returned.
        const std::vector<int> pauses = clock.pauses();
        board.line().WaitSendDone(10);
        PseudoTerminal::runEvents(20);
        return pauses;
    }

    // Members are destroyed in reverse order, so the board and its line go before the
    // pseudo-terminal they write to.
    PseudoTerminal pty;
    Scoreboard board;
    // The pauses take no real time; the command-line test and the benchmark time real ones.
    ManualPauseClock clock{[this] { return !board.line().SendInProgress(); }};
};

// LED packets are three bytes, and the digits sit in their low nibbles. For example, "45.3" in
// metres gives 64 A5 C3 (digits 4, 5, 3). In feet the middle byte starts with B instead of A, as
// in 61 B4 C9 for "149".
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
        // Clearing first means each case sees only its own packet.
        pty.clear();
        board.setMetresFirst(c.metresFirst);
        paused([&] { board.SendDistance(c.text); });
        ASSERT_TRUE(pty.waitForBytes(3));
        EXPECT_EQ(pty.received().toHex(), hex(c.bytes).toHex()) << qPrintable(c.text);
    }
}

// The expected bytes are six two-byte commands, two for each module, and each carries that
// module's digit: C4/E4 for 4, B5/F5 for 5, 63/E3 for 3.
TEST_F(ScoreboardOnPty, MechanicalDistanceSelectsAndReleasesEachModuleWithItsPauses)
{
    board.setDisplayKind(DisplayKind::Mechanical);
    // The event loop runs during the pauses: a timer due meanwhile fires inside the send.
    bool timerRanDuringSend = false;
    // A zero-delay timer queued before the send can fire only if the pauses run the event loop.
    QTimer::singleShot(0, [&] { timerRanDuringSend = true; });
    const std::vector<int> pauses = paused([&] { board.SendDistance("45.3"); });
    EXPECT_TRUE(timerRanDuringSend);

    EXPECT_EQ(pty.received().toHex(), hex("70C470E470B570F5706370E3").toHex());
    EXPECT_EQ(board.digits(), (DigitTriple{4, 5, 3}));
    // One pause after each command: the long ones after the selects.
    EXPECT_EQ(pauses, (std::vector<int>{800, 50, 800, 50, 800, 50}));
}

// Mechanical off and test send six commands but record five pauses, so nothing waits after the
// last command. The LED test sends ten digit packets with 300 after each, then the off packet with
// no pause.
TEST_F(ScoreboardOnPty, FixedSequencesOfEachKind)
{
    struct Case {
        const char* name;
        DisplayKind kind;
        void (Scoreboard::*send)();
        const char* bytes;
        std::vector<int> pauses;
    };
    const Case cases[] = {
        {"mechanical off",
         DisplayKind::Mechanical,
         &Scoreboard::sendOff,
         "70CF70EF70AF70EF706F70EF",
         {1000, 50, 1000, 50, 1000}},
        {"mechanical test",
         DisplayKind::Mechanical,
         &Scoreboard::sendTest,
         "70D870F870B870F8707870F8",
         {1000, 50, 1000, 50, 1000}},
        {"led off", DisplayKind::Led, &Scoreboard::sendOff, "3F5A6A", {}},
        {"led test", DisplayKind::Led, &Scoreboard::sendTest,
         "395969385868375767365666355565345464335363325262315161305060"
         "3F5A6A",
         std::vector<int>(10, 300)},
        // The invalid jump's packets go out as they are, whatever the kind.
        {"mechanical zero", DisplayKind::Mechanical, &Scoreboard::sendZero, "305060", {}},
        {"mechanical blank", DisplayKind::Mechanical, &Scoreboard::sendBlank, "3F5A6A", {}},
        {"led zero", DisplayKind::Led, &Scoreboard::sendZero, "305060", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.clear();
        board.setDisplayKind(c.kind);
        // Calls the case's member function on the board through the pointer-to-member.
        const std::vector<int> pauses = paused([&] { (board.*c.send)(); });
        const QByteArray expected = hex(c.bytes);
        ASSERT_TRUE(pty.waitForBytes(expected.size()));
        EXPECT_EQ(pty.received().toHex(), expected.toHex());
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(ScoreboardOnPty, ANonDigitStopsTheSendWithTheIntegerMessageKeepingEarlierDigits)
{
    board.setDisplayKind(DisplayKind::Led);
    board.setMetresFirst(true);
    // This send leaves the digits at 4, 5, 3 as the starting point for the failures below.
    paused([&] { board.SendDistance("45.3"); });
    pty.clear();

    try {
        // The '-' is the first character, so nothing is taken before the throw and the digits stay
        // 4, 5, 3.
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
    // In feet, after this failure the first place reads 0 while the other two keep their earlier
    // values.
    EXPECT_THROW(board.SendDistance("-9"), common::RuntimeError);
    EXPECT_EQ(board.digits(), (DigitTriple{0, 5, 3}));

    // A mechanical send that fails writes nothing. The 200 ms of events give any stray bytes time
    // to arrive.
    board.setDisplayKind(DisplayKind::Mechanical);
    EXPECT_THROW(board.SendDistance("-45"), common::RuntimeError);
    PseudoTerminal::runEvents(200);
    EXPECT_TRUE(pty.received().isEmpty());
}

TEST_F(ScoreboardOnPty, AStringHandedOverWhileAWriteRunsIsLost)
{
    board.setDisplayKind(DisplayKind::Led);
    // sendZero starts a write. The blank packet and "xyz" handed over while it runs are dropped,
    // and SendData reports that with false.
    board.sendZero();
    EXPECT_TRUE(board.line().SendInProgress());
    board.sendBlank();
    EXPECT_FALSE(board.line().SendData("xyz"));
    ASSERT_TRUE(pty.waitForBytes(3));
    PseudoTerminal::runEvents(200);
    // "0P`" is the zero packet 30 50 60, so only the first write arrived.
    EXPECT_EQ(pty.received(), QByteArray("0P`"));
    EXPECT_FALSE(board.line().SendInProgress());
}

// On timeout the board emits displayTimeOver, sends the off packet "?Zj" (3F 5A 6A) and stops the
// timer. The count of 1 after 400 ms shows it fires once per start.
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
    // Calling the handler directly while the timer runs gives the same result: the timer stops,
    // the off packet goes out and the signal fires again.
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
    // CPU time is measured over one second of events. Under 500 ms means the loop is not
    // busy-polling the closed descriptor.
    const std::clock_t cpuBefore = std::clock();
    PseudoTerminal::runEvents(1000);
    const double cpu_ms = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpu_ms, 500) << "the event loop spins on the dead port";
    EXPECT_FALSE(board.line().isOpen());

    // Once the port is closed, sends neither throw nor start a write.
    EXPECT_NO_THROW(board.SendDistance("45.3"));
    EXPECT_FALSE(board.line().SendInProgress());
    board.setDisplayKind(DisplayKind::Mechanical);
    // With no write running, mechanical off records no pauses at all.
    EXPECT_TRUE(paused([&] { board.sendOff(); }).empty()) << "nothing runs, so nothing waits";
}

} // namespace
