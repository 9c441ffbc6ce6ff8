#include "common/ui/CloseQuestionAndKeys.h"

#include "common/MessageService.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace common {

CloseQuestionAndKeys::CloseQuestionAndKeys(QWidget& window, MessageService& messages,
                                           std::function<QString()> question,
                                           std::function<void(const QKeyEvent&)> keys)
    : QObject(&window), window_(window), messages_(messages), question_(std::move(question)),
      keys_(std::move(keys))
{
    window_.installEventFilter(this);
}

void CloseQuestionAndKeys::closeWithoutQuestion()
{
    askOnClose_ = false;
    window_.close();
}

void CloseQuestionAndKeys::watchKeysOfShownWindow()
{
    // The key enters the window's platform window before Qt hands it to the focus widget.
    if (window_.windowHandle() == keyWindow_)
        return;
    if (keyWindow_)
        keyWindow_->removeEventFilter(this);
    keyWindow_ = window_.windowHandle();
    if (keyWindow_)
        keyWindow_->installEventFilter(this);
}

bool CloseQuestionAndKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == keyWindow_ && event->type() == QEvent::KeyPress) {
        keys_(static_cast<const QKeyEvent&>(*event));
    } else if (watched == &window_ && event->type() == QEvent::Show) {
        watchKeysOfShownWindow();
    } else if (watched == &window_ && event->type() == QEvent::Close) {
        // The session may end while the question is open: the window then closes all the same.
        if (askOnClose_ && !messages_.askYesNo(question_()) && askOnClose_) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace common
