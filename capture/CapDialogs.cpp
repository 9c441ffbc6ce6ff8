/*
 * Translates settings-dialog numbers into the text they are listed under, and saves and restores
 * the settings of property pages as text. SettingsState and ApplySettingsState pair up: the first
 * writes "name=value" lines for controls that differ from their default, and the second parses
 * those lines back into setControl calls. FormatPages shows a list of stream format names as one
 * menu control, and reports a choice to its owner through a callback.
 */
#include "capture/CapDialogs.h"

namespace capture {

QString CapDialogText(TCapDialog dialog)
{
    // The order of the table follows the TCapDialog enumerators, so the index of each text is its
    // dialog's number.
    static const char* const texts[kCapDialogCount] = {
        "Video Format",     "Video Source",      "Video Display",        "Video Capture Filter",
        "Video Crossbar",   "TV Tuner",          "Audio Capture Filter", "Audio Crossbar",
        "TV Audio",         "Video Capture Pin", "Video Preview Pin",    "Audio Capture Pin",
        "Video Compressor", "Audio Compressor",
    };
    const int index = int(dialog);
    // Any number outside 0..kCapDialogCount-1 gives an empty QString rather than reading past the
    // table.
    return index >= 0 && index < kCapDialogCount ? QString::fromLatin1(texts[index]) : QString();
}

QByteArray SettingsState(PropertyPages& pages)
{
    std::vector<DeviceControl> controls;
    QByteArray state;
    // If the pages cannot list their controls, the result is an empty state, and applying it
    // changes nothing.
    if (failed(pages.controls(controls)))
        return state;
    for (const DeviceControl& c : controls) {
        if (c.value != c.defaultValue)
            state += c.name.toUtf8() + '=' + QByteArray::number(c.value) + '\n';
    }
    return state;
}

void ApplySettingsState(PropertyPages& pages, const QByteArray& state)
{
    for (const QByteArray& line : state.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        bool ok = false;
        // A line without '=' gives equals == -1, so mid(0) parses the whole line; the equals > 0
        // test below rejects it anyway, and it also rejects a line with an empty name such as
        // "=5".
        const int value = line.mid(equals + 1).toInt(&ok);
        if (equals > 0 && ok)
            pages.setControl(QString::fromUtf8(line.left(equals)), value);
    }
}

HResult FormatPages::controls(std::vector<DeviceControl>& list)
{
    DeviceControl format;
    format.name = QString::fromLatin1(kFormatControl);
    format.type = DeviceControl::Type::Menu;
    format.minimum = 0;
    format.maximum = int(names_.size()) - 1;
    // Default and value are both current_, so SettingsState writes nothing for these pages.
    format.defaultValue = current_;
    format.value = current_;
    format.items = names_;
    list = {format};
    return hr::ok;
}

HResult FormatPages::setControl(const QString& name, int value)
{
    // With three names, only the values 0, 1 and 2 under the name kFormatControl are accepted.
    if (name != QLatin1String(kFormatControl) || value < 0 || value >= names_.size())
        return hr::invalidArg;
    // If the owner refuses the format, current_ keeps the old choice.
    if (!select_(value))
        return hr::invalidMediaType;
    current_ = value;
    return hr::ok;
}

} // namespace capture
