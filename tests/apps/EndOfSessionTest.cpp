#include "settings/AppSettings.h"
#include "tests/support/FakeAudioSink.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using testing_support::binaryDir;

// Whether the process has its own handler for `signal` yet (SigCgt in /proc).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

struct EndCase {
    const char* program; // below the build tree
    int signal;
    bool framesKept; // the show tool keeps its frame store when it closes
};

// A logout sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT: each program then closes as
// its window's close does, without the question nobody is left to answer.
TEST(EndOfSession, EachProgramClosesInOrderOnATerminationSignal)
{
    const EndCase cases[] = {{"Talvoro/talvoro", SIGTERM, false},
                             {"OndivoSlalom/ondivo-slalom", SIGHUP, false},
                             {"Ondivo/ondivo", SIGINT, true}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.program);
        QTemporaryDir folder;
        for (const char* sub : {"temp", "Save", "save", "Language"})
            QDir(folder.path()).mkpath(QLatin1String(sub));
        testing_support::writeBytes(folder.filePath("temp/picture1.bmp"), "BM");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TALVORO_PROGRAM_DIR", folder.path());
        env.insert("TALVORO_AUDIO_SINK", testing_support::fakeAudioSink());
        program.setProcessEnvironment(env);
        program.start(binaryDir() + '/' + QLatin1String(c.program), {});
        ASSERT_TRUE(program.waitForStarted(30000));
        for (int i = 0; i < 3000 && !catches(program.processId(), c.signal); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(catches(program.processId(), c.signal))
            << program.readAllStandardError().data();

        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().data();
        EXPECT_FALSE(settings::loadWindowPlacement(folder.path() + '/').isEmpty());
        EXPECT_EQ(QFile::exists(folder.filePath("temp/picture1.bmp")), c.framesKept);
    }
}

} // namespace
