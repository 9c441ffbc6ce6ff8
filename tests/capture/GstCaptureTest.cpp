// The engine on real GStreamer pipelines with the built-in test pattern.
#include "capture/CaptureEngine.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/GraphText.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TVideoCapture.h"

#include "tests/capture/TestPatternConfig.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/PrivatePipeWire.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace capture;

namespace {

// Frames in an AVI file, counted by demuxing it to the end; -1 when it does not play.
int framesInAvi(const QString& path)
{
    // The path is put in quotes so that a location with spaces stays one property value for
    // gst_parse_launch; the error argument is null, so a description that cannot be built is seen
    // only as a null pipeline, and that gives -1.
    const QString description =
        QStringLiteral("filesrc location=\"%1\" ! avidemux ! fakesink name=sink").arg(path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (!pipeline)
        return -1;
    // Both references taken here are dropped as soon as the probe is attached; the pipeline itself
    // keeps the sink and its pad alive while it plays.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    int frames = 0;
    // The buffer probe counts every buffer that reaches the fakesink into the local `frames`;
    // pointing at a stack variable works because this function does not return until the pipeline
    // is back in the NULL state.
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer count) {
            ++*static_cast<int*>(count);
            return GST_PAD_PROBE_OK;
        },
        &frames, nullptr);
    gst_object_unref(pad);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks for up to 30 seconds until end of stream or an error; on a timeout `end` is null and
    // the result is -1.
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // Only an EOS counts as playable: an error or a timeout returns -1 even if some frames were
    // already counted.
    const bool played = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    // Going to NULL stops the streaming threads before the unref, so the probe can no longer write
    // to `frames` once the function has returned.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return played ? frames : -1;
}

} // namespace

// The fixture builds a CaptureEngine on the real GStreamer platform, with scripted message boxes
// and a temporary program folder; dir, boxes and platform are declared before engine so they exist
// when its constructor takes them. The engine's callbacks record state changes by name in `log`,
// count rendered frames and keep every grabbed bitmap together with its pixel format.
class GstCapture : public ::testing::Test {
protected:
    GstCapture()
    {
        // Each state callback appends its own name, so a test can compare the exact order, for
        // example DeviceLost, StopPreview, StartPreview.
        engine.OnStartPreview = [this](auto&) { log << "StartPreview"; };
        engine.OnStopPreview = [this](auto&) { log << "StopPreview"; };
        engine.OnStopCapture = [this](auto&) { log << "StopCapture"; };
        engine.OnAborted = [this](auto&) { log << "Aborted"; };
        engine.OnDeviceLost = [this](auto&) { log << "DeviceLost"; };
        // `onFrame` runs inside the frame callback, which lets a test act between one frame and
        // the next.
        engine.OnFrameRendered = [this](auto&) {
            ++frames;
            if (onFrame)
                onFrame();
        };
        // Each bitmap and its format are pushed together, so bitmaps[i] and formats[i] always
        // belong to the same grab.
        engine.OnBitmapGrabbed = [this](TCapturedBitmap& bitmap) {
            bitmaps.push_back(bitmap);
            formats.push_back(bitmap.PixelFormat());
        };
    }

    TGraphConfig testPattern(bool wantCapture) const { return testPatternConfig(dir, wantCapture); }

