#include "replay/ui/TFormMain.h"

#include "capture/CapDialogs.h"
#include "capture/ui/TVideoCapture.h"
#include "common/IniFile.h"
#include "replay/ui/ReplayPicture.h"

#include "tests/replay/ReplayWindowFixture.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using replay::ReplayTool;
using replay::TFormMain;

// Ondivo Slalom's window with start and end sounds of its own.
class SlalomWindow : public ReplayWindowFixture {
protected:
    SlalomWindow()
    {
        testing_support::writeWav(programDir.filePath("start.wav"), 200);
        testing_support::writeWav(programDir.filePath("end.wav"), 200);
    }
};

TEST_F(SlalomWindow, ControlsCaptionsAndHints)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Ondivo - Slalom");
    EXPECT_EQ(form->size(), QSize(1037, 734));
    EXPECT_EQ(form->cap().geometry(), QRect(9, 9, 352, 288));
    EXPECT_EQ(control<replay::ReplayPicture>("Image1")->geometry(), QRect(368, 8, 649, 531));
    EXPECT_EQ(control<QWidget>("Image2")->geometry(), QRect(368, 159, 649, 18));
    EXPECT_EQ(control<QWidget>("Image4")->geometry(), QRect(840, 159, 70, 18));
    EXPECT_EQ(control<QLabel>("LPlay")->text(), "Play: 0");
    EXPECT_EQ(form->statusText(0), "Record: 0");
    EXPECT_EQ(form->statusText(1), "Show: 0");
    EXPECT_EQ(control<QGroupBox>("GroupBox1")->title(), " 1. start Camera record ");
    EXPECT_EQ(control<QGroupBox>("GroupBox2")->title(), " 2. set first frame ");
    EXPECT_EQ(control<QGroupBox>("GroupBox3")->title(), " 3. play Video ");

    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        bool enabled;
    };
    for (const Button& b :
         {Button{"bNew", "New", "", true}, Button{"bStart", "Start", "", true},
          Button{"bLeft", "<", "previous Frame", false}, Button{"bRight", ">", "next Frame", false},
          Button{"bMinus20", "<<", "20 sec back", false},
          Button{"bPlus20", ">>", "20 sec foreward", false}, Button{"bSet", "set", "", false},
          Button{"bPlay", "|>", "Play", false}, Button{"bPause", "|| ||", "Pause", false},
          Button{"bpLeft", "<", "previous Frame", false},
          Button{"bpRight", ">", "next Frame", false}, Button{"bfirst", "<<", "first Frame", false},
          Button{"blast", ">>", "last Frame", false}, Button{"bnextB", "next Buoy", "", false}}) {
        auto* button = control<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption) << b.name;
        EXPECT_EQ(button->toolTip(), b.hint) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    auto* speed = control<QDoubleSpinBox>("Edit_Speed");
    EXPECT_EQ(speed->value(), 58);
    EXPECT_EQ(speed->minimum(), 37);
    EXPECT_EQ(speed->singleStep(), 3);
    EXPECT_EQ(control<QLabel>("Label6")->text(), "Boatspeed:");
    EXPECT_EQ(control<QLabel>("Label2")->text(), "frames after next Buoy:");
    // A screen reader names each number field by its own label, not by the group box.
    for (const auto& [name, spoken] : {std::pair{"Edit_Speed", "Boatspeed"},
                                       std::pair{"Edit_Frame", "frames after next Buoy"}}) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->text(QAccessible::Name), spoken) << name;
    }
    EXPECT_FALSE(control<QComboBox>("cbVModes")->isVisible());
    EXPECT_FALSE(control<QListWidget>("lbDialogs")->isVisible());

    QStringList menus;
    for (const char* name : {"New1", "Load1", "Save1", "Exit1", "Cameraselect1", "VideoFilter1",
                             "VideoSettings1", "advancedVideo1", "N1"})
        menus << control<QAction>(name)->text();
    EXPECT_EQ(menus, (QStringList{"New", "Load", "Save", "Exit", "Camera select", "Video Filter",
                                  "Video Settings", "advanced Video", "?"}));
}

