/*
 * Drives the main window's camera controls through the members MainWindowFixture provides: form,
 * programDir, messages and platform. Frames are fed straight into form->cap's rendered and grabbed
 * handlers, and each grabbed frame carries a number. The shown picture and the Frame label can
 * then be checked against that number. The tests cover the start state, every camera button and
 * number-pad key, and what closing leaves in the frame store and the stored capture settings. They
 * also cover the camera dialog with its list of device dialogs, and a second camera whose offset
 * and silence are reported.
 */
#include "capture/CapDialogs.h"
#include "capture/CapturedBitmap.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TFGraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "settings/AppSettings.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/jump/NumberedFrames.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <cstring>

namespace {

using testing_support::numberOf;

// The picture box's background while the camera is on; cameraLooksOn and cameraLooksOff compare
// against it.
const QColor kLime(0, 255, 0);

class CameraTest : public testing_support::MainWindowFixture {
protected:
    // Frames as the engine hands them over while the camera is on: two rendered for each one
    // grabbed, numbered on from 1.
    void render(int grabbed)
    {
        // rendered_ goes up once per grabbed frame, not per rendered call, so render(3) followed
        // by render(2) numbers the frames 1 to 5.
        for (int i = 0; i < grabbed; ++i) {
            form->cap->OnFrameRendered(*form->cap);
            form->cap->OnFrameRendered(*form->cap);
            capture::TCapturedBitmap bitmap(testing_support::frameNumbered(++rendered_),
                                            capture::pf32bit);
            form->cap->OnBitmapGrabbed(bitmap);
        }
    }

    void pressPad(Qt::Key key)
    {
        // The camera tab is made current before the key, and KeypadModifier marks the key as
        // coming from the number pad.
        form->generalTabs->setCurrentWidget(form->cameraTab);
        form->keyPressed(QKeyEvent(QEvent::KeyPress, key, Qt::KeypadModifier));
    }

    bool cameraLooksOn() const
    {
        // On means the still panel is hidden and the box is lime. Of the three buttons, Kamera An
        // is disabled while Kamera Aus and Stop are enabled.
        return form->stillPanel->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) == kLime &&
               !form->cameraOnButton->isEnabled() && form->cameraOffButton->isEnabled() &&
               form->bStop->isEnabled();
    }
    bool cameraLooksOff() const
    {
        // Off negates every check, so in a half-switched window both helpers fail.
        return !form->stillPanel->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) != kLime &&
               form->cameraOnButton->isEnabled() && !form->cameraOffButton->isEnabled() &&
               !form->bStop->isEnabled();
    }

    int rendered_ = 0;
};

} // namespace

TEST_F(CameraTest, StartsWithTheCameraOnInThePictureArea)
{
    EXPECT_TRUE(cameraLooksOn());
    EXPECT_EQ(form->cap->parentWidget(), form->PictureArea);
    // The preview fills 720 by 576 at the top left of PictureArea. Grabbed bitmaps use pfDevice,
    // and no capture, audio or audio preview is wanted.
    EXPECT_EQ(form->cap->geometry(), QRect(0, 0, 720, 576));
    EXPECT_EQ(form->cap->BitmapPixelFormat, capture::pfDevice);
    EXPECT_FALSE(form->cap->WantCapture || form->cap->WantAudio || form->cap->WantAudioPreview);
}