    // A drawn camera as a program adds one: the left half red, the right half blue.
    void addDrawnTestCamera()
    {
        // The drawer writes 576 rows of 720 pixels at 4 bytes each, 360 of each colour per row;
        // rows are reached through the stride, so any padding at the end of a row is left
        // untouched.
        platform.addDrawnCamera(
            QStringLiteral("Drawn"), [](std::int64_t, void* pixels, std::ptrdiff_t stride) {
                for (int y = 0; y < 576; ++y) {
                    auto* row =
                        reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + y * stride);
                    std::fill_n(row, 360, 0xffff0000u);
                    std::fill_n(row + 360, 360, 0xff0000ffu);
                }
            });
    }

    // Runs the event loop until `done` holds or the time is up.
    bool waitFor(const std::function<bool()>& done, int timeout_ms)
    {
        // Each round handles pending events for up to 20 ms and then sleeps 5 ms, so callbacks
        // queued from the streaming threads reach this thread while the condition is polled.
        QDeadlineTimer deadline(timeout_ms);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // `done` is checked once more after the loop, so a condition that turns true right at the
        // deadline still counts as met.
        return done();
    }
    void runFor(int ms)
    {
        // The condition never holds, so this always waits the full time while still handling
        // events.
        waitFor([] { return false; }, ms);
    }

    // Posts an error from the pipeline's videotestsrc as if the source itself had failed; the
    // domain and code decide how the engine reacts, as the test for lost devices shows. An ASSERT
    // failure here returns only from this helper.
    void postError(GQuark domain, int code)
    {
        GstElement* pipeline = GstMediaPlatform::pipelineOf(engine.filterGraph());
        ASSERT_NE(pipeline, nullptr);
        GstIterator* it =
            gst_bin_iterate_all_by_element_factory_name(GST_BIN(pipeline), "videotestsrc");
        GValue item = G_VALUE_INIT;
        // Only the first videotestsrc the iterator yields is used; the iterator adds a reference,
        // which is dropped by g_value_unset further down.
        ASSERT_EQ(gst_iterator_next(it, &item), GST_ITERATOR_OK);
        auto* source = GST_ELEMENT(g_value_get_object(&item));
        GError* error = g_error_new_literal(domain, code, "test");
        // The message takes its own copy of the GError, so the error can be freed right after
        // posting.
        gst_element_post_message(source, gst_message_new_error(GST_OBJECT(source), error, "test"));
        g_error_free(error);
        g_value_unset(&item);
        gst_iterator_free(it);
    }

    testing_support::TemporaryProgramDir dir;
    testing_support::ScriptedMessages boxes;
    GstMediaPlatform platform = testing_support::gstPlatform();
    CaptureEngine engine{platform, boxes, dir.folder()};
    QStringList log;
    // Rendered frames since the fixture was built; it is never reset, so the tests compare against
    // a value saved earlier.
    int frames = 0;
    std::function<void()> onFrame;
    std::vector<QImage> bitmaps;
    std::vector<TPixelFormat> formats;
};

// The built-in Test Pattern comes after the other devices, and only a program-added drawn camera
// comes after it; the test then checks the pattern's four modes and the index of the current one.
TEST_F(GstCapture, TestPatternIsListedLastWithItsModes)
{
    addDrawnTestCamera();
    QStringList names = VideoCaptureDevices(platform, true);
    // The drawn cameras a program adds come after it.
    ASSERT_EQ(names.takeLast(), "Drawn");
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last(), "Test Pattern");
    TGraphConfig config = testPattern(false);
    // Only the device and its modes are needed here, so the preview is turned off.
    config.WantPreview = false;
    engine.ApplyConfig(&config);
    EXPECT_EQ(engine.VideoDeviceName(), "Test Pattern");
    QStringList modes;
    for (int i = 0; i < engine.VideoModeCount(); ++i)
        modes << VideoModeName(engine.GetVideoMode(i));
    // Two sizes, each first as YUY2 at 16 bits and then as RGB24 at 24 bits; index 0 is the
    // current mode.
    EXPECT_EQ(modes, QStringList({"720x576x16b (YUY2)", "720x576x24b (RGB24)", "352x288x16b (YUY2)",
                                  "352x288x24b (RGB24)"}));
    EXPECT_DOUBLE_EQ(engine.GetVideoMode(0).FrameRate, 25);
    EXPECT_EQ(engine.CurrentVideoModeIndex(), 0);
    // `boxes` collects the messages the engine would have shown; on failure they are printed
    // joined by '|'.
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();
}

