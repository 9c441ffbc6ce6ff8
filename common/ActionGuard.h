#pragma once

#include "common/MessageService.h"
#include "common/RuntimeError.h"

#include <exception>
#include <utility>

namespace common {

// Runs one user action. A failure ends the action with its message in an error box;
// whatever the action changed before the failure stays changed. Returns false on failure.
template <typename Action> bool guarded(Action&& action)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const RuntimeError& error) {
        messages().showError(error.text());
    } catch (const std::exception& error) {
        messages().showError(QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace common