TEST_F(SlalomWindow, NumberFieldsNeverTakeTheKeysAndFeedTheRun)
{
    open();
    auto* speed = control<QDoubleSpinBox>("Edit_Speed");
    speed->stepDown();
    EXPECT_EQ(speed->value(), 55);
    EXPECT_EQ(form->core().boatSpeed(), 55);
    control<QDoubleSpinBox>("Edit_Frame")->setValue(5);
    EXPECT_EQ(form->core().buoyOffset(), 5);
    for (const char* name : {"Edit_Speed", "Edit_Frame"})
        EXPECT_EQ(control<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;

    control<QComboBox>("cbPlaySpeed")->setCurrentIndex(2);
    EXPECT_EQ(form->core().TimerPlay.interval(), 160);
}

TEST_F(SlalomWindow, KeysRunTheirActionsOnDisabledButtons)
{
    open();
    replay::ReplayCore& core = form->core();
    core.FirstFrame = 100;
    core.ShownFrame = 100;
    key(Qt::Key_6);
    EXPECT_EQ(core.ShownFrame, 101);
    key(Qt::Key_4);
    key(Qt::Key_4);
    EXPECT_EQ(core.ShownFrame, 99);
    key(Qt::Key_5);
    EXPECT_EQ(core.FirstFrame, 99);
    key(Qt::Key_3);
    EXPECT_EQ(core.ShownFrame, 598);
    key(Qt::Key_1);
    EXPECT_EQ(core.ShownFrame, 99);
    key(Qt::Key_0);
    EXPECT_TRUE(core.TimerPlay.isActive());
    key(Qt::Key_Period);
    EXPECT_FALSE(core.TimerPlay.isActive());
    key(Qt::Key_Comma);
    // Digits off the number pad do nothing.
    QTest::keyClick(form->windowHandle(), Qt::Key_6);
    EXPECT_EQ(core.ShownFrame, 99);
}

TEST_F(SlalomWindow, AdvancedVideoAsksFirstThenToggles)
{
    open();
    boxes.answerCancel();
    form->advancedVideo1->trigger();
    EXPECT_EQ(boxes.questions(),
              QStringList{"Please do not change something at the settings without knowledge."});
    EXPECT_FALSE(form->cbVModes->isVisible());
    boxes.answerOk();
    form->advancedVideo1->trigger();
    EXPECT_TRUE(form->cbVModes->isVisible());
    EXPECT_TRUE(form->lbDialogs->isVisible());
    EXPECT_TRUE(form->Label3->isVisible());
}

TEST_F(SlalomWindow, DeviceDialogsListedAndAShorterListSaysSo)
{
    open();
    form->core().TimerTimer(); // binds the first camera, as a stored configuration would
    const int listed = form->lbDialogs->count();
    ASSERT_GT(listed, 0);
    EXPECT_EQ(form->lbDialogs->item(0)->text(),
              capture::CapDialogText(
                  capture::TCapDialog(form->lbDialogs->item(0)->data(Qt::UserRole).toInt())));
    while (form->lbDialogs->count() > 1)
        delete form->lbDialogs->takeItem(1);
    form->VideoSettings1->trigger();
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors()[0].contains("no such settings dialog"));
}

TEST_F(SlalomWindow, SoundFilesThatDoNotPlayAreNamedOnceAndDoNotStopTheWindow)
{
    // Missing: silent. A picture under the sound's name: named at start, never played.
    QFile::remove(programDir.filePath("end.wav"));
    QFile::remove(programDir.filePath("start.wav"));
    testing_support::writePicture(programDir.filePath("start.wav"));
    open();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->soundstart.isOpen() || form->soundend.isOpen());
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors()[0].contains(programDir.filePath("start.wav")))
        << boxes.errors()[0].toStdString();
    form->core().FirstFrame = 0;
    boxes.answerOk();
    form->bNew->click();
    form->bStart->click();
    form->bStart->click();
    EXPECT_EQ(boxes.errors().size(), 1);
}

