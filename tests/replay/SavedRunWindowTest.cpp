/*
 * Drives the replay window through its menus and number-pad keys to save, load and export runs,
 * and checks what lands in the save folder, the frame store and the video file. The ReplayWindow
 * fixture either fills the frame store with a run whose red channel tells the frame number, or
 * writes saved folders whose pictures each have their own grey, so a shown or exported picture can
 * be matched to its number. The scripted message boxes get their name, file or yes answers queued
 * before the action that asks for them.
 */
#include "replay/ui/TFormMain.h"

#include "capture/FrameStore.h"
#include "replay/SavedRuns.h"

#include "tests/replay/ReplayWindowFixture.h"
#include "tests/replay/VideoPlayback.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using replay::ReplayTool;
using replay::TFormMain;
using testing_support::FullFileSystem;
using testing_support::writeBytes;

namespace {

// A small JPEG whose header claims `width` x `height` pixels.
QByteArray jpegClaiming(int width, int height)
{
    // Builds a real 16 x 16 JPEG in memory, then rewrites only the size fields of its FF C0 frame
    // header, so the header claims a size the picture data does not have.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(16, 16, QImage::Format_RGB32).save(&buffer, "JPG");
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    EXPECT_GT(frame, 0);
    // In the FF C0 segment, two length bytes and one precision byte come first, so height sits at
    // offsets 5-6 and width at 7-8, high byte first; 8000 becomes 0x1F, 0x40.
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// A replay window with a recorded run.
class ReplayWindow : public ReplayWindowFixture {
protected:
    // A recorded run in the frame store: small frames 1 ... 700, the first frame 100.
    void recordRun()
    {
        const capture::FrameStore store(programDir.filePath("temp"));
        QImage frame(16, 16, QImage::Format_RGB32);
        for (int n = 1; n <= 700; ++n) {
            frame.fill(QColor(n % 256, 90, 40));
            ASSERT_TRUE(store.write(n, frame));
        }
        // Marks the run as recorded, with picture 0 at frame 100 and frame 150 on screen, without
        // using a camera.
        form->core().RecordedCount = 700;
        form->core().FirstFrame = 100;
        form->core().ShownFrame = 150;
    }
    QString saves() const { return programDir.filePath("save") + '/'; }
    // A saved run "name" of flat pictures first ... last, each of its own grey level.
    void writeSavedRun(const QString& name, int first, int last)
    {
        ASSERT_TRUE(QDir(saves()).mkpath(name));
        for (int i = first; i <= last; ++i) {
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(QColor(savedGray(i), savedGray(i), savedGray(i)));
            ASSERT_TRUE(picture.save(saves() + name + '/' + replay::savedPictureName(i)));
        }
    }
    // Picture -20 is grey 8 and picture 9 is 8 + 29 * 7 = 211; neighbouring pictures are seven
    // levels apart, more than the tolerance of 4 used below.
    static int savedGray(int picture) { return 8 + (picture + 20) * 7; }
};

} // namespace

TEST_F(ReplayWindow, SaveLoadAndExportThroughTheFileMenuOfBothTools)
{
    const struct {
        ReplayTool (*tool)();
        int files;
        int lastPicture;
    } cases[] = {{&ReplayTool::ondivoSlalom, 473, 452}, {&ReplayTool::ondivo, 570, 549}};
    for (const auto& c : cases) {
        open(c.tool());
        SCOPED_TRACE(form->windowTitle().toStdString());
        recordRun();

        boxes.answerText("lake");
        form->Save1->trigger();
        const QString run = saves() + "lake/";
        EXPECT_EQ(QDir(run).entryList(QDir::Files).size(), c.files);
        // Picture i is frame 100 + i, so Ondivo Slalom's last picture, 452, is frame 552, which
        // has red 40.
        EXPECT_EQ(form->picture().pixelColor(0, 0).red(), (100 + c.lastPicture) % 256)
            << "the picture shows the last picture written";
        EXPECT_EQ(form->core().ShownFrame, 150);
        EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();

        boxes.answerFile(saves() + "lake");
        form->Load1->trigger();
        EXPECT_TRUE(boxes.questions().isEmpty()) << "the run was saved: no question";
        EXPECT_FALSE(form->Save1->isEnabled());
        EXPECT_FALSE(form->bStart->isEnabled());
        EXPECT_EQ(form->playText(), "Play: 1");
        key(Qt::Key_6);
        EXPECT_EQ(form->playText(), "Play: 2");
        // Play 2 is picture 1, which is frame 101.
        EXPECT_NEAR(form->picture().pixelColor(8, 8).red(), 101 % 256, 4);

        // The answer has no extension; the export writes lake.webm.
        boxes.answerFile(programDir.filePath("lake"));
        form->ExportVideo1->trigger();
        EXPECT_TRUE(QFileInfo(programDir.filePath("lake.webm")).size() > 0);
        EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();

        // Removes the run and the video so the next tool starts from empty folders; the yes
        // answers the close question.
        QDir(run).removeRecursively();
        QFile::remove(programDir.filePath("lake.webm"));
        boxes.answerYes();
        form->close();
        form.reset();
        boxes.clear();
    }
}

TEST_F(ReplayWindow, OndivoHasNoSlalomControlsAndJumpsWithEight)
{
    open(ReplayTool::ondivo());
    EXPECT_EQ(form->windowTitle(), "Ondivo");
    for (const char* slalomOnly : {"bnextB", "Edit_Speed", "Edit_Frame", "Label6", "Label1",
                                   "Label2", "Image2", "Image3", "Image4"})
        EXPECT_EQ(form->findChild<QWidget*>(slalomOnly), nullptr) << slalomOnly;
    EXPECT_EQ(form->GroupBox3->height(), 65);
    EXPECT_EQ(form->bSet->x(), 192);

    form->core().RecordedCount = 1200;
    form->core().ShownFrame = 100;
    // From 100, key 8 jumps 499 frames forward to 599, and key 2 jumps back again.
    key(Qt::Key_8);
    EXPECT_EQ(form->core().ShownFrame, 599);
    key(Qt::Key_2);
    EXPECT_EQ(form->core().ShownFrame, 100);
}

TEST_F(ReplayWindow, ClosingOndivoKeepsTheFrameStore)
{
    open(ReplayTool::ondivo());
    recordRun();
    boxes.answerYes();
    EXPECT_TRUE(form->close());
    form.reset();
    // Unlike Ondivo Slalom, whose close empties the temp folder, Ondivo leaves its stored frames
    // in place.
    EXPECT_TRUE(QFileInfo::exists(programDir.filePath("temp/picture1.bmp")));
    EXPECT_TRUE(QFileInfo::exists(programDir.filePath("temp/picture700.bmp")));
}

TEST_F(ReplayWindow, AnExportedLoadedRunShowsEachPictureAtItsPlayNumber)
{
    open();
    writeSavedRun("loaded", -20, 9);
    boxes.answerFile(saves() + "loaded");
    form->Load1->trigger();
    boxes.answerFile(programDir.filePath("loaded.webm"));
    form->ExportVideo1->trigger();
    ASSERT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();

    const std::vector<QImage> frames = playBack(programDir.filePath("loaded.webm"));
    // There is one frame per picture from -20 to 9, and frame i + 20 carries picture i's grey.
    ASSERT_EQ(frames.size(), 30u);
    for (int i = -20; i <= 9; ++i)
        EXPECT_NEAR(qGray(frames[size_t(i + 20)].pixel(100, 80)), savedGray(i), 4)
            << "picture " << i;
}

TEST_F(ReplayWindow, PicturesNoRunCanHoldAreSkippedCountedAndNeverWaitedFor)
{
    open();
    writeSavedRun("odd", -20, 9);
    const QString run = saves() + "odd/";
    writeBytes(run + "picture1.jpg", jpegClaiming(8000, 6000));
    ASSERT_TRUE(QFile::remove(run + "picture2.jpg"));
    // A named pipe with no writer blocks whoever opens it for reading, so the load would hang if
    // it opened this file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(run + "picture2.jpg").constData(), 0644), 0);
    QFile huge(run + "picture3.jpg"); // sparse: nothing is written to the disk
    // 100 << 20 is 104857600 bytes; the resize leaves a hole rather than writing data.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(100) << 20));
    huge.close();
    for (const char* number : {"99999999", "2147483647"})
        ASSERT_TRUE(QFile::copy(run + "picture0.jpg", run + "picture" + number + ".jpg"));

    boxes.answerFile(run);
    form->Load1->trigger();
    ASSERT_EQ(boxes.informations().size(), 1);
    // The five skipped pictures are 1, 2 and 3 and the two copies whose numbers lie beyond what a
    // run can hold.
    EXPECT_TRUE(boxes.informations().front().startsWith("5 pictures"))
        << boxes.informations().front().toStdString();
    for (int picture = 1; picture <= 3; ++picture) {
        key(Qt::Key_6);
        EXPECT_EQ(form->picture().size(), QSize(160, 120)) << "picture " << picture;
        EXPECT_NEAR(qGray(form->picture().pixel(80, 60)), savedGray(0), 4) << picture;
    }

    boxes.answerFile(programDir.filePath("odd.webm"));
    form->ExportVideo1->trigger();
    ASSERT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
    const std::vector<QImage> frames = playBack(programDir.filePath("odd.webm"));
    ASSERT_EQ(frames.size(), 30u) << "pictures -20 ... 9";
    EXPECT_EQ(frames.front().size(), QSize(160, 120));
    for (int picture = 1; picture <= 3; ++picture)
        EXPECT_NEAR(qGray(frames[size_t(picture + 20)].pixel(100, 80)), savedGray(0), 4)
            << "a skipped picture repeats the one before it: " << picture;
}

TEST_F(ReplayWindow, RuntimeMessagesAreEnglishAndSayWhy)
{
    open();
    recordRun();
    // The file system rejects a 256-character name; the error carries the system's reason, and the
    // save folder stays empty.
    boxes.answerText(QString(256, 'x'));
    form->Save1->trigger();
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors().front().contains("File name too long"))
        << boxes.errors().front().toStdString();
    EXPECT_FALSE(
        QDir(saves()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size())
        << "nothing written";

    writeSavedRun("broken", -20, 60);
    writeBytes(saves() + "broken/picture41.jpg", "not a picture");
    boxes.answerYes(); // leave the unsaved recording
    boxes.answerFile(saves() + "broken");
    form->Load1->trigger();
    // Drops the messages from the load so that only the key press's error is counted.
    boxes.clear();
    key(Qt::Key_2); // next Buoy: frame 41 at 58 km/h
    ASSERT_EQ(boxes.errors().size(), 1);
    const QString error = boxes.errors().front();
    EXPECT_TRUE(error.contains("picture41.jpg")) << error.toStdString();
    EXPECT_TRUE(error.contains("Not a JPEG file")) << error.toStdString();
    EXPECT_FALSE(error.contains("Datei")) << error.toStdString();
}

TEST_F(ReplayWindow, AFullDiskStopsRecordingSavingAndExportingWithTheFileNamed)
{
    open();
    {
        FullFileSystem temp(programDir.filePath("temp"));
        // FullFileSystem mounts a small file system of its own over the folder; where mounting is
        // not allowed, the test is skipped.
        if (!temp.mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here";
        boxes.answerOk();
        key(Qt::Key_Asterisk);
        form->bStart->click();
        ASSERT_TRUE(runUntil([&] { return !boxes.errors().isEmpty(); }, 20000));
        // Still having only one error after more frames have arrived shows that recording stopped
        // at the first failure instead of reporting every frame.
        QTest::qWait(200); // frames go on arriving
        EXPECT_EQ(form->core().Recording, 0);
        ASSERT_EQ(boxes.errors().size(), 1);
        EXPECT_TRUE(boxes.errors().front().contains("(disk full)"))
            << boxes.errors().front().toStdString();
        EXPECT_TRUE(temp.entries().isEmpty()) << "no frame cut short is left";
        // Runs while the temp file system is still mounted, since it is unmounted when temp goes
        // out of scope.
        form->core().TimerStopTimer();
    }

    recordRun();
    FullFileSystem save(programDir.filePath("save"));
    save.leave(200000); // a few pictures fit
    boxes.clear();
    boxes.answerText("lake");
    form->Save1->trigger();
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors().front().contains("(disk full)"))
        << boxes.errors().front().toStdString();
    EXPECT_TRUE(boxes.errors().front().contains("lake")) << boxes.errors().front().toStdString();
    // The partly written run folder is removed, leaving the save file system empty.
    EXPECT_TRUE(save.entries().isEmpty()) << save.entries().join(' ').toStdString();

    // With no space left at all, the export fails at once, and its error names the video path.
    save.fill();
    boxes.clear();
    boxes.answerFile(programDir.filePath("save/lake.webm"));
    form->ExportVideo1->trigger();
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors().front().contains("save/lake.webm"))
        << boxes.errors().front().toStdString();
    EXPECT_TRUE(save.entries().isEmpty()) << save.entries().join(' ').toStdString();
}
