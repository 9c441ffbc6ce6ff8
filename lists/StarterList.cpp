/*
 * Lays out the printable starter list in a QTextDocument. Rows are plain text padded to fixed
 * column widths, so they line up in the monospaced font under a dated title block. The document is
 * cleared on each call and rebuilt, so it keeps no rows from a previous list.
 */
#include "lists/StarterList.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace lists {

namespace {

const QChar kEllipsis(0x2026);
const QChar kBullet(0x2022);

// A text longer than `keep` + 1 is cut to `keep` characters and the ellipsis.
QString shortened(const QString& text, int keep)
{
    // With keep 20, a 21-character name stays whole, while a 22-character one becomes 20
    // characters and the ellipsis. Either way it fits the 22-wide column with at least one space.
    return text.size() > keep + 1 ? text.left(keep) + kEllipsis : text;
}

void addLine(QTextCursor& cursor, bool first, Qt::Alignment alignment,
             const QTextCharFormat& format, const QString& text)
{
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // A cleared document already holds one empty block, so the first line reuses it. Inserting a
    // block instead would leave a blank line above the date.
    if (first) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(format);
    } else {
        cursor.insertBlock(block, format);
    }
    cursor.insertText(text, format);
}

} // namespace

QFont starterListFont()
{
    // "Courier New" resolves to Liberation Mono; the hint keeps the pitch fixed elsewhere.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    return font;
}

QString starterListHeader()
{
    return QStringLiteral("Nr.  Name                  Country        1st     2nd     3rd     "
                          "4th     5th     max    ");
}

QString starterListLine(const jump::Jumper& jumper)
{
    // leftJustified pads but never truncates, so a number of five or more characters, or a
    // distance text of eight or more, pushes the later columns out of line.
    QString line = jumper.number.leftJustified(5) + shortened(jumper.name, 20).leftJustified(22) +
                   shortened(jumper.country, 13).leftJustified(15);
    for (const jump::Jump& jump : jumper.jumps)
        line += jump.distance.text().leftJustified(8);
    return line + jumper.best.text().leftJustified(8);
}

void buildStarterList(QTextDocument& document, const QString& projectName, const QDate& today,
                      const std::vector<jump::Jumper>& jumpers)
{
    document.clear();
    document.setDefaultFont(starterListFont());
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(20);
    frame.setRightMargin(20);
    document.rootFrame()->setFrameFormat(frame);

    const QTextCharFormat plain;
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(20);
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setFontUnderline(true);

    QTextCursor cursor(&document);
    addLine(cursor, true, Qt::AlignRight, plain, today.toString(QStringLiteral("dd.MM.yyyy")));
    addLine(cursor, false, Qt::AlignHCenter, title, QStringLiteral("Starterlist"));
    addLine(cursor, false, Qt::AlignHCenter, plain,
            kBullet + QLatin1Char(' ') + projectName + QLatin1Char(' ') + kBullet);
    // Two empty lines separate the title block from the header, and three separate the last row
    // from the closing line.
    for (int i = 0; i < 2; ++i)
        addLine(cursor, false, Qt::AlignLeft, plain, QString());
    addLine(cursor, false, Qt::AlignLeft, header, starterListHeader());
    for (const jump::Jumper& jumper : jumpers)
        addLine(cursor, false, Qt::AlignLeft, plain, starterListLine(jumper));
    for (int i = 0; i < 3; ++i)
        addLine(cursor, false, Qt::AlignLeft, plain, QString());
    addLine(cursor, false, Qt::AlignLeft, plain,
            QStringLiteral("created with Talvoro                   - 1 -"));
}

} // namespace lists
