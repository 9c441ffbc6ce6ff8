#pragma once

#include "jump/DemoSite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jump {

// What a renderer draws: the combined picture of both cameras, or the whole picture of one
// camera on its own, its strip stretched to the full height; composed into its strip again,
// it gives the combined picture's columns.
enum class DemoView { Combined, CameraA, CameraB };

// Draws the demo site's picture as a function of the frame number: water, buoys 3, 4 and 6
// as upright marks and, in the cycle of landings, a splash whose right edge stands on the
// contact point. A buoy's centre column and a splash's right edge are the pixels an
// operator puts the lines on.
class DemoRenderer {
public:
    explicit DemoRenderer(const DemoSite& site = DemoSite(), DemoView view = DemoView::Combined);

    // Frame `frame` into a 720 x 576 picture of 32-bit pixels 0xffRRGGBB (QImage's RGB32),
    // rows `bytesPerLine` apart. Allocates nothing.
    void render(std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine) const;

private:
    struct Buoy {
        int left, right, top, bottom; // inclusive
        double depth_m;
    };
    struct Splash {
        int edge;  // pixel column of the contact point
        int water; // picture row of the contact point
        double pixelsPerMetre;
        double depth_m;
    };
    struct Strip {
        int top, bottom, horizon; // picture rows; bottom inclusive
        double focal, height_m;
        double rowScale; // picture rows per row of the combined picture
    };

    void drawStrip(const Strip& strip, double seconds, std::int64_t frame, std::uint8_t* pixels,
                   std::ptrdiff_t bytesPerLine) const;
    void drawBuoy(const Strip& strip, const Buoy& buoy, std::uint8_t* pixels,
                  std::ptrdiff_t bytesPerLine) const;
    void drawSplash(const Strip& strip, const Splash& splash, int age, std::uint8_t* pixels,
                    std::ptrdiff_t bytesPerLine) const;

    std::array<Strip, 2> strips_;
    std::vector<int> shown_;                      // the strips drawn
    std::vector<Buoy> buoys_;                     // three per strip
    std::vector<std::array<Splash, 2>> splashes_; // per landing, per strip
    std::array<std::uint8_t, 1024> sparkle_;
};

} // namespace jump
