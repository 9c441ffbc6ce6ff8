#include "replay/PictureLoader.h"

#include "capture/FrameStore.h"
#include "replay/SavedRuns.h"

namespace replay {

bool PictureLoader::load(const QString& path, QImage& into)
{
    if (path.endsWith(QLatin1String(kSavedPictureExt), Qt::CaseInsensitive)) {
        if (jpeg_.readFile(path, into))
            return true;
        error_ = jpeg_.errorText();
        return false;
    }
    if (capture::readBitmapFile(path, into))
        return true;
    error_ = QStringLiteral("not a readable bitmap");
    return false;
}

} // namespace replay
