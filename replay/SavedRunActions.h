#pragma once

#include "replay/SaveRunJob.h"
#include "replay/VideoExport.h"

#include <QImage>

#include <memory>

namespace common {
class MessageService;
}

namespace replay {

class ReplayCore;

// File "Save", "Load" and "Export video…" of a replay window, without the window: the
// questions go through the message service it is given, the replay state is the core's. Saving and
// exporting hand back a job the window runs with a progress bar, then ends here.
class SavedRunActions {
public:
    SavedRunActions(ReplayCore& core, common::MessageService& messages);

    // Asks for the name and creates the run folder. Null (with a message where one is due)
    // when nothing is to be saved.
    std::unique_ptr<SaveRunJob> beginSave(const QImage& shownPicture);
    // After the job ran (or was cancelled): a cancelled or failed save leaves nothing behind, a
    // failed one says so; otherwise the picture shows the last picture written.
    void endSave(SaveRunJob& job);

    // Loads a saved run for stepping and playing. Asks first when the frame store holds a
    // run that was never saved, since loading disables Save until the next New round.
    void loadRun();

    // Asks for the video file of the loaded or the recorded run.
    std::unique_ptr<VideoExportJob> beginExport(const QImage& shownPicture);
    void endExport(VideoExportJob& job);

    // The frame store holds a recording of this round that was not saved.
    bool holdsUnsavedRun() const;
    // Frames are still being recorded: a save waits for them rather than repeat the last one.
    bool recordingGoesOn() const;

    // The last picture number a save writes: M.
    int lastSavedPicture() const;
    // The highest picture number a saved run of this tool can hold.
    int highestSavedPicture() const;

private:
    // The loaded run's pictures; `outside` counts its files numbered beyond what a run holds.
    RunSource loadedRun(const QImage& shownPicture, int& outside) const;

    ReplayCore& core_;
    common::MessageService& messages_;
    int savedRound_ = -1; // the New round whose recording was saved last
};

} // namespace replay
