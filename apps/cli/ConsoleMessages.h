#pragma once

#include "common/MessageService.h"

namespace cli {

// Boxes of the logic on a terminal: errors and information go to standard error, every
// question is answered No or Cancel, nothing is picked or printed.
class ConsoleMessages final : public common::MessageService {
public:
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
};

} // namespace cli
