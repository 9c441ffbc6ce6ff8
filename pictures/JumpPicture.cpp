/*
 * Builds the caption of a jump picture, draws it over a captured frame and writes the result as a
 * JPEG into the picture folder. overlayText assembles the caption with the landing coordinates in
 * the locale. drawOverlay copies the frame into a reusable 32-bit target and paints the caption
 * box at its top left. saveJumpPicture derives the file name from the key and hands the picture to
 * a JpegWriter, which throws common::RuntimeError when encoding or writing fails.
 */
#include "pictures/JumpPicture.h"

#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "settings/Language.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace pictures {

namespace {

// libjpeg's default quality.
constexpr int kJpegQuality = 75;
// 10 points on the 96-dpi screen the picture is drawn for.
constexpr int kOverlayPixels = 13;

// Fixed with two decimals; numbers past ten significant digits fall back to the general form.
QString landingCoordinate(float value)
{
    // Infinity, NaN or a magnitude of ten billion or more would print as an endless fixed number,
    // so those take the general form with ten significant digits; 40.123 stays fixed as 40.12 with
    // the locale's decimal sign.
    if (!std::isfinite(value) || std::fabs(value) >= 1e10f)
        return common::formatGeneral(value, 10);
    return common::formatFixed(value, 2);
}

[[noreturn]] void cannotCreate(const QString& path, const QString& reason)
{
    // The message shows the path with the platform's separators, followed by the reason in
    // parentheses.
    throw common::RuntimeError(common::msg::cannotCreateFile(QDir::toNativeSeparators(path)) +
                               QStringLiteral(" (") + reason + QStringLiteral(")"));
}

} // namespace

QString overlayText(const JumpPictureText& text)
{
    return QStringLiteral(" ") + text.pictureKey + QStringLiteral("  Distance: ") + text.weiteM +
           QStringLiteral(" m ") + QStringLiteral("  X: ") + landingCoordinate(text.xf) +
           QStringLiteral("  Y: ") + landingCoordinate(text.yf);
}

QString jumpPictureFileName(const QString& pictureKey)
{
    QString name = pictureKey;
    // Replacing these characters keeps the key a single name inside the folder; "12/Miller"
    // becomes "12_Miller.jpg".
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return name + QLatin1String(kJumpPictureSuffix);
}

void drawOverlay(const QImage& frame, const QString& overlay, QImage& into)
{
    const QSize size = frame.isNull() ? QSize(kJumpPictureWidth, kJumpPictureHeight) : frame.size();
    // A new image is allocated only when the size or format differs, so repeated overlays on
    // same-sized frames reuse the pixels.
    if (into.size() != size || into.format() != QImage::Format_RGB32)
        into = QImage(size, QImage::Format_RGB32);
    QPainter painter(&into);
    if (frame.isNull()) {
        painter.fillRect(into.rect(), Qt::black);
    } else {
        // Any picture that was loaded takes the overlay; indexed or packed ones become 32-bit.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, frame);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kOverlayPixels);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The box is exactly as wide as the text's advance and as tall as the font's line height.
    const QRect box(0, 0, metrics.horizontalAdvance(overlay), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, overlay);
}

void JpegWriter::write(const QImage& picture, const QString& path)
{
    // Encoding happens before the file is opened, so a failed encode leaves any existing file
    // untouched.
    if (!codec_.encode(picture, kJpegQuality))
        cannotCreate(path, codec_.errorText());
    const QByteArrayView bytes = codec_.encoded();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
    // or a failed commit throws and leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        cannotCreate(path, settings::fileErrorReason(messages_, file.errorString()));
}

QString saveJumpPicture(const QImage& picture, const QString& folder, const QString& pictureKey,
                        JpegWriter& writer)
{
    const QString path = QDir(folder).filePath(jumpPictureFileName(pictureKey));
    writer.write(picture, path);
    return path;
}

} // namespace pictures
