#include "ScriptedCapture.h"

#include <QThread>

using namespace capture;

using FrameGrabbing = ScriptedCapture;

namespace {

// An RGB24 video type of that size; a negative height has its rows top-down.
MediaFormat rgb24(int width, int height)
{
    return ScriptedMediaPlatform::videoCapability(subtype::rgb24, width, height, 24, 0).format;
}

} // namespace

TEST_F(FrameGrabbing, GrabNeedsARunningGraph)
{
    apply(camConfig());
    engine->StopPreview();
    EXPECT_FALSE(engine->GrabBitmap());
    engine->StartPreview();
    EXPECT_TRUE(engine->GrabBitmap());
    engine->WantBitmaps = false;
    EXPECT_FALSE(engine->GrabBitmap());
}

TEST_F(FrameGrabbing, EveryFrameIsRenderedAndOneRequestGivesOneBitmap)
{
    apply(camConfig());
    const QByteArray frame = platform.frameOfConnectedType(0x80);
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(platform.deliverFrame(frame));
    EXPECT_TRUE(engine->GrabBitmap());
    EXPECT_TRUE(engine->GrabBitmap());
    // From a streaming thread, as the platform calls it.
    QThread* streaming = QThread::create([&] {
        for (int i = 0; i < 3; ++i)
            platform.deliverFrame(frame);
    });
    streaming->start();
    streaming->wait();
    delete streaming;
    processEvents();
    EXPECT_EQ(framesRendered, 4);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].size(), QSize(640, 480));
    EXPECT_EQ(formats[0], pf24bit);
    EXPECT_EQ(bitmaps[0].pixel(10, 10), qRgb(0x80, 0x80, 0x80));
}

TEST_F(FrameGrabbing, PixelFormatFollowsTheConnectedType)
{
    struct Case {
        TPixelFormat requested;
        TPixelFormat delivered;
    };
    // RGB 555 frames carry a 16-bit header, so they come as 16-bit bitmaps.
    for (const Case& c : {Case{pf16bit, pf16bit}, Case{pf32bit, pf32bit}, Case{pf15bit, pf16bit},
                          Case{pfCustom, pf24bit}, Case{pfDevice, pf16bit}}) {
        bitmaps.clear();
        formats.clear();
        TGraphConfig config = camConfig();
        config.PixelFormat = std::uint8_t(c.requested);
        apply(config);
        ASSERT_TRUE(engine->GrabBitmap());
        ASSERT_TRUE(platform.deliverFrame(platform.frameOfConnectedType(0x10)));
        processEvents();
        ASSERT_EQ(formats.size(), 1u) << c.requested;
        EXPECT_EQ(formats[0], c.delivered) << c.requested;
    }
}

TEST_F(FrameGrabbing, RowsBottomUpForPositiveHeights)
{
    apply(camConfig());
    const MediaFormat type = rgb24(2, 2);
    platform.overrideConnectedType(type);
    // Rows of 8 bytes (6 used); the first row in memory is the bottom one.
    QByteArray frame(16, '\0');
    frame[0] = char(0xFF);     // bottom-left blue
    frame[8 + 2] = char(0xFF); // top-left red
    engine->GrabBitmap();
    platform.deliverFrame(frame);
    processEvents();
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmaps[0].pixel(0, 1), qRgb(0, 0, 255));

    // A frame shorter than its type says is not drawn.
    engine->GrabBitmap();
    platform.deliverFrame(frame.left(10));
    processEvents();
    EXPECT_EQ(bitmaps.size(), 1u);
}

TEST_F(FrameGrabbing, UnknownFormatBlockGivesNoBitmapAndNoBox)
{
    apply(camConfig());
    MediaFormat type;
    type.block = FormatBlock::WaveFormat;
    platform.overrideConnectedType(type);
    engine->GrabBitmap();
    platform.deliverFrame(QByteArray(100, 'x'));
    processEvents();
    EXPECT_TRUE(bitmaps.empty());
    EXPECT_EQ(framesRendered, 1);
    EXPECT_TRUE(boxes.shown().empty());

    platform.fail("connectedMediaType", hr::fail);
    engine->GrabBitmap();
    platform.deliverFrame(QByteArray(100, 'x'));
    processEvents();
    EXPECT_TRUE(bitmaps.empty());
}

