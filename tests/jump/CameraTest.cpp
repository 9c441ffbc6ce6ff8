#include "capture/CapDialogs.h"
#include "capture/CapturedBitmap.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TFGraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "jump/DemoRenderer.h"
#include "jump/JumpRecording.h"
#include "pictures/JumpPicture.h"
#include "settings/AppSettings.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/jump/NumberedFrames.h"
#include "tests/support/JumperValues.h"
#include "tests/support/SoundFiles.h"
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
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>

#include <sys/mount.h>

namespace {

using testing_support::numberOf;
using testing_support::readBytes;

const QColor kLime(0, 255, 0);

class CameraTest : public testing_support::MainWindowFixture {
protected:
    // Frames as the engine hands them over: every rendered frame, and a bitmap for each
    // request unless it is lost.
    void render(int requested, const std::function<bool(int)>& lost = {})
    {
        for (int i = 0; i < 2 * requested; ++i) {
            const int before = state().frames.FrameCounter;
            form->cap->OnFrameRendered(*form->cap);
            const int n = state().frames.FrameCounter;
            if (n != before && !(lost && lost(n))) {
                capture::TCapturedBitmap bitmap(testing_support::frameNumbered(n),
                                                capture::pf32bit);
                form->cap->OnBitmapGrabbed(bitmap);
            }
        }
    }

    void pressPad(Qt::Key key)
    {
        form->generalTabs->setCurrentWidget(form->cameraTab);
        form->keyPressed(QKeyEvent(QEvent::KeyPress, key, Qt::KeypadModifier));
    }

    bool cameraLooksOn() const
    {
        return state().frames.storing && form->stillPanel->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) == kLime &&
               !form->cameraOnButton->isEnabled() && form->cameraOffButton->isEnabled() &&
               form->bStop->isEnabled();
    }
    bool cameraLooksOff() const
    {
        return !state().frames.storing && !form->stillPanel->isHidden() &&
               form->Box_Bild->palette().color(QPalette::Window) != kLime &&
               form->cameraOnButton->isEnabled() && !form->cameraOffButton->isEnabled() &&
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
    EXPECT_TRUE(state().captureStartTimer.isActive()); // applies the capture configuration
}

TEST_F(CameraTest, StopShowsTheNewestStoredFrameAndTurnsTheCameraOffLater)
{
    render(120, [](int n) { return n == 120; }); // the newest is still on its way
    form->bStop->click();
    EXPECT_FALSE(form->stillPanel->isHidden());
    // Until the still frame is due, the last live one stands in for the video.
    EXPECT_EQ(numberOf(form->shownPicture()), 119);
    EXPECT_FALSE(form->stillImage->pixmap().isNull());
    EXPECT_EQ(state().frozenFrameTimer.interval(), 500);
    EXPECT_EQ(state().cameraOffTimer.interval(), 4000);
    ASSERT_TRUE(state().frozenFrameTimer.isActive() && state().cameraOffTimer.isActive());
    render(5); // still storing until the camera goes off
    form->session.showFrozenFrame();
    EXPECT_EQ(numberOf(form->shownPicture()), 119);
    EXPECT_FALSE(form->stillImage->pixmap().isNull());
    EXPECT_EQ(form->Label_Frame->text(), "Frame 119 (missing 120)");

    form->bRight->click();
    EXPECT_EQ(state().frames.ShownFrame, 120);
    pressPad(Qt::Key_6);
    EXPECT_EQ(numberOf(form->shownPicture()), 121);
    pressPad(Qt::Key_4);
    pressPad(Qt::Key_4);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);

    form->session.stopFreeze();
    EXPECT_TRUE(cameraLooksOff());
    const int counter = state().frames.FrameCounter;
    render(3);
    EXPECT_EQ(state().frames.FrameCounter, counter);
    EXPECT_EQ(numberOf(form->shownPicture()), 119);

