// Settings pages: what a refused change does, and compressor settings that are kept in the
// configuration.
#include "capture/CapDialogs.h"
#include "capture/CapError.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TPropertyFrame.h"
#include "capture/ui/TVideoCapture.h"

#include "tests/support/GstPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

using namespace capture;

namespace {

// A device that refuses every change, as a driver does with a value it cannot take or a
// camera that has gone.
class RefusingPages final : public PropertyPages {
public:
    // The single Gain control lets the test find its slider by that name.
    HResult controls(std::vector<DeviceControl>& list) override
    {
        DeviceControl gain;
        gain.name = "Gain";
        gain.maximum = 10;
        gain.value = gain.defaultValue = 5;
        list = {gain};
        return hr::ok;
    }
    // Every setControl fails with the same code, so any slider move is refused.
    HResult setControl(const QString&, int) override { return 0x80070015; }
};

} // namespace

TEST(PropertyFrame, ARefusedChangeShowsTheEnginesMessageAndClosesTheFrame)
{
    testing_support::ScriptedMessages boxes;
    RefusingPages pages;
    QWidget owner;
    owner.move(200, 100);
    TPropertyFrame frame(pages, boxes, &owner);
    // The frame opens 30,30 inside its owner, in global coordinates, and has no title.
    EXPECT_EQ(frame.pos(), owner.mapToGlobal(QPoint(30, 30)));
    EXPECT_TRUE(frame.windowTitle().isEmpty());
    // The zero-delay timer fires inside exec's event loop, so the slider moves while the frame is
    // open.
    QTimer::singleShot(0, &frame, [&] { frame.findChild<QSlider*>("Gain")->setValue(7); });
    // The refused change closes the frame as Rejected and shows exactly one error box under the
    // shared capture-error caption.
    EXPECT_EQ(frame.exec(), QDialog::Rejected);
    EXPECT_EQ(boxes.errors(), QStringList({"Error 80070015: Can't change Gain!"}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().caption, kCapErrorCaption);
}

TEST(CompressorSettings,
     AChangedSettingRoundTripsThroughTheConfigurationTextAndNothingOpensWhileRecording)
{
    // Runs on the GStreamer platform, so the compressor list depends on the encoders installed.
    GstMediaPlatform platform = testing_support::gstPlatform();
    const QStringList compressors = VideoCompressors(platform, true);
    const auto jpeg = std::find_if(compressors.begin(), compressors.end(),
                                   [](const QString& n) { return n.contains("JPEG"); });
    // Skipped where no installed compressor has JPEG in its name.
    if (jpeg == compressors.end())
        GTEST_SKIP() << "no JPEG encoder installed";
    testing_support::TemporaryProgramDir dir;
    testing_support::ScriptedMessages boxes;
    TGraphConfig config;
    config.VCapSource = QString::fromLatin1(kTestPatternName);
    config.VComp = *jpeg;
    config.WantCapture = true;
    config.WantPreview = true;
    config.WantAudioPreview = false;
    config.CaptureFileName = dir.filePath("capture.avi");
    config.TempCaptureFileName = dir.filePath("captemp.avi");

    TVideoCapture cap(platform, boxes, dir.folder());
    cap.ApplyConfig(&config);
    ASSERT_TRUE(hasDialog(cap.AvailableDialogs, cdVideoCompressor));
    int quality = -1;
    for (const DeviceControl& c : cap.DialogControls(cdVideoCompressor)) {
        if (c.name == "quality")
            quality = c.value;
    }
    // 85 is the quality this compressor reports before any change.
    ASSERT_EQ(quality, 85);
    // Runs once the pages' modal dialog is open: it sets quality to 40 and accepts.
    QTimer::singleShot(0, [] {
        auto* frame = QApplication::activeModalWidget();
        ASSERT_NE(frame, nullptr);
        frame->findChild<QSlider*>("quality")->setValue(40);
        static_cast<QDialog*>(frame)->accept();
    });
    EXPECT_TRUE(cap.ShowDialog(cdVideoCompressor));
    // Preview runs again once the dialog has closed.
    EXPECT_TRUE(cap.Previewing()); // back after the pages
    // While recording no dialog opens.
    ASSERT_TRUE(cap.StartCapture(false));
    // Both dialog kinds are refused while recording, and the capture carries on.
    EXPECT_FALSE(cap.ShowDialog(cdVideoCompressor));
    EXPECT_FALSE(cap.ShowDialog(cdVideoCaptureFilter));
    EXPECT_TRUE(cap.Capturing());
    cap.StopCapture();
    TGraphConfig saved;
    cap.ReadConfig(&saved);
    // The changed control is kept in VCompState as one "name=value" line.
    EXPECT_EQ(saved.VCompState, "quality=40\n");

    TGraphConfig loaded;
    // A round trip through the saved text into a second engine shows the setting is applied again
    // from the configuration alone.
    loaded.LoadFromText(saved.SaveToText());
    TVideoCapture other(platform, boxes, dir.folder());
    other.ApplyConfig(&loaded);
    for (const DeviceControl& c : other.DialogControls(cdVideoCompressor)) {
        if (c.name == "quality") {
            EXPECT_EQ(c.value, 40);
        }
    }
    // No message box appeared at any point in the run.
    EXPECT_TRUE(boxes.shown().empty());
}
