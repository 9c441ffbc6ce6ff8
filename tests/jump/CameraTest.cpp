#include "capture/CapturedBitmap.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TVideoCapture.h"
#include "jump/DemoRenderer.h"
#include "pictures/JumpPicture.h"
#include "settings/AppSettings.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using testing_support::readBytes;

const QColor kLime(0, 255, 0);

// A frame whose pixels carry its number, so a test sees which frame is shown.
capture::TCapturedBitmap frameNumbered(int number)
{
    capture::TCapturedBitmap bitmap(8, 6, capture::pf32bit);
    bitmap.fill(qRgb(number % 256, number / 256, 7));
    return bitmap;
}

int numberOf(const QImage& image)
{
    const QRgb p = image.pixel(0, 0);
    return qRed(p) + 256 * qGreen(p);
}

class CameraTest : public testing_support::MainWindowFixture {
protected:
    // Frames as the engine hands them over: every rendered frame, and a bitmap for each
    // request unless it is lost.
    void render(int requested, const std::function<bool(int)>& lost = {})
    {
        for (int i = 0; i < 2 * requested; ++i) {
            const int before = form->frames.FrameCounter;
            form->capFrameRendered();
            const int n = form->frames.FrameCounter;
            if (n != before && !(lost && lost(n))) {
                capture::TCapturedBitmap bitmap = frameNumbered(n);
                form->capBitmapGrabbed(bitmap);
            }
        }
    }

    void pressPad(Qt::Key key)
    {
        form->PageControl2->setCurrentWidget(form->TabSheet5);
        form->FormKeyDown(QKeyEvent(QEvent::KeyPress, key, Qt::KeypadModifier));
    }

    bool cameraLooksOn() const
    {
        return form->frames.CameraOn == 1 && form->Panel_Image->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) == kLime &&
               !form->Button6->isEnabled() && form->Button8->isEnabled() &&
               form->bStop->isEnabled();
    }
    bool cameraLooksOff() const
    {
        return form->frames.CameraOn == 0 && !form->Panel_Image->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) != kLime &&
               form->Button6->isEnabled() && !form->Button8->isEnabled() &&
               !form->bStop->isEnabled();
    }
};

} // namespace

TEST_F(CameraTest, StartsWithTheCameraOnAndAnEmptyFrameStore)
{
    const QString old = programDir.filePath("temp/picture3.bmp");
    testing_support::writeBytes(old, "left by a crashed run");
    restart(QString());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(cameraLooksOn());
    EXPECT_EQ(form->cap->parentWidget(), form->PictureArea);
    EXPECT_EQ(form->cap->geometry(), QRect(0, 0, 720, 576));
    EXPECT_EQ(form->cap->BitmapPixelFormat, capture::pfDevice);
    EXPECT_FALSE(form->cap->WantCapture || form->cap->WantAudio || form->cap->WantAudioPreview);
    EXPECT_TRUE(form->Timer->isActive()); // applies the capture configuration
}

TEST_F(CameraTest, StopShowsTheNewestStoredFrameAndTurnsTheCameraOffLater)
{
    render(120, [](int n) { return n == 120; }); // the newest is still on its way
    form->bStop->click();
    EXPECT_FALSE(form->Panel_Image->isHidden());
    EXPECT_EQ(form->TimerShow->interval(), 500);
    EXPECT_EQ(form->TimerStop->interval(), 4000);
    ASSERT_TRUE(form->TimerShow->isActive() && form->TimerStop->isActive());
    render(5); // still storing until TimerStop
    form->TimerShowTimer();
    EXPECT_EQ(form->frames.ShownFrame, 119);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_EQ(form->Label_Frame->text(), "Frame 119 (missing 120)");

    form->bRight->click(); // the gap: number moves, picture stays
    EXPECT_EQ(form->frames.ShownFrame, 120);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);
    pressPad(Qt::Key_6);
    EXPECT_EQ(numberOf(form->shownPicture()), 121);
    pressPad(Qt::Key_4);
    pressPad(Qt::Key_4);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);

    form->TimerStopTimer();
    EXPECT_TRUE(cameraLooksOff());
    const int counter = form->frames.FrameCounter;
    render(3);
    EXPECT_EQ(form->frames.FrameCounter, counter);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);

    // On again: numbering goes on, the still picture is gone.
    pressPad(Qt::Key_Asterisk);
    EXPECT_TRUE(cameraLooksOn());
    EXPECT_TRUE(form->shownPicture().isNull());
    render(2);
    EXPECT_EQ(form->frames.FrameCounter, counter + 2);
}