    // On again: numbering goes on, the still picture is gone.
    pressPad(Qt::Key_Asterisk);
    EXPECT_TRUE(cameraLooksOn());
    EXPECT_TRUE(form->shownPicture().isNull());
    EXPECT_EQ(form->Label_Frame->text(), "") << "no frame number over live video";
    render(2);
    EXPECT_EQ(state().frames.FrameCounter, counter + 2);
}

TEST_F(CameraTest, CameraOnOrOffEndsAPendingFreeze)
{
    render(10);
    form->bStop->click();
    form->session.showFrozenFrame();
    pressPad(Qt::Key_Asterisk); // within the four seconds
    EXPECT_FALSE(state().cameraOffTimer.isActive());
    EXPECT_TRUE(cameraLooksOn());

    // Off right after Stop: the still picture is shown at once, nothing stays pending.
    render(2);
    form->bStop->click();
    form->cameraOffButton->click();
    EXPECT_FALSE(state().frozenFrameTimer.isActive() || state().cameraOffTimer.isActive());
    EXPECT_TRUE(cameraLooksOff());
    EXPECT_EQ(numberOf(form->shownPicture()), 12);

    // The Stop key works with the camera off: the newest stored frame, then off once more.
    pressPad(Qt::Key_5);
    form->session.showFrozenFrame();
    EXPECT_EQ(numberOf(form->shownPicture()), 12);
    form->session.stopFreeze();
    EXPECT_TRUE(cameraLooksOff());
}

