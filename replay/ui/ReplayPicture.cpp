/*
 * ReplayPicture shows one picture stretched over itself, reading each file into a spare image and
 * swapping it in only after a good read. Each MarkerImage passes its mouse press, move and release
 * to the shared MarkerGroup, which keeps the drag state and the geometry of all three images; a
 * move the group accepts calls the moved callback, with which the window repositions them.
 */
#include "replay/ui/ReplayPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace replay {

ReplayPicture::ReplayPicture(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers every pixel, black or the picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ReplayPicture::load(const QString& path, QString* why)
{
    if (!loader_.load(path, spare_)) {
        if (why)
            *why = loader_.errorText();
        return false;
    }
    // The old picture becomes the spare, and the next load reads into it.
    std::swap(picture_, spare_);
    // Painted at once: each picture of a play is on screen within its tick.
    repaint();
    return true;
}

void ReplayPicture::clear()
{
    picture_ = QImage();
    update();
}

void ReplayPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), picture_);
}

MarkerImage::MarkerImage(MarkerGroup::Image which, QImage picture, MarkerGroup& group,
                         std::function<void()> moved, QWidget* parent)
    : QWidget(parent), which_(which), picture_(std::move(picture)), group_(group),
      moved_(std::move(moved))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The line is dragged up and down, the scales sideways.
    setCursor(which == MarkerGroup::Image::Line ? Qt::SplitVCursor : Qt::SplitHCursor);
    setGeometry(group.rect(which));
}

void MarkerImage::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, picture_);
}

void MarkerImage::mousePressEvent(QMouseEvent* event)
{
    // The position is in this image's own coordinates.
    group_.down(event->position().toPoint());
}

void MarkerImage::mouseMoveEvent(QMouseEvent* event)
{
    if (group_.move(which_, event->position().toPoint()))
        moved_();
}

void MarkerImage::mouseReleaseEvent(QMouseEvent*)
{
    group_.up();
}

} // namespace replay
