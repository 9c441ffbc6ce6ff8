/*
 * Declares the dialog-backed implementation of MessageService, overriding each of its operations;
 * the class is final, so nothing can derive from it.
 */
#pragma once

#include "common/MessageService.h"

namespace common {

// The real boxes and pickers, parented to the active window.
class QtMessageService final : public MessageService {
public:
    void showError(const QString& text, const QString& caption) override;
    void showInformation(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askOkCancel(const QString& text, const QString& caption) override;
    // Unlike the message and question methods, which take the text first and the caption second,
    // this one takes the caption first, then the prompt and the initial text.
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder,
                                          const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;
    // Takes the printer by non-const reference, so the chosen settings can be written into the
    // caller's object; only a bool comes back.
    bool choosePrinter(QPrinter& printer) override;
};

} // namespace common
