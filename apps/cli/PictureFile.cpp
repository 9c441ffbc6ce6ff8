#include "apps/cli/PictureFile.h"

#include "apps/cli/Commands.h"
#include "common/Files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace cli {

int writePng(const char* command, const QImage& image, const QString& file)
{
    // Encoded whole first: the image writer does not see a failed write to its device.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!image.save(&buffer, "PNG")) {
        reason = QStringLiteral("the picture cannot be encoded");
    } else {
        if (const int error = common::writeWholeFile(file, bytes)) {
            reason = common::fileErrorText(error);
            // A half-written picture is no picture; a device is left alone.
            if (QFileInfo(file).isFile())
                QFile::remove(file);
        }
    }
    if (reason.isEmpty())
        return Ok;
    std::fprintf(stderr, "talvoro-cli %s: cannot write %s: %s\n", command,
                 file.toUtf8().constData(), reason.toUtf8().constData());
    return Failed;
}

} // namespace cli
