/*
 * Fills a message's "%x" placeholder with an error code and shows it. RaiseCapError also throws
 * it, so the user has already seen the box when the engine's catch handler runs.
 */
#include "capture/CapError.h"

#include "common/MessageService.h"

namespace capture {

QString formatCapError(const QString& text, HResult code)
{
    QString out = text;
    // Every "%x" is replaced with upper-case hexadecimal; code 255 gives "FF".
    out.replace(QStringLiteral("%x"), QString::number(code, 16).toUpper());
    return out;
}

void ShowCapError(common::MessageService& messages, const QString& text, HResult code)
{
    messages.showError(formatCapError(text, code), QString::fromLatin1(kCapErrorCaption));
}

void RaiseCapError(common::MessageService& messages, const QString& text, HResult code)
{
    ShowCapError(messages, text, code);
    throw EVideoCaptureError(formatCapError(text, code));
}

} // namespace capture
