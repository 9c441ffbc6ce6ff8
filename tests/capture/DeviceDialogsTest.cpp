// The device settings dialogs on the built-in test pattern.
#include "capture/CapDialogs.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TVideoCapture.h"

#include "tests/capture/TestPatternConfig.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace capture;

// Fixture that applies the test pattern configuration to a TVideoCapture on the platform from
// gstPlatform and collects the grabbed bitmaps.
class DeviceDialogs : public ::testing::Test {
protected:
    DeviceDialogs()
    {
        // Each grabbed bitmap is copied into bitmaps, which nextBrightness empties and then polls.
        cap.OnBitmapGrabbed = [this](TCapturedBitmap& bitmap) { bitmaps.push_back(bitmap); };
        const TGraphConfig config = testPatternConfig(dir);
        cap.ApplyConfig(&config);
    }

    // Shows dialog `kind`; `during` acts on the shown frame and closes it.
    bool show(TCapDialog kind, const std::function<void(QDialog&)>& during)
    {
        // The zero-delay timer fires inside the modal loop of ShowDialog, so activeModalWidget is
        // the dialog that was just opened.
        QTimer::singleShot(0, [&] {
            auto* frame = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda only returns from the lambda, not from the test.
            ASSERT_NE(frame, nullptr);
            during(*frame);
        });
        return cap.ShowDialog(kind);
    }

    // The mean brightness of the next grabbed bitmap.
    double nextBrightness()
    {
        bitmaps.clear();
        // Asks for a grab and processes events for up to 20 s until the callback delivers a
        // bitmap; -1 means none arrived.
        QDeadlineTimer deadline(20000);
        while (bitmaps.empty() && !deadline.hasExpired()) {
            cap.GrabBitmap();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        if (bitmaps.empty())
            return -1;
        const QImage gray = bitmaps.front().convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        for (int y = 0; y < gray.height(); ++y) {
            const uchar* row = gray.constScanLine(y);
            for (int x = 0; x < gray.width(); ++x)
                sum += row[x];
        }
        // Mean of the 8-bit gray values, in the range 0 to 255.
        return sum / (double(gray.width()) * gray.height());
    }

    testing_support::TemporaryProgramDir dir;
    testing_support::ScriptedMessages boxes;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    // Declared after dir, boxes and platform, which it is built from, since members are
    // initialised in declaration order.
    TVideoCapture cap{platform, boxes, dir.folder()};
    std::vector<QImage> bitmaps;
};

TEST_F(DeviceDialogs, TheTestPatternOffersPictureControlsAndItsFormatPageOnly)
{
    ASSERT_TRUE(cap.GraphBuilt());
    QStringList offered;
    // Collects the names of every dialog kind flagged in AvailableDialogs.
    for (int kind = 0; kind < kCapDialogCount; ++kind) {
        if (hasDialog(cap.AvailableDialogs, TCapDialog(kind)))
            offered << CapDialogText(TCapDialog(kind));
    }
    EXPECT_EQ(offered, QStringList({"Video Capture Filter", "Video Capture Pin"}));
    EXPECT_FALSE(cap.ShowDialog(cdVideoCrossbar));
    EXPECT_FALSE(cap.ShowDialog(cdAudioCrossbar));
    EXPECT_FALSE(cap.ShowDialog(cdVideoCompressor));
    // Releasing the graph clears every dialog flag.
    cap.ReleaseGraph();
    EXPECT_EQ(cap.AvailableDialogs, 0);
}

TEST_F(DeviceDialogs, ABrightnessChangeShowsInTheNextGrabbedFrame)
{
    ASSERT_TRUE(cap.Previewing());
    const double before = nextBrightness();
    ASSERT_GE(before, 0);
    EXPECT_TRUE(show(cdVideoCaptureFilter, [](QDialog& frame) {
        auto* brightness = frame.findChild<QSlider*>("BRIGHTNESS");
        ASSERT_NE(brightness, nullptr);
        brightness->setValue(brightness->maximum());
        frame.accept();
    }));
    EXPECT_TRUE(cap.Previewing()); // the preview kept running
    double after = -1;
    // Up to five grabs until the brightness rises by more than 50, which allows for frames that do
    // not yet show the change.
    for (int i = 0; i < 5 && after <= before + 50; ++i)
        after = nextBrightness();
    EXPECT_GT(after, before + 50);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DeviceDialogs, TheFormatPageRebuildsWithTheChosenMode)
{
    // Index of the first mode that is 352 pixels wide, or -1 if there is none.
    const int small = [this] {
        for (int i = 0; i < cap.VideoModeCount(); ++i) {
            if (cap.GetVideoMode(i).Width == 352)
                return i;
        }
        return -1;
    }();
    ASSERT_GE(small, 0);
    EXPECT_TRUE(show(cdVideoCapturePin, [small](QDialog& frame) {
        auto* format = frame.findChild<QComboBox*>(kFormatControl);
        ASSERT_NE(format, nullptr);
        format->setCurrentIndex(small);
        // setCurrentIndex does not emit activated, which Qt sends only on a user choice, so the
        // test emits it by hand.
        emit format->activated(small);
        frame.accept();
    }));
    EXPECT_TRUE(cap.Previewing());
    EXPECT_EQ(cap.GetCurrentVideoMode().Width, 352);
    EXPECT_TRUE(hasDialog(cap.AvailableDialogs, cdVideoCapturePin)); // detected again
}
