#pragma once

#include <QString>

#include <atomic>
#include <mutex>

namespace replay {

// The first failure of a job whose steps may run on several threads at once; a later one
// follows from it and is dropped.
class JobFailure {
public:
    // Keeps `text` unless a failure came first. Returns false, the failed step's result.
    bool set(const QString& text)
    {
        std::lock_guard lock(mutex_);
        if (!failed_) {
            text_ = text;
            failed_ = true;
        }
        return false;
    }
    bool failed() const { return failed_.load(); }
    QString text() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    QString text_;
};

} // namespace replay