TEST_F(GstCapture, PreviewRendersAbout25FramesASecondAndGrabsOneBitmapPerRequest)
{
    TGraphConfig config = testPattern(false);
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    // The graph listing is read only after the first frame has arrived, up to 10 seconds later.
    ASSERT_TRUE(waitFor([&] { return frames > 0; }, 10000));
    const QString listing = GraphToText(engine.filterGraph());
    // GraphToText ends its lines with CRLF; these checks show the pattern's output feeding the
    // tee's input and the tee's Preview pin feeding the renderer.
    EXPECT_TRUE(listing.contains(" Filter : Test Pattern\r\n\r\n-->\tMySmartTee.Input"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("<--\tMySmartTee.Preview\r\n-->\tVideo Renderer.Input"));

    const int before = frames;
    runFor(3000);
    const int perThreeSeconds = frames - before;
    // At 25 frames a second, three seconds give 75 frames; the bounds of 45 and 110 allow 15 to
    // about 37 a second for scheduling slack.
    EXPECT_GE(perThreeSeconds, 45);
    EXPECT_LE(perThreeSeconds, 110);
    EXPECT_FALSE(engine.previewFrame().isNull());

    // Two requests between two frames give one bitmap.
    int requestedAt = -1;
    // The first frame callback asks for a bitmap twice in a row, before the next frame can arrive;
    // `requestedAt` stops later callbacks from asking again.
    onFrame = [&] {
        if (requestedAt < 0) {
            requestedAt = frames;
            EXPECT_TRUE(engine.GrabBitmap());
            EXPECT_TRUE(engine.GrabBitmap());
        }
    };
    // Ten frames later a second bitmap would already have come, so finding exactly one shows that
    // the two requests were merged.
    ASSERT_TRUE(waitFor([&] { return requestedAt >= 0 && frames >= requestedAt + 10; }, 10000));
    onFrame = nullptr;
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].size(), QSize(720, 576));
    EXPECT_EQ(formats[0], pf24bit);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();

    // After the preview stops, the live frame is cleared and grab requests are refused.
    EXPECT_TRUE(engine.StopPreview());
    EXPECT_TRUE(engine.previewFrame().isNull());
    EXPECT_FALSE(engine.GrabBitmap());
}

// The table sets out the choice: an empty list gives an empty name, a real camera is taken first,
// otherwise the named demo device if it is listed, otherwise Test Pattern; a drawn camera does not
// count as a real one.
TEST(StartDevice, ARealCameraFirstElseTheChosenBuiltInOne)
{
    const QString demo = QStringLiteral("Demo Site");
    const struct {
        QStringList devices;
        const char* start;
    } cases[] = {
        {{}, ""},
        {{"USB Cam", "Test Pattern", "Demo Site"}, "USB Cam"},
        {{"Test Pattern", "Demo Site"}, "Demo Site"},
        {{"Test Pattern"}, "Test Pattern"},
        {{"Test Pattern", "Drawn"}, "Test Pattern"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startDevice(c.devices, demo), c.start) << c.devices.join(',').toStdString();
}

// A kept bitmap holds the grabber's own buffer: the frames after it never write into it.
TEST_F(GstCapture, AKeptBitmapStaysAsGrabbedWhileLaterFramesPass)
{
    // Every byte of frame n is 20 + n % 200, so the values stay between 20 and 219 and consecutive
    // frames differ in brightness.
    platform.addDrawnCamera(
        QStringLiteral("Counting"), [](std::int64_t frame, void* pixels, std::ptrdiff_t stride) {
            std::memset(pixels, int(20 + frame % 200), std::size_t(stride) * 576);
        });
    TGraphConfig config = testPattern(false);
    config.VCapSource = QStringLiteral("Counting");
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return frames > 0; }, 10000));
    ASSERT_TRUE(engine.GrabBitmap());
    ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000));
    // A deep copy made right after the grab; if later frames wrote into the kept bitmap's buffer,
    // the comparison below would show it.
    const QImage asGrabbed = bitmaps[0].copy();
    const int grabbedAt = frames;
    ASSERT_TRUE(waitFor([&] { return frames >= grabbedAt + 10; }, 10000));
    EXPECT_EQ(bitmaps[0], asGrabbed);
    ASSERT_TRUE(engine.GrabBitmap());
    ASSERT_TRUE(waitFor([&] { return bitmaps.size() == 2; }, 10000));
    // A grab taken frames later must differ, which shows the equality above was not just a camera
    // that never changes.
    EXPECT_NE(bitmaps[1], asGrabbed) << "the camera's frames differ";
}

