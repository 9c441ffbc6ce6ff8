#include "apps/cli/Commands.h"
#include "apps/cli/ConsoleMessages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>

// The commands of talvoro-cli: one line each.
namespace cli {
namespace {
const Command kCommands[] = {
    {"calc", kCalcSynopsis, runCalc},
    {"position", kPositionSynopsis, runPosition},
    {"scoreboard", kScoreboardSynopsis, runScoreboard},
    {"announce", kAnnounceSynopsis, runAnnounce},
    {"devices", kDevicesSynopsis, runDevices},
    {"grab", kGrabSynopsis, runGrab},
};
} // namespace
} // namespace cli

namespace {

void printHelp(std::FILE* out)
{
    std::fprintf(out, "Usage: talvoro-cli COMMAND [OPTIONS]\n\nCommands:\n");
    for (const auto& c : cli::kCommands)
        std::fprintf(out, "  %s\n", c.synopsis);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // What the logic would show in a box goes to standard error.
    cli::ConsoleMessages console;
    common::setDefaultMessageService(&console);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front() == "--help" || args.front() == "-h") {
        printHelp(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? cli::Usage : cli::Ok;
    }
    const QString name = args.takeFirst();
    for (const auto& c : cli::kCommands) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    std::fprintf(stderr, "talvoro-cli: unknown command '%s'\n\n", qPrintable(name));
    printHelp(stderr);
    return cli::Usage;
}
