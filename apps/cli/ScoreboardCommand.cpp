/*
 * Drives a scoreboard from the command line with one command: test, off, zero, blank, or show with
 * one text. Options are checked in this order: the command word and its count, then --port, --kind
 * and --baud. The first failure is reported with the synopsis. Only after that is the serial line
 * configured and opened. The display kind and unit order are set on the open board before the
 * command is sent. The function then waits for the send to finish and checks that the port is
 * still open.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "scoreboard/Scoreboard.h"

#include <QCommandLineParser>

namespace cli {

const char* const kScoreboardSynopsis =
    "scoreboard --port DEVICE --kind mechanical|led [--feet] [--baud N] "
    "test|off|zero|blank|show TEXT";

namespace {
int usage(const QString& text)
{
    return reportUsage("scoreboard", UsageError(text), kScoreboardSynopsis);
}
} // namespace

// Sends one command to a board with the bytes and pauses the program uses, so a technician
// can check the wiring; returns once the last byte has left the port.
int runScoreboard(const QStringList& args, const Context&)
{
    QCommandLineParser parser;
    const QCommandLineOption port("port", "serial device, or COMn", "DEVICE");
    const QCommandLineOption kind("kind", "mechanical or led", "KIND");
    const QCommandLineOption feet("feet", "the text is whole feet");
    const QCommandLineOption baud("baud", "bits per second (9600)", "N", "9600");
    parser.addOptions({port, kind, feet, baud});
    // "show -5.3" hands the text over as it stands.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // QCommandLineParser takes the first element as the program name, so a name is put in front of
    // the user's arguments.
    if (!parser.parse(QStringList{"talvoro-cli scoreboard"} + args))
        return usage(parser.errorText());

    const QStringList command = parser.positionalArguments();
    const QString name = command.value(0);
    const bool show = name == QLatin1String("show");
    // "show" needs exactly one text after it, and the other commands need none. "show" alone and
    // "zero 5" are both usage errors.
    if (command.size() != (show ? 2 : 1) ||
        !QStringList{"test", "off", "zero", "blank", "show"}.contains(name))
        return usage(QStringLiteral("one command: test, off, zero, blank or show TEXT"));
    if (!parser.isSet(port))
        return usage(QStringLiteral("--port is missing"));
    const QString kindName = parser.value(kind);
    if (kindName != QLatin1String("mechanical") && kindName != QLatin1String("led"))
        return usage(QStringLiteral("--kind is mechanical or led"));
    // "0", "-9600" and non-numbers are refused, so the cast to std::uint32_t below only ever sees
    // a positive value.
    const auto baudRate = common::tryParseInt(parser.value(baud));
    if (!baudRate || *baudRate <= 0)
        return usage(QStringLiteral("--baud: '%1' is no baud rate").arg(parser.value(baud)));

    scoreboard::SerialSettings settings;
    settings.CommPort = parser.value(port);
    settings.BaudRate = std::uint32_t(*baudRate);
    scoreboard::Scoreboard board;
    board.line().configure(settings);
    board.line().open();
    // The message names the path that devicePath derives from the --port text, and gives the
    // reason the line reports.
    if (!board.line().isOpen()) {
        std::fprintf(stderr, "talvoro-cli scoreboard: cannot open %s: %s\n",
                     scoreboard::devicePath(settings.CommPort).toUtf8().constData(),
                     board.line().lastOpenError().toUtf8().constData());
        return Failed;
    }
    board.setDisplayKind(kindName == QLatin1String("led") ? scoreboard::DisplayKind::Led
                                                          : scoreboard::DisplayKind::Mechanical);
    // Metres come first unless --feet is given.
    board.setMetresFirst(!parser.isSet(feet));

    try {
        if (name == QLatin1String("test"))
            board.sendTest();
        else if (name == QLatin1String("off"))
            board.sendOff();
        else if (name == QLatin1String("zero"))
            board.sendZero();
        else if (name == QLatin1String("blank"))
            board.sendBlank();
        else
            board.SendDistance(command.at(1));
    } catch (const common::RuntimeError& error) {
        std::fprintf(stderr, "talvoro-cli scoreboard: %s\n", error.what());
        return Failed;
    }
    board.line().WaitSendDone(10);
    // A port that closed during the send counts as a failure, even though every call before it
    // returned.
    if (!board.line().isOpen()) {
        std::fprintf(stderr, "talvoro-cli scoreboard: the port went away while sending\n");
        return Failed;
    }
    return Ok;
}

} // namespace cli