TEST_F(GstCapture, DrawnCameraShowsItsPicturesThroughTheEngine)
{
    addDrawnTestCamera();
    TGraphConfig config = testPattern(false);
    config.VCapSource = QStringLiteral("Drawn");
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    QStringList modes;
    for (int i = 0; i < engine.VideoModeCount(); ++i)
        modes << VideoModeName(engine.GetVideoMode(i));
    // The drawn camera offers only the 720x576 modes, not the 352x288 ones the pattern has.
    EXPECT_EQ(modes, QStringList({"720x576x16b (YUY2)", "720x576x24b (RGB24)"}));
    EXPECT_DOUBLE_EQ(engine.GetVideoMode(0).FrameRate, 25);
    ASSERT_TRUE(waitFor([&] { return frames > 0; }, 10000));
    ASSERT_TRUE(engine.GrabBitmap());
    ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000));
    // x = 100 lies in the red left half (columns below 360) and x = 600 in the blue right half;
    // the thresholds leave room for the colour conversion.
    const QColor left = bitmaps[0].pixelColor(100, 300);
    const QColor right = bitmaps[0].pixelColor(600, 300);
    EXPECT_GE(left.red(), 200);
    EXPECT_LE(left.blue(), 60);
    EXPECT_GE(right.blue(), 200);
    EXPECT_LE(right.red(), 60);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();
}

TEST_F(GstCapture, TimeLimitedCaptureWritesAPlayableAviUnderItsFinalName)
{
    TGraphConfig config = testPattern(true);
    // Chooses the smaller YUY2 mode, which the check below finds as the current mode.
    config.VCapMode.SubType = subtype::yuy2;
    config.VCapMode.Width = 352;
    config.VCapMode.Height = 288;
    config.VCapMode.BitCount = 16;
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    EXPECT_EQ(VideoModeName(engine.GetCurrentVideoMode()), "352x288x16b (YUY2)");
    // Half a second of preview before the capture starts.
    runFor(500);
    engine.UseTimeLimit = true;
    // With the limit on, the capture stops by itself after the 2 set here; the test waits up to 30
    // seconds for Capturing to turn false.
    engine.TimeLimit = 2;
    ASSERT_TRUE(engine.StartCapture(false)) << boxes.errors().join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return !engine.Capturing(); }, 30000));
    EXPECT_TRUE(log.contains("StopCapture"));
    EXPECT_TRUE(engine.Previewing());
    // The capture must run at least as long as its limit, and the engine must count more than 20
    // captured frames.
    EXPECT_GE(engine.CaptureTime(), 2000u);
    EXPECT_GT(engine.FramesCaptured(), 20);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();

    // About two seconds at 25 frames per second, copied from the temporary name.
    const int recorded = framesInAvi(dir.filePath("capture.avi"));
    // Two seconds at 25 frames a second is 50 frames; 30 to 100 allows slack at the start and the
    // stop.
    EXPECT_GE(recorded, 30);
    EXPECT_LE(recorded, 100);
    // The temporary file must be gone once the graph is torn down.
    engine.TearDownGraph();
    EXPECT_FALSE(QFile::exists(dir.filePath("captemp.avi")));
}

TEST_F(GstCapture, DeviceLostAndErrorAbortReachTheStateMachine)
{
    TGraphConfig config = testPattern(false);
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing());
    log.clear();
    // A resource read error counts as a lost device: the engine reports it, stops the preview and
    // starts it again.
    postError(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ);
    ASSERT_TRUE(waitFor([&] { return log.size() >= 3; }, 10000));
    EXPECT_EQ(log, QStringList({"DeviceLost", "StopPreview", "StartPreview"}));
    EXPECT_TRUE(engine.Previewing());

    log.clear();
    // A generic stream error only aborts, with no restart.
    postError(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED);
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }, 10000));
    EXPECT_EQ(log, QStringList({"Aborted"}));
}

