/*
 * Checks how saved runs are named and sized: picture file names from numbers, the run folder
 * inside a program folder, how many pictures a slalom run keeps at a boat speed, which run names
 * are refused, and how a saved folder's picture numbers are read back.
 */
#include "replay/RunPictures.h"
#include "replay/SavedRuns.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace replay;

TEST(SavedRunNames, PicturesAndFoldersAreNamedAsStored)
{
    // Negative numbers keep their minus sign and nothing is zero-padded.
    EXPECT_EQ(savedPictureName(-20), "picture-20.jpg");
    EXPECT_EQ(savedPictureName(-1), "picture-1.jpg");
    EXPECT_EQ(savedPictureName(0), "picture0.jpg");
    EXPECT_EQ(savedPictureName(452), "picture452.jpg");
    EXPECT_EQ(runFolder("/opt/OndivoSlalom/", "Lauf 3"), "/opt/OndivoSlalom/save/Lauf 3/");
}

TEST(SavedRunNames, SlalomSavesUpToTheSmallestIntegerNotBelowCourseFramesPlus50)
{
    const struct {
        double speed_kmh;
        int last;
    } cases[] = {{58, 452}, {55, 474}, {52, 499}, {37, 680}};
    for (const auto& c : cases) {
        // At 58 km/h this is 0.259 / 58 * 3600 * 25 = 401.897 frames; adding 50 gives 451.897,
        // which rounds up to 452.
        const double courseFrames = 0.259 / c.speed_kmh * 3600 * 25;
        EXPECT_EQ(slalomLastSavedPicture(courseFrames), c.last) << c.speed_kmh;
    }
    EXPECT_EQ(slalomLastSavedPicture(630.0), 680); // an exact whole number stays
    // Counting from picture -20, the show tool keeps 549 + 21 = 570 pictures.
    EXPECT_EQ(kShowToolLastSavedPicture - kFirstSavedPicture + 1, 570);
}

TEST(SavedRunNames, NamesThatWouldLeaveTheSaveFolderAreRefused)
{
    // Each of these is refused: a lone dot or dot-dot, a separator of either kind, an absolute
    // path, or a control character such as tab, newline or DEL.
    for (const QString& name : {QString("."), QString(".."), QString("../x"), QString("run1/b"),
                                QString("/tmp/x"), QString("a\\b"), QString("tab\there"),
                                QString("line\nbreak"), QString(QChar(0x7f)) + "x"}) {
        const auto problem = runNameProblem(name);
        ASSERT_TRUE(problem.has_value()) << name.toStdString();
        EXPECT_TRUE(problem->contains("Nothing was saved")) << problem->toStdString();
        EXPECT_FALSE(problem->contains('\n')) << "control characters are not echoed";
    }
    for (const QString& name :
         {QString("Lauf 3"), QString("...x"), QString("Müller-58km/h").remove('/'), QString("a.b")})
        EXPECT_FALSE(runNameProblem(name).has_value()) << name.toStdString();
}

TEST(SavedRunNames, TheLastPictureOfASavedFolderIsItsHighestNumberARunCanHold)
{
    QTemporaryDir dir;
    // With no pictures in the folder, the 452 passed in comes back.
    EXPECT_EQ(savedPicturesIn(dir.path(), 452, 549).last, 452);
    for (const char* name : {"picture-20.jpg", "picture-3.jpg", "picture7.jpg", "picture0071.jpg",
                             "picture99.bmp", "notes.jpg", "picture-21.jpg", "picture550.jpg",
                             "picture2147483647.jpg", "picture99999999999.jpg"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    const SavedPictureNumbers numbers = savedPicturesIn(dir.path(), 452, 549);
    // Only names of the form picture<n>.jpg count, with no leading zeros, so 7 is the highest;
    // picture0071.jpg, the .bmp file and notes.jpg are ignored.
    EXPECT_EQ(numbers.last, 7);
    // The four outside are -21, 550, 2147483647 and 99999999999; the last is too big for an int.
    EXPECT_EQ(numbers.outside, 4);
}
