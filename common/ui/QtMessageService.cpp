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
    return QApplication::activeWindow();
}
QString titleOr(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}
} // namespace

void QtMessageService::showError(const QString& text, const QString& caption)
{
    QMessageBox::critical(parentWindow(), titleOr(caption), text);
}

void QtMessageService::showInformation(const QString& text, const QString& caption)
{
    QMessageBox::information(parentWindow(), titleOr(caption), text);
}

bool QtMessageService::askYesNo(const QString& text, const QString& caption)
{
    return QMessageBox::question(parentWindow(), titleOr(caption), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtMessageService::askOkCancel(const QString& text, const QString& caption)
{
    return QMessageBox::question(parentWindow(), titleOr(caption), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> QtMessageService::askText(const QString& caption, const QString& prompt,
                                                 const QString& initial)
{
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
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace common