// The widget is built on its own, with its own boxes, folder and platform rather than the
// fixture's.
TEST(VideoCaptureControl, PaintsTheLivePictureOverItsColour)
{
    testing_support::ScriptedMessages boxes;
    testing_support::TemporaryProgramDir dir;
    GstMediaPlatform platform = testing_support::gstPlatform();
    TVideoCapture cap(platform, boxes, dir.folder());
    // A new control is 100x100 and blue until it is given a size and a colour.
    EXPECT_EQ(cap.size(), QSize(100, 100));
    EXPECT_EQ(cap.Color(), QColor(Qt::blue));
    cap.SetColor(Qt::black);
    cap.resize(360, 288);
    int clicks = 0, doubleClicks = 0;
    cap.OnClick = [&](CaptureEngine&) { ++clicks; };
    cap.OnDblClick = [&](CaptureEngine&) { ++doubleClicks; };
    // A double click can also deliver a single click, so single clicks are only required to be at
    // least one.
    QTest::mouseClick(&cap, Qt::LeftButton);
    QTest::mouseDClick(&cap, Qt::LeftButton);
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    // With no preview running, the control paints its own colour: black at the centre of 360x288.
    EXPECT_EQ(cap.grab().toImage().pixel(180, 144), qRgb(0, 0, 0));

    TGraphConfig config;
    // This config is built by hand rather than with testPatternConfig, naming the pattern through
    // kTestPatternName.
    config.VCapSource = QString::fromLatin1(kTestPatternName);
    config.WantPreview = true;
    config.WantAudioPreview = false;
    cap.ApplyConfig(&config);
    ASSERT_TRUE(cap.Previewing()) << boxes.errors().join('|').toStdString();
    QDeadlineTimer deadline(10000);
    // Handles events without sleeping until the first live frame arrives, for up to 10 seconds.
    while (cap.previewFrame().isNull() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The first bar of the pattern is white (give or take the colour conversion).
    const QColor shown = cap.grab().toImage().pixelColor(5, 20);
    EXPECT_GE(std::min({shown.red(), shown.green(), shown.blue()}), 240);
    cap.StopPreview();
    // Once the preview stops, the control shows its own colour again.
    EXPECT_EQ(cap.grab().toImage().pixel(5, 20), qRgb(0, 0, 0));
}

// The live picture is the frame the grabber hands on, pixel for pixel, in 24 and 32 bits.
// The test pattern's bottom right block is noise that changes every frame; the rest of the
// picture is the same in every frame.
QImage withoutPatternNoise(const QImage& picture)
{
    // Converting to RGB32 lets 24-bit and 32-bit grabs be compared in one format.
    QImage steady = picture.convertToFormat(QImage::Format_RGB32);
    // Clears the bottom right quarter: at 720x576 that is rows 432 to 575 and columns 540 to 719,
    // set to 0 in both pictures so they match there.
    for (int y = steady.height() * 3 / 4; y < steady.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(steady.scanLine(y));
        std::fill(row + steady.width() * 3 / 4, row + steady.width(), 0u);
    }
    return steady;
}

TEST_F(GstCapture, LivePictureIsTheGrabbedFrame)
{
    // Each round rebuilds the graph through ApplyConfig and clears `bitmaps`, so index 0 is that
    // round's grab; `frames` is not reset, so in the second round the first wait passes at once
    // and only the bitmap wait really waits.
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        bitmaps.clear();
        TGraphConfig config = testPattern(false);
        config.PixelFormat = std::uint8_t(format);
        engine.ApplyConfig(&config);
        ASSERT_TRUE(engine.Previewing());
        ASSERT_TRUE(waitFor([&] { return frames > 0; }, 10000));
        ASSERT_TRUE(engine.GrabBitmap());
        ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000)) << format;
        const QImage live = engine.previewFrame();
        // The live picture is RGB32 whatever format the grabber delivers.
        ASSERT_EQ(live.format(), QImage::Format_RGB32);
        // The live picture may already be a later frame than the grabbed one.
        EXPECT_EQ(withoutPatternNoise(live), withoutPatternNoise(bitmaps[0])) << format;
    }
}

TEST_F(GstCapture, BitmapsComeInTheGrabbersPixelFormat)
{
    struct Case {
        TPixelFormat requested;
        TPixelFormat delivered;
    };
    // The test pattern starts in YUY2, 16 bits a pixel: pfDevice takes it as it is.
    for (const Case& c :
         {Case{pf16bit, pf16bit}, Case{pf32bit, pf32bit}, Case{pfDevice, pf16bit}}) {
        bitmaps.clear();
        formats.clear();
        TGraphConfig config = testPattern(false);
        config.PixelFormat = std::uint8_t(c.requested);
        engine.ApplyConfig(&config);
        ASSERT_TRUE(engine.Previewing());
        ASSERT_TRUE(waitFor([&] { return frames > 0; }, 10000));
        ASSERT_TRUE(engine.GrabBitmap());
        ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000)) << c.requested;
        EXPECT_EQ(formats[0], c.delivered) << c.requested;
        EXPECT_EQ(bitmaps[0].size(), QSize(720, 576));
        // The top left of the pattern is white in every format.
        const QColor corner = bitmaps[0].pixelColor(5, 5);
        // The white threshold of 230 leaves room for the conversion in each format.
        EXPECT_GE(std::min({corner.red(), corner.green(), corner.blue()}), 230) << c.requested;
    }
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();

    // One bit a pixel is no format a converter gives: the preview runs without grabber.
    TGraphConfig config = testPattern(false);
    // With pf1bit the grabber cannot be installed: there is exactly one message box, the preview
    // still runs, and grab requests are refused.
    config.PixelFormat = pf1bit;
    engine.ApplyConfig(&config);
    EXPECT_EQ(boxes.errors(),
              QStringList({"Can't install SampleGrabber. Probably wrong color depth used?"}));
    EXPECT_TRUE(engine.Previewing());
    EXPECT_FALSE(engine.GrabBitmap());
}