TEST_F(CameraTest, PictureFilesAreShownAndRemoved)
{
    QImage blue(100, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = programDir.filePath("shot.jpg");
    ASSERT_TRUE(blue.save(file));

    messages.answerFile(std::nullopt);
    form->loadPictureButton->click();
    EXPECT_TRUE(cameraLooksOn());
    messages.answerFile(programDir.filePath("none.png"));
    form->loadPictureButton->click();
    EXPECT_TRUE(cameraLooksOn());

    messages.answerFile(file);
    form->loadPictureButton->click();
    EXPECT_TRUE(cameraLooksOff());
    EXPECT_EQ(form->shownPicture().size(), QSize(100, 80));
    EXPECT_FALSE(form->stillImage->pixmap().isNull());
    EXPECT_TRUE(messages.errors().isEmpty());

    form->removePictureButton->click();
    EXPECT_TRUE(form->shownPicture().isNull());
    EXPECT_TRUE(form->stillImage->pixmap().isNull());
    EXPECT_TRUE(form->stillPanel->isHidden());
}

TEST_F(CameraTest, ClosingEmptiesTheStoreAndKeepsTheCaptureConfiguration)
{
    render(3);
    EXPECT_TRUE(QFile::exists(programDir.filePath("temp/picture3.bmp")));
    messages.answerYes();
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(QDir(programDir.filePath("temp")).isEmpty());
    capture::TGraphConfig stored;
    stored.LoadFromText(settings::loadGraphConfig(state().programDir));
    EXPECT_TRUE(stored.WantPreview && stored.WantBitmaps);
    EXPECT_FALSE(stored.WantCapture);
    EXPECT_EQ(stored.PixelFormat, capture::pfDevice);
}

TEST_F(CameraTest, AFreshProgramFolderStartsOnTheDemoSiteWithoutARealCamera)
{
    platform.addDrawnCamera(QString::fromLatin1(jump::kDemoSiteCameraName),
                            [renderer = std::make_shared<const jump::DemoRenderer>()](
                                std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine) {
                                renderer->render(frame, pixels, bytesPerLine);
                            });
    if (capture::VideoCaptureDevices(platform, true).first() != "Test Pattern")
        GTEST_SKIP() << "a real camera is attached";
    restart(QString());
    form->session.startCapture();
    EXPECT_EQ(state().captureConfig.VCapSource, "Demo Site");
    EXPECT_EQ(form->cap->VideoDeviceName(), "Demo Site");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();
}

namespace {

// A project "Cup" on the default site, with the spoken words as short silent recordings on a
// clocked fake output, so that "Berechnen" runs to its end.
class CameraJumpTest : public CameraTest {
protected:
    void SetUp() override { testing_support::writeRecordings(programDir.path(), "Deutsch", 20); }
    void TearDown() override { form.reset(); }
    void startProject(const QString& settingsIni = QString())
    {
        restart(settingsIni);
        createProject("Cup");
        ASSERT_TRUE(state().table.isOpen());
        form->takeOverButton->click();
    }
    void berechnen() { emit form->calculateButton->clicked(false); }
    // A jumper of the list, chosen in the selector: the picture key is his.
    void pickJumper(const QString& number, const QString& name)
    {
        jump::appendJumpers(state().table, {testing_support::jumper(number, name, QString())});
        form->session.chooseJumper(number);
        form->selectJumper(number);
        form->jumperListClosed();
    }

    testing_support::ScopedLocale locale{"de_DE"};
};

} // namespace

TEST_F(CameraJumpTest, TheTestPatternIsStoredFrozenSteppedAndKeptWithTheJump)
{
    capture::TGraphConfig config;
    config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
    config.PixelFormat = capture::pfDevice;
    startProject("[Graph]\nConfig=" + config.SaveToText() + "\n");
    form->session.startCapture();
    ASSERT_TRUE(form->cap->Previewing()) << messages.errors().join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().frames.store().exists(4); }, 30000));

    form->bStop->click();
    form->session.showFrozenFrame();
    const int frozen = state().frames.ShownFrame;
    ASSERT_GE(frozen, 4);
    form->bLeft->click();
    ASSERT_EQ(state().frames.ShownFrame, frozen - 1);
    QImage frame;
    ASSERT_TRUE(state().frames.store().read(frozen - 1, frame));
    EXPECT_EQ(frame.size(), QSize(720, 576));
    EXPECT_EQ(form->shownPicture(), frame);
    form->session.stopFreeze();
    EXPECT_FALSE(form->cap->Previewing());

    pickJumper("7", "AC/DC");
    ASSERT_EQ(state().pictureKey, "7-AC/DC-1");
    berechnen();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(state().table.textAt(0, "Weite1"), "55,3");

    // The window drew the overlay with the landing point in the locale into the still frame.
    const QString x = QString::number(state().calculation.XF, 'f', 2).replace('.', ',');
    const QString y = QString::number(state().calculation.YF, 'f', 2).replace('.', ',');
    QImage expected;
    pictures::drawOverlay(frame, " 7-AC/DC-1  Distance: 55.3 m   X: " + x + "  Y: " + y, expected);
    EXPECT_EQ(form->shownPicture(), expected.convertToFormat(form->shownPicture().format()));

    const QString jpeg = state().programDir + "Save/Cup/7-AC_DC-1.jpg";
    QImage written(jpeg, "JPEG");
    ASSERT_EQ(written.size(), QSize(720, 576));
    // The overlay box as the window drew it, within the JPEG's loss.
    double difference = 0;
    for (int py = 0; py < 14; ++py)
        for (int px = 0; px < 300; ++px)
            difference += std::abs(qGray(written.pixel(px, py)) - qGray(expected.pixel(px, py)));
    EXPECT_LT(difference / (14 * 300), 12);
    EXPECT_EQ(QDir(state().programDir + "Save/Cup").entryList({"*.bmp"}, QDir::Files).size(), 0);
}

