/*
 * Tests how a jump session reads and writes its settings file, and how those settings steer the
 * scoreboard line and the spoken announcements. Each test writes ini text into a temporary program
 * folder and loads it through the session. It then drives session actions and checks the bytes a
 * pseudo-terminal board receives, the pauses logged on a manual clock, the view's record and the
 * messages shown. SetUp hands the manual clock to the scoreboard line, so pauses are recorded
 * instead of slept. The start helper must run before any board action, because it both loads the
 * settings and applies the serial settings that open the port.
 */
#include "settings/AppSettings.h"
#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/ManualPauseClock.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QSignalSpy>

namespace {

using testing_support::ManualPauseClock;
using testing_support::PseudoTerminal;

// Lets expected board output be written as hex digits, since most of those bytes are not printable
// text.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The session with the sound recordings in a program folder of its own, its board on one end of a
// pseudo-terminal whose pauses take no real time.
class JumpSessionSettings : public JumpSessionFixture {
protected:
    // A failed ASSERT here ends the test before any session call. Setting the clock before start
    // ensures every pause the line takes during a test goes to the manual clock.
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(board.isValid());
        state.scoreboard.line().setClock(clock);
    }

    // Replaces the whole settings file at the path derived from the program folder. QFile closes
    // on leaving scope, so all bytes are on disk before the session loads them.
    void writeSettings(const QByteArray& text)
    {
        QFile file(settings::settingsPath(state.programDir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Start-up on a settings file naming `port`, the display kind and the unit.
    void start(const QString& port, bool mechanical, bool metresFirst = true)
    {
        // The display kind is written as 1 for mechanical and 0 otherwise, and the unit flag the
        // same way; for example, start(path, true) writes Art=1 and Meter=1.
        writeSettings(QStringLiteral("[Anzeige]\nPort=%1\nArt=%2\nMeter=%3\n")
                          .arg(port, mechanical ? "1" : "0", metresFirst ? "1" : "0")
                          .toUtf8());
        // Loading must come first, because applying the serial settings uses the line settings
        // just loaded.
        session.loadSettings();
        session.applySerialSettings();
    }
    // The bytes the board gets from `action`, once nothing more follows.
    QByteArray sent(const std::function<void()>& action)
    {
        // Clearing first keeps bytes from earlier actions out of the result.
        board.clear();
        action();
        // Lets pending events run, so writes queued by the action reach the board before its bytes
        // are read.
        PseudoTerminal::runEvents(100);
        return board.received();
    }

    testing_support::TemporaryProgramDir programDir;
    PseudoTerminal board;
    // The lambda reports whether the scoreboard line has no send in progress. It reads the
    // fixture's state, so it is only valid while the fixture lives.
    ManualPauseClock clock{[this] { return !state.scoreboard.line().SendInProgress(); }};
};

// Sections the session does not know, such as [Graph], are kept when saving. A display time of 45
// seconds becomes a 45000 ms timer interval, and a ski length of 350 is read as 0.35.
TEST_F(JumpSessionSettings, LoadingShowsTheDisplaySettingsAndSavingTakesTheTypedDisplayTime)
{
    writeSettings("[Graph]\nConfig=keep\n[Anzeige]\nZeit=45\nSkilength=350\n[Messung]\n"
                  "Linsenkorrektur=1\n[Sprache]\nSprache=English\n");
    session.loadSettings();
    // The lens entry appears because Linsenkorrektur=1 was loaded.
    EXPECT_EQ(view.shownSettings, QStringList({"45", "lens"}));
    EXPECT_EQ(state.displayTimer.interval(), 45000);
    EXPECT_FLOAT_EQ(state.appSettings.SkiLength, 0.35f);
    EXPECT_EQ(state.appSettings.LanguageName, "English");

    // Only the typed display time changes; the file read back keeps the loaded ski length,
    // language and lens flag.
    session.typeDisplaySeconds("20");
    session.saveSettings();
    const settings::AppSettings saved = settings::loadini(state.programDir);
    EXPECT_EQ(saved.DisplaySeconds, "20");
    EXPECT_FLOAT_EQ(saved.SkiLength, 0.35f);
    EXPECT_EQ(saved.LanguageName, "English");
    EXPECT_TRUE(saved.LensCorrection);
    QFile file(settings::settingsPath(state.programDir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Other sections stay where they were.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Guards the indexing below.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "[Graph]");
    EXPECT_EQ(lines[1], "Config=keep");
    EXPECT_EQ(lines[2], "[Anzeige]");
}

// A path that cannot be opened leaves the line closed, and actions on the closed line then produce
// no message at all.
TEST_F(JumpSessionSettings, ThePortOfTheSettingsFileIsOpenedAndOneThatDoesNotOpenIsNoReport)
{
    start(board.slavePath(), false);
    EXPECT_TRUE(state.scoreboard.line().isOpen());
    EXPECT_EQ(state.scoreboard.line().settings().CommPort, board.slavePath());

    start(programDir.filePath("no-such-port"), false);
    EXPECT_FALSE(state.scoreboard.line().isOpen());
    session.testScoreboard();
    session.sendLastDistance();
    EXPECT_TRUE(messages.shown().empty());
}

// After the port is changed and applied again, output reaches only the new terminal; the first
// board gets nothing.
TEST_F(JumpSessionSettings, TheSettingsDialogsLineIsOpenedAnew)
{
    start(board.slavePath(), false);
    PseudoTerminal second;
    ASSERT_TRUE(second.isValid());
    state.appSettings.SerialLine.CommPort = second.slavePath();
    session.applySerialSettings();
    session.scoreboardOff();
    ASSERT_TRUE(second.waitForBytes(3));
    EXPECT_EQ(second.received(), "?Zj");
    PseudoTerminal::runEvents(100);
    EXPECT_TRUE(board.received().isEmpty());
}

// Emitting timeout by name runs what the end of the display time does, without waiting the
// interval. The timer must be inactive afterwards.
TEST_F(JumpSessionSettings, TheEndOfTheDisplayTimeSwitchesTheBoardOffAndFreesBerechnen)
{
    start(board.slavePath(), false);
    state.displayTimer.start();
    ASSERT_TRUE(QMetaObject::invokeMethod(&state.displayTimer, "timeout"));
    ASSERT_TRUE(board.waitForBytes(3));
    EXPECT_EQ(board.received(), "?Zj");
    EXPECT_FALSE(state.displayTimer.isActive());
    EXPECT_EQ(view.events, QStringList{"display time over"});
}

TEST_F(JumpSessionSettings, LedMenuActionsDeliverTheirBytes)
{
    // Each case picks the unit order and the session member to call through a member pointer.
    struct Case {
        bool metresFirst;
        void (jump::JumpSession::*action)();
        QByteArray bytes;
    };
    const Case cases[] = {
        {true, &jump::JumpSession::scoreboardOff, "?Zj"},
        {true, &jump::JumpSession::sendLastDistance, hex("64A5C3")},
        {false, &jump::JumpSession::sendLastDistance, hex("61B4C9")},
        {true, &jump::JumpSession::testScoreboard, "9Yi8Xh7Wg6Vf5Ue4Td3Sc2Rb1Qa0P`?Zj"},
    };
    // false selects the LED board for every case.
    start(board.slavePath(), false);
    // Both the metre and the foot texts are set, so the unit flag alone decides which one goes
    // out.
    state.calculation.WeiteM = QStringLiteral("45.3");
    state.calculation.WeiteFt = QStringLiteral("149");
    for (const Case& c : cases) {
        // Labels any failure with the expected bytes of its case.
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        state.appSettings.MetresFirst = c.metresFirst;
        // Comparing space-separated hex makes a mismatch readable byte by byte.
        EXPECT_EQ(sent([&] { (session.*c.action)(); }).toHex(' '), c.bytes.toHex(' '));
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(JumpSessionSettings, MechanicalDistanceWithItsPauses)
{
    // true selects the mechanical board, whose output comes in pairs with pauses between them.
    start(board.slavePath(), true);
    state.calculation.WeiteM = QStringLiteral("45.3");
    session.sendLastDistance();
    ASSERT_TRUE(board.waitForBytes(12));
    EXPECT_EQ(board.received().toHex(' '), "70 c4 70 e4 70 b5 70 f5 70 63 70 e3");
    // The pauses are read from the manual clock, so the test takes no real time for them.
    EXPECT_EQ(clock.pauses(), (std::vector<int>{800, 50, 800, 50, 800, 50}));
}

// The kind and the unit are read at each send, not at start-up. The result matches the foot case
// of the LED test even though start-up chose mechanical.
TEST_F(JumpSessionSettings, EachUseTakesTheSettingsAsTheyStand)
{
    start(board.slavePath(), true);
    // The settings dialog changes the kind and unit after start-up.
    state.appSettings.DisplayKind = settings::DisplayKind::Led;
    state.appSettings.MetresFirst = false;
    session.sendDistance(QStringLiteral("149"));
    ASSERT_TRUE(board.waitForBytes(3));
    EXPECT_EQ(board.received().toHex(' '), "61 b4 c9");
}

TEST_F(JumpSessionSettings, SpeaksInTheUnitAndLanguageOfTheSettings)
{
    // The recordings must exist for both languages before any announcement starts.
    for (const char* language : {"Deutsch", "English"})
        testing_support::writeRecordings(state.programDir, QLatin1String(language), 30);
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
        state.appSettings.LanguageName = QLatin1String(c.language);
        state.appSettings.MetresFirst = c.metresFirst;
        QStringList started;
        // The lambda captures started by reference, and started dies at the end of each iteration.
        // So the connection is dropped before then.
        auto connection =
            QObject::connect(&state.announcement, &scoreboard::Announcement::wordStarted,
                             [&](const QString& file) { started << file; });
        // The spy is made before the call, so the end signal cannot be missed.
        QSignalSpy ended(&state.announcement, &scoreboard::Announcement::sequenceEnded);
        session.announceDistance(c.x);
        ASSERT_TRUE(ended.wait(20000));
        QObject::disconnect(connection);
        // The signal's first argument must be true for a sequence with every word present.
        EXPECT_TRUE(ended.front().front().toBool());
        QStringList expected;
        // Expected paths are programDir plus Language/<language>/<word>.wav, so programDir must
        // end in a separator.
        for (const QString& word : c.words)
            expected << state.programDir + "Language/" + c.language + '/' + word + ".wav";
        EXPECT_EQ(started, expected);
    }
    EXPECT_TRUE(messages.shown().empty());
}

// No recordings are written here, so words are missing. The call itself neither throws nor reports
// anything; exactly one error appears, and only once the sequence has ended.
TEST_F(JumpSessionSettings, MissingWordsAreNamedInOneMessageWhenTheAnnouncementEnds)
{
    QSignalSpy ended(&state.announcement, &scoreboard::Announcement::sequenceEnded);
    EXPECT_NO_THROW(session.announceDistance(45.3));
    EXPECT_TRUE(messages.errors().isEmpty());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(messages.errors().size(), 1);
}

} // namespace