TEST_F(SlalomWindow, ClosingAsksThenKeepsTheConfigurationAndEmptiesTheStore)
{
    open();
    testing_support::writeBytes(programDir.filePath("temp/picture1.bmp"), "x");
    boxes.answerNo();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(boxes.questions(), QStringList{"Do you realy want to close Ondivo?"});
    EXPECT_TRUE(QFileInfo::exists(programDir.filePath("temp/picture1.bmp")));

    boxes.answerYes();
    EXPECT_TRUE(form->close());
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath("temp/picture1.bmp")));
    const common::IniFile ini(programDir.filePath("settings.ini"));
    const QString config = ini.readString("Graph", "Config", QString());
    EXPECT_TRUE(config.contains("Test Pattern")) << config.toStdString();

    // The next start applies it 200 ms after the window was made.
    open();
    EXPECT_TRUE(form->core().Timer.isActive());
    form->core().TimerTimer();
    EXPECT_TRUE(form->cap().Previewing());
    EXPECT_EQ(form->cap().VideoDeviceName(), "Test Pattern");
    EXPECT_GT(form->cbVModes->count(), 0);
}

TEST_F(SlalomWindow, EndOfSessionWhileTheCloseQuestionIsOpenClosesAllTheSame)
{
    open();
    testing_support::writeBytes(programDir.filePath("temp/picture1.bmp"), "x");
    boxes.whileNextQuestionIsOpen([this] { form->closeWithoutQuestion(); });
    EXPECT_TRUE(form->close());
    EXPECT_EQ(boxes.questions().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath("temp/picture1.bmp")));
    const common::IniFile ini(programDir.filePath("settings.ini"));
    EXPECT_FALSE(ini.readString("Graph", "Config", QString()).isEmpty());
}

namespace {

// Mean difference of the colour channels over the picture, and the worst such mean over its
// 16 x 16 blocks: small for the same frame through JPEG, large for another frame of the test
// pattern, whose noise corner changes with every frame.
struct PictureError {
    double mean = 0;
    double worstBlock = 0;
};

PictureError pictureError(const QImage& a, const QImage& b)
{
    const QImage p = a.convertToFormat(QImage::Format_RGB32);
    const QImage q = b.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(p.size(), q.size());
    if (p.size() != q.size() || p.isNull())
        return {255, 255};
    constexpr int kBlock = 16;
    const int columns = (p.width() + kBlock - 1) / kBlock;
    std::vector<double> blocks(std::size_t(columns) * ((p.height() + kBlock - 1) / kBlock));
    double total = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto* pr = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* qr = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            const int d = std::abs(qRed(pr[x]) - qRed(qr[x])) +
                          std::abs(qGreen(pr[x]) - qGreen(qr[x])) +
                          std::abs(qBlue(pr[x]) - qBlue(qr[x]));
            total += d;
            blocks[std::size_t(y / kBlock * columns + x / kBlock)] += d;
        }
    }
    const double perBlock = 3.0 * kBlock * kBlock;
    return {total / (3.0 * p.width() * p.height()),
            *std::max_element(blocks.begin(), blocks.end()) / perBlock};
}

// `picture` shows the recorded frame `expected`, through JPEG.
::testing::AssertionResult samePicture(const QImage& picture, const QImage& expected)
{
    const PictureError error = pictureError(picture, expected);
    if (error.mean < 3 && error.worstBlock < 20)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "mean error " << error.mean << ", worst block " << error.worstBlock;
}

} // namespace

// One run of each tool on the test pattern, numbered from the run's first frame.
struct RunOnTheTestPattern {
    const char* name;
    ReplayTool (*tool)();
    int runEnd;             // the end of the run, shown when it comes
    int recordEnd;          // the last frame recorded
    int playEnd;            // where playing stops
    int lastPicture;        // the last picture saved
    std::vector<int> stops; // play numbers buoy to buoy (Ondivo: the last frame)
};

class OneRun : public SlalomWindow, public ::testing::WithParamInterface<RunOnTheTestPattern> {};

const RunOnTheTestPattern kRuns[] = {
    {"Slalom", &ReplayTool::ondivoSlalom, 401, 502, 427, 452, {42, 106, 170, 233, 297, 361, 402}},
    {"Ondivo", &ReplayTool::ondivo, 499, 624, 499, 549, {500}},
};

