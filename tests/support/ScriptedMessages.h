#pragma once

#include "common/MessageService.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace testing_support {

// Answers questions from a script and records every box shown, for whatever a test hands it
// to. An unscripted question is answered No / Cancel.
class ScriptedMessages final : public common::MessageService {
public:
    struct Shown {
        enum class Kind {
            Error,
            Information,
            YesNo,
            OkCancel,
            Text,
            OpenFile,
            SaveFile,
            Folder,
            Printer
        };
        Kind kind;
        QString text;
        QString caption;
    };

    // Scripted answers, used in order.
    void answerYes() { yesNo_.push_back(true); }
    void answerNo() { yesNo_.push_back(false); }
    // Runs `event` while the next yes/no question is open, as something that happens
    // meanwhile (a signal, a timer) would.
    void whileNextQuestionIsOpen(std::function<void()> event) { whileAsking_ = std::move(event); }
    void answerOk() { okCancel_.push_back(true); }
    void answerCancel() { okCancel_.push_back(false); }
    void answerText(std::optional<QString> text) { texts_.push_back(std::move(text)); }
    void answerFile(std::optional<QString> path) { files_.push_back(std::move(path)); }
    // The print dialog: a path prints to that PDF file, nullopt cancels.
    void answerPrinter(std::optional<QString> pdfPath) { printers_.push_back(std::move(pdfPath)); }

    const std::deque<Shown>& shown() const { return shown_; }
    QStringList errors() const;
    QStringList questions() const;
    QStringList informations() const;
    void clear() { shown_.clear(); }

    void showError(const QString& text, const QString& caption) override;
    void showInformation(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askOkCancel(const QString& text, const QString& caption) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder,
                                          const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;
    bool choosePrinter(QPrinter& printer) override;

private:
    QStringList textsOf(Shown::Kind kind) const;
    std::optional<QString> nextFile();

    std::deque<bool> yesNo_;
    std::function<void()> whileAsking_;
    std::deque<bool> okCancel_;
    std::deque<std::optional<QString>> texts_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QString>> printers_;
    std::deque<Shown> shown_;
};

} // namespace testing_support
