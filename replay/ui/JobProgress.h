#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace replay {

// One long piece of work (saving or exporting a run) with a progress bar counting pictures
// and a Cancel button. The work runs on a thread of its own while the window keeps painting;
// the progress box is window-modal, so no other action can change the run meanwhile.
struct ProgressWork {
    QString title;                // "Saving the run"
    int total = 0;                // pictures
    std::function<void()> run;    // on the worker thread
    std::function<int()> done;    // pictures done so far; any thread
    std::function<void()> cancel; // asks run() to return soon; any thread
};

// What the work waits for before it starts: until ready() holds (asked on the window's thread
// while its events go on), the box says `text` and Cancel ends the wait.
struct ProgressWait {
    std::function<bool()> ready;
    QString text;
};

// Returns once run() has returned, or the wait was cancelled; false when the user cancelled.
bool runWithProgress(QWidget* parent, const ProgressWork& work, const ProgressWait& wait = {});

} // namespace replay
