#pragma once

namespace scoreboard {

// Where the serial line waits between commands. The real clock runs the event loop for the
// pause, so the user interface stays responsive meanwhile; tests put in a clock of their own
// that takes no real time.
class PauseClock {
public:
    virtual ~PauseClock() = default;
    virtual void pause(int pause_ms) = 0;

    // Runs the event loop for the pause.
    static PauseClock& eventLoop();
};

} // namespace scoreboard
