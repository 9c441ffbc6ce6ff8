#include "apps/cli/Commands.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/Triangulation.h"

#include <array>
#include <optional>

namespace cli {

const char* const kCalcSynopsis = "calc --site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6 "
                                  "--lines AB3,AB6,AF0,BB3,BB6,BF0 [--ski METRES]";

namespace {

// Numbers on the command line always use a point, whatever the locale.
constexpr QChar kPoint = QLatin1Char('.');

struct CalcInput {
    jump::SiteGeometry site;
    jump::LinePositions lines;
    float skiLength = 0;
};

class UsageError {
public:
    explicit UsageError(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

float parseNumber(const QString& option, const QString& text)
{
    const auto value = common::tryParseFloat(text, kPoint);
    if (!value)
        throw UsageError(QStringLiteral("%1: '%2' is not a number").arg(option, text));
    try {
        return common::fp::store(*value);
    } catch (const common::RuntimeError&) {
        throw UsageError(QStringLiteral("%1: '%2' is out of range").arg(option, text));
    }
}

template <std::size_t N>
std::array<QString, N> splitList(const QString& option, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != static_cast<qsizetype>(N))
        throw UsageError(QStringLiteral("%1 takes %2 comma-separated values").arg(option).arg(N));
    std::array<QString, N> result;
    for (std::size_t i = 0; i < N; ++i)
        result[i] = parts[static_cast<qsizetype>(i)];
    return result;
}

void setSite(jump::SiteGeometry& site, const QString& text)
{
    static constexpr float jump::SiteGeometry::*kOrder[] = {
        &jump::SiteGeometry::XCA, &jump::SiteGeometry::YCA, &jump::SiteGeometry::XCB,
        &jump::SiteGeometry::YCB, &jump::SiteGeometry::XB3, &jump::SiteGeometry::YB3,
        &jump::SiteGeometry::XB6, &jump::SiteGeometry::YB6};
    const auto values = splitList<std::size(kOrder)>(QStringLiteral("--site"), text);
    for (std::size_t i = 0; i < values.size(); ++i)
        site.*kOrder[i] = parseNumber(QStringLiteral("--site"), values[i]);
}

void setLines(jump::LinePositions& lines, const QString& text)
{
    static constexpr float jump::LinePositions::*kOrder[] = {
        &jump::LinePositions::AB3, &jump::LinePositions::AB6, &jump::LinePositions::AF0,
        &jump::LinePositions::BB3, &jump::LinePositions::BB6, &jump::LinePositions::BF0};
    const auto values = splitList<std::size(kOrder)>(QStringLiteral("--lines"), text);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A line stands on a whole pixel column counted from the right edge: 1..720.
        const auto pixel = common::tryParseInt(values[i]);
        if (!pixel || *pixel < 1 || *pixel > jump::kPictureWidth)
            throw UsageError(
                QStringLiteral("--lines: '%1' is not a pixel column 1..720").arg(values[i]));
        lines.*kOrder[i] = static_cast<float>(*pixel);
    }
}

CalcInput parseArguments(const QStringList& args)
{
    CalcInput input;
    std::optional<QString> site;
    std::optional<QString> lines;
    std::optional<QString> ski;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        std::optional<QString>* target = nullptr;
        if (option == QLatin1String("--site"))
            target = &site;
        else if (option == QLatin1String("--lines"))
            target = &lines;
        else if (option == QLatin1String("--ski"))
            target = &ski;
        else
            throw UsageError(QStringLiteral("unknown argument '%1'").arg(option));
        if (*target)
            throw UsageError(QStringLiteral("%1 given twice").arg(option));
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(option));
        *target = args[++i];
    }
    if (!site || !lines)
        throw UsageError(QStringLiteral("--site and --lines are required"));
    setSite(input.site, *site);
    setLines(input.lines, *lines);
    if (ski)
        input.skiLength = parseNumber(QStringLiteral("--ski"), *ski);
    return input;
}

void printListing(const jump::Triangulation& calculation)
{
    for (const QString& line : calculation.listing())
        std::printf("%s\n", qPrintable(line));
}

} // namespace

int runCalc(const QStringList& args)
{
    CalcInput input;
    try {
        input = parseArguments(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "talvoro-cli calc: %s\nUsage: talvoro-cli %s\n",
                     qPrintable(error.text()), kCalcSynopsis);
        return Usage;
    }

    jump::Triangulation calculation;
    try {
        calculation.rechnen(input.site, input.lines, input.skiLength, kPoint);
    } catch (const common::RuntimeError& error) {
        printListing(calculation);
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        return Failed;
    }
    printListing(calculation);
    std::printf("WeiteM: %s\nWeiteFt: %s\n", qPrintable(calculation.WeiteM),
                qPrintable(calculation.WeiteFt));
    return Ok;
}

} // namespace cli
