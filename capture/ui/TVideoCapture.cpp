#include "capture/ui/TVideoCapture.h"

#include <QPainter>

namespace capture {

TVideoCapture::TVideoCapture(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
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
    painter.drawImage(rect(), frame);
}

void TVideoCapture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeVideoWindow();
}

} // namespace capture
