#pragma once

#include "scoreboard/PauseClock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <vector>

namespace testing_support {

// Pauses that take no real time: each is recorded and moves the clock on by its length,
// then the event loop runs until `settled` holds (normally: the write has left the port),
// at most 5 s. So every wait for a write gives exactly one pause of its nominal length.
class ManualPauseClock : public scoreboard::PauseClock {
public:
    explicit ManualPauseClock(std::function<bool()> settled) : settled_(std::move(settled)) {}

    void pause(int pause_ms) override
    {
        pauses_.push_back(pause_ms);
        now_ms_ += pause_ms;
        const QDeadlineTimer deadline(5000);
        do {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        } while (!settled_() && !deadline.hasExpired());
    }

    const std::vector<int>& pauses() const { return pauses_; }
    long long now_ms() const { return now_ms_; }
    void clear()
    {
        pauses_.clear();
        now_ms_ = 0;
    }

private:
    std::function<bool()> settled_;
    std::vector<int> pauses_;
    long long now_ms_ = 0;
};

} // namespace testing_support
