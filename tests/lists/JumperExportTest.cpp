/*
 * Checks the plain-text jumper export. exportText turns the site geometry, the line positions and
 * the jumpers into CR LF separated text, and writeExportFile stores that text in a chosen folder.
 * The first test covers the geometry lines, the blank line and the field header of a project with
 * no jumpers, under a comma locale. The second covers where the file lands, that an existing file
 * is overwritten, and the error for a missing folder.
 */
#include "lists/JumperExport.h"
#include "common/RuntimeError.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file can't be opened, so a missing file fails any check that
// expects content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 66.6f is kept as the nearest float, so the export prints its double value 66,5999984741211 and
// not 66,6; 0.3f likewise prints as 0,300000011920929.
jump::SiteGeometry smallSite()
{
    jump::SiteGeometry site;
    site.XCA = 66.6f;
    site.YCA = 40;
    site.XCB = 40;
    site.YCB = 40;
    site.XB3 = 40;
    site.XB4 = 55.5f;
    site.XB6 = 70;
    site.YB6 = 0.3f;
    return site;
}

} // namespace

TEST(JumperExport, GeometryLinesAndHeaderOfAnEmptyProject)
{
    testing_support::ScopedLocale locale("de_DE");
    jump::LinePositions lines;
    lines.AB4 = 380;
    // With no jumpers the text ends after the header, and its closing CR LF makes split give a
    // final empty string.
    const QString text = lists::exportText(smallSite(), lines, {});
    EXPECT_EQ(text.split("\r\n"),
              QStringList({"Camera A - X:66,5999984741211 Y:40", "Camera B - X:40 Y:40",
                           "Buoy 3 - X:40 Y:0 upper line:180 lower line:180",
                           "Buoy 4 - X:55,5 Y:0 upper line:380 lower line:360",
                           "Buoy 6 - X:70 Y:0,300000011920929 upper line:540 lower line:540", "",
                           "Number;Name;Country;Distance1;X1;Y1;Distance2;X2;Y2;Distance3;X3;Y3;"
                           "Distance4;X4;Y4;Distance5;X5;Y5;maxDistance",
                           ""}));
    // 19 fields: number, name, country, five Distance/X/Y triples (15) and maxDistance.
    EXPECT_EQ(lists::exportFields().size(), 19);
}

TEST(JumperExport, WritesIntoTheFolderUnderTheChosenName)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("exports");
    const QString folder = dir.filePath("exports") + '/';
    // Only the file name of the chosen path is kept and its folder ("elsewhere") is ignored, which
    // is why the result is the export folder plus "list".
    const QString written =
        lists::writeExportFile(folder, dir.filePath("elsewhere/list"), QString::fromUtf8("ä\r\n"));
    EXPECT_EQ(written, folder + "list");
    EXPECT_EQ(readBytes(written), "\xc3\xa4\r\n");
    // Same file name from another folder: the existing file is replaced, not appended to.
    lists::writeExportFile(folder, "/tmp/list", "new\r\n");
    EXPECT_EQ(readBytes(written), "new\r\n");

    try {
        // A missing folder throws a RuntimeError naming the full target path, and no file is left
        // behind.
        lists::writeExportFile(dir.filePath("missing") + '/', "list", "x");
        FAIL() << "no error";
    } catch (const common::RuntimeError& error) {
        EXPECT_EQ(error.text(),
                  "Datei " + dir.filePath("missing/list") + " kann nicht erstellt werden");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/list")));
}
