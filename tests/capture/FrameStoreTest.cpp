/*
 * Tests a store that writes pictures as numbered BMP files into one folder, reads them back and
 * deletes them. Each fixture test gets a store over its own temporary folder. Pictures come from a
 * pattern whose pixels all differ, and they are compared after conversion to 32-bit RGB, so a
 * stored format that differs from the source still passes when the colours match. The checks cover
 * the file layout, overwriting in place, reuse of the reader's picture memory, failures that leave
 * the caller's picture as it was, and removal that touches frame files only.
 */
#include "capture/FrameStore.h"

#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace capture;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// Every pixel different, so a flipped, shifted or swapped row shows.
QImage pattern(int width, int height, QImage::Format format)
{
    // Drawn in 32-bit RGB and then converted, so every requested format starts from the same
    // colours: pixel (2, 1) is (74, 53, 33).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256));
    return image.convertToFormat(format);
}

bool samePixels(const QImage& a, const QImage& b)
{
    // QImage equality also compares formats, so both sides are brought to one format and only the
    // pixels decide.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class FrameStoreTest : public ::testing::Test {
protected:
    // Declared before the store so the folder exists and has its path when the store is built;
    // QTemporaryDir deletes it with the fixture.
    QTemporaryDir dir;
    FrameStore store{dir.path()};
};

} // namespace

TEST(FrameStoreNames, FramesAreNumberedPicturesInTheProgramsTempFolder)
{
    testing_support::TemporaryProgramDir program;
    const FrameStore store(program.path() + "/temp");
    // The number goes into the name unpadded: 17 gives picture17.bmp, and 250 gives
    // picture250.bmp.
    EXPECT_EQ(store.fileName(17), QDir(program.path()).filePath("temp/picture17.bmp"));
    EXPECT_EQ(store.fileName(250), QDir(program.path()).filePath("temp/picture250.bmp"));
}

TEST_F(FrameStoreTest, FilesAreBottomUpBitmapsWithTheHeaderAndPaddedRows)
{
    struct Case {
        QImage::Format format;
        int bits;
    };
    for (const Case c : {Case{QImage::Format_RGB32, 32}, Case{QImage::Format_BGR888, 24}}) {
        SCOPED_TRACE(c.bits);
        const QImage picture = pattern(7, 5, c.format); // 21-byte rows pad to 24
        ASSERT_TRUE(store.write(3, picture));
        const QByteArray bytes = readBytes(store.fileName(3));
        // Rows pad to a multiple of 4 bytes: 24-bit gives (21 + 3) / 4 * 4 = 24, and 32-bit gives
        // 28, which already fits.
        const int stride = (7 * c.bits / 8 + 3) / 4 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header, so a 24-bit file is 54 + 24
        // * 5 = 174 bytes.
        ASSERT_EQ(bytes.size(), 54 + stride * 5);
        EXPECT_EQ(bytes.left(2), "BM");
        // Offset 28 is the info header's bit-count field (14 + 14).
        EXPECT_EQ(quint8(bytes[28]), c.bits);
        // The first stored row is the picture's last one.
        EXPECT_EQ(
            bytes.mid(54, 7 * c.bits / 8),
            QByteArray(reinterpret_cast<const char*>(picture.constScanLine(4)), 7 * c.bits / 8));

        // Qt's own BMP reader must accept the file, not just the store's reader.
        QImage byQt(store.fileName(3), "BMP");
        EXPECT_TRUE(samePixels(byQt, picture));
        QImage back;
        ASSERT_TRUE(store.read(3, back));
        // 24-bit files come back as BGR888, and every other case as 32-bit RGB.
        EXPECT_EQ(back.format(),
                  c.format == QImage::Format_BGR888 ? QImage::Format_BGR888 : QImage::Format_RGB32);
        EXPECT_TRUE(samePixels(back, picture));
    }
}

