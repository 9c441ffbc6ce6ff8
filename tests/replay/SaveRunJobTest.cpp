/*
 * Exercises SaveRunJob on a frame store of flat grey bitmaps whose grey level encodes the frame
 * number, so each saved JPEG can be traced to its source frame. A job is opened with begin(). It
 * is driven either by run() with a thread count or by repeated step() calls on a Worker. It is
 * then closed with finish(), with cancel() plus discard(), or left undone. Saved picture i comes
 * from frame first frame + i, for i from -20 to the request's last picture. Frames at or below
 * zero give the request's red picture, a missing frame repeats the one before it, and the run is
 * cut at the store's last frame.
 */
#include "replay/SaveRunJob.h"

#include "capture/JpegCodec.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace replay;

namespace {

// Frame n of the store is a small flat picture of grey level gray(n), so every saved picture
// tells which frame it came from.
int gray(int frame)
{
    // Levels stay within 8 to 247; frame 243 gives 729 % 240 + 8 = 17, and frames 80 apart share a
    // level.
    return (frame * 3) % 240 + 8;
}

class SaveRunJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("temp"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("save"));
    }

    QString programDir() const { return dir_.path() + '/'; }
    QString frameStore() const { return programDir() + "temp/"; }

    void recordFrames(int first, int last)
    {
        for (int n = first; n <= last; ++n) {
            QImage frame(16, 12, QImage::Format_RGB888);
            frame.fill(QColor(gray(n), gray(n), gray(n)));
            ASSERT_TRUE(frame.save(frameStore() + QString("picture%1.bmp").arg(n)));
        }
    }

    SaveRunRequest request(const QString& name, int firstFrame, int lastPicture)
    {
        SaveRunRequest r;
        r.runFolder = runFolder(programDir(), name);
        r.frameFolder = frameStore();
        r.frameExt = ".bmp";
        r.firstFrame = firstFrame;
        r.lastPicture = lastPicture;
        // The picture is red, so savedGray can tell a picture taken from the screen from a picture
        // taken from a frame.
        r.shownPicture = QImage(16, 12, QImage::Format_RGB32);
        r.shownPicture.fill(QColor(250, 0, 0));
        return r;
    }

    // Grey level of a saved picture, -1 when it is red (the picture shown when saving began).
    int savedGray(const QString& name, int picture)
    {
        QImage read;
        EXPECT_TRUE(jpeg_.readFile(runFolder(programDir(), name) + savedPictureName(picture), read))
            << picture;
        // This is the centre pixel of the 16 by 12 picture; JPEG shifts the grey a little, hence
        // the tolerance of 3 in the checks.
        const QRgb p = read.pixel(8, 6);
        if (qRed(p) > 200 && qGreen(p) < 60)
            return -1;
        return qGreen(p);
    }

    QStringList savedFiles(const QString& name) const
    {
        return QDir(runFolder(programDir(), name)).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir_;
    capture::JpegCodec jpeg_;
};

} // namespace

TEST_F(SaveRunJobTest, SavesPicturesMinus20ToMOfBothTools)
{
    const struct {
        int lastPicture;
        int files;
        int threads;
    } cases[] = {{slalomLastSavedPicture(0.259 / 58 * 3600 * 25), 473, 1},
                 {kShowToolLastSavedPicture, 570, 2}};
    recordFrames(1, 900);
    for (const auto& c : cases) {
        const QString name = QString("run%1").arg(c.files);
        SaveRunJob job(request(name, 243, c.lastPicture));
        ASSERT_TRUE(job.begin());
        EXPECT_EQ(job.total(), c.files);
        // One thread and two threads must produce the same files.
        job.run(c.threads);
        EXPECT_TRUE(job.complete());
        EXPECT_FALSE(job.failed());

        QStringList expected;
        for (int i = -20; i <= c.lastPicture; ++i)
            expected << savedPictureName(i);
        QStringList files = savedFiles(name);
        expected.sort();
        files.sort();
        EXPECT_EQ(files, expected);
        for (int i : {-20, -1, 0, 1, c.lastPicture})
            EXPECT_NEAR(savedGray(name, i), gray(243 + i), 3) << i;
        EXPECT_EQ(job.lastWrittenFile(),
                  runFolder(programDir(), name) + savedPictureName(c.lastPicture));
    }
}

TEST_F(SaveRunJobTest, AMissingFrameRepeatsThePictureBeforeItAndTheRunEndsWithTheLastFrame)
{
    // Frames exist from 1 on: pictures before it show what was on screen; frame 10 is
    // missing in the middle; the store ends at 30, five frames before picture 30.
    recordFrames(1, 30);
    QFile::remove(frameStore() + "picture10.bmp");
    SaveRunJob job(request("gaps", 5, 30));
    ASSERT_TRUE(job.begin());
    SaveRunJob::Worker worker;
    while (job.step(worker)) {
    }
    ASSERT_TRUE(job.finish());
    EXPECT_EQ(savedGray("gaps", -20), -1);
    EXPECT_EQ(savedGray("gaps", -5), -1); // frame 0
    EXPECT_NEAR(savedGray("gaps", -4), gray(1), 3);
    EXPECT_NEAR(savedGray("gaps", 5), gray(9), 3); // frame 10 is missing
    EXPECT_NEAR(savedGray("gaps", 6), gray(11), 3);
    EXPECT_NEAR(savedGray("gaps", 25), gray(30), 3);
    // Pictures -20 to 25 are written, 46 files. Pictures 26 to 30 would need frames 31 to 35,
    // which are counted as missing at the end instead.
    EXPECT_EQ(job.total(), 46);
    EXPECT_EQ(job.missingAtEnd(), 5);
    EXPECT_EQ(savedFiles("gaps").size(), 46) << "no copies of frame 30 for frames 31 ... 35";
    EXPECT_EQ(job.lastWrittenFile(), runFolder(programDir(), "gaps") + savedPictureName(25));
}

