// Taking the coordinates over and measuring a jump.

#include "jump/ui/TForm1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace jump {

// Moves coordinate texts between the form's edits and the session, and shows a measuring result.
// Texts are copied by position, so the index into SiteTexts matches the index into
// coordinateEdits().
SiteTexts TForm1::coordinateTexts() const
{
    SiteTexts texts;
    const auto edits = coordinateEdits();
    // The bound is texts.size(), so coordinateEdits() must give at least that many edits.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits[i]->text();
    return texts;
}

void TForm1::showCoordinate(std::size_t field, const QString& text)
{
    coordinateEdits()[field]->setText(text);
}

void TForm1::showMeasuring(const QStringList& listing, const QString& buoy4Check)
{
    calculationListing->setPlainText(listing.join(QLatin1Char('\n')));
    // Shows the buoy 4 check text as given.
    Label_Boje4->setText(buoy4Check);
}

} // namespace jump
