#pragma once

#include <QImage>
#include <QString>

namespace capture {

// The folder of numbered frame files in a program's folder, and their name rule.
inline constexpr char kFrameStoreFolder[] = "temp";
inline constexpr char kFrameFilePrefix[] = "picture";
inline constexpr char kFrameFileSuffix[] = ".bmp";
inline constexpr char kFrameFilePattern[] = "*.bmp";

// The largest picture a capture mode delivers (4K). No frame or saved picture is larger, nor is
// its file larger than such a picture uncompressed.
inline constexpr int kLargestFrameWidth = 4096;
inline constexpr int kLargestFrameHeight = 2160;
inline constexpr qint64 kLargestPictureFileBytes =
    qint64(kLargestFrameWidth) * kLargestFrameHeight * 4 + 4096;

// Frame N is the file "picture" + N + ".bmp" in the store's folder, N in decimal without
// leading zeros. The store never creates its folder: it is installed with the program.
class FrameStore {
public:
    explicit FrameStore(const QString& folder);

    const QString& folder() const { return folder_; }
    QString fileName(int number) const;
    bool exists(int number) const;

    // Writes `picture` as frame `number`; false when the file cannot be written.
    bool write(int number, const QImage& picture) const;
    // Reads frame `number` into `picture`, reusing its pixels when the size fits.
    bool read(int number, QImage& picture) const;
    // Deletes frame `number` if it is there.
    void remove(int number) const;
    // Deletes every frame file of the folder.
    void clear() const;

private:
    QString folder_; // with a trailing '/'
};

// Writes `picture` to `path` as an uncompressed BMP: the 54-byte header and the bottom-up rows
// in one write, straight from the picture's rows. An existing file is overwritten in place.
// 32-bit pictures give 32-bit files, 24-bit (BGR888) ones 24-bit files; other formats are
// converted to 32 bits first. False, with errno set, when the file cannot be written.
bool writeBitmapFile(const QString& path, const QImage& picture);

// Reads a BMP file into `picture`. Uncompressed 24- and 32-bit files are read straight into
// the picture's rows (reusing them when size and format fit); any other picture file is left
// to Qt's reader. False when the file is missing or unreadable.
bool readBitmapFile(const QString& path, QImage& picture);

} // namespace capture