INSTANTIATE_TEST_SUITE_P(BothTools, OneRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The operator's whole road: New, Start, Start at the gate, the run ends on its own, buoy to
// buoy (or to the last frame), play; Save, New, Load; the loaded run shows the recorded
// pictures and steps to the same frames.
TEST_P(OneRun, RecordedSavedAndLoadedAgain)
{
    const RunOnTheTestPattern& run = GetParam();
    open(run.tool());
    const bool slalom = form->core().tool().slalom;
    replay::ReplayCore& core = form->core();
    EXPECT_FALSE(core.Timer.isActive()) << "nothing stored: the first camera, no preview yet";
    EXPECT_FALSE(form->cap().Previewing());

    boxes.answerOk();
    key(Qt::Key_Asterisk);
    ASSERT_TRUE(form->cap().Previewing());
    form->bStart->click();
    ASSERT_TRUE(runUntil([&] { return core.RecordedCount >= 30; }, 20000));

    QSignalSpy startPlayed(&form->soundstart, &scoreboard::SoundPlayer::notify);
    key(Qt::Key_Minus);
    EXPECT_EQ(form->playText(), "Play: 1");
    EXPECT_TRUE(form->bPlay->isEnabled());
    ASSERT_TRUE(startPlayed.wait(5000));
    // The start frame is shown 100 ms after the press, walking back over a frame not written.
    ASSERT_TRUE(runUntil([&] { return !core.TimerStart.isActive(); }, 5000));
    const int first = core.FirstFrame;
    EXPECT_EQ(form->playText(), "Play: 1");

    // The end of the run; the automatic set 16 s after the press keeps the run's first frame
    // whether or not the end frame is shown by then.
    QSignalSpy endPlayed(&form->soundend, &scoreboard::SoundPlayer::notify);
    // The end-of-recording timer is driven by hand: a loaded machine may deliver the last
    // frames late.
    bool ended = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (core.TimerStop.isActive()) {
                core.TimerStop.stop();
                ended = true;
            }
            return ended;
        },
        60000));
    EXPECT_EQ(core.ShownFrame, first + run.runEnd);
    ASSERT_TRUE(runUntil([&] { return core.Recording == 0; }, 60000));
    ASSERT_TRUE(runUntil([&] { return endPlayed.count() == 1; }, 5000));
    EXPECT_EQ(endPlayed.count(), 1);
    EXPECT_EQ(core.RecordedCount, first + run.recordEnd);
    EXPECT_EQ(core.FirstFrame, first);
    EXPECT_EQ(core.FirstFrameSet, 1);
    core.TimerStopTimer();
    EXPECT_FALSE(form->cap().Previewing());
    EXPECT_FALSE(form->bStart->isEnabled());
    ASSERT_TRUE(QFileInfo::exists(core.frameStoreFile(first + run.runEnd)));

    // Buoy to buoy from the first frame (Ondivo: the last frame): the play numbers, the marker
    // line and the pictures.
    struct Stop {
        int play;
        int markerTop;
        QImage picture;
    };
    auto stop = [&] {
        return Stop{core.ShownFrame - core.FirstFrame + 1, slalom ? form->Image2->y() : 0,
                    form->picture().copy()};
    };
    auto stops = [&] {
        std::vector<Stop> found;
        key(Qt::Key_1);
        if (!slalom) {
            key(Qt::Key_3);
            found.push_back(stop());
            return found;
        }
        for (int before = core.ShownFrame;; before = core.ShownFrame) {
            key(Qt::Key_2);
            if (core.ShownFrame == before)
                return found;
            found.push_back(stop());
        }
    };
    const std::vector<Stop> recordedStops = stops();
    std::vector<int> plays;
    for (const Stop& s : recordedStops)
        plays.push_back(s.play);
    EXPECT_EQ(plays, run.stops);
    if (slalom) {
        EXPECT_EQ(recordedStops.front().markerTop, 159 - 16);
    }
    EXPECT_FALSE(recordedStops.front().picture.isNull());

    key(Qt::Key_1);
    key(Qt::Key_0);
    if (slalom) {
        EXPECT_EQ(form->Image2->y(), 159);
    }
    while (core.TimerPlay.isActive())
        core.TimerPlayTimer();
    EXPECT_EQ(core.ShownFrame, first + run.playEnd);
    const QString playedTo = form->playText();
    EXPECT_EQ(playedTo, QStringLiteral("Play: %1").arg(run.playEnd + 1));

    // After the run the Start key is dead.
    key(Qt::Key_Minus);
    EXPECT_EQ(core.FirstFrame, first);

    // Saved: pictures -20 ... M around the first frame, each the recorded frame as JPEG (a
    // frame the grabber missed repeats the one before).
    const QImage shownAtSave = form->picture().copy();
    boxes.answerText("gate");
    form->Save1->trigger();
    ASSERT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
    const QString saved = programDir.filePath("save/gate");
    EXPECT_EQ(QDir(saved).entryList(QDir::Files).size(), run.lastPicture + 21);
    EXPECT_EQ(core.ShownFrame, first + run.playEnd);
    QImage recorded = shownAtSave;
    QImage approach, gate; // pictures -20 and 0
    for (int i = -20; i <= run.lastPicture; ++i) {
        if (QFileInfo::exists(core.frameStoreFile(first + i)))
            recorded = QImage(core.frameStoreFile(first + i));
        ASSERT_TRUE(samePicture(QImage(saved + QStringLiteral("/picture%1.jpg").arg(i)), recorded))
            << "picture " << i;
        if (i == -20)
            approach = recorded;
        if (i == 0)
            gate = recorded;
    }

    // New empties the frame store; the loaded run replays from the saved pictures alone.
    boxes.answerOk();
    form->bNew->click();
    EXPECT_TRUE(QDir(programDir.filePath("temp")).entryList({"*.bmp"}).isEmpty());
    EXPECT_EQ(form->playText(), "Play: 0");
    EXPECT_TRUE(form->picture().isNull());

    boxes.clear();
    boxes.answerFile(saved);
    form->Load1->trigger();
    EXPECT_TRUE(boxes.questions().isEmpty());
    EXPECT_FALSE(form->cap().Previewing());
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_FALSE(form->bStart->isEnabled());
    EXPECT_EQ(form->playText(), "Play: 1");
    EXPECT_TRUE(samePicture(form->picture(), gate));

    const std::vector<Stop> loadedStops = stops();
    ASSERT_EQ(loadedStops.size(), recordedStops.size());
    for (std::size_t b = 0; b < loadedStops.size(); ++b) {
        EXPECT_EQ(loadedStops[b].play, recordedStops[b].play) << b;
        EXPECT_EQ(loadedStops[b].markerTop, recordedStops[b].markerTop) << b;
        EXPECT_TRUE(samePicture(loadedStops[b].picture, recordedStops[b].picture)) << b;
    }

    // The approach before the gate, and playing to its end, as recorded.
    key(Qt::Key_1);
    for (int i = 0; i < 21; ++i)
        key(Qt::Key_4);
    EXPECT_EQ(form->playText(), "Play: -19");
    EXPECT_TRUE(samePicture(form->picture(), approach));
    key(Qt::Key_1);
    key(Qt::Key_0);
    while (core.TimerPlay.isActive())
        core.TimerPlayTimer();
    EXPECT_EQ(form->playText(), playedTo);
    EXPECT_TRUE(samePicture(form->picture(), shownAtSave));
}