TEST_F(SaveRunJobTest, NoFrameOfTheRunInTheStoreSavesNothing)
{
    recordFrames(1, 5);
    // Pictures -20 to 30 fall on frames 80 to 130, and none of these is stored, so the job fails
    // with the no-run message.
    SaveRunJob job(request("none", 100, 30));
    ASSERT_TRUE(job.begin());
    job.run(2);
    EXPECT_FALSE(job.complete());
    EXPECT_TRUE(job.failed());
    EXPECT_EQ(job.errorText(), noRunMessage(RunUse::Save));
    job.discard();
    // discard leaves the save folder empty, hidden working folders included.
    EXPECT_TRUE(QDir(programDir() + "save")
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SaveRunJobTest, AFolderThatCannotBeCreatedWritesNothing)
{
    recordFrames(1, 5);
    ASSERT_TRUE(QDir(programDir() + "save").mkdir("taken"));
    SaveRunJob existing(request("taken", 1, 5));
    // An existing folder under the same name makes begin() refuse the job.
    EXPECT_FALSE(existing.begin());
    existing.discard();
    EXPECT_TRUE(QDir(programDir() + "save/taken").exists()) << "someone else's folder stays";

    ASSERT_TRUE(QDir(programDir() + "save").removeRecursively());
    SaveRunJob noSaveFolder(request("x", 1, 5));
    EXPECT_FALSE(noSaveFolder.begin());
    EXPECT_TRUE(noSaveFolder.errorText().contains("save/x"))
        << noSaveFolder.errorText().toStdString();
    // Without the save folder, begin() fails with an error naming the path and does not create the
    // folder.
    EXPECT_FALSE(QDir(programDir() + "save").exists());
}

TEST_F(SaveRunJobTest, AFailedWriteStopsSaysWhichPictureAndSavesNothing)
{
    recordFrames(1, 60);
    SaveRunJob job(request("lost", 30, 20));
    ASSERT_TRUE(job.begin());
    SaveRunJob::Worker worker;
    // Pictures -20 to -18 are written before the working folder is removed behind the job's back.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(job.step(worker));
    for (const QString& hidden :
         QDir(programDir() + "save").entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QDir(programDir() + "save/" + hidden).removeRecursively()); // folder removed

    EXPECT_FALSE(job.step(worker));
    EXPECT_FALSE(job.step(worker)) << "no picture after the failure";
    EXPECT_TRUE(job.failed());
    EXPECT_FALSE(job.complete());
    EXPECT_EQ(job.written(), 3);
    const QString error = job.errorText();
    // The fourth picture is -17, the one the error must name.
    EXPECT_TRUE(error.contains("picture-17.jpg")) << error.toStdString();
    EXPECT_TRUE(error.contains("not saved")) << error.toStdString();
}

TEST_F(SaveRunJobTest, CancelRemovesThePicturesWrittenAndTheFolder)
{
    recordFrames(1, 60);
    ASSERT_TRUE(QDir(programDir() + "save").mkdir("kept"));
    SaveRunJob job(request("cancelled", 30, 20));
    ASSERT_TRUE(job.begin());
    SaveRunJob::Worker worker;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(job.step(worker));
    // After five pictures are written, cancel makes the next step refuse; discard then removes the
    // pictures and the working folder while the unrelated folder stays.
    job.cancel();
    EXPECT_FALSE(job.step(worker));
    job.discard();
    EXPECT_EQ(QDir(programDir() + "save").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"kept"});
}

TEST_F(SaveRunJobTest, NothingStandsUnderTheRunsNameUntilEveryPictureIsWritten)
{
    recordFrames(1, 60);
    const QString folder = runFolder(programDir(), "lake");
    {
        // Killed after five pictures: nothing is cleaned up.
        SaveRunJob killed(request("lake", 30, 20));
        ASSERT_TRUE(killed.begin());
        SaveRunJob::Worker worker;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(killed.step(worker));
        // The job writes into a hidden working folder and only finish() puts it under the run's
        // name, so a job dropped midway leaves nothing visible.
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    const QStringList left =
        QDir(programDir() + "save").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // entryList without QDir::Hidden is used here, so only a leftover visible under some name
    // would fail the check.
    EXPECT_TRUE(left.isEmpty()) << "a leftover is hidden: " << left.join(' ').toStdString();

    SaveRunJob saved(request("lake", 30, 20));
    ASSERT_TRUE(saved.begin()) << "the name is still free";
    SaveRunJob::Worker worker;
    while (saved.step(worker)) {
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "written, not yet in place";
    ASSERT_TRUE(saved.finish()) << saved.errorText().toStdString();
    // There are 41 pictures, -20 to 20; picture 20 comes from frame 30 + 20 = 50.
    EXPECT_EQ(savedFiles("lake").size(), 41);
    EXPECT_EQ(saved.lastWrittenFile(), folder + savedPictureName(20));
    EXPECT_NEAR(savedGray("lake", 20), gray(50), 3);
}
