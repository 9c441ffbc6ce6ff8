#pragma once

#include <QString>

namespace replay {

// The controls of a replay window whose enabled state the run logic sets.
enum class Control {
    bStart,
    bLeft,
    bRight,
    bMinus20,
    bPlus20,
    bSet,
    bPlay,
    bPause,
    bpLeft,
    bpRight,
    bfirst,
    blast,
    bnextB,
    SaveMenu,
    Count
};

// What the run logic shows: the window implements it.
class ReplayView {
public:
    enum class Sound { Start, End };

    virtual ~ReplayView() = default;
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual void setPlayText(const QString& text) = 0;
    // Loads a picture file into the replay picture; false (picture unchanged, the reason in
    // `why` when given) when it cannot be read.
    virtual bool loadPicture(const QString& path, QString* why = nullptr) = 0;
    virtual void clearPicture() = 0;
    virtual void setControlEnabled(Control control, bool enabled) = 0;
    // The marker group moved (MarkerGroup holds where).
    virtual void markersMoved() = 0;
    virtual void playSound(Sound sound) = 0;
};

} // namespace replay
