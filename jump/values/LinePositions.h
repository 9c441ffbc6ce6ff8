#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace jump {

// The combined picture of both cameras: camera A in the upper strip, camera B below it.
inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 576;
inline constexpr int kUpperStripHeight = 213; // rows 0..212
inline constexpr int kLowerStripTop = kUpperStripHeight;
inline constexpr int kLowerStripHeight = kPictureHeight - kLowerStripTop; // rows 213..575

// Columns of the vertical reference lines, whole pixels counted from the right edge of
// the picture (value = 720 - left edge, 1..720). A = upper strip, B = lower strip;
// B3, B4, B6 are the buoy lines, F0 the landing line. Initialised to the start-up values.
struct LinePositions {
    float AB3 = 180;
    float BB3 = 180;
    float AB4 = 360;
    float BB4 = 360;
    float AB6 = 540;
    float BB6 = 540;
    float AF0 = 360;
    float BF0 = 360;
};

enum class Strip { Upper, Lower };

// One line: its id names the panel ("Panel_" + id), its label ("Label_" + id) and its field.
struct LineField {
    const char* id;
    float LinePositions::*value;
    Strip strip;
};

inline constexpr std::array<LineField, 8> kLineFields{{
    {"AB3", &LinePositions::AB3, Strip::Upper},
    {"BB3", &LinePositions::BB3, Strip::Lower},
    {"AB4", &LinePositions::AB4, Strip::Upper},
    {"BB4", &LinePositions::BB4, Strip::Lower},
    {"AB6", &LinePositions::AB6, Strip::Upper},
    {"BB6", &LinePositions::BB6, Strip::Lower},
    {"AF0", &LinePositions::AF0, Strip::Upper},
    {"BF0", &LinePositions::BF0, Strip::Lower},
}};

// The line of that id, or nullptr.
const LineField* findLine(QStringView id);

// The line id a line button stands for: its name ("Button_AF0_plus") without the
// leading "Button_", cut to three characters.
QString lineIdOfButton(QStringView buttonName);

inline int lineValueAt(int leftEdge)
{
    return kPictureWidth - leftEdge;
}
int leftEdgeOf(float lineValue);

// Step rule of the line buttons: the caption ("<<<", "<<", "<", ">", ">>", ">>>") gives the
// move of the left edge in pixels (-50 .. +50); nullopt for any other caption.
std::optional<int> stepOfCaption(QStringView caption);
// The step as taken from `leftEdge`: the whole step when the left edge stays within
// 0..719, else 0 (no partial step to the border).
int permittedStep(int step, int leftEdge);

} // namespace jump
