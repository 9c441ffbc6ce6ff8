#include "lists/ui/StarterListPrinting.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <memory>

namespace lists {

bool printStarterList(const QTextDocument& document, QPrinter& printer)
{
    printer.setDocName(QStringLiteral("Talvoro - Starterlist"));
    // The whole list, whatever range the dialog offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    if (!printer.isValid())
        return false;
    // Laid out as previewed on screen, on pages the size of the printable area; a document
    // with a page size prints no page numbers of its own (the closing line carries the only
    // one).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const int screenDpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setPageSize(QSizeF(qreal(printer.width()) * screenDpiX / printer.logicalDpiX(),
                             qreal(printer.height()) * screenDpiY / printer.logicalDpiY()));
    copy->print(&printer);
    return printer.printerState() != QPrinter::Error;
}

QString printFailed()
{
    return QStringLiteral("Die Starterliste konnte nicht gedruckt werden.");
}

} // namespace lists
