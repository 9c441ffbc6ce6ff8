#pragma once

// What the benchmark programs share. Header only: the benchmarks link neither the tests'
// support library (it brings its own main) nor anything a program does not.

#include "common/MessageService.h"

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

namespace bench_support {

// Nobody answers boxes in a benchmark: every question gets OK and Yes, so New round and
// closing go on, every file dialog is cancelled, and the boxes shown are counted.
class AgreeingMessages final : public common::MessageService {
public:
    int shown = 0;

    void showError(const QString&, const QString&) override { ++shown; }
    void showInformation(const QString&, const QString&) override { ++shown; }
    bool askYesNo(const QString&, const QString&) override { return true; }
    bool askOkCancel(const QString&, const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override
    {
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&) override { return false; }
};

// User and system CPU time so far, of this process or (RUSAGE_CHILDREN) its ended children.
inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the event loop run for `ms` milliseconds: frames arrive, timers fire, windows paint.
inline void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench_support