// ---- Camera A over camera B ---------------------------------------------------------

namespace {

// The colour tests use loose thresholds (200 and 60) so that conversion through YUY2 still passes.
bool isWhite(const QColor& c)
{
    return std::min({c.red(), c.green(), c.blue()}) >= 200;
}
bool isRed(const QColor& c)
{
    return c.red() >= 200 && c.blue() <= 60;
}
bool isBlue(const QColor& c)
{
    return c.blue() >= 200 && c.red() <= 60;
}

// The drawn camera's source: the test pattern under it draws black.
GstElement* drawnCameraSource(GstElement* pipeline)
{
    // Walks every videotestsrc in the pipeline and stops at the first whose "pattern" property
    // reads 2; it returns that element with an extra reference the caller must drop, or null if
    // there is none.
    GstIterator* it =
        gst_bin_iterate_all_by_element_factory_name(GST_BIN(pipeline), "videotestsrc");
    GstElement* found = nullptr;
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* source = GST_ELEMENT(g_value_get_object(&item));
        int pattern = 0;
        g_object_get(source, "pattern", &pattern, nullptr);
        if (pattern == 2)
            found = GST_ELEMENT(gst_object_ref(source));
        g_value_unset(&item);
    }
    gst_iterator_free(it);
    return found;
}

} // namespace

// Camera A's whole picture in the upper strip, camera B's in the lower one, whatever size
// and rate camera A runs at.
TEST_F(GstCapture, TwoCamerasComposeIntoTheStrips)
{
    addDrawnTestCamera();
    // Two rounds: first the default 720x576 at 25, then the 352x288 YUY2 mode at 50 with the frame
    // rate in force.
    for (const bool smallAndFast : {false, true}) {
        bitmaps.clear();
        TGraphConfig config = testPattern(false);
        config.VCapSourceB = QStringLiteral("Drawn");
        if (smallAndFast) {
            config.VCapMode.SubType = subtype::yuy2;
            config.VCapMode.Width = 352;
            config.VCapMode.Height = 288;
            config.VCapMode.BitCount = 16;
        }
        engine.UseFrameRate = smallAndFast;
        // The rate is set before ApplyConfig so the graph built there uses it.
        engine.SetFrameRate(smallAndFast ? 50 : 25);
        engine.ApplyConfig(&config);
        ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
        EXPECT_EQ(engine.VideoDeviceName(), "Test Pattern");
        EXPECT_EQ(engine.VideoDeviceBName(), "Drawn");
        TGraphConfig read;
        // ReadConfig must hand back the camera B that ApplyConfig set.
        engine.ReadConfig(&read);
        EXPECT_EQ(read.VCapSourceB, "Drawn");
        const QString listing = GraphToText(engine.filterGraph());
        EXPECT_TRUE(listing.contains("-->\tMyCompositor.Upper")) << listing.toStdString();
        EXPECT_TRUE(listing.contains("-->\tMyCompositor.Lower")) << listing.toStdString();

        // CameraOffset is used as an optional value: it is tested as a bool and read with `*`, so
        // the wait also lasts until an offset has been measured.
        ASSERT_TRUE(waitFor([&] { return frames > 0 && engine.CameraOffset(); }, 10000));
        const int from = frames;
        ASSERT_TRUE(waitFor([&] { return frames > from + 5; }, 10000));
        // Live sources started together: their pictures are less than two frames apart.
        EXPECT_LT(std::abs(*engine.CameraOffset()), 80) << *engine.CameraOffset();
        ASSERT_TRUE(engine.GrabBitmap());
        ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000));
        const QImage& picture = bitmaps[0];
        // The composed picture is 720x576 in both rounds, whatever size camera A runs at.
        ASSERT_EQ(picture.size(), QSize(720, 576));
        // The pattern's first bar is white in the upper strip, and the pattern fills it to
        // its last row; the drawn camera's red and blue halves fill the lower strip from its
        // first row.
        for (int y : {2, 60, 120})
            EXPECT_TRUE(isWhite(picture.pixelColor(5, y))) << y << " small " << smallAndFast;
        // Row 211 must not yet be red, while rows 215 and below must be: the lower strip starts
        // between them.
        EXPECT_FALSE(isRed(picture.pixelColor(100, 211))) << " small " << smallAndFast;
        // Samples the lower strip from near its top to row 573, near the bottom of the picture.
        for (int y : {215, 400, 573}) {
            EXPECT_TRUE(isRed(picture.pixelColor(100, y)))
                << y << " small " << smallAndFast
                << picture.pixelColor(100, y).name().toStdString();
            EXPECT_TRUE(isBlue(picture.pixelColor(600, y))) << y << " small " << smallAndFast;
        }
    }
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();
}

