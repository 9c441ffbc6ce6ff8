/*
 * Lists the capture hardware through the capture library: video devices first, each with its
 * modes, dialogs and controls, then audio devices and both compressor lists. A single
 * CaptureEngine is reused and reconfigured for each video device in turn before that device's
 * modes are read. The mode, dialog and control queries therefore describe the device that was just
 * applied.
 */
#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "capture/CaptureEngine.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"

namespace cli {

const char* const kDevicesSynopsis = "devices";

namespace {

void printList(const char* title, const QStringList& names)
{
    std::printf("%s:\n", title);
    if (names.isEmpty())
        std::printf("  (none)\n");
    for (const QString& name : names)
        std::printf("  %s\n", name.toUtf8().constData());
}

// The dialogs the device offers and the controls of its settings pages.
void printDialogs(capture::CaptureEngine& engine)
{
    QStringList dialogs;
    // Tries every dialog kind from 0 to kCapDialogCount - 1 and keeps the ones set in
    // AvailableDialogs.
    for (int kind = 0; kind < capture::kCapDialogCount; ++kind) {
        if (capture::hasDialog(engine.AvailableDialogs, capture::TCapDialog(kind)))
            dialogs << capture::CapDialogText(capture::TCapDialog(kind));
    }
    // The temporary from toUtf8 lives until the end of the full expression, so constData stays
    // valid while printf runs.
    std::printf("    dialogs: %s\n", dialogs.isEmpty()
                                         ? "(none)"
                                         : dialogs.join(QStringLiteral(", ")).toUtf8().constData());
    for (const capture::DeviceControl& c : engine.DialogControls(capture::cdVideoCaptureFilter)) {
        // Menu controls show their item names joined by '|', and other controls show their range
        // as minimum..maximum, for example 0..255.
        QString range = c.type == capture::DeviceControl::Type::Menu
                            ? c.items.join(QLatin1Char('|'))
                            : QStringLiteral("%1..%2").arg(c.minimum).arg(c.maximum);
        std::printf("    control %s: %s = %d (default %d)\n", c.name.toUtf8().constData(),
                    range.toUtf8().constData(), c.value, c.defaultValue);
    }
}

} // namespace

// Lists the capture devices and compressors by the names the programs store, and under each
// video device its modes, the dialogs it offers and its picture controls.
int runDevices(const QStringList& args, const Context& context)
{
    if (!args.isEmpty())
        return reportUsage("devices", UsageError(QStringLiteral("no arguments expected")),
                           kDevicesSynopsis);
    const QStringList videoDevices = capture::VideoCaptureDevices(context.platform, true);
    std::printf("Video capture devices:\n");
    if (videoDevices.isEmpty())
        std::printf("  (none)\n");
    // Built once, even when no video device was found, and shared by all devices in the loop
    // below.
    capture::CaptureEngine engine(context.platform, context.messages, context.programDir);
    for (const QString& name : videoDevices) {
        std::printf("  %s\n", name.toUtf8().constData());
        capture::TGraphConfig config;
        config.VCapSource = name;
        // Only the video side is queried, so the audio preview is turned off.
        config.WantAudioPreview = false;
        engine.ApplyConfig(&config);
        for (int i = 0; i < engine.VideoModeCount(); ++i)
            std::printf("    %s\n",
                        capture::VideoModeName(engine.GetVideoMode(i)).toUtf8().constData());
        printDialogs(engine);
    }
    printList("Audio capture devices", capture::AudioCaptureDevices(context.platform, true));
    printList("Video compressors", capture::VideoCompressors(context.platform, true));
    printList("Audio compressors", capture::AudioCompressors(context.platform, true));
    return Ok;
}

} // namespace cli
