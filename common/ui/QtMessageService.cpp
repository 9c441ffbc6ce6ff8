/*
 * Implements the message service with Qt's standard modal dialogs, each parented to the active
 * window. Boxes show their text as plain text, titled by the caption or else the application name;
 * the text and file pickers turn a cancel into nullopt.
 */
#include "common/ui/QtMessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace common {

namespace {
QWidget* parentWindow()
{
    // May be null, for example before any window is shown or while the program lacks focus; the
    // dialogs then open without a parent.
    return QApplication::activeWindow();
}
QString titleOr(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}
// Texts carry file names and user data: never read as markup.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, titleOr(caption), text, buttons, parentWindow());
    box.setTextFormat(Qt::PlainText);
    // exec() returns the clicked standard button's value, cast back here so callers can compare it
    // with Yes or Ok.
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void QtMessageService::showError(const QString& text, const QString& caption)
{
    showBox(QMessageBox::Critical, caption, text, QMessageBox::Ok);
}

void QtMessageService::showInformation(const QString& text, const QString& caption)
{
    showBox(QMessageBox::Information, caption, text, QMessageBox::Ok);
}

bool QtMessageService::askYesNo(const QString& text, const QString& caption)
{
    // Any result other than Yes gives false.
    return showBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtMessageService::askOkCancel(const QString& text, const QString& caption)
{
    return showBox(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

std::optional<QString> QtMessageService::askText(const QString& caption, const QString& prompt,
                                                 const QString& initial)
{
    // ok stays false when the dialog is cancelled, which tells a cancel apart from an accepted
    // empty text.
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtMessageService::chooseOpenFile(const QString& caption,
                                                        const QString& folder,
                                                        const QString& filter)
{
    const QString name = QFileDialog::getOpenFileName(parentWindow(), caption, folder, filter);
    // QFileDialog reports a cancel as an empty name, so an empty result is never returned.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtMessageService::chooseSaveFile(const QString& caption,
                                                        const QString& folder,
                                                        const QString& filter)
{
    const QString name = QFileDialog::getSaveFileName(parentWindow(), caption, folder, filter);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtMessageService::chooseFolder(const QString& caption, const QString& folder)
{
    const QString name = QFileDialog::getExistingDirectory(parentWindow(), caption, folder);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool QtMessageService::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, parentWindow());
    // Lets the user choose a page range; the chosen range is left in printer for the caller to
    // read.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace common
