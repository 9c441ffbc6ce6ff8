#include "pictures/JumpFrames.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pictures::JumpFrames;

namespace {

// A frame whose first pixel carries its number, so a test sees which frame was loaded.
QImage frameNumbered(int number)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(number % 256, number / 256, 0));
    return image;
}

int numberOf(const QImage& image)
{
    const QRgb p = image.pixel(0, 0);
    return qRed(p) + 256 * qGreen(p);
}

class JumpFramesTest : public ::testing::Test {
protected:
    JumpFramesTest() { frames.storing = true; }

    // `count` frames requested, as every second of twice as many rendered frames; each
    // arrives unless `lost` says otherwise.
    void store(int count, const std::function<bool(int)>& lost = {})
    {
        for (int rendered = 0; rendered < 2 * count; ++rendered) {
            if (frames.frameRendered() && !(lost && lost(frames.FrameCounter))) {
                ASSERT_TRUE(frames.bitmapGrabbed(frameNumbered(frames.FrameCounter)));
            }
        }
    }

    QStringList files() const
    {
        return QDir(dir.path()).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    JumpFrames frames{capture::FrameStore(dir.path())};
    QImage shown;
};

} // namespace

TEST_F(JumpFramesTest, EverySecondRenderedFrameIsStoredInARingOf250)
{
    store(300);
    EXPECT_EQ(frames.FrameCounter, 300);
    const QStringList names = files();
    EXPECT_EQ(names.size(), 250);
    EXPECT_TRUE(names.contains("picture51.bmp"));
    EXPECT_TRUE(names.contains("picture300.bmp"));
    EXPECT_FALSE(names.contains("picture50.bmp"));
    EXPECT_EQ(frames.PendingFrameFile, QDir(dir.path()).filePath("picture300.bmp"));

    // With the camera off nothing is counted or grabbed.
    frames.storing = false;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(frames.frameRendered());
    EXPECT_EQ(frames.FrameCounter, 300);
}

TEST_F(JumpFramesTest, AFrozenFrameNotYetWrittenShowsTheNewestStoredOne)
{
    store(119);
    ASSERT_TRUE(frames.frameRendered() || frames.frameRendered()); // 120 requested, not arrived
    ASSERT_EQ(frames.FrameCounter, 120);
    frames.freeze();
    ASSERT_TRUE(frames.showFrozen(shown));
    EXPECT_EQ(frames.ShownFrame, 119);
    EXPECT_EQ(numberOf(shown), 119);
    // It arrives late and is written under the name pending at its arrival.
    ASSERT_TRUE(frames.bitmapGrabbed(frameNumbered(120)));
    EXPECT_TRUE(frames.store().exists(120));
}

TEST_F(JumpFramesTest, TheWalkBackStaysInTheRingAndLeavesAllAloneWhenNothingIsThere)
{
    // Files of older numbers must not be taken for the landing.
    ASSERT_TRUE(frames.store().write(5, frameNumbered(5)));
    store(260, [](int n) { return n > 5; });
    shown = frameNumbered(999);
    frames.freeze();
    EXPECT_FALSE(frames.showFrozen(shown));
    EXPECT_EQ(frames.ShownFrame, 260);
    EXPECT_EQ(numberOf(shown), 999);
}

TEST_F(JumpFramesTest, SteppingMovesWithinTheRingAndKeepsThePictureOnAGap)
{
    store(300, [](int n) { return n == 150; });
    frames.ShownFrame = 152;
    ASSERT_TRUE(frames.stepBack(shown));
    EXPECT_EQ(numberOf(shown), 151);
    EXPECT_FALSE(frames.stepBack(shown)); // 150 never arrived
    EXPECT_EQ(frames.ShownFrame, 150);
    EXPECT_EQ(numberOf(shown), 151);

    // At the oldest stored frame: one step onto the deleted number, then no further.
    frames.ShownFrame = 51;
    EXPECT_FALSE(frames.stepBack(shown));
    EXPECT_EQ(frames.ShownFrame, 50);
    EXPECT_FALSE(frames.stepBack(shown));
    EXPECT_EQ(frames.ShownFrame, 50);

    frames.ShownFrame = 299;
    ASSERT_TRUE(frames.stepForward(shown));
    EXPECT_EQ(numberOf(shown), 300);
    EXPECT_FALSE(frames.stepForward(shown));
    EXPECT_EQ(frames.ShownFrame, 300);
}

TEST_F(JumpFramesTest, TheCaptionNamesRequestedFramesThatNeverArrived)
{
    store(40, [](int n) { return n == 33 || n == 35; });
    struct Case {
        int shown;
        const char* caption;
    };
    for (const Case c : {Case{30, "Frame 30"}, Case{34, "Frame 34 (missing 33, 35)"},
                         Case{33, "Frame 33 (missing 33)"}, Case{1, "Frame 1"}}) {
        frames.ShownFrame = c.shown;
        EXPECT_EQ(frames.shownFrameCaption(), c.caption);
    }
    // The newest request may still arrive while the camera runs, but not once it is off.
    ASSERT_TRUE(frames.frameRendered() || frames.frameRendered());
    frames.ShownFrame = 40;
    EXPECT_EQ(frames.shownFrameCaption(), "Frame 40");
    frames.storing = false;
    EXPECT_EQ(frames.shownFrameCaption(), "Frame 40 (missing 41)");
}