TEST_F(GstCapture, MissingOrRepeatedCameraBLeavesCameraAAlone)
{
    const struct {
        const char* cameraB;
        const char* message;
    } cases[] = {
        {"No Such Cam", "Error 0.\r\nCan't create video capture filter - propably you havn't "
                        "video capture device!"},
        {"Test Pattern", "Camera B is the same device as camera A: camera A alone is shown."},
    };
    for (const auto& c : cases) {
        // The boxes are cleared in each round so that each case sees only its own message.
        boxes.clear();
        TGraphConfig config = testPattern(false);
        config.VCapSourceB = QString::fromLatin1(c.cameraB);
        engine.ApplyConfig(&config);
        EXPECT_EQ(boxes.errors(), QStringList({c.message}));
        EXPECT_TRUE(engine.Previewing());
        EXPECT_TRUE(engine.VideoDeviceBName().isEmpty());
        EXPECT_FALSE(GraphToText(engine.filterGraph()).contains("MyCompositor"));
        EXPECT_FALSE(engine.CameraOffset());
    }
}

// A camera that stops delivering would leave its last picture standing in its strip.
TEST_F(GstCapture, CameraThatFallsSilentIsReportedLost)
{
    addDrawnTestCamera();
    TGraphConfig config = testPattern(false);
    config.VCapSourceB = QStringLiteral("Drawn");
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return frames > 5; }, 10000));

    GstElement* cameraB = drawnCameraSource(GstMediaPlatform::pipelineOf(engine.filterGraph()));
    ASSERT_NE(cameraB, nullptr);
    GstPad* out = gst_element_get_static_pad(cameraB, "src");
    // The probe is a lambda with no captures turned into a plain function pointer, so it can reach
    // only static data; it is atomic because the probe runs on a streaming thread.
    static std::atomic<bool> silent{true};
    silent = true;
    const gulong probe = gst_pad_add_probe(
        out, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer) {
            // While `silent` holds, every buffer from camera B is dropped, so no frames leave that
            // camera.
            return silent ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
    log.clear();
    ASSERT_TRUE(waitFor([&] { return log.contains("StartPreview"); }, 10000));
    // Only the first three entries are checked; later entries are not looked at.
    EXPECT_EQ(log.mid(0, 3), QStringList({"DeviceLost", "StopPreview", "StartPreview"}));

    // Back again: the picture goes on with both strips.
    silent = false;
    ASSERT_TRUE(waitFor([&] { return engine.Previewing() && engine.CameraOffset(); }, 10000));
    // The first composed pictures after a start may not hold camera B's yet.
    const int from = frames;
    ASSERT_TRUE(waitFor([&] { return frames > from + 5; }, 10000));
    bitmaps.clear();
    ASSERT_TRUE(engine.GrabBitmap());
    ASSERT_TRUE(waitFor([&] { return !bitmaps.empty(); }, 10000));
    // Red at (100, 400) is camera B's left half in the lower strip, so camera B is back in the
    // picture.
    EXPECT_TRUE(isRed(bitmaps[0].pixelColor(100, 400)));
    // The probe is removed before the pad reference and the reference from drawnCameraSource are
    // dropped.
    gst_pad_remove_probe(out, probe);
    gst_object_unref(out);
    gst_object_unref(cameraB);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();
}

