#include "apps/cli/Commands.h"

#include "apps/cli/Arguments.h"
#include "capture/CaptureEngine.h"
#include "capture/DeviceLists.h"
#include "capture/FrameStore.h"
#include "capture/GraphConfig.h"
#include "common/LocaleNumbers.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace cli {

const char* const kGrabSynopsis = "grab --device NAME [--device-b NAME] --frames N --out FOLDER";

namespace {

// Enough for a camera that takes its time to start; once frames come, a pause this long
// means the rest will not come.
constexpr int kStartWait_ms = 15000;
constexpr int kStallWait_ms = 3000;
// An hour at 25 frames a second.
constexpr int kMaxFrames = 3600 * 25;

} // namespace

// Previews the device (with --device-b, camera A over camera B) as the programs do and
// writes the next N frames as picture1.bmp ... pictureN.bmp into FOLDER.
int runGrab(const QStringList& args, const Context& context)
{
    QString device, deviceB, folder;
    int frames = 0;
    try {
        const auto options = parseOptions(args, {"--device", "--device-b", "--frames", "--out"});
        device = required(options, "--device");
        deviceB = options.value("--device-b");
        if (deviceB == device)
            throw UsageError(QStringLiteral("--device-b names the device of --device"));
        folder = required(options, "--out");
        const auto count = common::tryParseInt(required(options, "--frames"));
        if (!count || *count < 1 || *count > kMaxFrames)
            throw UsageError(
                QStringLiteral("--frames must be a whole number from 1 to %1").arg(kMaxFrames));
        frames = *count;
    } catch (const UsageError& error) {
        return reportUsage("grab", error, kGrabSynopsis);
    }

    const QStringList devices = capture::VideoCaptureDevices(context.platform, true);
    for (const QString& name : {device, deviceB}) {
        if (!name.isEmpty() && !devices.contains(name)) {
            std::fprintf(stderr,
                         "talvoro-cli grab: no video device '%s' (see talvoro-cli devices)\n",
                         name.toUtf8().constData());
            return Failed;
        }
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "talvoro-cli grab: cannot create the folder '%s'\n",
                     folder.toUtf8().constData());
        return Failed;
    }

    // Named and written as the frame store writes its frames.
    const capture::FrameStore store(folder);
    capture::CaptureEngine engine(context.platform, context.messages, context.programDir);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    int written = 0;
    bool writeFailed = false;
    // Like the programs: every rendered frame asks for the next one. Requests made before the
    // last one was served are one request, so it asks until the files are written.
    engine.OnFrameRendered = [&](capture::CaptureEngine& sender) {
        if (written < frames)
            sender.GrabBitmap();
    };
    engine.OnBitmapGrabbed = [&](capture::TCapturedBitmap& bitmap) {
        const QString file = store.fileName(written + 1);
        if (!store.write(written + 1, bitmap)) {
            std::fprintf(stderr, "talvoro-cli grab: cannot write '%s': %s\n",
                         file.toUtf8().constData(), std::strerror(errno));
            writeFailed = true;
            loop.quit();
            return;
        }
        std::printf("%s %dx%d\n", file.toUtf8().constData(), bitmap.width(), bitmap.height());
        std::fflush(stdout);
        if (++written == frames)
            loop.quit();
        else
            timeout.start(kStallWait_ms);
    };

    capture::TGraphConfig config;
    config.VCapSource = device;
    config.VCapSourceB = deviceB;
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantAudioPreview = false;
    engine.ApplyConfig(&config);
    if (!engine.Previewing()) {
        std::fprintf(stderr, "talvoro-cli grab: the preview of '%s' does not run\n",
                     device.toUtf8().constData());
        return Failed;
    }

    timeout.start(kStartWait_ms);
    loop.exec();
    engine.StopPreview();
    if (writeFailed)
        return Failed;
    if (written < frames) {
        std::fprintf(stderr,
                     "talvoro-cli grab: only %d of %d frames arrived; %d never came within "
                     "%d s\n",
                     written, frames, frames - written,
                     (written == 0 ? kStartWait_ms : kStallWait_ms) / 1000);
        return Failed;
    }
    return Ok;
}

} // namespace cli
