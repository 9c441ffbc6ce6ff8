/*
 * Either prints the demo site's fixed geometry, buoy lines and landing table, or renders one demo
 * frame into a PNG file. runDemoSite treats an argument list of exactly --truth as the first case
 * and parses anything else as --frame and --png options.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "apps/cli/PictureFile.h"
#include "jump/DemoRenderer.h"

#include <QImage>

namespace cli {

const char* const kDemoSiteSynopsis = "demo-site --truth | demo-site --frame N --png FILE";

namespace {

void printTruth()
{
    const jump::DemoSite site;
    const jump::SiteGeometry& g = site.geometry();
    std::printf("Demo site: camera A %g,%g  camera B %g,%g  buoy 3 %g,%g  buoy 4 %g,%g  "
                "buoy 6 %g,%g\n",
                g.XCA, g.YCA, g.XCB, g.YCB, g.XB3, g.YB3, g.XB4, g.YB4, g.XB6, g.YB6);
    const jump::LinePositions lines = site.buoyLines();
    std::printf("Buoy lines: AB3 %g  AB4 %g  AB6 %g  BB3 %g  BB4 %g  BB6 %g\n", lines.AB3,
                lines.AB4, lines.AB6, lines.BB3, lines.BB4, lines.BB6);
    // The seconds values use integer division of frame counts; the cycle length multiplies by the
    // number of landings before dividing.
    std::printf("A landing every %d s from frame %d on, %d frames of splash; the cycle repeats "
                "every %d s.\n",
                jump::kFramesPerLanding / jump::kDemoFramesPerSecond, jump::kTouchdownFrame,
                jump::kSplashFrames,
                int(jump::demoLandings().size()) * jump::kFramesPerLanding /
                    jump::kDemoFramesPerSecond);
    std::printf("landing  frame  X (m)   Y (m)  distance (m)  AF0 (exact)  BF0 (exact)\n");
    int n = 0;
    for (const jump::DemoLanding& landing : jump::demoLandings()) {
        // These are the exact, fractional line values at which each camera sees the landing point;
        // each is printed next to its wholeLineValue.
        const double a = site.cameraA().lineValue(landing.x, landing.y);
        const double b = site.cameraB().lineValue(landing.x, landing.y);
        // The distance is measured straight from the origin with hypot, computed in double.
        std::printf("%7d  %5lld  %5.2f  %6.2f  %12.3f  %3d (%.2f)  %3d (%.2f)\n", n + 1,
                    static_cast<long long>(jump::touchdownFrame(n)), landing.x, landing.y,
                    std::hypot(double(landing.x), double(landing.y)), jump::wholeLineValue(a), a,
                    jump::wholeLineValue(b), b);
        ++n;
    }
}

int writeFrame(const QMap<QString, QString>& options)
{
    const QString frameText = required(options, QStringLiteral("--frame"));
    const QString file = required(options, QStringLiteral("--png"));
    bool ok = false;
    const qlonglong frame = frameText.toLongLong(&ok);
    // toLongLong refuses anything that is not a number and the check refuses negative values, so
    // frame 0 is allowed.
    if (!ok || frame < 0)
        throw UsageError(QStringLiteral("--frame: '%1' is not a frame number").arg(frameText));
    QImage image(jump::kPictureWidth, jump::kPictureHeight, QImage::Format_RGB32);
    // Renders straight into the image's pixel memory; bytesPerLine is passed as the row stride
    // because rows may be padded.
    jump::DemoRenderer().render(frame, image.bits(), image.bytesPerLine());
    return writePng("demo-site", image, file);
}

} // namespace

int runDemoSite(const QStringList& args, const Context&)
{
    try {
        if (args == QStringList{QStringLiteral("--truth")}) {
            printTruth();
            return Ok;
        }
        return writeFrame(parseOptions(args, {"--frame", "--png"}));
    } catch (const UsageError& error) {
        return reportUsage("demo-site", error, kDemoSiteSynopsis);
    }
}

} // namespace cli
