#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;
class QWindow;

namespace common {

class MessageService;

// What every main window does alike: its keyboard table sees each key once, before the
// focused control, and closing asks the close question first. The window keeps what it does
// on closing itself (in its closeEvent), which runs only when the question was answered Yes.
class CloseQuestionAndKeys : public QObject {
public:
    // `question` words the close question as the window speaks at the time, asked through
    // `messages`; `keys` is the window's keyboard table.
    CloseQuestionAndKeys(QWidget& window, MessageService& messages,
                         std::function<QString()> question,
                         std::function<void(const QKeyEvent&)> keys);

    // Closes the window as its close does, without the question: for the end of the desktop
    // session.
    void closeWithoutQuestion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchKeysOfShownWindow();

    QWidget& window_;
    MessageService& messages_;
    std::function<QString()> question_;
    std::function<void(const QKeyEvent&)> keys_;
    QPointer<QWindow> keyWindow_;
    bool askOnClose_ = true;
};

} // namespace common