// Save or Export pressed while the last frames of the run are still being recorded waits for
// them: the progress box says so and its Cancel ends the wait with nothing saved; otherwise the
// work starts once recording has ended.
TEST_F(SlalomWindow, SaveOrExportDuringTheRecordingTailWaitsForTheLastFrames)
{
    open();
    replay::ReplayCore& core = form->core();
    boxes.answerOk();
    key(Qt::Key_Asterisk);
    ASSERT_TRUE(form->cap().Previewing());
    form->bStart->click();
    ASSERT_TRUE(runUntil([&] { return core.RecordedCount >= 10; }, 20000));
    key(Qt::Key_Minus);
    // The run's first frame moved back by hand, so the run ends a few frames from now.
    core.FirstFrame = core.RecordedCount - 395;
    core.FirstFrameSet = 1;
    ASSERT_TRUE(runUntil([&] { return core.TimerStop.isActive(); }, 20000));
    core.TimerStop.stop(); // the preview goes on
    ASSERT_EQ(core.Recording, 1) << "the tail is being recorded";

    const QString waiting = "Waiting for the recording to end…";
    QStringList labels;
    std::vector<int> recordingWhileWriting;
    bool cancelTheWait = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = form->findChild<QProgressDialog*>("JobProgress");
        if (!box)
            return;
        if (labels.isEmpty() || labels.back() != box->labelText())
            labels << box->labelText();
        if (box->labelText().startsWith("Saving the run:") ||
            box->labelText().startsWith("Exporting the video:"))
            recordingWhileWriting.push_back(core.Recording);
        if (cancelTheWait && box->labelText() == waiting) {
            cancelTheWait = false;
            box->findChild<QPushButton*>()->click();
        }
    });
    watch.start(10);

    boxes.answerText("early");
    form->Save1->trigger();
    EXPECT_TRUE(labels.contains(waiting)) << labels.join(" | ").toStdString();
    EXPECT_EQ(core.Recording, 1) << "cancelled before recording ended";
    EXPECT_TRUE(QDir(programDir.filePath("save"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());

    labels.clear();
    boxes.answerFile(programDir.filePath("tail.webm"));
    form->ExportVideo1->trigger();
    EXPECT_EQ(core.Recording, 0);
    EXPECT_TRUE(labels.contains(waiting)) << labels.join(" | ").toStdString();
    EXPECT_FALSE(recordingWhileWriting.empty());
    EXPECT_EQ(std::count(recordingWhileWriting.begin(), recordingWhileWriting.end(), 1), 0)
        << "no picture is taken while frames are still being recorded";
    EXPECT_GT(QFileInfo(programDir.filePath("tail.webm")).size(), 0);

    // Recording has ended: the save starts at once, with every frame of the run.
    boxes.answerText("tail");
    form->Save1->trigger();
    EXPECT_EQ(QDir(programDir.filePath("save/tail")).entryList(QDir::Files).size(), 473);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
}

namespace {

// Every file below `folder`, with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = testing_support::readBytes(path);
    }
    return files;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), to + '/' + entry.fileName());
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), to + '/' + entry.fileName()));
    }
}

} // namespace

