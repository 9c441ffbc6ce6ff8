#pragma once

#include "common/RuntimeError.h"

#include <QString>

#include <functional>

namespace testing_support {

// Runs `action` and returns the text of the RuntimeError it throws ("" when none).
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const common::RuntimeError& error) {
        return error.text();
    }
    return {};
}

} // namespace testing_support
