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

// Returns once run() has returned; false when the user cancelled.
bool runWithProgress(QWidget* parent, const ProgressWork& work);

} // namespace replay
