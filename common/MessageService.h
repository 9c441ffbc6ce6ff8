#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace common {

// Every box, question and picker the programs show goes through this one service, which each
// program's main builds and hands down (a test hands down its own to answer questions and read
// what was shown).
class MessageService {
public:
    virtual ~MessageService() = default;

    virtual void showError(const QString& text, const QString& caption = QString()) = 0;
    virtual void showInformation(const QString& text, const QString& caption = QString()) = 0;
    // Confirmation box with Yes and No; true only for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption = QString()) = 0;
    // OK and Cancel; true only for OK.
    virtual bool askOkCancel(const QString& text, const QString& caption = QString()) = 0;
    // Input box: nullopt when cancelled.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt,
                                           const QString& initial) = 0;
    // File and folder pickers: nullopt when cancelled. `filter` in Qt's form
    // ("Talvoro Database (*.db)").
    virtual std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder,
                                                  const QString& filter) = 0;
    virtual std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder,
                                                  const QString& filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& folder) = 0;
    // Print dialog: sets `printer` up as chosen; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
};

} // namespace common
