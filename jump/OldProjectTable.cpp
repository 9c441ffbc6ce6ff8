/*
 * Imports a project from an older Paradox table by reading that table in a separate,
 * resource-limited process and rebuilding it as a new project table. The reader process calls
 * serveOldProjectTable, which runs readOldProjectTable(path). That function loads the whole file,
 * checks its header and block chain itself, then lets pxlib decode each record into values ordered
 * as JumperRecord::fields(). The rows, or a refusal message, go to standard output in a tagged
 * QDataStream format, which fromReply parses back in the calling process.
 * readOldProjectTable(path, reader) runs that process under CPU, address-space and wall-clock
 * limits and turns every way it can end into rows, an error, or an empty optional when the wait
 * was cut short. importOldProject then writes a new table file and copies the pictures, and
 * removes the new table again if the pictures cannot be copied.
 */
#include "jump/OldProjectTable.h"

#include "common/RuntimeError.h"
#include "jump/JumperRecord.h"
#include "jump/Project.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace jump {

namespace oldTableMsg {
// These are the user messages of the import. Each takes the table path and any detail, and the
// results become RuntimeError texts.
QString notParadox(const QString& path)
{
    return QStringLiteral("Die Datei '%1' ist keine Paradox-Tabelle").arg(path);
}
QString truncated(const QString& path)
{
    return QStringLiteral("Die Paradox-Tabelle '%1' ist unvollständig: die Datei ist kürzer, "
                          "als ihr Kopf angibt")
        .arg(path);
}
QString unreadable(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Paradox-Tabelle '%1' kann nicht gelesen werden: %2")
        .arg(path, reason);
}
QString unknownCodePage(const QString& path, int codePage)
{
    return QStringLiteral("Die Paradox-Tabelle '%1' hat die unbekannte Codeseite %2")
        .arg(path)
        .arg(codePage);
}
QString wrongKind(const QString& path, const QString& name)
{
    return QStringLiteral("Das Feld '%1' der Paradox-Tabelle '%2' hat nicht die Art einer "
                          "Projekttabelle")
        .arg(name, path);
}
QString unreadableText(const QString& path, int row, const QString& name)
{
    return QStringLiteral("Der Text im Feld '%1' der Zeile %2 der Paradox-Tabelle '%3' passt "
                          "nicht zu ihrer Codeseite")
        .arg(name)
        .arg(row)
        .arg(path);
}
QString cannotCopyPictures(const QString& folder, const QString& reason)
{
    return QStringLiteral("Die Bilder des Projekts können nicht nach '%1' kopiert werden: %2")
        .arg(folder, reason);
}
QString textTooLong(const QString& path, int row, const QString& name, int size)
{
    return QStringLiteral("Der Text im Feld '%1' der Zeile %2 der Paradox-Tabelle '%3' ist "
                          "länger als die %4 Zeichen, die dieses Feld eines Projekts fasst")
        .arg(name)
        .arg(row)
        .arg(path)
        .arg(size);
}
QString notAFile(const QString& path)
{
    return QStringLiteral("'%1' ist keine gewöhnliche Datei").arg(path);
}
} // namespace oldTableMsg