TEST_F(CameraTest, CameraOnOrOffEndsAPendingFreeze)
{
    render(10);
    form->bStop->click();
    form->TimerShowTimer();
    pressPad(Qt::Key_Asterisk); // within the four seconds
    EXPECT_FALSE(form->TimerStop->isActive());
    EXPECT_TRUE(cameraLooksOn());

    // Off right after Stop: the still picture is shown at once, nothing stays pending.
    render(2);
    form->bStop->click();
    form->Button8->click();
    EXPECT_FALSE(form->TimerShow->isActive() || form->TimerStop->isActive());
    EXPECT_TRUE(cameraLooksOff());
    EXPECT_EQ(numberOf(form->shownPicture()), 12);

    // The Stop key works with the camera off: the newest stored frame, then off once more.
    pressPad(Qt::Key_5);
    form->TimerShowTimer();
    EXPECT_EQ(numberOf(form->shownPicture()), 12);
    form->TimerStopTimer();
    EXPECT_TRUE(cameraLooksOff());
}

TEST_F(CameraTest, PictureFilesAreShownAndRemoved)
{
    QImage blue(100, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = programDir.filePath("shot.jpg");
    ASSERT_TRUE(blue.save(file));

    messages.answerFile(std::nullopt);
    form->Button11->click();
    EXPECT_TRUE(cameraLooksOn());
    messages.answerFile(programDir.filePath("none.png"));
    form->Button11->click();
    EXPECT_TRUE(cameraLooksOn());

    messages.answerFile(file);
    form->Button11->click();
    EXPECT_TRUE(cameraLooksOff());
    EXPECT_EQ(form->shownPicture().size(), QSize(100, 80));
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_TRUE(messages.errors().isEmpty());

    form->Button12->click();
    EXPECT_TRUE(form->shownPicture().isNull());
    EXPECT_TRUE(form->Image1->pixmap().isNull());
    EXPECT_TRUE(form->Panel_Image->isHidden());
}

TEST_F(CameraTest, ClosingEmptiesTheStoreAndKeepsTheCaptureConfiguration)
{
    render(3);
    EXPECT_TRUE(QFile::exists(programDir.filePath("temp/picture3.bmp")));
    messages.answerYes();
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(QDir(programDir.filePath("temp")).isEmpty());
    capture::TGraphConfig stored;
    stored.LoadFromText(settings::loadGraphConfig(form->ProgramDir));
    EXPECT_TRUE(stored.WantPreview && stored.WantBitmaps);
    EXPECT_FALSE(stored.WantCapture);
    EXPECT_EQ(stored.PixelFormat, capture::pfDevice);
}

TEST_F(CameraTest, AFreshProgramFolderStartsOnTheDemoSiteWithoutARealCamera)
{
    capture::addDrawnCamera(QString::fromLatin1(jump::kDemoSiteCameraName),
                            [renderer = std::make_shared<const jump::DemoRenderer>()](
                                std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine) {
                                renderer->render(frame, pixels, bytesPerLine);
                            });
    if (capture::VideoCaptureDevices(true).first() != "Test Pattern")
        GTEST_SKIP() << "a real camera is attached";
    restart(QString());
    form->TimerTimer();
    EXPECT_EQ(form->GraphConfig->VCapSource, "Demo Site");
    EXPECT_EQ(form->cap->VideoDeviceName(), "Demo Site");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();
}
