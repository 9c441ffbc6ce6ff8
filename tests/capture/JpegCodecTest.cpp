/*
 * Checks JpegCodec end to end. Pictures in each of several pixel formats are written to a file and
 * read back within a small colour error. Decoding into an image of the right size keeps that
 * image's pixel buffer. Each failure path leaves a non-empty error text. Two helpers serve all
 * tests: a picture in two flat colours, and a channel-difference measure that ignores the boundary
 * between the colours.
 */
#include "capture/JpegCodec.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace capture;

namespace {

// Paints in RGB32 and converts only at the end, so every format gets the same content. The right
// half takes width - width / 2 columns, so an odd width such as 97 is still fully covered by 48 +
// 49 columns.
QImage testPicture(QImage::Format format, int width = 96, int height = 64)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, QColor(200, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(20, 40, 220));
    painter.end();
    return picture.convertToFormat(format);
}

// Largest difference of any colour channel, away from the edge between the halves.
int worstChannelError(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Compression smears the sharp red/blue boundary, so the band with |x - width / 2| < 8
            // is skipped; at width 96 that is the 15 columns from 41 to 55.
            if (std::abs(x - a.width() / 2) < 8)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

TEST(JpegCodec, PicturesOfEveryFormatRoundTripThroughAFile)
{
    QTemporaryDir dir;
    JpegCodec codec;
    for (const auto format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_RGB16,
                              QImage::Format_ARGB32}) {
        const QImage original = testPicture(format);
        const QString path = dir.filePath("picture.jpg");
        // errorText is streamed only on failure, so the reason appears in the test output.
        ASSERT_TRUE(codec.writeFile(original, path)) << codec.errorText().toStdString();
        QImage read;
        ASSERT_TRUE(codec.readFile(path, read)) << codec.errorText().toStdString();
        EXPECT_EQ(read.size(), original.size());
        // A bound of 12 out of 255 per channel allows for lossy compression but still catches
        // swapped channels, since red (200,30,30) and blue (20,40,220) differ by far more.
        EXPECT_LE(worstChannelError(original, read), 12) << format;
        // Other readers take the file too.
        EXPECT_EQ(QImage(path, "JPEG").size(), original.size());
    }
}

TEST(JpegCodec, DecodingReusesTheTargetPixelsWhenTheSizeFits)
{
    JpegCodec codec;
    ASSERT_TRUE(codec.encode(testPicture(QImage::Format_RGB32)));
    const QByteArray jpeg = codec.encoded().toByteArray();
    QImage target(96, 64, QImage::Format_RGB32);
    // The buffer address is taken before decoding; equality afterwards shows that decode wrote
    // into the existing image instead of giving it a new one.
    const uchar* pixels = target.constBits();
    ASSERT_TRUE(codec.decode(jpeg, target));
    EXPECT_EQ(target.constBits(), pixels);

    // A 10x10 target does not fit the 96x64 picture, so decode has to replace it with an image of
    // the decoded size.
    QImage other(10, 10, QImage::Format_RGB32);
    ASSERT_TRUE(codec.decode(jpeg, other));
    EXPECT_EQ(other.size(), QSize(96, 64));
}

TEST(JpegCodec, FailuresSayWhy)
{
    QTemporaryDir dir;
    JpegCodec codec;
    QImage picture;
    EXPECT_FALSE(codec.readFile(dir.filePath("missing.jpg"), picture));
    EXPECT_FALSE(codec.errorText().isEmpty());
    EXPECT_FALSE(codec.decode(QByteArrayView("not a jpeg"), picture));
    EXPECT_FALSE(codec.errorText().isEmpty());
    // The subfolder "gone" is never created, so the output file cannot be opened.
    EXPECT_FALSE(codec.writeFile(testPicture(QImage::Format_RGB32), dir.filePath("gone/x.jpg")));
    EXPECT_FALSE(codec.errorText().isEmpty());
    // A null image has nothing to encode; only the return value is checked here.
    EXPECT_FALSE(codec.writeFile(QImage(), dir.filePath("x.jpg")));
}

TEST(JpegCodec, AFullDiskIsAFailedWrite)
{
    // On systems that have it, /dev/full opens normally but fails every write for lack of space,
    // so the codec must notice a failed write, not just a failed open.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    JpegCodec codec;
    EXPECT_FALSE(codec.writeFile(testPicture(QImage::Format_RGB32), "/dev/full"));
    EXPECT_FALSE(codec.errorText().isEmpty());
}
