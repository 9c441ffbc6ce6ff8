#pragma once

#include "capture/MediaTypes.h"

#include "common/RuntimeError.h"

#include <QString>

namespace common {
class MessageService;
}

namespace capture {

// The caption of every box the engine shows.
inline const char* const kCapErrorCaption = "DirectShow - Capture";

// A failure inside the engine; caught by the engine operation that raised it.
class EVideoCaptureError : public common::RuntimeError {
public:
    using common::RuntimeError::RuntimeError;
};

// `text` with its "%x" placeholder filled with `code` in hexadecimal.
QString formatCapError(const QString& text, HResult code);
// Shows the formatted text in an error box of `messages` captioned "DirectShow - Capture".
void ShowCapError(common::MessageService& messages, const QString& text, HResult code);
// Shows it, then throws EVideoCaptureError with the formatted text.
[[noreturn]] void RaiseCapError(common::MessageService& messages, const QString& text,
                                HResult code);

} // namespace capture
