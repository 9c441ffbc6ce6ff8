#pragma once

#include "capture/MediaPlatform.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace capture {

struct TCapDeviceInfo {
    QString FriendlyName; // as the platform reports it
    QString DisplayName;  // shown and stored: unique within its list
    MonikerPtr Moniker;
};

using DeviceList = std::vector<TCapDeviceInfo>;

// The four engine-wide lists, filled from the media platform.
DeviceList& deviceList(DeviceCategory category);

void EnumerateAllDevices(MediaPlatform& platform);
void ClearDeviceLists();
// Refills the list from `platform` when `refresh` is set or it is empty; returns its display
// names.
QStringList VideoCaptureDevices(MediaPlatform& platform, bool refresh);
QStringList AudioCaptureDevices(MediaPlatform& platform, bool refresh);
QStringList VideoCompressors(MediaPlatform& platform, bool refresh);
QStringList AudioCompressors(MediaPlatform& platform, bool refresh);

// The moniker of the first entry with exactly that display name, or null.
MonikerPtr FindDeviceByName(const DeviceList& list, const QString& name);
// The display name of the entry holding `moniker`; refills the list from `platform` and looks
// once more when none does; empty when still not found.
QString deviceNameOf(MediaPlatform& platform, DeviceCategory category, const MonikerPtr& moniker);

} // namespace capture
