/*
 * Reads a saved run's JPEGs with the codec, chosen by extension without regard to case, and every
 * other file as a frame store bitmap. On failure it keeps the reason for errorText. fits judges
 * other files only by their size, and JPEGs by the size in their header against the run's size.
 */
#include "replay/PictureLoader.h"

#include "capture/FrameStore.h"
#include "replay/SavedRuns.h"

#include <QFileInfo>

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

bool PictureLoader::fits(const QString& path, QSize& runSize)
{
    if (!path.endsWith(QLatin1String(kSavedPictureExt), Qt::CaseInsensitive)) {
        const QFileInfo file(path);
        return file.isFile() && file.size() <= capture::kLargestPictureFileBytes;
    }
    QSize size;
    if (!jpeg_.readSize(path, size))
        return false;
    // The first JPEG that can be read fixes the run's size; each later one must match it exactly.
    if (runSize.isEmpty())
        runSize = size;
    return size == runSize;
}

} // namespace replay
