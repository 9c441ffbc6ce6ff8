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
    int shown = -1;
    for (int index = 0; index <= source_.lastPicture - source_.firstPicture; ++index) {
        if (QFile::exists(picturePath(index)))
            shown = index;
        sources_.push_back(shown);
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