// Each camera button and its number-pad key, in one run of the camera: what the window shows
// after it.
TEST_F(CameraTest, EachCameraControlAndKeyReachesItsAction)
{
    QImage blue(100, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = programDir.filePath("shot.jpg");
    ASSERT_TRUE(blue.save(file));
    // Ten frames are grabbed before the steps, so Stop shows frame 10 and < then steps back to 9.
    render(10);

    // Both the picture's own number and the Frame label text must agree on n.
    const auto frameShown = [&](int n) {
        return numberOf(form->shownPicture()) == n &&
               form->Label_Frame->text() == QString("Frame %1").arg(n);
    };
    // Each check runs right after its action, so the steps rely on their order. pad 4 moves back
    // from where > left off, and Bild entfernen acts on the picture Bild laden put there.
    const struct {
        const char* what;
        std::function<void()> action;
        std::function<bool()> shown;
    } steps[] = {
        {"Stop", [&] { form->bStop->click(); },
         [&] { return !form->stillPanel->isHidden() && numberOf(form->shownPicture()) == 10; }},
        {"<", [&] { form->bLeft->click(); }, [&] { return frameShown(9); }},
        {">", [&] { form->bRight->click(); }, [&] { return frameShown(10); }},
        {"pad 4", [&] { pressPad(Qt::Key_4); }, [&] { return frameShown(9); }},
        {"pad 6", [&] { pressPad(Qt::Key_6); }, [&] { return frameShown(10); }},
        {"Kamera Aus", [&] { form->cameraOffButton->click(); }, [&] { return cameraLooksOff(); }},
        {"Kamera An", [&] { form->cameraOnButton->click(); }, [&] { return cameraLooksOn(); }},
        {"pad /", [&] { pressPad(Qt::Key_Slash); }, [&] { return cameraLooksOff(); }},
        {"pad *", [&] { pressPad(Qt::Key_Asterisk); }, [&] { return cameraLooksOn(); }},
        {"Bild laden",
         [&] {
             // The next file dialog is answered with shot.jpg, the 100 by 80 blue image. Loading
             // it turns the camera off and shows that picture.
             messages.answerFile(file);
             form->loadPictureButton->click();
         },
         [&] { return cameraLooksOff() && form->shownPicture().size() == QSize(100, 80); }},
        {"Bild entfernen", [&] { form->removePictureButton->click(); },
         [&] { return form->shownPicture().isNull() && form->stillPanel->isHidden(); }},
        {"pad 5", [&] { pressPad(Qt::Key_5); }, [&] { return !form->stillPanel->isHidden(); }},
    };
    for (const auto& step : steps) {
        step.action();
        EXPECT_TRUE(step.shown()) << step.what;
    }
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();
}

TEST_F(CameraTest, ClosingEmptiesTheStoreAndKeepsTheCaptureConfiguration)
{
    // picture3.bmp on disk is the third grabbed frame.
    render(3);
    EXPECT_TRUE(QFile::exists(programDir.filePath("temp/picture3.bmp")));
    // The close asks a yes/no question first, answered yes. Afterwards temp must be empty, and the
    // stored configuration keeps preview and bitmaps on, capture off and the device pixel format.
    messages.answerYes();
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(QDir(programDir.filePath("temp")).isEmpty());
    capture::TGraphConfig stored;
    stored.LoadFromText(settings::loadGraphConfig(programDir.path() + '/'));
    EXPECT_TRUE(stored.WantPreview && stored.WantBitmaps);
    EXPECT_FALSE(stored.WantCapture);
    EXPECT_EQ(stored.PixelFormat, capture::pfDevice);
}

TEST_F(CameraTest, TheCameraMenuAppliesTheChosenDeviceAndItsDialogsAreListed)
{
    bool shown = false;
    // The camera dialog is modal, so the choice is made from a zero-time timer. It fires inside
    // the dialog's event loop once the dialog is showing, and clicking Button1 ends it with that
    // choice.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<capture::TFGraphConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->cbVSources->setCurrentIndex(dialog->cbVSources->findText("Test Pattern"));
        dialog->Button1->click();
    });
    form->Camera1->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(form->cap->VideoDeviceName(), "Test Pattern");
    EXPECT_TRUE(form->cap->Previewing());

    QStringList expected;
    // Walks every dialog kind in order and keeps those the device offers, so lbDialogs must list
    // the same texts in the same order.
    for (int kind = 0; kind < capture::kCapDialogCount; ++kind) {
        if (capture::hasDialog(form->cap->AvailableDialogs, capture::TCapDialog(kind)))
            expected << capture::CapDialogText(capture::TCapDialog(kind));
    }
    QStringList listed;
    for (int i = 0; i < form->lbDialogs->count(); ++i)
        listed << form->lbDialogs->item(i)->text();
    EXPECT_EQ(listed, expected);
    ASSERT_FALSE(listed.isEmpty());

    // A double-click opens the selected entry's dialog.
    bool opened = false;
    // Whatever modal the double-click opens is closed from the timer, so the test does not block.
    // opened stays false if nothing opened.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    form->lbDialogs->setCurrentRow(0);
    emit form->lbDialogs->itemDoubleClicked(form->lbDialogs->item(0));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

// Camera B from the camera menu: the two pictures' offset on "Info", and a camera that falls
// silent said in the status bar.
TEST_F(CameraTest, CameraBFromTheMenuShowsItsOffsetOnInfo)
{
    // Second Camera fills each frame's 576 rows of the given stride with one byte value.
    platform.addDrawnCamera(QStringLiteral("Second Camera"),
                            [](std::int64_t, void* pixels, std::ptrdiff_t stride) {
                                std::memset(pixels, 0x80, std::size_t(stride) * 576);
                            });
    // The device lists are cleared so that the dialog lists the newly added camera.
    capture::ClearDeviceLists(platform);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<capture::TFGraphConfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->cbVSources->setCurrentIndex(dialog->cbVSources->findText("Test Pattern"));
        dialog->cbVSourcesB->setCurrentIndex(dialog->cbVSourcesB->findText("Second Camera"));
        dialog->Button1->click();
    });
    form->Camera1->trigger();
    EXPECT_EQ(form->cap->VideoDeviceBName(), "Second Camera");
    ASSERT_TRUE(form->cap->Previewing()) << messages.errors().join('\n').toStdString();
    // The offset label is filled later from the event loop, so the test pumps events for up to 15
    // seconds until it has text.
    QDeadlineTimer deadline(15000);
    while (form->Label_KameraB->text().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(form->Label_KameraB->text().startsWith("Kamera B: "))
        << form->Label_KameraB->text().toStdString();
    EXPECT_TRUE(form->Label_KameraB->text().endsWith(" ms"));

    // Calling the device-lost handler directly stands for a camera that stops sending. The status
    // bar then begins with Kamera: keine Bilder.
    form->cap->OnDeviceLost(*form->cap);
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("Kamera: keine Bilder"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}
