/*
 * Gives CaptureEngine a widget face. It paints the engine's current preview frame, or the
 * background colour when there is none. It turns left-button clicks and double clicks into the
 * OnClick and OnDblClick callbacks.
 */
#include "capture/ui/TVideoCapture.h"

#include "capture/ui/TPropertyFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace capture {

TVideoCapture::TVideoCapture(MediaPlatform& platform, common::MessageService& messages,
                             const QString& programDir, QWidget* parent)
    : QWidget(parent), CaptureEngine(platform, messages, programDir)
{
    resize(100, 100);
    // Each paint covers the whole rect, with either the colour or the stretched frame, so Qt need
    // not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVideoCapture::SetColor(const QColor& color)
{
    color_ = color;
    update();
}

void TVideoCapture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage frame = previewFrame();
    if (frame.isNull()) {
        painter.fillRect(rect(), color_);
        return;
    }
    // The frame is stretched to the widget's rect without keeping its aspect ratio.
    painter.drawImage(rect(), frame);
}

void TVideoCapture::showPropertyFrame(PropertyPages& pages)
{
    TPropertyFrame frame(pages, messages(), this);
    frame.exec();
}

void TVideoCapture::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A click counts only when the release falls inside the widget; a double click has no such
    // test.
    if (OnClick && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        OnClick(*this);
}

void TVideoCapture::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick && event->button() == Qt::LeftButton)
        OnDblClick(*this);
}

} // namespace capture
