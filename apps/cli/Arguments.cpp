/*
 * Holds the command-line helpers the commands share. Every failure is thrown as a UsageError
 * carrying the text to show, which each command catches and passes to reportUsage. parseOptions
 * groups the arguments into option/value pairs, and the other helpers turn those values into
 * lists, numbers, site fields and pixel columns.
 */
#include "apps/cli/Arguments.h"

#include "apps/cli/Commands.h"
#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <cstdio>

namespace cli {

QMap<QString, QString> parseOptions(const QStringList& args, std::initializer_list<QString> known)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        // Every argument in an option position must be a known name, so a stray positional value
        // is reported as an unknown argument.
        if (std::find(known.begin(), known.end(), option) == known.end())
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(option));
        if (options.contains(option))
            throw UsageError(QStringLiteral("%1 given twice").arg(option));
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(option));
        // ++i consumes the value, so the loop advances two arguments per option; a value that
        // itself begins with -- is taken as it is.
        options.insert(option, args[++i]);
    }
    return options;
}

const QString& required(const QMap<QString, QString>& options, const QString& option)
{
    const auto it = options.find(option);
    if (it == options.end())
        throw UsageError(QStringLiteral("%1 is required").arg(option));
    return *it;
}

QStringList splitList(const QString& option, const QString& text, qsizetype count)
{
    // Empty items are kept and counted, so '1,,2' counts as three values.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        throw UsageError(
            QStringLiteral("%1 takes %2 comma-separated values").arg(option).arg(count));
    return parts;
}

float parseNumber(const QString& option, const QString& text)
{
    const auto value = common::tryParseFloat(text, kPoint);
    if (!value)
        throw UsageError(QStringLiteral("%1: '%2' is not a number").arg(option, text));
    try {
        // fp::store narrows the parsed value to a float and throws when it does not fit; that
        // failure is reported here as a usage error.
        return common::fp::store(*value);
    } catch (const common::RuntimeError&) {
        throw UsageError(QStringLiteral("%1: '%2' is out of range").arg(option, text));
    }
}

void parseSite(jump::SiteGeometry& site, const QString& text)
{
    // Member pointers in the order of the --site text, so the i-th value lands in the i-th field;
    // XB4 and YB4 are not set here.
    static constexpr float jump::SiteGeometry::*kOrder[] = {
        &jump::SiteGeometry::XCA, &jump::SiteGeometry::YCA, &jump::SiteGeometry::XCB,
        &jump::SiteGeometry::YCB, &jump::SiteGeometry::XB3, &jump::SiteGeometry::YB3,
        &jump::SiteGeometry::XB6, &jump::SiteGeometry::YB6};
    const QStringList values = splitList(QStringLiteral("--site"), text, std::size(kOrder));
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
        site.*kOrder[i] = parseNumber(QStringLiteral("--site"), values[qsizetype(i)]);
}

float parsePixel(const QString& option, const QString& text)
{
    const auto pixel = common::tryParseInt(text);
    // Refuses non-integers and anything outside 1 to kPictureWidth, for example 0 or 721; an
    // accepted column is returned as a float.
    if (!pixel || *pixel < 1 || *pixel > jump::kPictureWidth)
        throw UsageError(QStringLiteral("%1: '%2' is not a pixel column 1..720").arg(option, text));
    return static_cast<float>(*pixel);
}

int reportUsage(const char* command, const UsageError& error, const char* synopsis)
{
    std::fprintf(stderr, "talvoro-cli %s: %s\nUsage: talvoro-cli %s\n", command,
                 qPrintable(error.text()), synopsis);
    // Returns Usage (2), so a caller can tell a bad command line from a failed run (1).
    return Usage;
}

} // namespace cli
