#pragma once

#include "capture/MediaPlatform.h"

#include <QDialog>

namespace common {
class MessageService;
}

namespace capture {

// The property frame: one page with a row per control of a device, an encoder or a stream
// format. A change applies at once; one the device refuses shows the engine's message and
// closes the frame.
class TPropertyFrame : public QDialog {
    Q_OBJECT
public:
    // Placed at 30,30 in `owner`'s window, without caption; a refusal is shown through
    // `messages`.
    TPropertyFrame(PropertyPages& pages, common::MessageService& messages, QWidget* owner);

private:
    void change(const QString& name, int value);

    PropertyPages& pages_;
    common::MessageService& messages_;
    bool failed_ = false;
};

} // namespace capture
