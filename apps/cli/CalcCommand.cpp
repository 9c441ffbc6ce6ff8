/*
 * Runs the jump triangulation once on a site and six line positions given on the command line,
 * then prints its listing and the resulting distances. --site and --lines are required, while
 * --ski is optional and stays 0 when absent. The listing is printed even when the calculation
 * throws, so the steps done before the failure appear above the error.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "common/RuntimeError.h"
#include "jump/Triangulation.h"

#include <cstdio>

namespace cli {

const char* const kCalcSynopsis = "calc --site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6 "
                                  "--lines AB3,AB6,AF0,BB3,BB6,BF0 [--ski METRES]";

namespace {

struct CalcInput {
    jump::SiteGeometry site;
    jump::LinePositions lines;
    float skiLength = 0;
};

void setLines(jump::LinePositions& lines, const QString& text)
{
    // Member pointers in the order of the --lines text; AB4 and BB4 are not set from the command
    // line.
    static constexpr float jump::LinePositions::*kOrder[] = {
        &jump::LinePositions::AB3, &jump::LinePositions::AB6, &jump::LinePositions::AF0,
        &jump::LinePositions::BB3, &jump::LinePositions::BB6, &jump::LinePositions::BF0};
    const QStringList values = splitList(QStringLiteral("--lines"), text, std::size(kOrder));
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
        lines.*kOrder[i] = parsePixel(QStringLiteral("--lines"), values[qsizetype(i)]);
}

// parseSite and setLines throw UsageError on the first bad value, so a partly filled input is
// never returned.
CalcInput parseArguments(const QStringList& args)
{
    const auto options = parseOptions(args, {"--site", "--lines", "--ski"});
    CalcInput input;
    parseSite(input.site, required(options, QStringLiteral("--site")));
    setLines(input.lines, required(options, QStringLiteral("--lines")));
    if (options.contains(QStringLiteral("--ski")))
        input.skiLength = parseNumber(QStringLiteral("--ski"), options[QStringLiteral("--ski")]);
    return input;
}

void printListing(const jump::Triangulation& calculation)
{
    for (const QString& line : calculation.listing())
        std::printf("%s\n", qPrintable(line));
}

} // namespace

int runCalc(const QStringList& args, const Context&)
{
    CalcInput input;
    try {
        input = parseArguments(args);
    } catch (const UsageError& error) {
        return reportUsage("calc", error, kCalcSynopsis);
    }

    jump::Triangulation calculation;
    try {
        calculation.run(input.site, input.lines, input.skiLength, kPoint);
    } catch (const common::RuntimeError& error) {
        // Standard output is flushed before the error goes to standard error, so the listing
        // appears above the message on a shared terminal.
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
