#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace replay {

// The marker line and the two scales laid over the replay picture: where they stand, how
// a passage between two frames raises the line, and how the operator drags them. Positions
// are window coordinates.
class MarkerGroup {
public:
    enum class Image { Line, ScaleA, ScaleB }; // Image2, Image3, Image4

    static constexpr QRect kLineStart{368, 159, 649, 18};
    static constexpr QRect kScaleAStart{472, 159, 70, 18};
    static constexpr QRect kScaleBStart{840, 159, 70, 18};
    static constexpr int kLineRow = 16;
    static constexpr QRgb kColour = 0xFF800000; // dark red

    QRect rect(Image image) const;

    // Top of the line for a passage exactly on a frame.
    int MarkerBaseTop = kLineStart.top();
    bool Dragging = false;
    int DragStartX = 0;
    int DragStartY = 0;

    // Raises the line (and with it the scales, unless lineOnly) `offset` pixels above
    // MarkerBaseTop; reset puts them back on it.
    void place(int offset, bool lineOnly);
    void reset(bool lineOnly);

    // Mouse on one of the images, in that image's own coordinates.
    void down(QPoint pos);
    // Returns true when something moved.
    bool move(Image over, QPoint pos);
    void up() { Dragging = false; }

    // The pictures of the line and of a scale: dark red on transparent.
    static QImage linePicture();
    static QImage scalePicture();

private:
    QRect line_ = kLineStart;
    QRect scaleA_ = kScaleAStart;
    QRect scaleB_ = kScaleBStart;
};

} // namespace replay
