#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace capture {

// The quality pictures are written at unless the caller asks for another (saved runs take
// it): a picture of the test pattern is about 60 KB at 720 x 576.
inline constexpr int kJpegQuality = 90;

// JPEG through TurboJPEG. The compressed and file buffers are kept between calls, so a
// steady stream of same-sized pictures allocates nothing frame-sized; decoding reuses the
// target image's pixels when its size fits. One codec per thread.
class JpegCodec {
public:
    JpegCodec();
    ~JpegCodec();
    JpegCodec(const JpegCodec&) = delete;
    JpegCodec& operator=(const JpegCodec&) = delete;

    // Compresses `picture`; the result stays in encoded() until the next call.
    bool encode(const QImage& picture, int quality = kJpegQuality);
    QByteArrayView encoded() const;
    // encode() and write the file; false with errorText() when either fails (a full disk
    // says "disk full").
    bool writeFile(const QImage& picture, const QString& path, int quality = kJpegQuality);

    // Decompresses into `into` as a 32-bit RGB picture; refuses pictures larger than any
    // capture mode delivers.
    bool decode(QByteArrayView jpeg, QImage& into);
    // Reads only a regular file no larger than such a picture uncompressed: never waits on a
    // FIFO or device, never reads a huge file whole.
    bool readFile(const QString& path, QImage& into);
    // The picture size a file's header gives, under the same rules; nothing is decoded.
    bool readSize(const QString& path, QSize& size);

    // Why the last failed call failed.
    const QString& errorText() const { return error_; }

private:
    bool fail(const QString& text);
    bool readBytes(const QString& path);
    bool readHeader(QByteArrayView jpeg, int& width, int& height);

    void* compressor_;
    void* decompressor_;
    unsigned char* jpeg_ = nullptr;
    unsigned long jpegCapacity_ = 0;
    unsigned long jpegSize_ = 0;
    QByteArray fileBytes_;
    QImage converted_;
    QString error_;
};

} // namespace capture
