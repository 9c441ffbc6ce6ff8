/*
 * Compresses QImages to JPEG and decompresses JPEG data or files into QImages through one
 * TurboJPEG compressor and one decompressor. The output buffer, the converted image, the file
 * bytes and the decode target are reused across calls, so repeated encoding and decoding of
 * same-sized pictures does not reallocate. Every failure stores a message in error_ through fail,
 * which returns false so callers can return its result directly. Header checks and file-size
 * limits run before any large allocation.
 */
#include "capture/JpegCodec.h"

#include "capture/FrameStore.h"
#include "common/Files.h"

#include <QFile>

#include <turbojpeg.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace {

// TurboJPEG reads QImage's own memory layout for these formats without a conversion.
int turboFormat(QImage::Format format)
{
    // Returns -1 for formats TurboJPEG cannot read directly; encode then converts the image to
    // RGB32 first.
    switch (format) {
    case QImage::Format_RGB32:
        return TJPF_BGRX;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return TJPF_BGRA;
    case QImage::Format_RGB888:
        return TJPF_RGB;
    case QImage::Format_BGR888:
        return TJPF_BGR;
    case QImage::Format_Grayscale8:
        return TJPF_GRAY;
    default:
        return -1;
    }
}

} // namespace

// Either handle can be null if TurboJPEG fails to start; encode and readHeader check for that
// before use.
JpegCodec::JpegCodec() : compressor_(tjInitCompress()), decompressor_(tjInitDecompress()) {}

JpegCodec::~JpegCodec()
{
    tjFree(jpeg_);
    if (compressor_)
        tjDestroy(compressor_);
    if (decompressor_)
        tjDestroy(decompressor_);
}

bool JpegCodec::fail(const QString& text)
{
    error_ = text;
    return false;
}

bool JpegCodec::encode(const QImage& picture, int quality)
{
    // Reset first so encoded() returns an empty view after any failure.
    jpegSize_ = 0;
    if (!compressor_)
        return fail(QStringLiteral("The JPEG encoder could not be started."));
    if (picture.isNull())
        return fail(QStringLiteral("There is no picture to write."));
    const QImage* source = &picture;
    int format = turboFormat(picture.format());
    if (format < 0) {
        // The converted copy is kept in a member so its memory outlives the compress call.
        converted_ = picture.convertToFormat(QImage::Format_RGB32);
        source = &converted_;
        format = TJPF_BGRX;
    }
    const int subsampling = format == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_420;
    // tjBufSize gives the worst-case size for these dimensions. The buffer only grows, and
    // TJFLAG_NOREALLOC below makes TurboJPEG write into it without reallocating.
    const unsigned long needed = tjBufSize(source->width(), source->height(), subsampling);
    if (needed > jpegCapacity_) {
        tjFree(jpeg_);
        jpeg_ = tjAlloc(static_cast<int>(needed));
        jpegCapacity_ = jpeg_ ? needed : 0;
        if (!jpeg_)
            return fail(QStringLiteral("Out of memory for a JPEG picture."));
    }
    // The size is passed in as the capacity and comes back as the number of bytes written.
    unsigned long size = jpegCapacity_;
    if (tjCompress2(compressor_, source->constBits(), source->width(),
                    static_cast<int>(source->bytesPerLine()), source->height(), format, &jpeg_,
                    &size, subsampling, quality, TJFLAG_NOREALLOC) != 0)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(compressor_)));
    jpegSize_ = size;
    return true;
}

// The view points into the codec's own buffer and is valid only until the next encode or the
// codec's destruction.
QByteArrayView JpegCodec::encoded() const
{
    return QByteArrayView(reinterpret_cast<const char*>(jpeg_), static_cast<qsizetype>(jpegSize_));
}

bool JpegCodec::writeFile(const QImage& picture, const QString& path, int quality)
{
    if (!encode(picture, quality))
        return false;
    const int error = common::writeWholeFile(path, encoded());
    // A nonzero error is turned into a message, and the call returns false.
    return error == 0 || fail(common::fileErrorText(error));
}

bool JpegCodec::readHeader(QByteArrayView jpeg, int& width, int& height)
{
    if (!decompressor_)
        return fail(QStringLiteral("The JPEG decoder could not be started."));
    int subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor_, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                            &colorspace) != 0)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(decompressor_)));
    // Rejects oversized headers before decode allocates a picture of that size.
    if (width > kLargestFrameWidth || height > kLargestFrameHeight)
        return fail(QStringLiteral("the picture claims %1 x %2 pixels, more than any camera "
                                   "delivers")
                        .arg(width)
                        .arg(height));
    return true;
}

bool JpegCodec::decode(QByteArrayView jpeg, QImage& into)
{
    int width = 0, height = 0;
    if (!readHeader(jpeg, width, height))
        return false;
    auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    const auto size = static_cast<unsigned long>(jpeg.size());
    // The existing image is reused only when its size and format already match.
    if (into.width() != width || into.height() != height || into.format() != QImage::Format_RGB32)
        into = QImage(width, height, QImage::Format_RGB32);
    if (into.isNull())
        return fail(QStringLiteral("Out of memory for a %1 x %2 picture.").arg(width).arg(height));
    // Only a fatal error fails. A warning, such as one for damaged data, still returns true with
    // whatever was decoded.
    if (tjDecompress2(decompressor_, bytes, size, into.bits(), width,
                      static_cast<int>(into.bytesPerLine()), height, TJPF_BGRX, 0) != 0 &&
        tjGetErrorCode(decompressor_) == TJERR_FATAL)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(decompressor_)));
    return true;
}

bool JpegCodec::readBytes(const QString& path)
{
    // Non-blocking, so opening a FIFO returns at once; the type is then read off the open file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // With AutoCloseHandle the QFile owns the descriptor from here on, so later failures close it
    // when file goes out of scope. Only a failed open has to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // FIFOs, devices and directories are rejected here, after the non-blocking open.
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("not a regular file"));
    // The message gives whole megabytes; for example, 52,428,800 bytes shows as 50 MB.
    if (st.st_size > kLargestPictureFileBytes)
        return fail(QStringLiteral("%1 MB, larger than any picture").arg(st.st_size >> 20));
    const qint64 size = st.st_size;
    fileBytes_.resize(size);
    // A short read counts as failure, so a file truncated while being read is not decoded.
    if (file.read(fileBytes_.data(), size) != size)
        return fail(file.errorString());
    return true;
}

bool JpegCodec::readFile(const QString& path, QImage& into)
{
    return readBytes(path) &&
           decode(QByteArrayView(fileBytes_.constData(), fileBytes_.size()), into);
}

// Only the header is parsed, so no picture is allocated. The whole file is still read into
// fileBytes_.
bool JpegCodec::readSize(const QString& path, QSize& size)
{
    int width = 0, height = 0;
    if (!readBytes(path) ||
        !readHeader(QByteArrayView(fileBytes_.constData(), fileBytes_.size()), width, height))
        return false;
    size = QSize(width, height);
    return true;
}

} // namespace capture
