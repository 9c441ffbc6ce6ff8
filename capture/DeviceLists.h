#pragma once

#include "capture/MediaPlatform.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace capture {

// Refill or empty all four of the platform's lists (MediaPlatform::deviceList).
void EnumerateAllDevices(MediaPlatform& platform);
void ClearDeviceLists(MediaPlatform& platform);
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
