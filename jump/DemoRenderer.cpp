/*
 * Renders the demo site's animated picture into a caller-owned 32-bit pixel buffer. The
 * constructor precomputes, once, each strip's rows and scale, buoy rectangles (three per strip),
 * the splash placement of every landing in each strip, and a fixed glint table. render is const
 * and draws, for each shown strip, the sky, shore and water. It then draws buoys farther than the
 * current splash, the splash itself, and finally the nearer buoys. Every write is clipped to the
 * strip's rows and the picture's columns.
 */
#include "jump/DemoRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jump {

namespace {

constexpr double kBuoyWidth_m = 0.7;
constexpr double kBuoyHeight_m = 1.5;
constexpr double kSplashLength_m = 4;
constexpr double kSplashHeight_m = 2.5;
constexpr int kSplashRise = 6;  // frames until the splash stands full
constexpr int kSplashFall = 12; // frames it takes to settle at the end

constexpr std::uint32_t rgb(int r, int g, int b)
{
    // Packs an opaque 0xffRRGGBB pixel; callers keep each component within 0 to 255, since larger
    // values would spill into the neighbouring channel.
    return 0xff000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

std::uint32_t* row(std::uint8_t* pixels, std::ptrdiff_t bytesPerLine, int y)
{
    // Rows may be padded, so row y starts y × bytesPerLine bytes in, not y × width pixels.
    return reinterpret_cast<std::uint32_t*>(pixels + y * bytesPerLine);
}

int columnOf(double lineValue)
{
    // Line values count from the right edge: a value of 700.4 rounds to 700 and lands 700 columns
    // left of kPictureWidth.
    return kPictureWidth - wholeLineValue(lineValue);
}

} // namespace

DemoRenderer::DemoRenderer(const DemoSite& site, DemoView view)
{
    const DemoCamera* cameras[] = {&site.cameraA(), &site.cameraB()};
    const SiteGeometry& g = site.geometry();
    const std::array<std::array<float, 2>, 3> buoys{
        {{g.XB3, g.YB3}, {g.XB4, g.YB4}, {g.XB6, g.YB6}}};
    // A single-camera view lists only its strip; the combined view draws both, A first.
    if (view != DemoView::CameraB)
        shown_.push_back(0);
    if (view != DemoView::CameraA)
        shown_.push_back(1);
    std::array<double, 2> scale{1, 1};
    // A row of the combined picture in the picture drawn.
    const auto rowOf = [&](int s, double row) {
        // In the combined view the scale is 1 and the strip starts at stripTop, so rows map
        // unchanged.
        return strips_[s].top + (row - cameras[s]->stripTop) * scale[s];
    };
    for (int s = 0; s < 2; ++s) {
        const DemoCamera& c = *cameras[s];
        if (view == DemoView::Combined) {
            strips_[s] = {c.stripTop,
                          c.stripTop + c.stripHeight - 1,
                          c.stripTop + c.horizonRow,
                          c.columns.focal,
                          c.height_m,
                          1};
        } else {
            // A lone camera's strip is stretched vertically to fill the picture; the horizon row
            // is rescaled to match, and columns stay as they are.
            scale[s] = double(kPictureHeight) / c.stripHeight;
            strips_[s] = {0,
                          kPictureHeight - 1,
                          int(std::lround(c.horizonRow * scale[s])),
                          c.columns.focal,
                          c.height_m,
                          scale[s]};
        }
        for (const auto& [x, y] : buoys) {
            const double perMetre = c.pixelsPerMetre(x, y);
            // At least 1 pixel half-width and 6 pixels height keep a distant buoy visible.
            const int half = std::max(1, int(std::lround(perMetre * kBuoyWidth_m / 2)));
            const int centre = columnOf(c.lineValue(x, y));
            const int bottom = int(std::lround(rowOf(s, c.waterRow(x, y))));
            const int height = std::max(6, int(std::lround(perMetre * kBuoyHeight_m * scale[s])));
            // Buoys are computed for both strips even when one is not shown, so render can index
            // them as strip × 3.
            buoys_.push_back(
                {centre - half, centre + half, bottom - height, bottom, c.depth(x, y)});
        }
    }
    for (const DemoLanding& landing : demoLandings()) {
        std::array<Splash, 2> perStrip;
        for (int s = 0; s < 2; ++s) {
            const DemoCamera& c = *cameras[s];
            perStrip[s] = {columnOf(c.lineValue(landing.x, landing.y)),
                           int(std::lround(rowOf(s, c.waterRow(landing.x, landing.y)))),
                           c.pixelsPerMetre(landing.x, landing.y), c.depth(landing.x, landing.y)};
        }
        splashes_.push_back(perStrip);
    }
    // A fixed scatter of glints, the same on every run.
    std::uint32_t state = 2463534242u;
    for (auto& glint : sparkle_) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        glint = std::uint8_t(state % 23);
    }
}