namespace {

using Kind = JumperRecord::Kind;
using common::RuntimeError;

// Wraps a library message so it can serve as the reason part of oldTableMsg::unreadable.
QString pxlibSays(const QString& message)
{
    return QStringLiteral("pxlib meldet \"%1\"").arg(message);
}

// The whole file, read without waiting on anything that is not a regular file.
QByteArray readWholeFile(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO or device; the fstat check below then
    // refuses anything that is not a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied at once, before any other call can overwrite it.
        const int error = errno;
        throw RuntimeError(oldTableMsg::unreadable(
            path, error == ENOENT   ? QStringLiteral("die Datei fehlt")
                  : error == EACCES ? QStringLiteral("keine Berechtigung zum Lesen")
                                    : QString::fromLocal8Bit(std::strerror(error))));
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw RuntimeError(oldTableMsg::notAFile(path));
    // The buffer is sized from fstat. A file that grows meanwhile is read only up to that size,
    // and one that shrinks is cut down by truncate below.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw RuntimeError(
                oldTableMsg::unreadable(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            break; // shorter than it was a moment ago: the checks below see what is there
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// Little-endian values of the file at a position the caller has checked.
int u8At(const QByteArray& bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}
int u16At(const QByteArray& bytes, qsizetype at)
{
    // Bytes are read little-endian: 0x34 followed by 0x12 gives 0x1234.
    return u8At(bytes, at) | u8At(bytes, at + 1) << 8;
}
int i16At(const QByteArray& bytes, qsizetype at)
{
    // The 16 bits are reinterpreted as signed, so 0xFFFF gives -1.
    return static_cast<std::int16_t>(u16At(bytes, at));
}
qint32 i32At(const QByteArray& bytes, qsizetype at)
{
    return static_cast<qint32>(quint32(u16At(bytes, at)) | quint32(u16At(bytes, at + 2)) << 16);
}

// The header as pxlib reads it.
struct Header {
    // Header reads nothing beyond offset 0x39, which lies inside the first kCommonSize bytes, so a
    // buffer of this size is enough to build one.
    static constexpr int kCommonSize = 0x58;
    // Each data block starts with this many bytes. They hold the next block number at offset 0 and
    // the last row's offset at offset 4, both of which checkStructure reads.
    static constexpr int kBlockHeadSize = 6;

    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0;
    qint32 records = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int fields = 0;
    int versionId = 0;

    // Reads fixed offsets without bounds checks; callers make sure that at least kCommonSize bytes
    // are present.
    explicit Header(const QByteArray& bytes)
    {
        recordSize = u16At(bytes, 0);
        headerSize = u16At(bytes, 2);
        fileType = u8At(bytes, 4);
        // The size byte counts kilobytes, so a value of 2 gives 2048-byte blocks.
        blockSize = u8At(bytes, 5) * 1024;
        records = i32At(bytes, 6);
        fileBlocks = u16At(bytes, 0x0C);
        firstBlock = u16At(bytes, 0x0E);
        fields = i16At(bytes, 0x21);
        versionId = u8At(bytes, 0x39);
    }
    // Data tables of version 4.0 and later carry a second header before the field list.
    int fieldListAt() const { return versionId >= 5 && versionId <= 12 ? 0x78 : kCommonSize; }
    // Blocks are numbered from 1 and start right after the header. With headerSize 2048 and
    // blockSize 2048, block 3 starts at 2048 + 2 × 2048 = 6144.
    qint64 blockAt(int block) const { return headerSize + qint64(block - 1) * blockSize; }
};

// A Paradox data table's header as pxlib accepts it: an index or another file of the
// family is not one.
bool looksLikeDataTable(const QByteArray& head)
{
    // A buffer this short cannot be a data table, and this check also means Header is never built
    // on too few bytes.
    if (head.size() < Header::kCommonSize)
        return false;
    const Header header(head);
    // Only the header is judged here; whether the rest of the file agrees with it is left to
    // checkStructure.
    return (header.fileType == pxfFileTypIndexDB || header.fileType == pxfFileTypNonIndexDB) &&
           header.blockSize >= 1024 && header.blockSize <= 32 * 1024 && header.recordSize > 0 &&
           header.headerSize > 0 && header.versionId >= 3 && header.versionId <= 15;
}

// What pxlib takes on trust: a header that fits the file, a record count the file can
// hold, a chain of blocks that visits each block once, inside the file, and holds as many
// rows as the header says.
void checkStructure(const QByteArray& bytes, const QString& path)
{
    if (!looksLikeDataTable(bytes))
        throw RuntimeError(oldTableMsg::notParadox(path));
    const Header header(bytes);
    const auto damaged = [&](const QString& reason) {
        return RuntimeError(oldTableMsg::unreadable(path, reason));
    };
    const qint64 size = bytes.size();
    // Past this check, every header offset below headerSize can be read from bytes.
    if (header.headerSize > size)
        throw RuntimeError(oldTableMsg::truncated(path));
    // The field list has 2 bytes per field, type then length, and must end inside the header.
    if (header.fields < 1 || header.fieldListAt() + 2 * header.fields > header.headerSize)
        throw damaged(
            QStringLiteral("ihr Kopf nennt %1 Felder, die nicht in ihn passen").arg(header.fields));
    int fieldBytes = 0;
    for (int i = 0; i < header.fields; ++i) {
        const int at = header.fieldListAt() + 2 * i;
        // A BCD field always counts 17 bytes, whatever its length byte says; any other field
        // counts its length byte.
        fieldBytes += u8At(bytes, at) == pxfBCD ? 17 : u8At(bytes, at + 1);
    }
    if (fieldBytes != header.recordSize)
        throw damaged(QStringLiteral("ihre Felder belegen %1 Bytes, eine Zeile laut Kopf %2")
                          .arg(fieldBytes)
                          .arg(header.recordSize));
    // recordSize is positive by looksLikeDataTable, so this division is defined. With 10000 bytes
    // after the header and 100-byte rows, at most 100 rows fit.
    const qint64 fitting = (size - header.headerSize) / header.recordSize;
    if (header.records < 0 || header.records > fitting)
        throw damaged(QStringLiteral("ihr Kopf nennt %1 Zeilen, die Datei fasst höchstens %2")
                          .arg(header.records)
                          .arg(fitting));
    // The end of the last block must lie inside the file. After this check, the head of every
    // block from 1 to fileBlocks can be read.
    if (header.blockAt(header.fileBlocks + 1) > size)
        throw RuntimeError(oldTableMsg::truncated(path));

    // The vector is indexed by block number, so slot 0 stays unused; a next-block number of 0 ends
    // the chain.
    std::vector<bool> visited(std::size_t(header.fileBlocks) + 1);
    // These are the rows one block can hold: with blockSize 2048 and 100-byte rows, (2048 - 6) /
    // 100 = 20.
    const int perBlock = (header.blockSize - Header::kBlockHeadSize) / header.recordSize;
    qint64 rows = 0;
    int from = 0;
    // The walk starts at the header's first block. The visited check stops any loop, so the walk
    // takes at most fileBlocks steps.
    for (int block = header.firstBlock; block != 0;) {
        if (block > header.fileBlocks) {
            const QString where =
                from == 0 ? QStringLiteral("ihr Kopf") : QStringLiteral("der Block %1").arg(from);
            throw damaged(
                QStringLiteral("%1 verweist auf den Block %2, die Datei hat nur %3 Blöcke")
                    .arg(where)
                    .arg(block)
                    .arg(header.fileBlocks));
        }
        if (visited[std::size_t(block)])
            throw damaged(
                QStringLiteral("die Kette ihrer Blöcke kehrt zum Block %1 zurück").arg(block));
        visited[std::size_t(block)] = true;
        const qint64 at = header.blockAt(block);
        // This is the offset of the block's last row within its rows; an empty block stores
        // -recordSize here.
        const int lastRowAt = i16At(bytes, at + 4);
        // With 100-byte rows, an offset of 300 gives 4 rows and -100 gives 0. An offset that is
        // not a multiple of the row size, or that gives more than perBlock rows, is refused.
        const int inBlock = lastRowAt / header.recordSize + 1;
        if (lastRowAt % header.recordSize != 0 || inBlock < 0 || inBlock > perBlock)
            throw damaged(QStringLiteral("der Block %1 gibt %2 Bytes an Zeilen an, die nicht "
                                         "in ihn passen")
                              .arg(block)
                              .arg(lastRowAt + header.recordSize));
        rows += inBlock;
        from = block;
        block = u16At(bytes, at);
    }
    // The rows found along the chain must match the header's count exactly, neither more nor
    // fewer.
    if (rows != header.records)
        throw damaged(QStringLiteral("ihre Blöcke enthalten %1 Zeilen, ihr Kopf nennt %2")
                          .arg(rows)
                          .arg(header.records));
}

// One pxlib document on a read-only stream over the file's bytes, closed and freed with
// the object. Every message of the library is kept: each one refuses the table.
class ParadoxFile {
public:
    // fmemopen needs a writable pointer even though the stream is read-only. bytes must outlive
    // this object, and readOldProjectTable declares bytes first so that it does.
    ParadoxFile(QByteArray& bytes, const QString& path) : path_(path)
    {
        stream_ = ::fmemopen(bytes.data(), std::size_t(bytes.size()), "rb");
        // this is passed as the callback's user data, so that onError can store into message_.
        doc_ = PX_new3(&ParadoxFile::onError, nullptr, nullptr, nullptr, this);
        if (!stream_ || !doc_)
            throw std::bad_alloc();
        // open_ records a successful open so the destructor closes only what was opened. A message
        // raised during opening still refuses the file, even when the open returned 0.
        if (PX_open_fp(doc_, stream_) == 0)
            open_ = true;
        throwOnMessage();
        if (!open_)
            throw RuntimeError(oldTableMsg::notParadox(path));
    }
    // Undoes the constructor's steps in reverse order: close the document, free it, then close the
    // stream.
    ~ParadoxFile()
    {
        if (open_)
            PX_close(doc_);
        if (doc_)
            PX_delete(doc_);
        if (stream_)
            std::fclose(stream_);
    }
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;

    pxdoc_t* doc() const { return doc_; }
    const pxhead_t& head() const { return *doc_->px_head; }
    // Called after library calls. message_ is never cleared, so once a message has arrived, every
    // later call of this method refuses the table.
    void throwOnMessage() const
    {
        if (!message_.isEmpty())
            throw RuntimeError(oldTableMsg::unreadable(path_, pxlibSays(message_)));
    }

private:
    static void onError(pxdoc_t*, int, const char* message, void* self)
    {
        auto* file = static_cast<ParadoxFile*>(self);
        // Only the first message is kept. An empty or blank message becomes "?", so that it still
        // refuses the table.
        if (file->message_.isEmpty())
            file->message_ = QString::fromLocal8Bit(message).trimmed();
        if (file->message_.isEmpty())
            file->message_ = QStringLiteral("?");
    }

    QString path_;
    std::FILE* stream_ = nullptr;
    pxdoc_t* doc_ = nullptr;
    bool open_ = false;
    QString message_;
};

// Where a field of JumperRecord lies in the file's records.
struct Column {
    // The field's offset within a record, its stored length and its pxlib type, all taken from the
    // file's own field list.
    int offset = 0;
    int length = 0;
    char type = 0;
};

bool kindMatches(Kind kind, const pxfield_t& field)
{
    switch (kind) {
    case Kind::AutoIncrement:
        // AutoIncrement also accepts a plain 4-byte long. Text has no length check here, because
        // over-long values are refused row by row in valueOf.
        return (field.px_ftype == pxfAutoInc || field.px_ftype == pxfLong) && field.px_flen == 4;
    case Kind::Text:
        return field.px_ftype == pxfAlpha;
    case Kind::Graphic:
        // A graphic field may be stored as either blob type; its contents are never read.
        return field.px_ftype == pxfGraphic || field.px_ftype == pxfBLOb;
    case Kind::Float:
        return field.px_ftype == pxfNumber && field.px_flen == 8;
    case Kind::Integer:
        return field.px_ftype == pxfLong && field.px_flen == 4;
    }
    return false;
}

std::vector<Column> columnsOf(const ParadoxFile& file, const QString& path)
{
    std::vector<Column> columns(JumperRecord::fieldCount);
    std::vector<bool> found(JumperRecord::fieldCount);
    const pxfield_t* fields = PX_get_fields(file.doc());
    const int count = PX_get_num_fields(file.doc());
    const auto& record = JumperRecord::fields();
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const pxfield_t& field = fields[i];
        // Names are matched without case through JumperRecord::indexOf. Fields of the file that
        // are not record fields are skipped, but their length still advances offset.
        const int index = JumperRecord::indexOf(QString::fromLatin1(field.px_fname));
        // Only the first field of a given name counts; a later field with the same name is
        // ignored.
        if (index >= 0 && !found[index]) {
            if (!kindMatches(record[index].kind, field))
                throw RuntimeError(oldTableMsg::wrongKind(path, record[index].name));
            // offset is the sum of the lengths of all earlier fields, whether they were used or
            // not.
            columns[index] = {offset, field.px_flen, field.px_ftype};
            found[index] = true;
        }
        offset += field.px_flen;
    }
    // Every one of the 95 record fields must be present in the file, or the whole table is
    // refused.
    for (int i = 0; i < JumperRecord::fieldCount; ++i) {
        if (!found[i])
            throw RuntimeError(tableMsg::fieldNotFound(record[i].name));
    }
    return columns;
}

// A blank field of any kind is all zero bytes; a stored 0 is not (the sign bit is set).
bool isBlank(const char* data, int length)
{
    return std::all_of(data, data + length, [](char byte) { return byte == 0; });
}

QString unreadableValue(int row, const QString& name)
{
    return QStringLiteral("der Wert im Feld '%1' der Zeile %2 ist unlesbar").arg(name).arg(row);
}

QVariant valueOf(const ParadoxFile& file, const QString& path, int row, int index,
                 const Column& column, char* data)
{
    // This check comes before the kind is looked at, so a blank field of any kind becomes a null
    // QVariant.
    if (isBlank(data, column.length))
        return {};
    const auto& field = JumperRecord::fields()[index];
    switch (field.kind) {
    case Kind::Text: {
        char* text = nullptr;
        // A positive rc yields the text and zero yields an empty one. A negative rc refuses the
        // table, but only after the buffer has been freed.
        const int rc = PX_get_data_alpha(file.doc(), data, column.length, &text);
        const QString value = rc > 0 ? QString::fromUtf8(text) : QString();
        // The text buffer is freed with the document's own free function, whatever rc was.
        if (text)
            file.doc()->free(file.doc(), text);
        if (rc < 0)
            throw RuntimeError(oldTableMsg::unreadableText(path, row, field.name));
        // The new table would cut it.
        if (value.size() > field.size)
            throw RuntimeError(oldTableMsg::textTooLong(path, row, field.name, field.size));
        // An empty text is stored as null, just like a blank field.
        return value.isEmpty() ? QVariant() : QVariant(value);
    }
    case Kind::Float: {
        double value = 0;
        const int rc = PX_get_data_double(file.doc(), data, column.length, &value);
        // A library message is checked before rc, so that the library's own wording is what gets
        // reported.
        file.throwOnMessage();
        if (rc < 0)
            throw RuntimeError(oldTableMsg::unreadable(path, unreadableValue(row, field.name)));
        // SQLite would store it as NULL all the same.
        return std::isnan(value) ? QVariant() : QVariant(value);
    }
    case Kind::AutoIncrement:
    case Kind::Integer: {
        long value = 0;
        const int rc = PX_get_data_long(file.doc(), data, column.length, &value);
        file.throwOnMessage();
        if (rc < 0)
            throw RuntimeError(oldTableMsg::unreadable(path, unreadableValue(row, field.name)));
        // AutoIncrement and Integer values both arrive as int.
        return int(value);
    }
    case Kind::Graphic:
        break;
    }
    return {};
}

} // namespace

bool isOldProjectTable(const QString& path)
{
    // This check comes first so that a FIFO or device is never opened. Only the first kCommonSize
    // bytes are then read and judged.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
           looksLikeDataTable(file.read(Header::kCommonSize));
}

std::vector<ProjectTable::Values> readOldProjectTable(const QString& path)
{
    // The whole file is read and checked by this code before pxlib sees any byte of it.
    QByteArray bytes = readWholeFile(path);
    checkStructure(bytes, path);
    // file reads through a stream over bytes. Since file is declared after bytes, it is destroyed
    // first, which keeps the stream valid for its whole life.
    const ParadoxFile file(bytes, path);
    const pxhead_t& head = file.head();
    const std::vector<Column> columns = columnsOf(file, path);
    // Texts arrive in UTF-8 from the code page the header names.
    if (PX_set_targetencoding(file.doc(), "UTF-8") < 0)
        throw RuntimeError(oldTableMsg::unknownCodePage(path, head.px_doscodepage));
    file.throwOnMessage();

    const auto& fields = JumperRecord::fields();
    std::vector<char> record(std::size_t(PX_get_recordsize(file.doc())));
    std::vector<ProjectTable::Values> rows;
    rows.reserve(std::size_t(head.px_numrecords));
    for (int r = 0; r < head.px_numrecords; ++r) {
        // A record that pxlib cannot fetch is reported as a file that ends early.
        if (!PX_get_record(file.doc(), r, record.data()))
            throw RuntimeError(oldTableMsg::truncated(path));
        file.throwOnMessage();
        ProjectTable::Values values(JumperRecord::fieldCount);
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            // Graphic fields stay null; every other field is decoded from its offset in the record
            // buffer, with row numbers in messages counted from 1.
            if (fields[i].kind != Kind::Graphic)
                values[i] =
                    valueOf(file, path, r + 1, i, columns[i], record.data() + columns[i].offset);
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

namespace {

// What the reader hands over on its standard output: the rows, or the refusal.
constexpr quint32 kReaderMagic = 0x54564f54;
// A reply starts with kReaderMagic and a Reply byte. For rows, a count follows, then for each row
// one Tag byte for each of the 95 fields, each non-null tag followed by its value.
enum class Reply : quint8 { Rows, Refused };
enum class Tag : quint8 { Null, Text, Float, Integer };

QByteArray rowsReply(const std::vector<ProjectTable::Values>& rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both sides pin the same stream version, so values are encoded the same way on each side of
    // the process boundary.
    out.setVersion(QDataStream::Qt_6_4);
    out << kReaderMagic << quint8(Reply::Rows) << qint32(rows.size());
    const auto& fields = JumperRecord::fields();
    for (const auto& row : rows) {
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            if (row[i].isNull()) {
                out << quint8(Tag::Null);
                continue;
            }
            switch (fields[i].kind) {
            case Kind::Text:
                out << quint8(Tag::Text) << row[i].toString();
                break;
            case Kind::Float:
                out << quint8(Tag::Float) << row[i].toDouble();
                break;
            case Kind::AutoIncrement:
            case Kind::Integer:
                // Integers travel as qint32, whatever size int has.
                out << quint8(Tag::Integer) << qint32(row[i].toInt());
                break;
            case Kind::Graphic:
                // A graphic field always travels as Null, matching readOldProjectTable, which
                // never fills it.
                out << quint8(Tag::Null);
                break;
            }
        }
    }
    return bytes;
}

QByteArray refusalReply(const QString& message)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // A refusal carries a single message that is already the full text for the user, path
    // included.
    out << kReaderMagic << quint8(Reply::Refused) << message;
    return bytes;
}

// The reader's reply; a reply that is not whole is an error of the reader.
std::vector<ProjectTable::Values> fromReply(const QByteArray& bytes, const QString& path)
{
    const auto garbled = [&] {
        return RuntimeError(oldTableMsg::unreadable(
            path, QStringLiteral("das Leseprogramm lieferte keine vollständige Antwort")));
    };
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint8 reply = 0;
    in >> magic >> reply;
    // A wrong magic number, or a stream too short to hold it, means the output is not a reply at
    // all.
    if (in.status() != QDataStream::Ok || magic != kReaderMagic)
        throw garbled();
    if (reply == quint8(Reply::Refused)) {
        QString message;
        in >> message;
        if (in.status() != QDataStream::Ok || message.isEmpty() || !in.atEnd())
            throw garbled();
        // The refusal text becomes the error unchanged; the reader built it with the oldTableMsg
        // functions.
        throw RuntimeError(message);
    }
    qint32 count = 0;
    in >> count;
    // Each value takes at least its tag byte.
    if (reply != quint8(Reply::Rows) || count < 0 ||
        qint64(count) * JumperRecord::fieldCount > bytes.size())
        throw garbled();
    const auto& fields = JumperRecord::fields();
    std::vector<ProjectTable::Values> rows(std::size_t(count),
                                           ProjectTable::Values(JumperRecord::fieldCount));
    for (auto& row : rows) {
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            quint8 tag = 0;
            in >> tag;
            const Kind kind = fields[i].kind;
            // A value is accepted only with the tag that its field's kind produces. A Float tag on
            // a Text field, or an unknown tag, is refused.
            if (tag == quint8(Tag::Text) && kind == Kind::Text) {
                QString text;
                in >> text;
                row[i] = text;
            } else if (tag == quint8(Tag::Float) && kind == Kind::Float) {
                double value = 0;
                in >> value;
                row[i] = value;
            } else if (tag == quint8(Tag::Integer) &&
                       (kind == Kind::Integer || kind == Kind::AutoIncrement)) {
                qint32 value = 0;
                in >> value;
                row[i] = int(value);
            } else if (tag != quint8(Tag::Null)) {
                throw garbled();
            }
        }
    }
    // Reading past the end sets the stream status, so a short reply is caught here; bytes left
    // over after the last row are refused as well.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw garbled();
    return rows;
}

// fflush is part of the result, so output that stays buffered and cannot be written counts as a
// failure.
bool writeAll(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
               std::size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

int serveOldProjectTable(const QString& path)
{
    // Runs in the reader process. Refusals and out-of-memory both become replies and exit with 0;
    // an exit of 1 means the reply could not be written.
    QByteArray reply;
    try {
        reply = rowsReply(readOldProjectTable(path));
    } catch (const RuntimeError& error) {
        reply = refusalReply(error.text());
    } catch (const std::bad_alloc&) {
        reply = refusalReply(oldTableMsg::unreadable(
            path, QStringLiteral("das Lesen braucht mehr Speicher, als ihm zusteht")));
    }
    return writeAll(reply) ? 0 : 1;
}

OldTableReader OldTableReader::besideProgram()
{
    OldTableReader reader;
    reader.program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/talvoro-read-old-table");
    return reader;
}

std::optional<std::vector<ProjectTable::Values>> readOldProjectTable(const QString& path,
                                                                     const OldTableReader& reader)
{
    // These checks run in the caller, so a missing or non-regular path gets its own message
    // without a process being started.
    if (!QFileInfo::exists(path))
        throw RuntimeError(oldTableMsg::unreadable(path, QStringLiteral("die Datei fehlt")));
    if (!QFileInfo(path).isFile())
        throw RuntimeError(oldTableMsg::notAFile(path));

    // The limit is rounded up to whole seconds: 1500 ms gives 2 s, both for the CPU limit and in
    // the messages.
    const rlim_t seconds = rlim_t(reader.timeLimit_ms + 999) / 1000;
    const rlim_t memory = rlim_t(reader.memoryLimit_bytes);
    QProcess process;
    process.setProgram(reader.program);
    // The table path is appended after the configured arguments.
    process.setArguments(QStringList(reader.arguments) << path);
    // The reader gets an empty input and its error output is discarded; only standard output is
    // read.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Between fork and exec: system calls only.
    process.setChildProcessModifier([seconds, memory] {
        // SIGXCPU comes at the soft limit and SIGKILL one second later at the hard one; both are
        // reported below as the too-long message. The child is also killed if this process dies.
        const rlimit cpu{seconds, seconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reserves far more address space than it uses.
        const rlimit space{memory, memory};
        ::setrlimit(RLIMIT_AS, &space);
#else
        (void)memory;
#endif
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    // The wall-clock timer quits the loop and marks the timeout, so a reader that waits without
    // using CPU still ends.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failed start quits the loop here; a crash arrives as finished, which quits it too.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    // The timer starts after start(), so the limit counts from launch.
    limit.start(reader.timeLimit_ms);
    // Ends early when the program quits: QCoreApplication::exit ends every event loop.
    if (process.state() != QProcess::NotRunning)
        loop.exec();

    const QString tooLong = QStringLiteral("das Lesen dauerte länger als %1 s").arg(seconds);
    // If the reader is still running here, either the timer fired or the loop ended for another
    // reason, such as the application exiting. The second case returns an empty optional as a
    // cancellation.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Waiting collects the killed child before the method returns.
        process.waitForFinished(-1);
        if (!timedOut)
            return std::nullopt;
        throw RuntimeError(oldTableMsg::unreadable(path, tooLong));
    }
    if (process.error() == QProcess::FailedToStart)
        throw RuntimeError(oldTableMsg::unreadable(
            path, QStringLiteral("das Leseprogramm '%1' kann nicht gestartet werden")
                      .arg(reader.program)));
    if (process.exitStatus() == QProcess::CrashExit) {
        // On a crash, the code reads the signal number from exitCode.
        const int signal = process.exitCode();
        throw RuntimeError(oldTableMsg::unreadable(
            path, signal == SIGXCPU || signal == SIGKILL
                      ? tooLong
                      : QStringLiteral("das Leseprogramm brach ab (Signal %1)").arg(signal)));
    }
    // A reply that exits with 0 is parsed even when it is a refusal. Any other exit code means no
    // usable reply was written, for example a failed write in serveOldProjectTable.
    if (process.exitCode() != 0)
        throw RuntimeError(oldTableMsg::unreadable(
            path, QStringLiteral("das Leseprogramm endete mit dem Status %1 ohne Antwort")
                      .arg(process.exitCode())));
    return fromReply(process.readAllStandardOutput(), path);
}

QString oldProjectName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // The ending is matched without case, so Cup.DB gives Cup; a name without the ending is kept
    // whole.
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

namespace {

// The ".jpg" files of a project's picture folder (any case of the ending).
QStringList pictureFiles(const QString& folder)
{
    // Hidden files count too, and sorting by name keeps the copy order fixed.
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

// Copies the pictures into `target`, created when missing; a file of the same name there
// stays. On failure everything copied (and a folder made) is removed again.
void copyPictures(const QString& source, const QString& target)
{
    // Remembered so that a rollback removes only a folder that this call created.
    const bool made = !QFileInfo(target).isDir();
    if (made && !QDir().mkdir(target))
        throw RuntimeError(oldTableMsg::cannotCopyPictures(
            target, QStringLiteral("der Ordner kann nicht angelegt werden")));
    QStringList copied;
    for (const QString& name : pictureFiles(source)) {
        const QString to = target + QLatin1Char('/') + name;
        // An existing file is kept, and so is a broken symlink, which exists() alone does not see.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        QFile from(source + QLatin1Char('/') + name);
        if (!from.copy(to)) {
            const QString reason = from.errorString();
            // Only files this call copied are removed. rmdir succeeds only on an empty folder, so
            // the folder goes only if nothing else is in it.
            for (const QString& file : copied)
                QFile::remove(file);
            if (made)
                QDir().rmdir(target);
            throw RuntimeError(oldTableMsg::cannotCopyPictures(target, reason));
        }
        copied << to;
    }
}

} // namespace

std::optional<ImportedProject> importOldProject(const QString& oldTable, const QString& folder,
                                                const OldTableReader& reader)
{
    const QString name = oldProjectName(oldTable);
    // The name is checked before anything is read, so an unusable name starts no reader process.
    if (const auto problem = projectNameProblem(name))
        throw RuntimeError(*problem);
    const auto read = readOldProjectTable(oldTable, reader);
    // A cut-short read leaves no file behind and is passed on as an empty optional.
    if (!read)
        return std::nullopt;
    const std::vector<ProjectTable::Values>& rows = *read;
    ImportedProject imported;
    imported.tablePath = QDir(folder).filePath(name + QStringLiteral(".db"));
    imported.jumpers = int(rows.size());
    for (const auto& row : rows) {
        // Adds one for each non-null distance: two rows with 3 and 5 distances add 8.
        for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
            const int index =
                JumperRecord::indexOf(JumperRecord::jumpField(QStringLiteral("Weite"), n));
            imported.jumps += row[index].isNull() ? 0 : 1;
        }
    }

    // The table file is written first, in folder and named after the old table.
    ProjectTable::createFile(imported.tablePath, rows);
    const QString pictures = QFileInfo(oldTable).dir().filePath(name);
    const QString newPictures = QDir(folder).filePath(name);
    // Only a failure with the pictures is caught here. The new table file is then removed before
    // the error is passed on, so a failed import leaves no table behind; a missing picture folder
    // still gets an empty one.
    try {
        if (QFileInfo(pictures).isDir())
            copyPictures(pictures, newPictures);
        else
            QDir().mkdir(newPictures); // as for a new project, a failure is not reported
    } catch (const RuntimeError&) {
        QFile::remove(imported.tablePath);
        throw;
    }
    return imported;
}

} // namespace jump