// A program folder copied elsewhere records into its own capture files, also when its settings
// still name the capture files of a folder that is gone; the original stays as it was.
TEST_F(SlalomWindow, ACopiedProgramFolderRecordsOnItsOwn)
{
    open();
    boxes.answerOk();
    key(Qt::Key_Asterisk);
    ASSERT_TRUE(form->cap().Previewing());
    boxes.answerYes();
    form->close();
    form.reset();
    const QByteArray settings = testing_support::readBytes(programDir.filePath("settings.ini"));
    EXPECT_FALSE(settings.contains(programDir.path().toUtf8())) << settings.toStdString();
    const auto original = snapshot(programDir.path());

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("copy");
    copyFolder(programDir.path(), copy);
    QByteArray copied = testing_support::readBytes(copy + "/settings.ini");
    // A name into another folder, here the original's, means the copy's own file.
    copied.replace("TempCaptureFileName=captemp.avi",
                   "TempCaptureFileName=" + programDir.filePath("captemp.avi").toUtf8());
    testing_support::writeBytes(copy + "/settings.ini", copied);

    open(replay::ReplayTool::ondivoSlalom(), copy + '/');
    replay::ReplayCore& core = form->core();
    ASSERT_TRUE(runUntil([&] { return form->cap().Previewing(); }, 10000))
        << boxes.errors().join('\n').toStdString();
    boxes.answerOk();
    key(Qt::Key_Asterisk);
    form->bStart->click();
    EXPECT_TRUE(runUntil([&] { return core.RecordedCount >= 5; }, 20000));
    EXPECT_TRUE(QFileInfo::exists(copy + "/temp/picture1.bmp"));
    EXPECT_TRUE(QFileInfo::exists(copy + "/captemp.avi"));
    EXPECT_TRUE(snapshot(programDir.path()) == original) << "the original folder is untouched";
    boxes.answerYes();
    form->close();
    form.reset();
    EXPECT_TRUE(snapshot(programDir.path()) == original);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
}
