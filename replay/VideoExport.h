#pragma once

#include "replay/JobFailure.h"
#include "replay/RunPictures.h"

#include <QString>

#include <atomic>
#include <memory>

namespace replay {

inline constexpr int kVideoFramesPerSecond = 25;
inline constexpr const char* kVideoExt = ".webm";
inline constexpr const char* kMp4VideoExt = ".mp4";

// Writes a run as one video, WebM (VP8) or, for a ".mp4" file, MP4 (H.264), 25 frames per
// second, with the play number burned in at the top left corner, one picture per step, so it can
// run on a worker thread while the window shows the progress. Picture i of the run is play number i
// + 1.
class VideoExportJob {
public:
    VideoExportJob(RunSource source, QString outputPath);
    ~VideoExportJob();
    VideoExportJob(const VideoExportJob&) = delete;
    VideoExportJob& operator=(const VideoExportJob&) = delete;

    // Starts the encoder on the output file. False with errorText() when it cannot.
    bool begin();
    // Encodes the next picture; after the last one, waits until the file is complete.
    // False when nothing is left to do: finished, failed or cancelled.
    bool step();
    // begin() and step() until done.
    bool run();

    int total() const { return pictures_.count(); }
    int written() const { return written_.load(); }
    bool complete() const { return complete_.load(); }
    bool failed() const { return failure_.failed(); }
    QString errorText() const { return failure_.text(); }

    // May be called from any thread: a step waiting for the encoder returns at once.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }
    // Removes the unfinished file; only once no step() is running.
    void discard();

private:
    struct Pipeline;
    bool finish();
    QString busError();
    // Returns once the encoder can take the next picture; false when it failed or the job was
    // cancelled.
    bool waitForEncoder();

    RunPictures pictures_;
    QString outputPath_;
    std::unique_ptr<Pipeline> pipeline_;
    PictureLoader loader_;
    QImage picture_;
    int next_ = 0;
    std::atomic<int> written_{0};
    std::atomic<bool> complete_{false};
    std::atomic<bool> cancelled_{false};
    JobFailure failure_;
};

} // namespace replay
