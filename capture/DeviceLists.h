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

void EnumerateAllDevices();
void ClearDeviceLists();
// Refills the list when `refresh` is set or it is empty; returns its display names.
QStringList VideoCaptureDevices(bool refresh);
QStringList AudioCaptureDevices(bool refresh);
QStringList VideoCompressors(bool refresh);
QStringList AudioCompressors(bool refresh);

// The moniker of the first entry with exactly that display name, or null.
MonikerPtr FindDeviceByName(const DeviceList& list, const QString& name);
// The display name of the entry holding `moniker`; refills the list and looks once more
// when none does; empty when still not found.
QString deviceNameOf(DeviceCategory category, const MonikerPtr& moniker);

} // namespace capture
