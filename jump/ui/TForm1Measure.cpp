// Taking the coordinates over and measuring a jump.

#include "jump/ui/TForm1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace jump {

SiteTexts TForm1::coordinateTexts() const
{
    SiteTexts texts;
    const auto edits = coordinateEdits();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits[i]->text();
    return texts;
}

void TForm1::showCoordinate(std::size_t field, const QString& text)
{
    coordinateEdits()[field]->setText(text);
}

void TForm1::showListing(const QStringList& lines)
{
    calculationListing->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm1::showBuoy4Check(const QString& text)
{
    Label_Boje4->setText(text);
}

} // namespace jump
