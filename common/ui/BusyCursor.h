#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace common {

// The wait cursor for the duration of a long call, restored however the call ends. Header only
// and on Qt Gui alone, so the run logic outside the widgets can use it too.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace common