TEST_F(FrameGrabbing, WithoutBitmapsNoFrameEvents)
{
    TGraphConfig config = camConfig();
    config.WantBitmaps = false;
    apply(config);
    EXPECT_FALSE(platform.deliverFrame("frame"));
    processEvents();
    EXPECT_EQ(framesRendered, 0);
}

// Frames copied before the window thread gets to them each give their own bitmap, in order.
TEST_F(FrameGrabbing, EachCopiedFrameGivesItsOwnBitmapInOrder)
{
    apply(camConfig());
    const MediaFormat type = rgb24(4, -2); // top-down, as GStreamer's rows are
    platform.overrideConnectedType(type);
    for (const char value : {'\x10', '\x20', '\x30'}) {
        engine->GrabBitmap();
        platform.deliverFrame(QByteArray(24, value));
    }
    processEvents();
    ASSERT_EQ(bitmaps.size(), 3u);
    EXPECT_EQ(bitmaps[0].pixel(3, 1), qRgb(0x10, 0x10, 0x10));
    EXPECT_EQ(bitmaps[1].pixel(3, 1), qRgb(0x20, 0x20, 0x20));
    EXPECT_EQ(bitmaps[2].pixel(3, 1), qRgb(0x30, 0x30, 0x30));
}

namespace {

// The replay tools' side of a recording on the camera's rendered frames: each frame told of
// asks `asks` times for the next one; every bitmap is noted with the frames told of so far and
// its picture's blue level.
struct RecordingWindow {
    int toldOf = 0;
    std::vector<std::pair<int, int>> grabbed;
};
void askOnEveryFrame(CaptureEngine& engine, RecordingWindow& window, int asks)
{
    engine.OnFrameRendered = [&window, asks](CaptureEngine& sender) {
        ++window.toldOf;
        for (int i = 0; i < asks; ++i)
            sender.GrabBitmap();
    };
    engine.OnBitmapGrabbed = [&window](TCapturedBitmap& bitmap) {
        window.grabbed.emplace_back(window.toldOf, qBlue(bitmap.pixel(3, 1)));
    };
}

} // namespace

// Asked for on every rendered frame, as the replay tools do: a window thread three frames late
// still gets each frame after the one it is told of, once, while its handler's state (here
// the frame told of) still belongs to it; a run stored frame by frame has no hole.
TEST_F(FrameGrabbing, ALateWindowThreadStillGetsEveryFrameForItsOwnRequest)
{
    apply(camConfig());
    platform.overrideConnectedType(rgb24(4, -2));
    RecordingWindow window;
    askOnEveryFrame(*engine, window, 2);
    for (const char value : {'\x10', '\x20', '\x30', '\x40'})
        platform.deliverFrame(QByteArray(24, value));
    processEvents();
    platform.deliverFrame(QByteArray(24, '\x50'));
    processEvents();
    EXPECT_EQ(window.grabbed,
              (std::vector<std::pair<int, int>>{{1, 0x20}, {2, 0x30}, {3, 0x40}, {4, 0x50}}));
}

// A window thread that asks on every frame and falls far behind gets the frames of the last
// two seconds from copies; a frame older than that is lost: no bitmap for that request, and
// never a later frame in its place, so the frames after it keep their numbers.
TEST_F(FrameGrabbing, AWindowThreadFarBehindGetsTheHeldFramesAndNothingForALostOne)
{
    apply(camConfig());
    platform.overrideConnectedType(rgb24(4, -2));
    RecordingWindow window;
    askOnEveryFrame(*engine, window, 1);
    platform.deliverFrame(QByteArray(24, char(1)));
    processEvents();
    for (int value = 2; value <= 80; ++value)
        platform.deliverFrame(QByteArray(24, char(value)));
    processEvents();
    platform.deliverFrame(QByteArray(24, char(81)));
    processEvents();

    std::vector<std::pair<int, int>> expected{{1, 2}}; // asked for before the window fell behind
    for (int told = 30; told <= 80; ++told) // frames 31 ... 80 were held, 3 ... 30 are lost
        expected.emplace_back(told, told + 1);
    EXPECT_EQ(window.grabbed, expected);
}

