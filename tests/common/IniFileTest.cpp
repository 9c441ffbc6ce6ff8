/*
 * Tests common::IniFile against files written byte for byte. Reading matches section and key names
 * in any case, takes the first match, strips quotes and falls back to the default for missing or
 * malformed values. Writing replaces only the touched line, adds new keys and sections, and
 * returns false when the file cannot be written. The file is read once and that content serves
 * every later lookup. The last test gives deleteFiles one more check.
 */
#include "common/IniFile.h"
#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using common::IniFile;

namespace {
// Writes raw bytes, so the line endings and encodings are exactly the ones under test. ASSERT_TRUE
// inside a void helper only leaves the helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Gives an empty array when the file cannot be opened, so a missing file never equals expected
// content.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(IniFile, ReadsWithProfileSemantics)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The spaces around the key and around 12 are dropped, while the double quotes around Text
    // keep the spaces inside them.
    writeBytes(path, "; comment\r\n[Anzeige]\r\n  Dauer = 12 \r\nDAUER=99\r\n"
                     "Text=\"  quoted  \"\r\nSingle='x'\r\nBad=12a\r\n[anzeige]\r\nOther=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("anzeige", "dauer", 5), 12); // first match, any case
    EXPECT_EQ(ini.readString("Anzeige", "Text", ""), "  quoted  ");
    EXPECT_EQ(ini.readString("Anzeige", "Single", ""), "x");
    EXPECT_EQ(ini.readInteger("Anzeige", "Bad", 7), 7);            // not a number: missing
    EXPECT_EQ(ini.readString("Anzeige", "Other", "none"), "none"); // second section ignored
    EXPECT_EQ(ini.readString("Missing", "Key", "def"), "def");
    EXPECT_EQ(IniFile(dir.filePath("nofile.ini")).readString("A", "B", "def"), "def");
}

TEST(IniFile, WritingKeepsEveryOtherLineAndFallsBackToWindows1252)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    writeBytes(
        path,
        "[Graph]\nConfig=abc,def\n\n[Anzeige]\nDauer=10\n; keep me\n\n[Unknown]\nx=\xe4\x80\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Unknown", "x", ""), QString::fromUtf8("ä€"));
    // Dauer is replaced in place although the section is named in another case. Kind goes after
    // the last non-blank line of Anzeige, before the blank line. Sprache becomes a new section at
    // the end, and the value read from Unknown comes back as UTF-8 bytes.
    ASSERT_TRUE(ini.writeString("anzeige", "Dauer", "12"));
    ASSERT_TRUE(ini.writeString("Anzeige", "Kind", "LED"));
    ASSERT_TRUE(ini.writeString("Sprache", "Name", "Deutsch"));
    EXPECT_EQ(readBytes(path),
              QByteArray("[Graph]\nConfig=abc,def\n\n[Anzeige]\nDauer=12\n; keep me\n"
                         "Kind=LED\n\n[Unknown]\nx=\xc3\xa4\xe2\x82\xac\n"
                         "[Sprache]\nName=Deutsch\n"));
}

TEST(IniFile, AnUnwritableFileIsReportedAndLeftAlone)
{
    QTemporaryDir dir;
    // A path whose folders do not exist makes writeString return false.
    IniFile ini(dir.filePath("no/such/folder/settings.ini"));
    EXPECT_FALSE(ini.writeString("A", "B", "C"));
}

TEST(IniFile, ReadsAndIndexesTheFileOnceForEveryLookup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.lf");
    QByteArray text;
    // 200 sections of 50 keys give a value of s*100+k. The lowercase section7 and the second
    // Section7 come after the first Section7.
    for (int s = 0; s < 200; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 50; ++k)
            text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * 100 + k) + "\r\n";
    }
    text += "[section7]\r\nKey1=later section\r\n[Section7]\r\nkey1=not this one\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const common::IniFile ini(path);
    EXPECT_EQ(ini.readString("Section0", "Key0", "-"), "0");
    ASSERT_TRUE(QFile::remove(path)); // every later lookup uses what was read
    // 199*100+49 gives 19949, found although neither name is written in the file's case.
    EXPECT_EQ(ini.readString("SECTION199", "key49", "-"), "19949");
    EXPECT_EQ(ini.readString("Section7", "Key1", "-"), "701"); // the first section wins
    EXPECT_EQ(ini.readInteger("Section3", "Missing", -1), -1);
    EXPECT_EQ(ini.readString("Section5", "Key49", "-"), "549");
}

TEST(Files, DeleteFilesRemovesMatchingFilesOnly)
{
    QTemporaryDir dir;
    for (const char* name : {"picture1.bmp", "picture2.bmp", "keep.jpg", ".hidden.bmp"})
        writeBytes(dir.filePath(name), "x");
    QFile::setPermissions(dir.filePath("picture2.bmp"), QFile::ReadOwner);
    QDir(dir.path()).mkdir("folder.bmp");
    // picture1, the read-only picture2 and .hidden.bmp are counted; keep.jpg does not match and
    // folder.bmp is a folder.
    EXPECT_EQ(common::deleteFiles(dir.path(), "*.bmp"), 3);
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.jpg")));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.bmp")).isDir());
}
