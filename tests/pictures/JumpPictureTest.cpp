/*
 * Tests the jump picture. overlayText builds the caption from the key, distance and landing point,
 * and jumpPictureFileName turns a typed key into a file name. drawOverlay puts the caption onto a
 * copy of the frame, and saveJumpPicture writes the result as JPEG through a JpegWriter. Callers
 * go overlayText, then drawOverlay into a reusable image, then saveJumpPicture with the same key.
 */
#include "pictures/JumpPicture.h"

#include "common/RuntimeError.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pictures;
using testing_support::ScopedLocale;

TEST(JumpPictureText, DistanceWithAPointAndTheLandingPointInTheLocale)
{
    // The distance is printed as given; X and Y follow the locale with two decimals, so -3.5
    // becomes -3,50 under de_DE.
    const JumpPictureText text{"12-Miller-3", "45.3", 40.12f, -3.5f};
    {
        ScopedLocale comma("de_DE");
        EXPECT_EQ(overlayText(text), " 12-Miller-3  Distance: 45.3 m   X: 40,12  Y: -3,50");
    }
    ScopedLocale point("en_US");
    EXPECT_EQ(overlayText(text), " 12-Miller-3  Distance: 45.3 m   X: 40.12  Y: -3.50");
}

TEST(JumpPictureText, TypedNamesStayFileNamesInThePictureFolder)
{
    struct Case {
        QString key;
        QString file;
    };
    // Slash, backslash, tab and newline each become an underscore; dots and non-ASCII letters
    // stay, and an empty key still gives ".jpg".
    for (const Case& c : {Case{"7-AC/DC-2", "7-AC_DC-2.jpg"}, Case{"1-..\\x-1", "1-.._x-1.jpg"},
                          Case{"3-Tab\tName\n-1", "3-Tab_Name_-1.jpg"},
                          Case{"4-Müller-5", "4-Müller-5.jpg"}, Case{"", ".jpg"}})
        EXPECT_EQ(jumpPictureFileName(c.key), c.file) << c.key.toStdString();
}

TEST(JumpPictureSave, TheOverlayIsDrawnOnTheFrameAndWrittenAsJpeg)
{
    QTemporaryDir folder;
    const settings::MessageTexts messages;
    JpegWriter writer(messages);
    QImage picture;
    // An empty frame gives a dark 720 by 576 picture, as the checks below show.
    drawOverlay(QImage(), overlayText({"7-AC/DC-2", "45.3", 1, 2}), picture); // nothing shown yet
    const QString path = saveJumpPicture(picture, folder.path(), "7-AC/DC-2", writer);
    EXPECT_EQ(path, QDir(folder.path()).filePath("7-AC_DC-2.jpg"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"7-AC_DC-2.jpg"});
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage written = reader.read();
    ASSERT_EQ(written.size(), QSize(720, 576));
    // White box with dark text at the top left, the picture's own black elsewhere.
    EXPECT_GT(qGray(written.pixel(1, 1)), 200);
    EXPECT_LT(qGray(written.pixel(360, 300)), 30);
    int dark = 0;
    for (int x = 0; x < 200; ++x)
        dark += qGray(picture.pixel(x, 7)) < 100;
    EXPECT_GT(dark, 10);

    // A loaded picture of another format takes the overlay too; the file is replaced.
    QImage loaded(100, 50, QImage::Format_Indexed8);
    loaded.setColorTable({qRgb(0, 0, 200)});
    loaded.fill(0);
    drawOverlay(loaded, overlayText({"7-AC/DC-2", "0", 0, 0}), picture);
    saveJumpPicture(picture, folder.path(), "7-AC/DC-2", writer);
    EXPECT_EQ(QImage(path).size(), QSize(100, 50));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(picture.pixel(99, 49), qRgb(0, 0, 200));
}

TEST(JumpPictureSave, EachOverlayStandsOnTheFrameAloneAndTheFrameStaysClean)
{
    QImage frame(720, 576, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 90));
    const QImage untouched = frame.copy();
    const QString longText =
        overlayText({"2-Maximilian Oberhuber-Schwarzenegger-1", "61.4", 55.93f, -5.093f});
    const QString shortText = overlayText({"1-Huber-4", "55.9", 55.93f, -5.09f});
    QImage picture;
    drawOverlay(frame, longText, picture);
    const QRgb* const memory = reinterpret_cast<const QRgb*>(picture.constBits());
    drawOverlay(frame, shortText, picture);
    // The second drawing reuses the first one's pixel memory, and the source frame is left
    // unaltered.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(picture.constBits()), memory) << "memory reused";
    EXPECT_EQ(frame, untouched);

    QImage fresh;
    drawOverlay(untouched, shortText, fresh);
    // Drawing the short text into a fresh image must give the same pixels, so nothing of the
    // longer text may remain in the reused image.
    EXPECT_EQ(picture, fresh) << "nothing of the longer text is left to the right";
}

TEST(JumpPictureSave, AMissingFolderIsTheFileCreationError)
{
    QTemporaryDir folder;
    const settings::MessageTexts messages;
    JpegWriter writer(messages);
    QImage picture;
    drawOverlay(QImage(), overlayText({"1-A-1", "1.0", 0, 0}), picture);
    try {
        // The missing folder isn't created: saving throws the creation error naming the full file
        // path.
        saveJumpPicture(picture, folder.filePath("gone"), "1-A-1", writer);
        FAIL() << "no error";
    } catch (const common::RuntimeError& error) {
        EXPECT_TRUE(error.text().startsWith("Datei " + folder.filePath("gone/1-A-1.jpg") +
                                            " kann nicht erstellt werden"))
            << error.what();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("gone")));
}
