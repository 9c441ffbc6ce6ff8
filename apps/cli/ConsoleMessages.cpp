/*
 * Implements the message service for the command-line tool, so that no call ever waits for input.
 * Errors and notes go to standard error with a label, questions are logged and answered with
 * false, and every prompt or chooser returns nothing. Captions are ignored; only the text is
 * printed.
 */
#include "apps/cli/ConsoleMessages.h"

#include <cstdio>

namespace cli {

namespace {
void print(const char* kind, const QString& text)
{
    std::fprintf(stderr, "talvoro-cli: %s: %s\n", kind, text.toUtf8().constData());
}
} // namespace

void ConsoleMessages::showError(const QString& text, const QString&)
{
    print("error", text);
}

void ConsoleMessages::showInformation(const QString& text, const QString&)
{
    print("note", text);
}

bool ConsoleMessages::askYesNo(const QString& text, const QString&)
{
    print("question answered No", text);
    // Always No, so any logic that asks a question takes its declining path.
    return false;
}

bool ConsoleMessages::askOkCancel(const QString& text, const QString&)
{
    print("question cancelled", text);
    return false;
}

std::optional<QString> ConsoleMessages::askText(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::chooseOpenFile(const QString&, const QString&,
                                                       const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::chooseSaveFile(const QString&, const QString&,
                                                       const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::chooseFolder(const QString&, const QString&)
{
    return std::nullopt;
}

bool ConsoleMessages::choosePrinter(QPrinter&)
{
    return false;
}

} // namespace cli
