/*
 * Runs the scoreboard and announce subcommands as child processes and checks what they leave
 * behind: the bytes written to a pseudo-terminal passed as --port, the sound file paths printed as
 * they play, the exit codes and the stderr messages. runWithEvents keeps the event loop running
 * during the run so the PseudoTerminal can take in bytes while the child writes. Announce runs
 * that really play get TALVORO_AUDIO_SINK set to the fake audio sink.
 */
#include "tests/apps/CliRun.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::CliRun;
using testing_support::PseudoTerminal;

namespace {

// Runs talvoro-cli with the event loop going, so the pseudo-terminal is read meanwhile.
CliRun runWithEvents(const QStringList& args, const QProcessEnvironment& env = {})
{
    return testing_support::runCli(args, testing_support::CliWait::RunningEvents, env);
}

TEST(ScoreboardCommand, DeliversTheBoardBytesAndPausesOnAPseudoTerminal)
{
    struct Case {
        QStringList args;
        const char* bytes;
        // Lower bound on the run's duration in ms; only the mechanical show case must take at
        // least 2550 ms.
        qint64 min_ms;
    };
    const Case cases[] = {
        {{"--kind", "led", "show", "45.3"}, "64A5C3", 0},
        {{"--kind", "led", "--feet", "show", "149"}, "61B4C9", 0},
        {{"--kind", "mechanical", "show", "45.3"}, "70C470E470B570F5706370E3", 2550},
        {{"--kind", "mechanical", "--baud", "19200", "zero"}, "305060", 0},
        {{"--kind", "led", "off"}, "3F5A6A", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        PseudoTerminal pty;
        ASSERT_TRUE(pty.isValid());
        const CliRun run =
            runWithEvents(QStringList{"scoreboard", "--port", pty.slavePath()} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray expected = QByteArray::fromHex(c.bytes);
        // Waits up to 2000 ms for the expected number of bytes before comparing, and compares in
        // hex so that a mismatch is readable in the failure text.
        ASSERT_TRUE(pty.waitForBytes(expected.size(), 2000));
        EXPECT_EQ(pty.received().toHex(), expected.toHex());
        EXPECT_GE(run.took_ms, c.min_ms);
    }
}

TEST(ScoreboardCommand, ReportsWhatTheProgramWouldLoseSilently)
{
    PseudoTerminal pty;
    // A negative value ends with exit code 1 and the program's parse message; runEvents(100) then
    // gives late bytes time to arrive, and none may reach the port.
    const CliRun minus =
        runWithEvents({"scoreboard", "--port", pty.slavePath(), "--kind", "led", "show", "-5.3"});
    EXPECT_EQ(minus.exitCode, 1);
    EXPECT_TRUE(minus.err.contains("'-' ist kein gültiger Integerwert")) << minus.err.toStdString();
    PseudoTerminal::runEvents(100);
    EXPECT_TRUE(pty.received().isEmpty());

    const CliRun missing =
        runWithEvents({"scoreboard", "--port", "/dev/no-such-port", "--kind", "led", "test"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cannot open /dev/no-such-port")) << missing.err.toStdString();

    // An unknown --kind and a show without its value are argument errors with exit code 2, apart
    // from the run-time failures above, which give 1.
    EXPECT_EQ(
        runWithEvents({"scoreboard", "--port", pty.slavePath(), "--kind", "neon", "off"}).exitCode,
        2);
    EXPECT_EQ(
        runWithEvents({"scoreboard", "--port", pty.slavePath(), "--kind", "led", "show"}).exitCode,
        2);
}

TEST(AnnounceCommand, PrintsTheSixFilesAsTheyPlay)
{
    const QString sounds = testing_support::binaryDir() + "/Talvoro/Language/Deutsch";
    // Skips when the build left no demo recordings in the binary directory.
    if (!QDir(sounds).exists("komma.wav"))
        GTEST_SKIP() << "no demo recordings (espeak-ng missing at build time)";
    const CliRun dry = runWithEvents({"announce", "--dry-run", "--feet", "--sounds", sounds, "52"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    QStringList expected;
    // With --feet, 52 becomes six files, and the slots without a digit play leer.wav; --dry-run
    // only prints the paths, so no audio sink is set.
    for (const char* w : {"leer", "5", "2", "leer", "leer", "leer"})
        expected << sounds + '/' + w + ".wav";
    EXPECT_EQ(dry.out.split('\n', Qt::SkipEmptyParts), expected);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVORO_AUDIO_SINK", testing_support::fakeAudioSink());
    const CliRun played = runWithEvents({"announce", "--sounds", sounds, "9.5"}, env);
    ASSERT_EQ(played.exitCode, 0) << played.err.toStdString();
    expected.clear();
    // 9.5 becomes leer, 0, 9, komma, 5, leer: again six files, printed in the order they play.
    for (const char* w : {"leer", "0", "9", "komma", "5", "leer"})
        expected << sounds + '/' + w + ".wav";
    EXPECT_EQ(played.out.split('\n', Qt::SkipEmptyParts), expected);

    QTemporaryDir empty;
    const CliRun missing = runWithEvents({"announce", "--sounds", empty.path(), "9.5"}, env);
    EXPECT_EQ(missing.exitCode, 1);
    // With an empty sounds folder the first file needed, leer.wav, is named in the error, and the
    // run exits with 1.
    EXPECT_TRUE(missing.err.contains(empty.path() + "/leer.wav")) << missing.err.toStdString();
}

TEST(AnnounceCommand, AWordThatIsNoSoundIsSkippedNamedAndFails)
{
    QTemporaryDir dir;
    testing_support::writeRecordings(dir.path(), "Deutsch", 20);
    const QString sounds = dir.filePath("Language/Deutsch");
    // Writes a picture under the name leer.wav. The other four words still play in order, the bad
    // file is named exactly once on stderr, and the exit code is 1.
    ASSERT_TRUE(QFile::remove(sounds + "/leer.wav"));
    testing_support::writePicture(sounds + "/leer.wav");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVORO_AUDIO_SINK", testing_support::fakeAudioSink());

    const CliRun run = runWithEvents({"announce", "--sounds", sounds, "9.5"}, env);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    QStringList expected;
    for (const char* w : {"0", "9", "komma", "5"})
        expected << sounds + '/' + w + ".wav";
    EXPECT_EQ(run.out.split('\n', Qt::SkipEmptyParts), expected);
    EXPECT_EQ(run.err.count(sounds + "/leer.wav"), 1) << run.err.toStdString();
}

} // namespace