TEST_F(CameraJumpTest, BerechnenAndUngueltigShowTheJumpPictureOnTheLoadedStillFrame)
{
    startProject();
    QImage still(720, 576, QImage::Format_RGB32);
    still.fill(qRgb(40, 60, 80));
    const QString file = programDir.filePath("still.png");
    ASSERT_TRUE(still.save(file));
    messages.answerFile(file);
    form->loadPictureButton->click();
    const auto overlayNow = [&] {
        QImage picture;
        pictures::drawOverlay(
            still,
            pictures::overlayText({state().pictureKey, state().calculation.WeiteM,
                                   state().calculation.XF, state().calculation.YF}),
            picture);
        return picture;
    };

    pickJumper("1", "Huber");
    berechnen();
    EXPECT_EQ(form->shownPicture(), overlayNow());

    messages.answerYes();
    emit form->invalidButton->clicked(false); // Ungültig (0m) over the stored jump
    EXPECT_EQ(form->shownPicture(), overlayNow());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(CameraJumpTest, KameraAusFromLiveVideoKeepsItsLastFrameForTheJumpPicture)
{
    startProject();
    render(200);
    form->cameraOffButton->click();
    EXPECT_TRUE(cameraLooksOff());
    EXPECT_EQ(numberOf(form->shownPicture()), 200);
    EXPECT_EQ(form->Label_Frame->text(), "Frame 200");

    pickJumper("3", "Lee");
    berechnen();
    const QImage written(state().programDir + "Save/Cup/3-Lee-1.jpg", "JPEG");
    ASSERT_EQ(written.size(), QSize(64, 48));
    EXPECT_GT(qRed(written.pixel(32, 44)), 150) << "the landing area, not black";
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(CameraJumpTest, AJumpPictureIsWrittenOnlyForAStoredJumpAndItsFailureKeepsTheJump)
{
    startProject();
    const QString folder = state().programDir + "Save/Cup";
    pickJumper("3", "Lee");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    berechnen();
    EXPECT_EQ(state().table.textAt(0, "Weite1"), "55,3");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith("Datei " + folder +
                                                "/3-Lee-1.jpg kann nicht "
                                                "erstellt werden"))
        << messages.errors()[0].toStdString();

    // Declined overwrite: nothing stored, no picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    messages.clear();
    messages.answerNo();
    berechnen();
    EXPECT_FALSE(QFile::exists(folder + "/3-Lee-1.jpg"));
    messages.answerYes();
    berechnen();
    EXPECT_TRUE(QFile::exists(folder + "/3-Lee-1.jpg"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

namespace {

// A small file system of its own over `folder`, unmounted at the end; not every machine
// lets a test mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool makeReadOnly() const
    {
        return ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace

TEST_F(CameraJumpTest, APictureWriteErrorGivesItsReasonInTheProgramsLanguage)
{
    ASSERT_TRUE(QFile::copy(testing_support::binaryDir() + "/Talvoro/Language/English.lf",
                            programDir.filePath("Language/English.lf")));
    startProject("[Sprache]\nSprache=English\n");
    const QString folder = state().programDir + "Save/Cup";
    const SmallFileSystem disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    const QString failure = "Datei " + folder + "/%1-1.jpg kann nicht erstellt werden (%2)";

    ASSERT_TRUE(disk.makeReadOnly());
    pickJumper("4", "Kim");
    berechnen();
    EXPECT_EQ(messages.errors(), QStringList{failure.arg("4-Kim", "the disk is read-only")});
    EXPECT_EQ(state().table.textAt(0, "Weite1"), "55,3");
}

TEST_F(CameraTest, TheCameraMenuAppliesTheChosenDeviceAndItsDialogsAreListed)
{
    bool shown = false;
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
    EXPECT_EQ(state().captureConfig.VCapSource, "Test Pattern");

    QStringList expected;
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
    platform.addDrawnCamera(QStringLiteral("Second Camera"),
                            [](std::int64_t, void* pixels, std::ptrdiff_t stride) {
                                std::memset(pixels, 0x80, std::size_t(stride) * 576);
                            });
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
    EXPECT_EQ(state().captureConfig.VCapSourceB, "Second Camera");
    ASSERT_TRUE(form->cap->Previewing()) << messages.errors().join('\n').toStdString();
    QDeadlineTimer deadline(15000);
    while (form->Label_KameraB->text().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(form->Label_KameraB->text().startsWith("Kamera B: "))
        << form->Label_KameraB->text().toStdString();
    EXPECT_TRUE(form->Label_KameraB->text().endsWith(" ms"));

    form->cap->OnDeviceLost(*form->cap);
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("Kamera: keine Bilder"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}
