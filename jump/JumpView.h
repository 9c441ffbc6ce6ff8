#pragma once

#include <QString>
#include <QStringList>

namespace jump {

// What Talvoro's session shows: the main window implements it.
class JumpView {
public:
    virtual ~JumpView() = default;
    // The top-ten list on "Kamera", one line per rank.
    virtual void showTopTen(const QStringList& lines) = 0;
    // The distance on display gets the time-fault mark.
    virtual void markShownDistanceTimeFault() = 0;
    // A passing message in the status bar.
    virtual void showStatus(const QString& message) = 0;
};

} // namespace jump
