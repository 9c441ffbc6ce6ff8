#include "replay/RunPictures.h"

#include "capture/FrameStore.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace replay {

RunPictures::RunPictures(RunSource source) : source_(std::move(source))
{
    if (source_.shownPicture.isNull()) {
        // Nothing on screen yet: the approach before the first frame is black.
        source_.shownPicture = QImage(720, 576, QImage::Format_RGB32);
        source_.shownPicture.fill(Qt::black);
    }
    int frameShown = -1;
    for (int picture = source_.firstPicture; picture <= source_.lastPicture; ++picture) {
        const int frame = source_.firstFrame + picture;
        if (QFile::exists(framePath(frame)))
            frameShown = frame;
        sources_.push_back(frameShown);
    }
}

QString RunPictures::framePath(int frame) const
{
    return source_.folder + QLatin1String(capture::kFrameFilePrefix) + QString::number(frame) +
           source_.ext;
}

void RunPictures::load(PictureLoader& loader, int index, QImage& into) const
{
    // A frame that exists but cannot be read counts as missing: the picture before it.
    int tried = -1;
    for (int i = index; i >= 0; --i) {
        const int frame = sources_[static_cast<size_t>(i)];
        if (frame < 0)
            break;
        if (frame == tried)
            continue;
        tried = frame;
        if (loader.load(framePath(frame), into))
            return;
    }
    into = source_.shownPicture;
}

int lastSavedPictureIn(const QString& folder, int fallback)
{
    const QString prefix = QLatin1String(capture::kFrameFilePrefix);
    const QString ext = QLatin1String(kSavedPictureExt);
    int last = fallback;
    bool found = false;
    for (const QString& name :
         QDir(folder).entryList({prefix + '*' + ext}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        const int number =
            name.mid(prefix.size(), name.size() - prefix.size() - ext.size()).toInt(&ok);
        if (ok && name == savedPictureName(number)) {
            last = found ? std::max(last, number) : number;
            found = true;
        }
    }
    return last;
}

} // namespace replay
