#pragma once

#include <QStringList>

#include <cstdio>

namespace cli {

// Exit statuses shared by every command.
enum Status { Ok = 0, Failed = 1, Usage = 2 };

// Each command takes its own arguments (without the command name) and returns a Status.
// Results go to standard output, failures to standard error.
struct Command {
    const char* name;
    const char* synopsis; // one line for --help
    int (*run)(const QStringList& args);
};

// talvoro-cli position: camera positions from the buoys and the buoy lines of both strips.
int runPosition(const QStringList& args);
extern const char* const kPositionSynopsis;

// talvoro-cli calc: the jump triangulation on given site and line values.
int runCalc(const QStringList& args);
extern const char* const kCalcSynopsis;

} // namespace cli
