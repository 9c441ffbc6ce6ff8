#pragma once

#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace testing_support {

struct CliRun {
    int exitCode;
    QString out;
    QString err;
    qint64 took_ms; // from start to end

    // The output, one entry per line.
    QStringList lines() const
    {
        QStringList result = out.split('\n');
        if (!result.isEmpty() && result.back().isEmpty())
            result.removeLast();
        return result;
    }
};

// How the test waits for the program: blocked, or with its event loop going, so that a
// pseudo-terminal it holds is read meanwhile. Blocked keeps a window of the test from acting.
enum class CliWait { Blocked, RunningEvents };

// Runs the built talvoro-cli to its end (two minutes at the most).
inline CliRun runCli(const QStringList& args, CliWait wait = CliWait::Blocked,
                     const QProcessEnvironment& env = {})
{
    constexpr int kLimit_ms = 120000;
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(binaryDir() + "/Talvoro/talvoro-cli", args);
    if (wait == CliWait::Blocked) {
        EXPECT_TRUE(process.waitForFinished(kLimit_ms));
    } else {
        EXPECT_TRUE(process.waitForStarted(30000));
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kLimit_ms, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "talvoro-cli did not end";
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), clock.elapsed()};
}

} // namespace testing_support
