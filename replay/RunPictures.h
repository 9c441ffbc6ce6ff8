#pragma once

#include "replay/PictureLoader.h"

#include <QImage>
#include <QString>

#include <vector>

namespace replay {

// The pictures of a run as saving and exporting write them: picture i is the file of frame
// firstFrame + i in a folder ("picture" + frame + ext). A missing frame repeats the picture
// before it; before the first existing frame, the picture shown when the work began.
struct RunSource {
    QString folder;       // with a trailing '/'
    QString ext;          // ".bmp" for the frame store, ".jpg" for a saved run
    int firstFrame = 0;   // 0 for a saved run
    int firstPicture = 0; // -20
    int lastPicture = 0;  // M
    QImage shownPicture;
};

class RunPictures {
public:
    // Looks at which frame files can be pictures of the run; call once before load().
    explicit RunPictures(RunSource source);

    int count() const { return static_cast<int>(sources_.size()); }
    // Pictures up to the last one whose own file is a picture of the run (0 when none is):
    // the pictures after it were not recorded.
    int recordedCount() const { return recorded_; }
    // Pictures between the first and the last recorded one without a frame of their own.
    int gaps() const { return gaps_; }
    // Files under the run's picture names that cannot be its pictures (see
    // PictureLoader::fits); they count as missing.
    int skipped() const { return skipped_; }
    int pictureNumber(int index) const { return source_.firstPicture + index; }
    // Picture `index` (0 = firstPicture) into `into`. Safe from several threads at once,
    // each with its own loader.
    void load(PictureLoader& loader, int index, QImage& into) const;

private:
    QString picturePath(int index) const;

    RunSource source_;
    // The picture whose file each picture shows, or -1 for the picture shown when the work
    // began. Indexes, not frame numbers: a saved run's pictures before its first are negative.
    std::vector<int> sources_;
    int skipped_ = 0;
    int recorded_ = 0;
    int gaps_ = 0;
};

// The pictureI.jpg files of a saved run folder, by the numbers a run can hold (-20 ...
// `highest`): the highest i among them (`fallback` when there is none), and how many files
// are numbered outside.
struct SavedPictureNumbers {
    int last = 0;
    int outside = 0;
};
SavedPictureNumbers savedPicturesIn(const QString& folder, int fallback, int highest);

} // namespace replay
