/*
 * Maps each picture of a run to the frame file it shows, and loads it. The constructor checks each
 * file once and fills sources_ with the index of the last fitting file at or before each picture.
 * From that it gets the recorded, gap and skip counts. load then walks the mapping backwards and
 * falls back to shownPicture.
 */
#include "replay/RunPictures.h"

#include "capture/FrameStore.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace replay {

RunPictures::RunPictures(RunSource source) : source_(std::move(source))
{
    if (source_.shownPicture.isNull()) {
        // Nothing on screen yet: the approach before the first frame is black.
        source_.shownPicture = QImage(720, 576, QImage::Format_RGB32);
        source_.shownPicture.fill(Qt::black);
    }
    PictureLoader loader;
    QSize runSize;
    int shown = -1;
    // Runs lastPicture - firstPicture + 1 times; e.g. -20 … 100 gives 121 pictures, where index 0
    // is picture -20.
    for (int index = 0; index <= source_.lastPicture - source_.firstPicture; ++index) {
        const QString path = picturePath(index);
        if (QFileInfo::exists(path)) {
            // A file that exists but does not fit counts as skipped and leaves shown unchanged, so
            // it repeats the picture before it.
            if (loader.fits(path, runSize))
                shown = index;
            else
                ++skipped_;
        }
        sources_.push_back(shown);
    }
    // Files fitting only at 0 … 49 give 50; no fitting file leaves shown at -1 and gives 0.
    recorded_ = shown + 1;
    // Before the first recorded picture lies the approach the recording did not reach.
    bool recording = false;
    for (int index = 0; index < recorded_; ++index) {
        const int own = sources_[std::size_t(index)];
        recording = recording || own >= 0;
        // Leading -1 entries are not gaps. With sources -1,-1,2,2,4, counting starts at index 2,
        // and only index 3 is a gap.
        gaps_ += recording && own != index ? 1 : 0;
    }
}

QString RunPictures::picturePath(int index) const
{
    return source_.folder + QLatin1String(capture::kFrameFilePrefix) +
           QString::number(source_.firstFrame + source_.firstPicture + index) + source_.ext;
}

void RunPictures::load(PictureLoader& loader, int index, QImage& into) const
{
    // A frame that exists but cannot be read counts as missing: the picture before it.
    int tried = -1;
    // sources_ never goes back to -1 once a file is found, so a -1 means no earlier file either.
    // tried keeps a run of pictures that share one file from being read twice.
    for (int i = index; i >= 0; --i) {
        const int shown = sources_[static_cast<size_t>(i)];
        if (shown < 0)
            break;
        if (shown == tried)
            continue;
        tried = shown;
        if (loader.load(picturePath(shown), into))
            return;
    }
    // Reached when no file from index back can be loaded.
    into = source_.shownPicture;
}

SavedPictureNumbers savedPicturesIn(const QString& folder, int fallback, int highest)
{
    const QString prefix = QLatin1String(capture::kFrameFilePrefix);
    const QString ext = QLatin1String(kSavedPictureExt);
    SavedPictureNumbers numbers{fallback, 0};
    bool found = false;
    for (const QString& name :
         QDir(folder).entryList({prefix + '*' + ext}, QDir::Files | QDir::Hidden | QDir::System)) {
        bool ok = false;
        const qlonglong number =
            name.mid(prefix.size(), name.size() - prefix.size() - ext.size()).toLongLong(&ok);
        // Keeps only names whose number prints back the same, e.g. "picture007.jpg" is rejected,
        // so each number has one name.
        if (!ok || name != prefix + QString::number(number) + ext)
            continue;
        if (number < kFirstSavedPicture || number > highest) {
            ++numbers.outside;
            continue;
        }
        // The first number in range replaces fallback, and later ones can only raise it.
        numbers.last = found ? std::max(numbers.last, int(number)) : int(number);
        found = true;
    }
    return numbers;
}

} // namespace replay
