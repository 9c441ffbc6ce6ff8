/*
 * Starts talvoro-cli and hands the rest of the command line to one entry of the command table. The
 * first argument is looked up before any Qt application exists. This is so that only commands
 * marked as painting get a QGuiApplication. The console message service and the GStreamer platform
 * with its demo-site cameras are built for every run. The program folder is chosen only once a
 * known command has been found. No arguments prints help to standard error and returns Usage.
 * "--help" or "-h" prints it to standard output and returns Ok.
 */
#include "apps/cli/Commands.h"
#include "apps/cli/ConsoleMessages.h"
#include "apps/common/DemoSiteCamera.h"
#include "apps/common/ProgramStart.h"
#include "capture/GstMediaPlatform.h"
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

// The commands of talvoro-cli: one line each.
namespace cli {
namespace {
// The order here is the order in the help text. The fourth field is set only for "accuracy", the
// one command here that gets a QGuiApplication.
const Command kCommands[] = {
    {"calc", kCalcSynopsis, runCalc},
    {"position", kPositionSynopsis, runPosition},
    {"scoreboard", kScoreboardSynopsis, runScoreboard},
    {"announce", kAnnounceSynopsis, runAnnounce},
    {"devices", kDevicesSynopsis, runDevices},
    {"grab", kGrabSynopsis, runGrab},
    {"demo-site", kDemoSiteSynopsis, runDemoSite},
    {"accuracy", kAccuracySynopsis, runAccuracy, true},
    {"import-project", kImportProjectSynopsis, runImportProject},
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

const cli::Command* findCommand(const QString& name)
{
    for (const auto& c : cli::kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Fonts need the GUI application; without a display it runs on the offscreen platform.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    // argv[1] is read directly because no application exists yet to give arguments().
    const cli::Command* command = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!command || !command->paints)
        return std::make_unique<QCoreApplication>(argc, argv);
    // A platform the user already chose is kept. The variable must be set before QGuiApplication
    // is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = makeApplication(argc, argv);
    // What the logic would show in a box goes to standard error.
    cli::ConsoleMessages console;
    const QString audioSink = apps::chosenAudioSink();
    capture::GstMediaPlatform platform(audioSink);
    apps::addDemoSiteCamera(platform);
    // Drops the program name, so the command name comes first.
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || args.front() == "--help" || args.front() == "-h") {
        printHelp(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? cli::Usage : cli::Ok;
    }
    const QString name = args.takeFirst();
    if (const cli::Command* command = findCommand(name)) {
        // Not reached for help or an unknown command, so those never touch the program folder.
        const auto programDir = common::useProgramFolder(console, QStringLiteral("Talvoro"));
        return programDir ? command->run(args, {platform, console, *programDir, audioSink})
                          : cli::Failed;
    }
    std::fprintf(stderr, "talvoro-cli: unknown command '%s'\n\n", qPrintable(name));
    printHelp(stderr);
    return cli::Usage;
}
