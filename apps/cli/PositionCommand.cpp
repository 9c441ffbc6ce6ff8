/*
 * Reads a jump site's buoy coordinates, the buoy lines' pixel positions and an angle per pixel
 * from the command line, then prints where cameras A and B stand. Parsing and calibration fail in
 * different ways. A bad option is a usage error and prints the synopsis. A failed calibration
 * prints only its message. Either failure returns Failed or the usage code, and nothing is printed
 * to standard output.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/Calibration.h"

#include <cstdio>

namespace cli {

const char* const kPositionSynopsis = "position --buoys XB3,YB3,XB4,YB4,XB6,YB6 "
                                      "--upper AB3,AB4,AB6 --lower BB3,BB4,BB6 --angle W";

namespace {

// Everything jump::calibrateCameras needs, filled in one step by parseArguments.
struct PositionInput {
    jump::SiteGeometry site;
    jump::LinePositions lines;
    float radiansPerPixel = 0;
};

void setBuoys(jump::SiteGeometry& site, const QString& text)
{
    // Member pointers in the order the synopsis lists the values, so the i-th value lands in the
    // i-th member. "--buoys 1,2,3,4,5,6" sets XB3=1, YB3=2, XB4=3, YB4=4, XB6=5 and YB6=6.
    static constexpr float jump::SiteGeometry::*kOrder[] = {
        &jump::SiteGeometry::XB3, &jump::SiteGeometry::YB3, &jump::SiteGeometry::XB4,
        &jump::SiteGeometry::YB4, &jump::SiteGeometry::XB6, &jump::SiteGeometry::YB6};
    const QStringList values = splitList(QStringLiteral("--buoys"), text, std::size(kOrder));
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
        site.*kOrder[i] = parseNumber(QStringLiteral("--buoys"), values[qsizetype(i)]);
}

// Shared by --upper and --lower, which differ only in the three members they fill: AB3/AB4/AB6 or
// BB3/BB4/BB6.
void setBuoyLines(jump::LinePositions& lines, const QString& option, const QString& text,
                  float jump::LinePositions::*b3, float jump::LinePositions::*b4,
                  float jump::LinePositions::*b6)
{
    const QStringList values = splitList(option, text, 3);
    lines.*b3 = parsePixel(option, values[0]);
    lines.*b4 = parsePixel(option, values[1]);
    lines.*b6 = parsePixel(option, values[2]);
}

PositionInput parseArguments(const QStringList& args)
{
    using jump::LinePositions;
    // All four options are required, so any one that is missing throws a UsageError before
    // calibration starts.
    const auto options = parseOptions(args, {"--buoys", "--upper", "--lower", "--angle"});
    PositionInput input;
    setBuoys(input.site, required(options, QStringLiteral("--buoys")));
    setBuoyLines(input.lines, QStringLiteral("--upper"),
                 required(options, QStringLiteral("--upper")), &LinePositions::AB3,
                 &LinePositions::AB4, &LinePositions::AB6);
    setBuoyLines(input.lines, QStringLiteral("--lower"),
                 required(options, QStringLiteral("--lower")), &LinePositions::BB3,
                 &LinePositions::BB4, &LinePositions::BB6);
    input.radiansPerPixel =
        parseNumber(QStringLiteral("--angle"), required(options, QStringLiteral("--angle")));
    return input;
}

void printCamera(const char* name, jump::SitePoint camera)
{
    std::printf("Camera %s: %s %s\n", name, qPrintable(common::formatGeneral(camera.x, 15, kPoint)),
                qPrintable(common::formatGeneral(camera.y, 15, kPoint)));
}

} // namespace

int runPosition(const QStringList& args, const Context&)
{
    // Declared outside the try so that the parsed input is still in scope for the second try
    // block.
    PositionInput input;
    try {
        input = parseArguments(args);
    } catch (const UsageError& error) {
        return reportUsage("position", error, kPositionSynopsis);
    }
    // From here on, errors are runtime errors and not usage errors, so no synopsis is printed.
    try {
        const auto cameras = jump::calibrateCameras(input.site, input.lines, input.radiansPerPixel);
        printCamera("A", cameras.cameraA);
        printCamera("B", cameras.cameraB);
    } catch (const common::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return Failed;
    }
    return Ok;
}

} // namespace cli
