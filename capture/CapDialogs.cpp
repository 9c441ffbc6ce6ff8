#include "capture/CapDialogs.h"

namespace capture {

QString CapDialogText(TCapDialog dialog)
{
    static const char* const texts[kCapDialogCount] = {
        "Video Format",     "Video Source",      "Video Display",        "Video Capture Filter",
        "Video Crossbar",   "TV Tuner",          "Audio Capture Filter", "Audio Crossbar",
        "TV Audio",         "Video Capture Pin", "Video Preview Pin",    "Audio Capture Pin",
        "Video Compressor", "Audio Compressor",
    };
    const int index = int(dialog);
    return index >= 0 && index < kCapDialogCount ? QString::fromLatin1(texts[index]) : QString();
}

HResult FormatPages::controls(std::vector<DeviceControl>& list)
{
    DeviceControl format;
    format.name = QString::fromLatin1(kFormatControl);
    format.type = DeviceControl::Type::Menu;
    format.minimum = 0;
    format.maximum = int(names_.size()) - 1;
    format.defaultValue = current_;
    format.value = current_;
    format.items = names_;
    list = {format};
    return hr::ok;
}

HResult FormatPages::setControl(const QString& name, int value)
{
    if (name != QLatin1String(kFormatControl) || value < 0 || value >= names_.size())
        return hr::invalidArg;
    if (!select_(value))
        return hr::invalidMediaType;
    current_ = value;
    return hr::ok;
}

} // namespace capture
