/*
 * Keeps the platform's four device lists (video inputs, audio inputs, video compressors, audio
 * compressors) filled and gives each entry a display name. enumerate rebuilds one list from the
 * platform's monikers; the name queries refill a list on demand and return its display names, and
 * the lookups go from display name to moniker or from moniker back to display name.
 */
#include "capture/DeviceLists.h"

namespace capture {

namespace {

constexpr DeviceCategory kCategories[] = {DeviceCategory::VideoInput, DeviceCategory::AudioInput,
                                          DeviceCategory::VideoCompressor,
                                          DeviceCategory::AudioCompressor};

bool isTrimmed(QChar c)
{
    // Every code unit up to the space, control characters included, counts as trimmable; other
    // Unicode spaces stay.
    return c.unicode() <= 32;
}

QString trimmed(const QString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmed(name[begin]))
        ++begin;
    while (end > begin && isTrimmed(name[end - 1]))
        --end;
    return name.mid(begin, end - begin);
}

void enumerate(MediaPlatform& platform, DeviceCategory category)
{
    DeviceList& list = platform.deviceList(category);
    // Cleared before asking the platform, so a failed enumeration leaves the list empty rather
    // than stale.
    list.clear();
    std::vector<MonikerPtr> monikers;
    if (failed(platform.enumerateDevices(category, monikers)))
        return;
    for (const MonikerPtr& moniker : monikers) {
        QString friendlyName;
        // Monikers that are null or give no name are skipped, as are names that are empty after
        // trimming.
        if (!moniker || failed(moniker->friendlyName(friendlyName)))
            continue;
        const QString name = trimmed(friendlyName);
        if (name.isEmpty())
            continue;
        // Counted on trimmed names, so " Cam" and "Cam" cannot both be shown as "Cam".
        int n = 1;
        // n is one more than the earlier entries with the same trimmed name: three devices named
        // "Cam" become "Cam", "Cam (2)" and "Cam (3)" in enumeration order.
        for (const TCapDeviceInfo& entry : list) {
            if (trimmed(entry.FriendlyName) == name)
                ++n;
        }
        QString displayName = name;
        if (n > 1)
            displayName += QStringLiteral(" (%1)").arg(n);
        // The untrimmed name is kept as FriendlyName; only the display name is trimmed and
        // numbered.
        list.push_back({friendlyName, displayName, moniker});
    }
}

QStringList namesOf(MediaPlatform& platform, DeviceCategory category, bool refresh)
{
    // A category with no devices is enumerated again on every call, since its list stays empty.
    if (refresh || platform.deviceList(category).empty())
        enumerate(platform, category);
    QStringList names;
    for (const TCapDeviceInfo& entry : platform.deviceList(category))
        names << entry.DisplayName;
    return names;
}

const TCapDeviceInfo* entryOf(MediaPlatform& platform, DeviceCategory category,
                              const MonikerPtr& moniker)
{
    for (const TCapDeviceInfo& entry : platform.deviceList(category)) {
        // Entries are matched with MonikerPtr's ==, not by name.
        if (entry.Moniker == moniker)
            return &entry;
    }
    return nullptr;
}

} // namespace

void EnumerateAllDevices(MediaPlatform& platform)
{
    for (DeviceCategory category : kCategories)
        enumerate(platform, category);
}

void ClearDeviceLists(MediaPlatform& platform)
{
    for (DeviceCategory category : kCategories)
        platform.deviceList(category).clear();
}

QStringList VideoCaptureDevices(MediaPlatform& platform, bool refresh)
{
    return namesOf(platform, DeviceCategory::VideoInput, refresh);
}
QStringList AudioCaptureDevices(MediaPlatform& platform, bool refresh)
{
    return namesOf(platform, DeviceCategory::AudioInput, refresh);
}
QStringList VideoCompressors(MediaPlatform& platform, bool refresh)
{
    return namesOf(platform, DeviceCategory::VideoCompressor, refresh);
}
QStringList AudioCompressors(MediaPlatform& platform, bool refresh)
{
    return namesOf(platform, DeviceCategory::AudioCompressor, refresh);
}

MonikerPtr FindDeviceByName(const DeviceList& list, const QString& name)
{
    for (const TCapDeviceInfo& entry : list) {
        // A numbered name such as "Cam (2)" selects that entry; the bare friendly name matches
        // only the first, unnumbered one.
        if (entry.DisplayName == name)
            return entry.Moniker;
    }
    return nullptr;
}

QString deviceNameOf(MediaPlatform& platform, DeviceCategory category, const MonikerPtr& moniker)
{
    if (const TCapDeviceInfo* entry = entryOf(platform, category, moniker))
        return entry->DisplayName;
    // A moniker not in the list triggers one full refill of that category, which replaces all of
    // its entries.
    enumerate(platform, category);
    if (const TCapDeviceInfo* entry = entryOf(platform, category, moniker))
        return entry->DisplayName;
    return {};
}

} // namespace capture
