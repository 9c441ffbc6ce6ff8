#pragma once

#include "replay/JobFailure.h"
#include "replay/RunPictures.h"
#include "replay/SavedRuns.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace replay {

// What to save: the frames FirstFrame - 20 ... FirstFrame + lastPicture of a frame folder,
// as picture-20.jpg ... pictureM.jpg in a new run folder.
struct SaveRunRequest {
    QString runFolder;   // ProgramDir/save/name/, in place only once the run is complete
    QString frameFolder; // with a trailing '/'
    QString frameExt;    // ".bmp" for the frame store
    int firstFrame = 0;
    int lastPicture = 0; // M
    QImage shownPicture; // written for the pictures before the first existing frame
};

// Saving a run (pictures -20 ... M of RunPictures), one picture per step, so it can run on the GUI
// thread between events or on worker threads (step() may be called from several threads at once,
// each with its own Worker). A missing frame repeats the picture before it; the run ends with its
// last recorded frame, never padded. The pictures go to a hidden folder beside the runs, renamed
// to the run's name once the last is written: a save that fails or is killed leaves no run that
// looks whole.
class SaveRunJob {
public:
    // What one thread needs to load and encode pictures.
    struct Worker {
        PictureLoader loader;
        capture::JpegCodec jpeg;
        QImage picture;
    };

    explicit SaveRunJob(SaveRunRequest request);

    // Creates the hidden folder. False with errorText() when the run folder cannot be made
    // (also when it exists): then nothing was written. The frames are looked at by the first
    // step, so a recording may still end in between.
    bool begin();
    // Writes the next picture not yet claimed. False when no more work is left for the
    // caller: all claimed, failed or cancelled.
    bool step(Worker& worker);
    // Runs step() on `threads` threads until the job is done, then finish(); returns when they
    // are.
    void run(int threads);
    // Once every picture is written: puts the run in place under its name. False with
    // errorText() when it cannot.
    bool finish();

    // The pictures to write: those asked for until the first step has looked at the frames,
    // then only those up to the last recorded frame.
    int total() const { return total_.load(); }
    // Pictures asked for that are not saved because the recording ended before their frames.
    int missingAtEnd() const { return requested() - total(); }
    // Pictures inside the saved run whose frame is missing (each repeats the one before it);
    // known once the first step ran.
    int gaps() const { return gaps_.load(); }
    int written() const { return written_.load(); }
    // Every picture written and the run under its name.
    bool complete() const { return finished_.load(); }
    bool failed() const { return failure_.failed(); }
    QString errorText() const { return failure_.text(); }

    // Stops handing out pictures; pictures being written finish.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_.load(); }
    // Removes what an unfinished save wrote; only once no step() is running.
    void discard();

    // The file of the highest picture written, which Image1 shows after saving (empty when
    // none was).
    QString lastWrittenFile() const;

private:
    QString folder() const; // where the pictures go now
    int requested() const { return request_.lastPicture - kFirstSavedPicture + 1; }

    SaveRunRequest request_;
    QString workFolder_; // hidden, beside the runs
    std::once_flag scanned_;
    std::unique_ptr<RunPictures> pictures_;
    std::atomic<int> total_;
    std::atomic<int> gaps_{0};
    std::atomic<int> next_{0};
    std::atomic<int> written_{0};
    std::atomic<int> highestWritten_{-1};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    JobFailure failure_;
};

} // namespace replay
