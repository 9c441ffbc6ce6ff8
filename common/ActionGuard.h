#pragma once

#include "common/MessageService.h"
#include "common/RuntimeError.h"

#include <QObject>

#include <exception>
#include <utility>

namespace common {

// Runs one user action. A failure ends the action with its message in an error box of
// `messages`; whatever the action changed before the failure stays changed. Returns false on
// failure.
template <typename Action> bool guarded(MessageService& messages, Action&& action)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const RuntimeError& error) {
        messages.showError(error.text());
    } catch (const std::exception& error) {
        messages.showError(QString::fromUtf8(error.what()));
    }
    return false;
}

// Runs `action` through guarded() each time `signal` of `sender` fires, for as long as
// `context` lives; `messages` must outlive `context`. The signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Action>
void onSignal(MessageService& messages, const Sender* sender, Signal signal, const QObject* context,
              Action action, Qt::ConnectionType type = Qt::AutoConnection)
{
    QObject::connect(
        sender, signal, context,
        [&messages, action = std::move(action)] { guarded(messages, action); }, type);
}

} // namespace common
