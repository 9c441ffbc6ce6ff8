/*
 * Tests the starter list: a fixed-pitch text line per jumper, a QTextDocument built from those
 * lines with a date, title and project line, and printing that document to PDF. smallProject gives
 * three jumpers, one with an over-long name and country and one entirely empty. The print test
 * reads the PDF back with the pdfinfo and pdftotext tools and compares it with the same header and
 * line functions, so the column layout is checked from document to page.
 */
#include "lists/StarterList.h"
#include "lists/ui/StarterListPrinting.h"
#include "tests/support/JumperValues.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using testing_support::jumper;

namespace {

// A fixed day keeps the date line in the golden file and in the PDF independent of the clock.
const QDate kToday(2026, 7, 4);

std::vector<jump::Jumper> smallProject()
{
    return {
        jumper("01", "Huber", "Deutschland", {"45,3", "47,1", "", "", "", "47,1"}),
        jumper("2", "Maximilian Alexander Schmidt-Hohenberg", "Tschechische Republik",
               {"0,0", "12,5 T", "", "", "", "0,0"}),
        jumper("", "", ""),
    };
}

// Returns an empty string if the program can't start or doesn't finish within 60000 ms, so the
// checks on its output fail instead of hanging.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(StarterList, FixedPitchLines)
{
    // The header line is 89 characters wide.
    EXPECT_EQ(lists::starterListHeader().size(), 89);
    struct Case {
        jump::Jumper row;
        const char* expected;
    };
    const QString ellipsis(QChar(0x2026));
    // Going by the expectations: number 5 columns, name 22, country 15, each text field keeping
    // one blank after it; a six-digit number isn't cut and shifts the rest one column right.
    const Case cases[] = {
        {jumper("7", "Huber", "Italien", {"45,3", "", "", "", "", "45,3"}),
         "7    Huber                 Italien        45,3                                    45,3   "
         " "},
        // A name of 30 characters: 20 of them, the ellipsis, one blank.
        {jumper("12345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", ""),
         "12345ABCDEFGHIJKLMNOPQRST\u2026                                                          "
         "  "
         "    "},
        // 21 characters and a country of 14 stay whole.
        {jumper("123456", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMN",
                {"123456789,5", "", "", "", "", ""}),
         "123456ABCDEFGHIJKLMNOPQRSTU ABCDEFGHIJKLMN 123456789,5                                "
         "        "},
        // A country of 15 is cut to 13 and the ellipsis.
        {jumper("", "", "ABCDEFGHIJKLMNO"), "                           ABCDEFGHIJKLM\u2026 "
                                            "                                                "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lists::starterListLine(c.row), QString::fromUtf8(c.expected));
}

TEST(StarterList, PreviewTextAndEmphasis)
{
    QTextDocument document;
    lists::buildStarterList(document, "Cup", kToday, smallProject());

    QFile golden(testing_support::dataFile("starterlist.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // toPlainText gives no final newline but the golden file ends with one, hence the added
    // newline.
    EXPECT_EQ(document.toPlainText() + '\n', QString::fromUtf8(golden.readAll()));

    const QTextBlock date = document.firstBlock();
    const QTextBlock title = date.next();
    const QTextBlock project = title.next();
    // Two blocks lie between the project line and the header, hence three next() calls.
    const QTextBlock header = project.next().next().next();
    EXPECT_EQ(date.blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(title.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(title.charFormat().fontPointSize(), 20);
    EXPECT_EQ(project.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_NE(project.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(header.text(), lists::starterListHeader());
    EXPECT_EQ(header.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(header.charFormat().fontUnderline());
    EXPECT_FALSE(header.next().charFormat().fontUnderline());
    // The columns only line up if the default font resolves to a fixed-pitch family.
    EXPECT_EQ(QFontInfo(document.defaultFont()).family(), "Liberation Mono");
    EXPECT_TRUE(QFontInfo(document.defaultFont()).fixedPitch());
}

TEST(StarterList, PrintsOneDocumentToPdf)
{
    const QRegularExpression trailingBlanks(" +$");
    QTemporaryDir dir;
    QTextDocument document;
    lists::buildStarterList(document, "Cup", kToday, smallProject());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("starterlist.pdf"));
    printer.setFromTo(2, 3); // a range chosen in the dialog is not applied
    ASSERT_TRUE(lists::printStarterList(document, printer));

    const QString info = run("pdfinfo", {printer.outputFileName()});
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +Talvoro - Starterlist\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();

    // Read back at the pitch of the list's font, the fixed-pitch columns come out exact.
    const qreal pitch_pt = QFontMetricsF(document.defaultFont()).horizontalAdvance('x') * 72 /
                           QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // -nopgbrk drops the page-break character and "-" sends the text to standard output.
    QStringList lines = run("pdftotext", {"-fixed", QString::number(pitch_pt), "-nopgbrk",
                                          printer.outputFileName(), "-"})
                            .split('\n');
    // Padded fields end in blanks, so trailing blanks are removed on both sides of the comparison.
    for (QString& line : lines)
        line.remove(trailingBlanks);
    const qsizetype header = lines.indexOf(QRegularExpression(" *Nr\\. .*"));
    // At least the date, title and project lines stand above the header.
    ASSERT_GE(header, 3) << lines.join('\n').toStdString();
    // The header's N gives the left margin, which is put in front of every expected row.
    const qsizetype indent = lines[header].indexOf('N');
    const auto tail = [&](const QStringList& rows) {
        QStringList wanted;
        for (const QString& row : rows) {
            QString line = row.isEmpty() ? QString() : QString(indent, ' ') + row;
            wanted << line.remove(trailingBlanks);
        }
        return wanted;
    };
    // Blank lines and leading blanks above the header are dropped, so only the texts are compared
    // and not their alignment.
    QStringList top = lines.mid(0, header);
    top.removeAll(QString());
    EXPECT_EQ(top.replaceInStrings(QRegularExpression("^ +"), ""),
              QStringList({"04.07.2026", "Starterlist", QString::fromUtf8("• Cup •")}));
    // Eight lines from the header on: header, two jumper lines, four empty lines and the footer
    // with the page number.
    EXPECT_EQ(lines.mid(header, 8),
              tail({lists::starterListHeader(), lists::starterListLine(smallProject()[0]),
                    lists::starterListLine(smallProject()[1]), "", "", "", "",
                    "created with Talvoro                   - 1 -"}));
}