TEST_F(FrameStoreTest, PicturesOverTightForeignRowsAndOtherFormatsAreWrittenWhole)
{
    // Three BGR pixels a row and no padding: the file's row is longer than the picture's.
    QByteArray tight(9 * 2, '\0');
    for (int i = 0; i < tight.size(); ++i)
        tight[i] = char(i * 13);
    // Row length 9 is not a multiple of 4, so the store cannot copy the picture's rows straight
    // into the padded file rows.
    const QImage foreign(reinterpret_cast<const uchar*>(tight.constData()), 3, 2, 9,
                         QImage::Format_BGR888);
    ASSERT_TRUE(store.write(1, foreign));
    QImage back;
    ASSERT_TRUE(store.read(1, back));
    EXPECT_TRUE(samePixels(back, foreign));

    // A 16-bit picture, which is neither of the two formats checked above, still round-trips.
    const QImage indexed = pattern(6, 4, QImage::Format_RGB16);
    ASSERT_TRUE(store.write(2, indexed));
    ASSERT_TRUE(store.read(2, back));
    EXPECT_TRUE(samePixels(back, indexed));

    // A 16-bit camera frame: every 5-6-5 colour is stored as the image conversion widens it.
    QImage every16(256, 256, QImage::Format_RGB16);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<quint16*>(every16.scanLine(y));
        for (int x = 0; x < 256; ++x)
            row[x] = quint16(y << 8 | x);
    }
    ASSERT_TRUE(store.write(3, every16));
    ASSERT_TRUE(store.read(3, back));
    EXPECT_TRUE(samePixels(back, every16));
}

TEST_F(FrameStoreTest, AnExistingFileIsOverwrittenInPlaceAndCutToSize)
{
    ASSERT_TRUE(store.write(9, pattern(40, 30, QImage::Format_RGB32)));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(store.fileName(9)).constData(), &before), 0);

    const QImage smaller = pattern(10, 8, QImage::Format_BGR888);
    ASSERT_TRUE(store.write(9, smaller));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(store.fileName(9)).constData(), &after), 0);
    // The same inode shows the file was rewritten rather than replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // 10 pixels * 3 bytes = 30, padded to 32; eight rows give 54 + 256 = 310 bytes, so nothing
    // from the larger 40x30 file is left behind.
    EXPECT_EQ(after.st_size, 54 + 32 * 8);
    QImage back;
    ASSERT_TRUE(store.read(9, back));
    EXPECT_TRUE(samePixels(back, smaller));
}

TEST_F(FrameStoreTest, ReadingReusesAFittingPictureAndLeavesOtherFilesToQt)
{
    ASSERT_TRUE(store.write(1, pattern(8, 6, QImage::Format_RGB32)));
    ASSERT_TRUE(store.write(2, pattern(8, 6, QImage::Format_RGB32).mirrored()));
    QImage shown;
    ASSERT_TRUE(store.read(1, shown));
    const uchar* pixels = shown.constBits();
    ASSERT_TRUE(store.read(2, shown));
    // Reading into a picture of the same size and format writes into its existing pixel memory.
    EXPECT_EQ(shown.constBits(), pixels);
    EXPECT_TRUE(samePixels(shown, pattern(8, 6, QImage::Format_RGB32).mirrored()));

    // An 8-bit file from another program.
    const QImage grey =
        pattern(5, 4, QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(grey.save(store.fileName(3), "BMP"));
    ASSERT_TRUE(store.read(3, shown));
    EXPECT_TRUE(samePixels(shown, grey));
}

TEST_F(FrameStoreTest, FailuresAreReportedAndLeaveThePictureAlone)
{
    // kept holds the pixels from before the failed reads, so they can be compared afterwards.
    QImage shown = pattern(4, 4, QImage::Format_RGB32);
    const QImage kept = shown;
    EXPECT_FALSE(store.read(5, shown)); // missing
    ASSERT_TRUE(store.write(5, pattern(16, 16, QImage::Format_RGB32)));
    const QByteArray whole = readBytes(store.fileName(5));
    // Keeping only the first half of the file stands for a write that never finished.
    writeBytes(store.fileName(5), whole.left(whole.size() / 2)); // cut short by a crash
    EXPECT_FALSE(store.read(5, shown));
    EXPECT_TRUE(samePixels(shown, kept));

    // Writing into a folder that does not exist fails and does not create the folder.
    const FrameStore missingFolder(dir.filePath("none"));
    EXPECT_FALSE(missingFolder.write(1, kept));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none")));
    // A null picture is refused.
    EXPECT_FALSE(store.write(6, QImage()));
}

TEST_F(FrameStoreTest, RemoveAndClearDeleteOnlyFrameFiles)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(store.write(n, pattern(2, 2, QImage::Format_RGB32)));
    // A file that is not a frame must survive clear().
    writeBytes(dir.filePath("notes.txt"), "keep");
    store.remove(2);
    store.remove(99); // absent: nothing to do
    EXPECT_TRUE(store.exists(1));
    EXPECT_FALSE(store.exists(2));
    store.clear();
    EXPECT_FALSE(store.exists(1));
    EXPECT_FALSE(store.exists(3));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("notes.txt")));
}
