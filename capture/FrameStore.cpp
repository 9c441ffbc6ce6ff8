/*
 * Stores numbered frames as uncompressed BMP files in one folder and reads them back. A write puts
 * the header and every row into one vector of buffers for pwritev, so no frame-sized copy is made
 * except for formats that must be converted. A read tries to fill the caller's picture row by row
 * with preadv. For files that path cannot handle, it falls back to loading through QImage. Header
 * fields are little-endian, and rows are padded to a multiple of four bytes.
 */
#include "capture/FrameStore.h"

#include "common/Files.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace capture {

namespace {

// The sizes of the BMP file header and info header; in files written here the pixels start right
// after them.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeaderSize = kFileHeaderSize + kInfoHeaderSize;
// Pictures up to 4K camera frames go through the direct paths.
constexpr int kMaxRows = kLargestFrameHeight;
// Entries passed per call, kept within the system's IOV_MAX limit.
constexpr int kIovBatch = IOV_MAX < 1024 ? IOV_MAX : 1024;

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

std::uint16_t get16(const std::uint8_t* p)
{
    // BMP stores its fields little-endian, so the low byte comes first.
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Bits per pixel for formats written unchanged; 0 means the picture must be converted first.
int bitsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 32;
    case QImage::Format_BGR888:
        return 24;
    default:
        return 0;
    }
}

// A 16-bit camera frame as 32-bit pixels, each 5- or 6-bit channel widened as the image
// conversion does (its high bits repeated below), by a table of the 65,536 colours, into
// scratch memory this thread keeps: a frame stored allocates nothing frame-sized. Valid until
// the thread's next call.
QImage widenedRgb16(const QImage& picture)
{
    // Built once, on first use. A 5-bit red of 31 becomes (31<<3)|(31>>2) = 255, and 16 becomes
    // 132; a 6-bit green of 63 becomes 252|3 = 255.
    static const std::vector<QRgb> widened = [] {
        std::vector<QRgb> table(1 << 16);
        for (unsigned c = 0; c < table.size(); ++c) {
            const unsigned r = c >> 11;
            const unsigned g = (c >> 5) & 0x3f;
            const unsigned b = c & 0x1f;
            table[c] =
                qRgb(int((r << 3) | (r >> 2)), int((g << 2) | (g >> 4)), int((b << 3) | (b >> 2)));
        }
        return table;
    }();
    thread_local std::vector<QRgb> scratch;
    const int width = picture.width();
    const int height = picture.height();
    scratch.resize(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(picture.constScanLine(row));
        QRgb* out = scratch.data() + std::size_t(row) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = widened[in[x]];
    }
    return QImage(reinterpret_cast<const uchar*>(scratch.data()), width, height,
                  qsizetype(width) * 4, QImage::Format_RGB32);
}

qsizetype strideOf(int width, int bits)
{
    // Rounds the row up to a multiple of 4 bytes. A width of 3 at 24 bits is 72 bits: (72+31)/32 =
    // 3, so 12 bytes, of which 9 hold pixels.
    return ((qsizetype(width) * bits + 31) / 32) * 4;
}

// Owns a descriptor. close() gives it up first, so the destructor does not close it again, and
// returns whether the close worked.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Runs the whole vector through preadv/pwritev, a batch at a time, until every byte moved.
template <typename Op> bool transferAll(Op op, int fd, iovec* iov, int count, off_t offset)
{
    while (count > 0) {
        const ssize_t done = op(fd, iov, std::min(count, kIovBatch), offset);
        if (done < 0) {
            // An interrupted call is retried with the same entries.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) { // end of file on a read, or a device that takes nothing
            errno = EIO;
            return false;
        }
        offset += done;
        size_t left = size_t(done);
        // Entries fully moved are skipped, and a partly moved entry is advanced past the moved
        // bytes. With entries of 54 and 100 and 80 bytes done, the first is skipped, and the
        // second starts 26 bytes in with 74 left.
        while (count > 0 && left >= iov->iov_len) {
            left -= iov->iov_len;
            ++iov;
            --count;
        }
        if (count > 0) {
            iov->iov_base = static_cast<char*>(iov->iov_base) + left;
            iov->iov_len -= left;
        }
    }
    return true;
}