// ---- Cameras of a Linux desktop ------------------------------------------------------

// Two virtual cameras on a PipeWire of the test's own: listed by the device list, grabbed
// from, composed, and reported lost when one of them goes away while composing.
TEST_F(GstCapture, PipeWireCamerasAreListedGrabbedAndComposed)
{
#ifndef TALVORO_TEST_CAMERA
    GTEST_SKIP() << "the virtual camera is not built: libpipewire-0.3-dev is missing";
#else
    testing_support::PrivatePipeWire pipewire;
    if (!pipewire.running())
        GTEST_SKIP() << "no PipeWire of our own: " << pipewire.whyNot().toStdString();
    // Saves XDG_RUNTIME_DIR and points it at the test's own PipeWire for the rest of the test.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", pipewire.runtimeDir().toLocal8Bit());
    // The guard runs on every way out, including an ASSERT failure: the graph is torn down and
    // released before the variable is put back, and a saved empty value is unset rather than set.
    const auto restore = qScopeGuard([&] {
        engine.TearDownGraph();
        engine.ReleaseGraph();
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
    });

    const QString red = QStringLiteral("Talvoro Test Camera Red");
    const QString green = QStringLiteral("Talvoro Test Camera Green");
    // Each camera process gets its name, a size and a colour.
    QProcess* cameraRed =
        pipewire.start(QStringLiteral(TALVORO_TEST_CAMERA),
                       {red, QStringLiteral("640x480"), QStringLiteral("255,0,0")});
    QProcess* cameraGreen =
        pipewire.start(QStringLiteral(TALVORO_TEST_CAMERA),
                       {green, QStringLiteral("320x240"), QStringLiteral("0,255,0")});
    // Each camera prints a line reading "ready" once it is up; up to 10 seconds is allowed for
    // that output.
    for (QProcess* camera : {cameraRed, cameraGreen}) {
        ASSERT_TRUE(camera->waitForReadyRead(10000))
            << camera->readAllStandardError().toStdString();
        ASSERT_EQ(camera->readLine().trimmed(), "ready");
    }
    // The device list is polled until both names appear; on failure the list is printed with the
    // argument false.
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList devices = VideoCaptureDevices(platform, true);
            return devices.contains(red) && devices.contains(green);
        },
        10000))
        << VideoCaptureDevices(platform, false).join('|').toStdString();

    // Waits for three new frames, asks for a bitmap and waits for it; any failure returns a null
    // image, which then fails the size check.
    const auto grab = [&]() -> QImage {
        bitmaps.clear();
        const int from = frames;
        if (!waitFor([&] { return frames > from + 2; }, 10000) || !engine.GrabBitmap() ||
            !waitFor([&] { return !bitmaps.empty(); }, 10000))
            return {};
        return bitmaps[0];
    };

    TGraphConfig config = testPattern(false);
    config.VCapSource = red;
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    QImage picture = grab();
    // A single camera's bitmap keeps the camera's own 640x480.
    ASSERT_EQ(picture.size(), QSize(640, 480));
    EXPECT_TRUE(isRed(picture.pixelColor(320, 240)));

    config.VCapSourceB = green;
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('|').toStdString();
    picture = grab();
    // Composing makes 720x576 from the 640x480 and 320x240 inputs, with red above and green below.
    ASSERT_EQ(picture.size(), QSize(720, 576));
    EXPECT_TRUE(isRed(picture.pixelColor(360, 100)));
    const QColor lower = picture.pixelColor(360, 400);
    EXPECT_TRUE(lower.green() >= 200 && lower.red() <= 60) << lower.name().toStdString();
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();

    // Camera B goes away while composing: reported, and nothing hangs.
    log.clear();
    // The green camera is camera B here; EXPECT rather than ASSERT checks that its loss is
    // reported within 10 seconds.
    cameraGreen->terminate();
    ASSERT_TRUE(cameraGreen->waitForFinished(5000));
    EXPECT_TRUE(waitFor([&] { return log.contains("DeviceLost"); }, 10000))
        << log.join('|').toStdString();
#endif
}
