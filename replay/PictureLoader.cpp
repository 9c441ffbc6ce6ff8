#include "replay/PictureLoader.h"

#include "replay/SavedRuns.h"

#include <QImageReader>

namespace replay {

bool PictureLoader::load(const QString& path, QImage& into)
{
    if (path.endsWith(QLatin1String(kSavedPictureExt), Qt::CaseInsensitive)) {
        if (jpeg_.readFile(path, into))
            return true;
        error_ = jpeg_.errorText();
        return false;
    }
    QImageReader reader(path);
    if (reader.read(&into))
        return true;
    error_ = reader.errorString();
    return false;
}

} // namespace replay