// Top-down rows in the bitmap's own format become the bitmap without a copy; the block goes
// back to its pool once no picture holds it, and serves the next frame.
TEST(FrameImage, TopDownRowsOfTheBitmapFormatAreThePictureOverTheBlock)
{
    auto pool = std::make_shared<FramePool>();
    MediaFormat type = rgb24(4, -2);

    FrameRef frame = pool->take(24);
    std::fill(frame->bytes.begin(), frame->bytes.end(), std::uint8_t(0x40));
    const std::uint8_t* block = frame->bytes.data();
    QImage picture = frameImage(type, frame, pf24bit);
    EXPECT_EQ(picture.constBits(), block);
    EXPECT_EQ(picture.format(), QImage::Format_BGR888);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(frame.use_count(), 2);
    frame.reset();
    EXPECT_NE(pool->take(24)->bytes.data(), block) << "in use while the picture lives";
    picture = QImage();
    EXPECT_EQ(pool->take(24)->bytes.data(), block);

    // Another target format or bottom-up rows: a converted copy, the block is free at once.
    struct Case {
        const char* what;
        int height;
        TPixelFormat format;
    };
    for (const Case& c : {Case{"32-bit bitmap", -2, pf32bit}, Case{"bottom-up", 2, pf24bit}}) {
        SCOPED_TRACE(c.what);
        type.height = c.height;
        frame = pool->take(24);
        const QImage copy = frameImage(type, frame, c.format);
        EXPECT_NE(copy.constBits(), frame->bytes.data());
        EXPECT_EQ(frame.use_count(), 1);
        EXPECT_EQ(copy.size(), QSize(4, 2));
    }
}

// Packed 4:2:2 by the BT.601 studio-range sums; a 16-bit bitmap is the 32-bit picture cut to
// 5-6-5 bits, as the image conversion cuts it.
TEST(FrameImage, PackedYuvIsDrawnInStudioRangeAndCutTo16Bits)
{
    auto pool = std::make_shared<FramePool>();
    struct Case {
        std::uint8_t y, u, v;
        QRgb rgb;
    };
    const Case known[] = {{16, 128, 128, qRgb(0, 0, 0)},
                          {235, 128, 128, qRgb(255, 255, 255)},
                          {81, 90, 240, qRgb(255, 0, 0)},
                          {0, 255, 0, qRgb(0, 36, 237)}};
    MediaFormat type = ScriptedMediaPlatform::videoCapability(subtype::yuy2, 2, 1, 16, 0).format;
    for (const Case& c : known) {
        FrameRef frame = pool->take(4);
        frame->bytes = {c.y, c.u, c.y, c.v};
        frame->data = frame->bytes.data();
        const QImage picture = frameImage(type, frame, pf32bit);
        ASSERT_EQ(picture.size(), QSize(2, 1));
        EXPECT_EQ(picture.pixel(0, 0), c.rgb) << int(c.y) << ' ' << int(c.u) << ' ' << int(c.v);
        EXPECT_EQ(picture.pixel(1, 0), c.rgb);
    }

    // Every pair of chroma bytes, with changing brightness, in both depths.
    type = ScriptedMediaPlatform::videoCapability(subtype::yuy2, 512, 256, 16, 0).format;
    FrameRef frame = pool->take(512 * 2 * 256);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            std::uint8_t* pair = frame->bytes.data() + (v * 256 + u) * 4;
            pair[0] = std::uint8_t(u * 7 + v);
            pair[1] = std::uint8_t(u);
            pair[2] = std::uint8_t(255 - u);
            pair[3] = std::uint8_t(v);
        }
    const QImage rgb32 = frameImage(type, frame, pf32bit);
    const QImage rgb16 = frameImage(type, frame, pf16bit);
    ASSERT_EQ(rgb16.format(), QImage::Format_RGB16);
    EXPECT_EQ(rgb16, rgb32.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither));
}