bool writeImage(const QString& path, const QImage& picture, int bits)
{
    const int width = picture.width();
    const int height = picture.height();
    const qsizetype stride = strideOf(width, bits);
    // At 640 wide and 24 bits, the stride is 1920 bytes; 480 rows give 921600 pixel bytes and a
    // file of 921654.
    const qsizetype pixelBytes = stride * height;
    const qsizetype fileSize = kHeaderSize + pixelBytes;

    // Fields not set below, compression among them, stay zero from the value-initialised array.
    std::array<std::uint8_t, kHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    put32(&header[2], std::uint32_t(fileSize));
    put32(&header[10], kHeaderSize);
    put32(&header[14], kInfoHeaderSize);
    put32(&header[18], std::uint32_t(width));
    put32(&header[22], std::uint32_t(height)); // positive: bottom-up rows
    put16(&header[26], 1);
    put16(&header[28], std::uint16_t(bits));
    put32(&header[34], std::uint32_t(pixelBytes));
    put32(&header[38], std::uint32_t(std::max(0, picture.dotsPerMeterX())));
    put32(&header[42], std::uint32_t(std::max(0, picture.dotsPerMeterY())));

    // A picture over foreign memory may have rows shorter than the file's padded rows.
    static constexpr std::uint8_t zeros[4] = {};
    const qsizetype rowBytes = qsizetype(width) * bits / 8;
    // When the picture's rows reach the padded stride, each row goes out as one entry of stride
    // bytes; otherwise the row bytes and a zero pad are separate entries.
    const bool padSeparately = picture.bytesPerLine() < stride;

    // One vector entry per row, on the stack.
    constexpr int kMaxEntries = 1 + 2 * kMaxRows;
    // Taller pictures are refused with EFBIG, because the stack array only has room for kMaxRows
    // rows.
    if (height > kMaxRows) {
        errno = EFBIG;
        return false;
    }
    std::array<iovec, kMaxEntries> iov;
    int n = 0;
    iov[n++] = {header.data(), header.size()};
    // Rows are queued last first, matching the positive height that marks bottom-up storage.
    for (int y = height - 1; y >= 0; --y) {
        auto* row = const_cast<uchar*>(picture.constScanLine(y));
        if (padSeparately) {
            iov[n++] = {row, size_t(rowBytes)};
            if (stride > rowBytes)
                iov[n++] = {const_cast<std::uint8_t*>(zeros), size_t(stride - rowBytes)};
        } else {
            iov[n++] = {row, size_t(stride)};
        }
    }

    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC the file is overwritten from offset 0, and any tail beyond the new size is
    // cut afterwards.
    Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return false;
    if (!transferAll(::pwritev, fd.get(), iov.data(), n, 0))
        return false;
    // Overwritten in place: cut what an older, larger file left behind.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    if (st.st_size > fileSize && ::ftruncate(fd.get(), fileSize) != 0)
        return false;
    // A failed close also fails the write.
    return fd.close();
}

// Our own files and any other uncompressed 24- or 32-bit BMP: rows straight into the picture.
enum class Direct { Read, NotDirect, Failed };

