/*
 * Parses the accuracy options into a site and a grid, measures the method's error over that grid
 * with jump::measureAccuracy, and prints one table row per grid point followed by summary error
 * figures. All options are parsed before anything is measured, so a bad command line gets the
 * usage line and status and nothing else. Runtime errors from measuring or drawing are reported
 * separately as a failure. The summary is printed only when at least one point was seen by both
 * cameras, and the PNG map is written last, only when --png was given.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "apps/cli/PictureFile.h"
#include "common/RuntimeError.h"
#include "jump/Accuracy.h"

#include <algorithm>
#include <cmath>

namespace cli {

const char* const kAccuracySynopsis =
    "accuracy [--site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6] [--buoy4 X,Y] "
    "[--grid X0,X1,Y0,Y1,STEP] [--png FILE]";

namespace {

struct AccuracyInput {
    // Starts from the demo geometry, so without --site the demo site itself is measured.
    jump::SiteGeometry site = jump::DemoSite::defaultGeometry();
    // Keeps jump::AccuracyGrid's own defaults unless --grid replaces all five values.
    jump::AccuracyGrid grid;
    QString png;
};

AccuracyInput parseArguments(const QStringList& args)
{
    const auto options = parseOptions(args, {"--site", "--buoy4", "--grid", "--png"});
    AccuracyInput input;
    if (options.contains(QStringLiteral("--site"))) {
        parseSite(input.site, options[QStringLiteral("--site")]);
        // Buoy 4 halfway between buoys 3 and 6 unless given.
        input.site.XB4 = (input.site.XB3 + input.site.XB6) / 2;
        input.site.YB4 = (input.site.YB3 + input.site.YB6) / 2;
    }
    // Read after --site, so an explicit --buoy4 overrides the midpoint set above; given without
    // --site it moves buoy 4 of the default geometry.
    if (options.contains(QStringLiteral("--buoy4"))) {
        const QString option = QStringLiteral("--buoy4");
        const QStringList values = splitList(option, options[option], 2);
        input.site.XB4 = parseNumber(option, values[0]);
        input.site.YB4 = parseNumber(option, values[1]);
    }
    if (options.contains(QStringLiteral("--grid"))) {
        const QString option = QStringLiteral("--grid");
        const QStringList values = splitList(option, options[option], 5);
        jump::AccuracyGrid& g = input.grid;
        g.x0 = parseNumber(option, values[0]);
        g.x1 = parseNumber(option, values[1]);
        g.y0 = parseNumber(option, values[2]);
        g.y1 = parseNumber(option, values[3]);
        g.step = parseNumber(option, values[4]);
        // The negated form also refuses a NaN step, since every comparison with NaN is false.
        if (!(g.step > 0) || g.x1 < g.x0 || g.y1 < g.y0)
            throw UsageError(QStringLiteral("--grid needs X0 <= X1, Y0 <= Y1 and STEP > 0"));
        // Caps each side at 1000 steps: for example, 0..10 with step 0.01 is 1000 steps and
        // passes, while step 0.005 is 2000 steps and is refused.
        if ((g.x1 - g.x0) / g.step > 1000 || (g.y1 - g.y0) / g.step > 1000)
            throw UsageError(QStringLiteral("--grid has more than 1000 steps a side"));
    }
    // value() gives an empty string when --png is absent, which runAccuracy reads as no picture
    // wanted.
    input.png = options.value(QStringLiteral("--png"));
    return input;
}

// Centimetres to the printed tenth; a tiny negative error prints as 0.0, not -0.0.
double cm(double metres)
{
    // For example, 0.01234 m gives 12.34, which rounds to 12 and prints as 1.2 cm; adding 0.0
    // turns a -0.0 result into +0.0.
    return std::round(metres * 1000) / 10 + 0.0;
}

void printPoints(const jump::AccuracyReport& report)
{
    const jump::LinePositions& l = report.buoyLines;
    std::printf("Buoy lines: AB3 %g  AB4 %g  AB6 %g  BB3 %g  BB4 %g  BB6 %g\n", l.AB3, l.AB4, l.AB6,
                l.BB3, l.BB4, l.BB6);
    std::printf("Errors in cm, measured minus true distance; lines on whole pixels.\n");
    std::printf("X (m)   Y (m)  truth (m)  AF0 exact  BF0 exact   error  pixels  corrected\n");
    for (const jump::AccuracyPoint& p : report.points) {
        std::printf("%6.2f  %6.2f  %9.3f  %9.2f  %9.2f", p.x, p.y, p.truth, p.valueA, p.valueB);
        // A point missed by either camera has no error values, so only its exact line values are
        // printed.
        if (p.measured)
            std::printf("  %6.1f  %6.1f  %9.1f\n", cm(p.error), cm(p.pixelPart), cm(p.corrected));
        else
            std::printf("  not seen by both cameras\n");
    }
}

void printFigures(const jump::AccuracyReport& report)
{
    // Prints one aligned row for each set of figures, converted to centimetres like the table.
    const auto line = [](const char* what, const jump::ErrorFigures& f) {
        std::printf("%-34s largest %5.1f cm  median %5.1f cm\n", what, cm(f.largest), cm(f.median));
    };
    line("Method, whole pixels:", report.error);
    line("Method, exact columns:", report.exactError);
    line("Whole pixels alone:", report.pixelPart);
    line("With lens correction, whole pixels:", report.corrected);
}

} // namespace

int runAccuracy(const QStringList& args, const Context&)
{
    AccuracyInput input;
    try {
        // Kept in its own try block so that a UsageError returns the usage status before any
        // measuring starts.
        input = parseArguments(args);
    } catch (const UsageError& error) {
        return reportUsage("accuracy", error, kAccuracySynopsis);
    }
    try {
        const jump::DemoSite site(input.site);
        const jump::AccuracyReport report = jump::measureAccuracy(site, input.grid);
        printPoints(report);
        if (std::none_of(report.points.begin(), report.points.end(),
                         [](const jump::AccuracyPoint& p) { return p.measured; })) {
            // Figures over no point would read as a perfect method.
            std::fprintf(stderr, "talvoro-cli accuracy: no point was measured: no point of the "
                                 "grid is seen by both cameras\n");
            return Failed;
        }
        printFigures(report);
        // The command's status then comes from writePng, so a failed write fails the command even
        // after all the text was printed.
        if (!input.png.isEmpty())
            return writePng("accuracy", jump::drawAccuracyMap(site, input.grid, report), input.png);
    } catch (const common::RuntimeError& error) {
        std::fprintf(stderr, "talvoro-cli accuracy: %s\n", error.what());
        return Failed;
    }
    return Ok;
}

} // namespace cli
