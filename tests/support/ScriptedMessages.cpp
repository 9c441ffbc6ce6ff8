/*
 * Implements the scripted message service. Each show, ask and choose call first appends a Shown
 * record (kind, a text or folder, and a caption) to shown_, then answers from the queue the
 * header's answer methods fill. Yes/no and OK/cancel questions pop a bool and answer false once
 * their queue is empty. Text, file, folder and printer dialogs take an optional, where an
 * exhausted queue and a scripted nullopt both mean cancel. Open, save and folder dialogs all draw
 * from the one files_ queue, so a test scripts their answers in the order the dialogs appear.
 */
#include "tests/support/ScriptedMessages.h"

#include <QPrinter>

#include <utility>

namespace testing_support {

namespace {
// Takes the next scripted answer; nullopt when the script is used up.
std::optional<QString> takeFront(std::deque<std::optional<QString>>& script)
{
    // Swapping moves the scripted value out before the pop, so the front is taken without a copy;
    // an empty deque leaves answer as nullopt.
    std::optional<QString> answer;
    if (!script.empty()) {
        answer.swap(script.front());
        script.pop_front();
    }
    return answer;
}
} // namespace

QStringList ScriptedMessages::textsOf(Shown::Kind kind) const
{
    QStringList result;
    for (const auto& s : shown_) {
        if (s.kind == kind)
            result << s.text;
    }
    return result;
}

QStringList ScriptedMessages::errors() const
{
    return textsOf(Shown::Kind::Error);
}
QStringList ScriptedMessages::questions() const
{
    // Lists every yes/no text first and then every OK/cancel text, not in the order the boxes were
    // shown.
    return textsOf(Shown::Kind::YesNo) + textsOf(Shown::Kind::OkCancel);
}
QStringList ScriptedMessages::informations() const
{
    return textsOf(Shown::Kind::Information);
}

void ScriptedMessages::showError(const QString& text, const QString& caption)
{
    shown_.push_back({Shown::Kind::Error, text, caption});
}

void ScriptedMessages::showInformation(const QString& text, const QString& caption)
{
    shown_.push_back({Shown::Kind::Information, text, caption});
}

bool ScriptedMessages::askYesNo(const QString& text, const QString& caption)
{
    shown_.push_back({Shown::Kind::YesNo, text, caption});
    // The event is cleared before it runs, so it fires for one question only. If the event itself
    // asks a yes/no question, that nested question does not run it again. The nested question also
    // consumes the next scripted answer before this one does.
    if (whileAsking_)
        std::exchange(whileAsking_, {})();
    if (yesNo_.empty())
        return false;
    const bool answer = yesNo_.front();
    yesNo_.pop_front();
    return answer;
}

bool ScriptedMessages::askOkCancel(const QString& text, const QString& caption)
{
    shown_.push_back({Shown::Kind::OkCancel, text, caption});
    if (okCancel_.empty())
        return false;
    const bool answer = okCancel_.front();
    okCancel_.pop_front();
    return answer;
}

std::optional<QString> ScriptedMessages::askText(const QString& caption, const QString& prompt,
                                                 const QString&)
{
    // The prompt is recorded as the text, and the initial value is ignored.
    shown_.push_back({Shown::Kind::Text, prompt, caption});
    return takeFront(texts_);
}

std::optional<QString> ScriptedMessages::nextFile()
{
    return takeFront(files_);
}

std::optional<QString> ScriptedMessages::chooseOpenFile(const QString& caption,
                                                        const QString& folder, const QString&)
{
    // The folder, not a file name, is what tests find in Shown::text for file and folder dialogs.
    shown_.push_back({Shown::Kind::OpenFile, folder, caption});
    return nextFile();
}

std::optional<QString> ScriptedMessages::chooseSaveFile(const QString& caption,
                                                        const QString& folder, const QString&)
{
    shown_.push_back({Shown::Kind::SaveFile, folder, caption});
    return nextFile();
}

std::optional<QString> ScriptedMessages::chooseFolder(const QString& caption, const QString& folder)
{
    shown_.push_back({Shown::Kind::Folder, folder, caption});
    return nextFile();
}

bool ScriptedMessages::choosePrinter(QPrinter& printer)
{
    shown_.push_back({Shown::Kind::Printer, QString(), QString()});
    const std::optional<QString> pdfPath = takeFront(printers_);
    if (!pdfPath)
        return false;
    // A scripted path turns the printer into a PDF writer, so whatever the caller prints lands in
    // that file for the test to inspect.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*pdfPath);
    return true;
}

} // namespace testing_support
