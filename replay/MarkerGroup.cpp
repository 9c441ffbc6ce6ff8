/*
 * Keeps the positions of the marker line and the two scales and draws their pictures. place and
 * reset move them vertically relative to MarkerBaseTop. down, move and up form a drag: the line
 * carries both scales up or down, while each scale moves only sideways. After every move,
 * MarkerBaseTop follows the line's top, so later placements start from where the operator left it.
 */
#include "replay/MarkerGroup.h"

namespace replay {

QRect MarkerGroup::rect(Image image) const
{
    switch (image) {
    case Image::Line:
        return line_;
    case Image::ScaleA:
        return scaleA_;
    case Image::ScaleB:
        return scaleB_;
    }
    // Reached only for a value outside the three enumerators; it gives an empty rectangle.
    return {};
}

void MarkerGroup::place(int offset, bool lineOnly)
{
    // moveTop keeps the height; with base 159 and offset 5, the top becomes 154.
    line_.moveTop(MarkerBaseTop - offset);
    if (!lineOnly) {
        scaleA_.moveTop(MarkerBaseTop - offset);
        scaleB_.moveTop(MarkerBaseTop - offset);
    }
}

void MarkerGroup::reset(bool lineOnly)
{
    place(0, lineOnly);
}

void MarkerGroup::down(QPoint pos)
{
    Dragging = true;
    DragStartX = pos.x();
    DragStartY = pos.y();
}

bool MarkerGroup::move(Image over, QPoint pos)
{
    if (!Dragging)
        return false;
    switch (over) {
    case Image::Line: {
        // The position is in the image's own coordinates, and the image moves with it, so the
        // offset from the press point is only the newest displacement.
        const int dy = pos.y() - DragStartY;
        line_.translate(0, dy);
        scaleA_.translate(0, dy);
        scaleB_.translate(0, dy);
        break;
    }
    case Image::ScaleA:
        scaleA_.translate(pos.x() - DragStartX, 0);
        break;
    case Image::ScaleB:
        scaleB_.translate(pos.x() - DragStartX, 0);
        break;
    }
    MarkerBaseTop = line_.top();
    return true;
}

QImage MarkerGroup::linePicture()
{
    QImage picture(kLineStart.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The line is a single row, 649 pixels long, at row 16 of an 18-pixel-high picture.
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, kLineRow, kColour);
    return picture;
}

QImage MarkerGroup::scalePicture()
{
    QImage picture(kScaleAStart.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    auto row = [&](int y, int fromX, int toX) {
        for (int x = fromX; x <= toX; ++x)
            picture.setPixel(x, y, kColour);
    };
    const int right = picture.width() - 1;
    // In the 70 x 18 picture: long rows at 0 and 8 from x 6, a full-width row at 16, short ticks
    // at 4 and 12 from x 9 to 17, and a vertical stroke at x 13.
    row(0, 6, right);
    row(8, 6, right);
    row(16, 0, right);
    row(4, 9, 17);
    row(12, 9, 17);
    for (int y = 0; y <= 16; ++y)
        picture.setPixel(13, y, kColour);
    return picture;
}

} // namespace replay