void DemoRenderer::render(std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine) const
{
    auto* bytes = static_cast<std::uint8_t*>(pixels);
    const double seconds = double(frame) / kDemoFramesPerSecond;
    const std::optional<SplashAt> splash = splashAt(frame);
    for (const int s : shown_) {
        drawStrip(strips_[s], seconds, frame, bytes, bytesPerLine);
        const Splash* shown =
            splash ? &splashes_[std::size_t(splash->landing)][std::size_t(s)] : nullptr;
        // Points at this strip's three buoys, in the order 3, 4, 6.
        const Buoy* marks = &buoys_[std::size_t(s) * 3];
        // Far to near, so that what stands nearer hides what is behind it.
        for (int b = 0; b < 3; ++b) {
            // Without a splash every buoy is drawn here; with one, only those behind it.
            if (!shown || marks[b].depth_m > shown->depth_m)
                drawBuoy(strips_[s], marks[b], bytes, bytesPerLine);
        }
        if (!shown)
            continue;
        drawSplash(strips_[s], *shown, splash->age, bytes, bytesPerLine);
        for (int b = 0; b < 3; ++b) {
            if (marks[b].depth_m <= shown->depth_m)
                drawBuoy(strips_[s], marks[b], bytes, bytesPerLine);
        }
    }
}

void DemoRenderer::drawBuoy(const Strip& strip, const Buoy& buoy, std::uint8_t* pixels,
                            std::ptrdiff_t bytesPerLine) const
{
    for (int y = std::max(buoy.top, strip.top); y <= std::min(buoy.bottom, strip.bottom); ++y) {
        std::uint32_t* line = row(pixels, bytesPerLine, y);
        // A dark band near the top makes the mark read as a buoy on a pole.
        const bool band = (y - buoy.top) * 4 / std::max(1, buoy.bottom - buoy.top) == 1;
        for (int x = std::max(buoy.left, 0); x <= std::min(buoy.right, kPictureWidth - 1); ++x)
            line[x] = band ? rgb(150, 30, 20) : rgb(255, 120, 0);
    }
}

void DemoRenderer::drawStrip(const Strip& strip, double seconds, std::int64_t frame,
                             std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) const
{
    for (int y = strip.top; y <= strip.bottom; ++y) {
        std::uint32_t* line = row(pixels, bytesPerLine, y);
        // Measured in rows of the combined picture, so stretched and combined views share the same
        // sky, shore and water boundaries.
        const double above = (strip.horizon - y) / strip.rowScale; // rows of the combined picture
        if (above > 4) {
            // The higher the row, the darker the sky.
            const int shade = 200 - int(above);
            std::fill_n(line, kPictureWidth,
                        rgb(shade - 30, shade - 10, std::min(255, shade + 40)));
            continue;
        }
        if (above > 0) { // the far shore
            std::fill_n(line, kPictureWidth, rgb(40, 70, 45));
            continue;
        }
        // Waves travel toward the camera; far water is darker.
        const double depth_m = strip.focal * strip.height_m / (1 - above);
        const double wave = std::sin(2 * std::numbers::pi * (depth_m / 3.0 + seconds * 0.6));
        // Near water (small depth) gets up to 40 more brightness.
        const int base = 70 + int(20 * wave) + std::min(40, int(400 / depth_m));
        const std::size_t offset = std::size_t(y * 131 + frame * 17);
        for (int x = 0; x < kPictureWidth; ++x) {
            // The mask wraps the index into the 1024-entry glint table; the frame term makes the
            // glints shift each frame.
            const int glint = sparkle_[(std::size_t(x) * 7 + offset) & 1023];
            line[x] = rgb(20 + glint, base / 2 + 40 + glint, std::min(255, base + 80 + glint));
        }
    }
}

void DemoRenderer::drawSplash(const Strip& strip, const Splash& splash, int age,
                              std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) const
{
    const int rising = std::min(age + 1, kSplashRise);
    const int settling = std::min(kSplashFall, kSplashFrames - age);
    // Rises over the first kSplashRise frames and falls over the last kSplashFall. Example: age 2
    // gives rising 3; with 12 or more frames left, standing = min(36, 72) / 72 = 0.5.
    const double standing = double(std::min(rising * kSplashFall, settling * kSplashRise)) /
                            (kSplashRise * kSplashFall);
    const double height = splash.pixelsPerMetre * kSplashHeight_m * standing * strip.rowScale;
    const int length = std::max(2, int(std::lround(splash.pixelsPerMetre * kSplashLength_m)));
    // The skier runs from buoy 3 toward buoy 6, leftward in the picture: the spray is thrown
    // ahead of the contact point and rises highest there, so its right edge is sharp.
    for (int j = 0; j <= length && splash.edge - j >= 0; ++j) {
        const int x = splash.edge - j;
        if (x >= kPictureWidth)
            continue;
        const int top =
            splash.water - std::max(1, int(height * std::sqrt(1.0 - double(j) / (length + 1))));
        // Fills from the spray's top down to one row below the water line, clipped to the strip.
        for (int y = std::max(top, strip.top); y <= std::min(splash.water + 1, strip.bottom); ++y) {
            const int glint = sparkle_[std::size_t(x * 13 + y * 7) & 1023];
            row(pixels, bytesPerLine, y)[x] = rgb(232 + glint, 236 + glint / 2, 240 + glint / 2);
        }
    }
}

} // namespace jump
