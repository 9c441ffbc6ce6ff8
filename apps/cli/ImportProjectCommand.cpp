/*
 * Imports an old project table named by the first argument into the --out folder and prints how
 * many jumpers and jumps were taken over.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "common/RuntimeError.h"
#include "jump/OldProjectTable.h"

namespace cli {

const char* const kImportProjectSynopsis = "import-project FILE --out FOLDER";

int runImportProject(const QStringList& args, const Context&)
{
    QString file;
    QString folder;
    try {
        // FILE must come first; an argument starting with -- in that place is taken as a missing
        // FILE.
        if (args.isEmpty() || args.front().startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("FILE is required"));
        file = args.front();
        // args.mid(1) leaves FILE out of the option parsing, so --out is the only option accepted
        // after it.
        folder = required(parseOptions(args.mid(1), {"--out"}), QStringLiteral("--out"));
        // An empty --out value passes parseOptions, so it is refused here.
        if (folder.isEmpty())
            throw UsageError(QStringLiteral("--out needs a folder"));
    } catch (const UsageError& error) {
        return reportUsage("import-project", error, kImportProjectSynopsis);
    }
    try {
        const auto imported =
            jump::importOldProject(file, folder, jump::OldTableReader::besideProgram());
        if (!imported)
            return Failed; // ended from outside, nothing written
        std::printf("%s: %d jumpers and %d jumps taken over\n", qPrintable(imported->tablePath),
                    imported->jumpers, imported->jumps);
    } catch (const common::RuntimeError& error) {
        // Runtime errors from the import are shown with the command name and return Failed.
        std::fprintf(stderr, "talvoro-cli import-project: %s\n", error.what());
        return Failed;
    }
    return Ok;
}

} // namespace cli
