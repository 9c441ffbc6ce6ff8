#pragma once

#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace testing_support {

struct CliRun {
    int exitCode;
    QStringList out; // one entry per line
    QString err;
};

// Runs the built talvoro-cli to its end.
inline CliRun runCli(const QStringList& args)
{
    QProcess process;
    process.start(binaryDir() + "/Talvoro/talvoro-cli", args);
    EXPECT_TRUE(process.waitForFinished(60000));
    QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return {process.exitCode(), out, QString::fromUtf8(process.readAllStandardError())};
}

} // namespace testing_support
