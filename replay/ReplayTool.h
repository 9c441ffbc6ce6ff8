#pragma once

#include <QString>

#include <vector>

namespace replay {

// The actions of a replay window that buttons, menu items and keys run.
enum class ReplayAction {
    NewRound,
    Start,
    StepBack,
    StepForward,
    Back499,
    Forward499,
    Set,
    First,
    Last,
    Play,
    Pause,
    NextBuoy,
};

struct KeyBinding {
    int key; // Qt::Key of the number pad
    ReplayAction action;
};

// What sets one replay tool apart from the other; the window and the run logic read
// everything else from the shared code.
struct ReplayTool {
    QString caption;
    // The run lasts the course time at the boat speed, with buoy stepping and the marker
    // line; otherwise a run is fixedRunFrames long.
    bool slalom = true;
    int fixedRunFrames = 499;
    int recordTailFrames = 100; // still recorded after the end of the run
    int playTailFrames = 25;    // still played after the end of the run
    bool clearStoreOnClose = true;
    std::vector<KeyBinding> keys; // number-pad keys

    static ReplayTool ondivoSlalom();
    // The show tool: runs of a fixed 499 frames, no buoy stepping, and a frame store that
    // outlives the program.
    static ReplayTool ondivo();
};

} // namespace replay
