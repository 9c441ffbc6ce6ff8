#pragma once

#include "capture/CaptureEngine.h"

#include <QColor>
#include <QWidget>

namespace capture {

// The capture control: the engine as a widget that paints the live picture into its
// client area, stretched to its size, on its background colour.
class TVideoCapture : public QWidget, public CaptureEngine {
    Q_OBJECT
public:
    // Capture files are written only in `programDir` (with a trailing '/'); its boxes go
    // through `messages`.
    TVideoCapture(MediaPlatform& platform, common::MessageService& messages,
                  const QString& programDir, QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // Clicks on the live picture (sender = the control).
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void repaintControl() override { update(); }
    void showPropertyFrame(PropertyPages& pages) override;

private:
    QColor color_ = Qt::blue;
};

} // namespace capture
