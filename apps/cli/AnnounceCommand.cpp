/*
 * Parses one number, converts it to the value that is spoken, and either lists the word recordings
 * it would use or plays them through an Announcement on the context's audio sink. Playback is
 * asynchronous: a local event loop runs until the announcement's sequenceEnded signal arrives, and
 * that signal's flag decides the exit status.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "common/LocaleNumbers.h"
#include "scoreboard/Announcement.h"
#include "scoreboard/SoundPlayer.h"

#include <QCommandLineParser>
#include <QEventLoop>

namespace cli {

const char* const kAnnounceSynopsis = "announce [--feet] [--dry-run] --sounds FOLDER NUMBER";

namespace {

int usage(const QString& text)
{
    return reportUsage("announce", UsageError(text), kAnnounceSynopsis);
}

void printFile(const QString& file)
{
    std::printf("%s\n", file.toUtf8().constData());
    // Flushed so that each name appears as its word starts, even when standard output is a pipe.
    std::fflush(stdout);
}

} // namespace

// Speaks NUMBER from the recordings in FOLDER as the program does after a jump, printing each
// file as it starts; fails when a word was skipped. The audio output is the one main chose.
int runAnnounce(const QStringList& args, const Context& context)
{
    QCommandLineParser parser;
    const QCommandLineOption feet("feet", "the number is whole feet");
    const QCommandLineOption dryRun("dry-run", "print the files without playing them");
    const QCommandLineOption sounds("sounds", "folder of the word recordings", "FOLDER");
    parser.addOptions({feet, dryRun, sounds});
    // QCommandLineParser takes the first element as the program name, so one is put in front of
    // the arguments.
    if (!parser.parse(QStringList{"talvoro-cli announce"} + args))
        return usage(parser.errorText());
    if (!parser.isSet(sounds))
        return usage(QStringLiteral("--sounds is missing"));
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("one NUMBER"));
    const QString text = parser.positionalArguments().front();
    const auto number = common::tryParseFloat(text, kPoint);
    if (!number)
        return usage(QStringLiteral("'%1' is not a number").arg(text));

    QString folder = parser.value(sounds);
    // The trailing slash lets each word name be appended directly to the folder.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const bool metresFirst = !parser.isSet(feet);
    const double x = scoreboard::Announcement::spokenNumber(*number, metresFirst);
    // Written as a negated range so that NaN is refused as well. A number outside 0 to below 1000
    // only gets a note and still returns Ok.
    if (!(x >= 0 && x < 1000)) {
        std::fprintf(stderr, "talvoro-cli announce: %s is not announced (0 to below 1000)\n",
                     text.toUtf8().constData());
        return Ok;
    }
    if (parser.isSet(dryRun)) {
        for (const QString& word : scoreboard::Announcement::wordsFor(x, metresFirst))
            printFile(folder + word + QStringLiteral(".wav"));
        return Ok;
    }

    scoreboard::SoundPlayer player(context.audioSink);
    scoreboard::Announcement announcement(player, context.messages, [folder] { return folder; });
    announcement.setMetresFirst(metresFirst);
    // Each word's file name is printed when playback of that word begins.
    QObject::connect(&announcement, &scoreboard::Announcement::wordStarted, &printFile);
    QEventLoop loop;
    bool complete = false;
    // The lambda records whether the whole sequence was completed and ends the local loop. It
    // captures locals by reference, which stay valid because loop.exec() blocks until this lambda
    // has run.
    QObject::connect(&announcement, &scoreboard::Announcement::sequenceEnded, &loop,
                     [&](bool done) {
                         complete = done;
                         loop.quit();
                     });
    // A word that does not play is skipped and named on standard error at the end.
    announcement.announce(x);
    loop.exec();
    return complete ? Ok : Failed;
}

} // namespace cli