// Read means the picture now holds the file. NotDirect leaves the file to the QImage fallback, and
// Failed makes the read return false.
Direct readDirect(const QString& path, QImage& picture)
{
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Direct::Failed;
    std::array<std::uint8_t, kHeaderSize> header{};
    // A file shorter than both headers is left to the fallback loader.
    if (::pread(fd.get(), header.data(), header.size(), 0) != ssize_t(header.size()))
        return Direct::NotDirect;
    if (header[0] != 'B' || header[1] != 'M')
        return Direct::NotDirect;
    const std::uint32_t offset = get32(&header[10]);
    const std::uint32_t infoSize = get32(&header[14]);
    const auto width = std::int32_t(get32(&header[18]));
    const auto rawHeight = std::int32_t(get32(&header[22]));
    const int bits = get16(&header[28]);
    const std::uint32_t compression = get32(&header[30]);
    // Only single-plane, uncompressed 24- or 32-bit files up to 16384 wide and kMaxRows tall
    // qualify. INT32_MIN is excluded because its absolute value does not fit in 32 bits.
    if (infoSize < kInfoHeaderSize || get16(&header[26]) != 1 || compression != 0 ||
        (bits != 24 && bits != 32) || width <= 0 || width > 16384 || rawHeight == 0 ||
        rawHeight == INT32_MIN || std::abs(rawHeight) > kMaxRows || offset < kHeaderSize)
        return Direct::NotDirect;
    const int height = std::abs(rawHeight);
    // A negative height means the rows are stored top-down.
    const bool bottomUp = rawHeight > 0;
    const QImage::Format format = bits == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888;
    const qsizetype stride = strideOf(width, bits);

    struct stat st {};
    // Failed rather than NotDirect, so a truncated file is not handed to the fallback loader.
    if (::fstat(fd.get(), &st) != 0 || st.st_size < off_t(offset) + off_t(stride) * height)
        return Direct::Failed; // cut short, e.g. by a crash while it was written

    // The caller's picture is reused when its size and format already match, so repeated reads
    // allocate nothing.
    if (picture.width() != width || picture.height() != height || picture.format() != format)
        picture = QImage(width, height, format);
    if (picture.isNull())
        return Direct::Failed;
    // Each row below reads stride bytes into a picture row, which needs rows at least that long.
    if (picture.bytesPerLine() < stride)
        return Direct::NotDirect;

    std::array<iovec, kMaxRows> iov;
    if (height > kMaxRows)
        return Direct::NotDirect;
    for (int i = 0; i < height; ++i) {
        // Row i of the file goes to picture row height-1-i for bottom-up files, or to row i
        // otherwise.
        const int y = bottomUp ? height - 1 - i : i;
        iov[i] = {picture.scanLine(y), size_t(stride)};
    }
    if (!transferAll(::preadv, fd.get(), iov.data(), height, off_t(offset)))
        return Direct::Failed;
    return Direct::Read;
}

} // namespace

FrameStore::FrameStore(const QString& folder) : folder_(folder)
{
    // A trailing slash lets fileName append the name directly.
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QString FrameStore::fileName(int number) const
{
    return folder_ + QLatin1String(kFrameFilePrefix) + QString::number(number) +
           QLatin1String(kFrameFileSuffix);
}

bool FrameStore::exists(int number) const
{
    return QFile::exists(fileName(number));
}

bool FrameStore::write(int number, const QImage& picture) const
{
    return writeBitmapFile(fileName(number), picture);
}

bool FrameStore::read(int number, QImage& picture) const
{
    return readBitmapFile(fileName(number), picture);
}

void FrameStore::remove(int number) const
{
    QFile::remove(fileName(number));
}

void FrameStore::clear() const
{
    common::deleteFiles(folder_, QLatin1String(kFrameFilePattern));
}

bool writeBitmapFile(const QString& path, const QImage& picture)
{
    // A null picture fails with errno set to EINVAL.
    if (picture.isNull()) {
        errno = EINVAL;
        return false;
    }
    // 32- and 24-bit formats are written unchanged. RGB16 goes through the lookup table, and any
    // other format is first converted to a new RGB32 copy.
    const int bits = bitsOf(picture.format());
    if (bits != 0)
        return writeImage(path, picture, bits);
    if (picture.format() == QImage::Format_RGB16)
        return writeImage(path, widenedRgb16(picture), 32);
    return writeImage(path, picture.convertToFormat(QImage::Format_RGB32), 32);
}

bool readBitmapFile(const QString& path, QImage& picture)
{
    // Only NotDirect falls back to QImage::load, and the caller's picture is replaced only when
    // that load succeeds.
    switch (readDirect(path, picture)) {
    case Direct::Read:
        return true;
    case Direct::Failed:
        return false;
    case Direct::NotDirect:
        break;
    }
    QImage loaded;
    if (!loaded.load(path))
        return false;
    picture = loaded;
    return true;
}

} // namespace capture
