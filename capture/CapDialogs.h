#pragma once

#include "capture/MediaPlatform.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace capture {

// The settings dialogs a device may offer, by number; a set of them is one bit per number.
enum TCapDialog {
    cdVideoFormat,
    cdVideoSource,
    cdVideoDisplay,
    cdVideoCaptureFilter,
    cdVideoCrossbar,
    cdTVTuner,
    cdAudioCaptureFilter,
    cdAudioCrossbar,
    cdTVAudio,
    cdVideoCapturePin,
    cdVideoPreviewPin,
    cdAudioCapturePin,
    cdVideoCompressor,
    cdAudioCompressor,
};
constexpr int kCapDialogCount = 14;

// The text a program lists the dialog under.
QString CapDialogText(TCapDialog dialog);

inline bool hasDialog(std::uint16_t set, TCapDialog dialog)
{
    return (set >> int(dialog)) & 1u;
}

// Pages that choose one of a list of stream formats, by its name.
class FormatPages final : public PropertyPages {
public:
    FormatPages(QStringList names, int current, std::function<bool(int)> select)
        : names_(std::move(names)), current_(current), select_(std::move(select))
    {
    }
    HResult controls(std::vector<DeviceControl>& list) override;
    HResult setControl(const QString& name, int value) override;

private:
    QStringList names_;
    int current_;
    std::function<bool(int)> select_;
};

// The settings that differ from their defaults, as "name=value" lines (a compressor's
// state in the configuration), and those settings applied again; a line the pages do not
// take is skipped.
QByteArray SettingsState(PropertyPages& pages);
void ApplySettingsState(PropertyPages& pages, const QByteArray& state);

// The name of the one control of format pages.
inline const char* const kFormatControl = "Format";

} // namespace capture
