// Taking the coordinates over and measuring a jump.

#include "jump/ui/TForm1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace jump {

void TForm1::BitBtn1Click()
{
    std::array<QString, kSiteFields.size()> texts;
    const auto edits = coordinateEdits();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits[i]->text();
    takeOver(site, texts);
    setlanguage();
}

void TForm1::rechnen()
{
    // The listing shows how far a failing run got.
    const auto showListing = qScopeGuard(
        [this] { RichEdit2->setPlainText(calculation.listing().join(QLatin1Char('\n'))); });
    calculation.rechnen(site, lines, appSettings.SkiLength);
}

} // namespace jump
