/*
 * Writes Paradox tables with pxlib the way the old program's tables look, for tests of the
 * old-table reader, and offers helpers to read and damage the files written. writeParadoxTable
 * turns each JumperRecord field that is not left out into a pxlib field through fieldOf. It
 * creates the file with the table's code page and writes each row as a zero-filled record, with
 * the values laid out field after field. patch, paradoxLayout and paradoxFieldOffset let a test
 * find header values or single field values and overwrite them. builtReader points the reader at
 * the built helper program, and emptyRow and set fill rows by field name.
 */
#include "tests/support/ParadoxTables.h"

#include "jump/JumperRecord.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace testing_support {

namespace {

using Kind = jump::JumperRecord::Kind;

// pxlib stores texts as given: they are turned into the table's code page here.
QByteArray encoded(const QString& text, int codePage)
{
    const QByteArray utf8 = text.toUtf8();
    const iconv_t cd =
        iconv_open(QByteArray("CP" + QByteArray::number(codePage)).constData(), "UTF-8");
    if (cd == iconv_t(-1)) {
        ADD_FAILURE() << "no converter for code page " << codePage;
        return {};
    }
    // A single-byte code page needs no more bytes than the UTF-8 input, so twice its size always
    // leaves room. For example, "Müller" is 7 bytes in UTF-8 and 6 in CP1252.
    QByteArray out(utf8.size() * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size()) - 1;
    // A failed conversion is recorded as a test failure, but the bytes converted up to that point
    // are still returned.
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == std::size_t(-1))
        ADD_FAILURE() << "'" << text.toStdString() << "' is not in code page " << codePage;
    iconv_close(cd);
    out.truncate(qsizetype(to - out.data()));
    return out;
}

// The name is duplicated with strdup and owned by whoever receives the field. A field listed in
// asNumbers becomes an 8-byte number whatever its kind, and a text field takes its width from
// `widths`, else from the record's own size.
pxfield_t fieldOf(const jump::JumperRecord::Field& field, const QStringList& asNumbers,
                  const QMap<QString, int>& widths)
{
    pxfield_t f{};
    f.px_fname = strdup(field.name.toLatin1().constData());
    if (asNumbers.contains(field.name)) {
        f.px_ftype = pxfNumber;
        f.px_flen = 8;
        return f;
    }
    switch (field.kind) {
    case Kind::AutoIncrement:
        f.px_ftype = pxfAutoInc;
        f.px_flen = 4;
        break;
    case Kind::Text:
        f.px_ftype = pxfAlpha;
        f.px_flen = widths.value(field.name, field.size);
        break;
    case Kind::Graphic:
        f.px_ftype = pxfGraphic;
        f.px_flen = 10;
        break;
    case Kind::Float:
        f.px_ftype = pxfNumber;
        f.px_flen = 8;
        break;
    case Kind::Integer:
        f.px_ftype = pxfLong;
        f.px_flen = 4;
        break;
    }
    return f;
}

} // namespace

void writeParadoxTable(const QString& path, const ParadoxTable& table)
{
    const auto& fields = jump::JumperRecord::fields();
    // These indices tie each file field back to its value in a row, since rows are indexed by
    // JumperRecord and not by file position.
    std::vector<int> written; // JumperRecord indices in file order
    for (int i = 0; i < int(fields.size()); ++i) {
        if (!table.leftOut.contains(fields[i].name))
            written.push_back(i);
    }
    // pxlib takes the field list over and frees it with the document.
    auto* list = static_cast<pxfield_t*>(malloc(written.size() * sizeof(pxfield_t)));
    for (std::size_t i = 0; i < written.size(); ++i)
        list[i] = fieldOf(fields[written[i]], table.asNumbers, table.widths);

    pxdoc_t* doc = PX_new();
    ASSERT_EQ(PX_create_file(doc, list, int(written.size()), QFile::encodeName(path).constData(),
                             pxfFileTypNonIndexDB),
              0);
    ASSERT_EQ(PX_set_value(doc, "codepage", float(table.codePage)), 0);
    // pxlib's record size is the sum of the field lengths, so the offsets below walk the record
    // exactly.
    std::vector<char> record(std::size_t(PX_get_recordsize(doc)));
    for (const auto& row : table.rows) {
        // Zeroing every record leaves null values blank instead of holding the previous row's
        // bytes.
        std::fill(record.begin(), record.end(), 0);
        int offset = 0;
        for (int f = 0; f < int(written.size()); ++f) {
            const pxfield_t& field = list[f];
            char* data = record.data() + offset;
            // The offset moves on before a null value is skipped, so a blank field still takes up
            // its width.
            offset += field.px_flen;
            const QVariant& value = row[std::size_t(written[std::size_t(f)])];
            if (value.isNull())
                continue; // blank: all zero bytes
            switch (field.px_ftype) {
            case pxfAlpha: {
                QByteArray text = encoded(value.toString(), table.codePage);
                PX_put_data_alpha(doc, data, field.px_flen, text.data());
                break;
            }
            case pxfNumber:
                PX_put_data_double(doc, data, field.px_flen, value.toDouble());
                break;
            case pxfAutoInc: // pxlib leaves auto-increment values to the writer
            case pxfLong:
                PX_put_data_long(doc, data, field.px_flen, value.toInt());
                break;
            default:
                break;
            }
        }
        ASSERT_GE(PX_put_record(doc, record.data()), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

// The value is written least significant byte first. For example, value 0x0102 with size 2 writes
// the bytes 02 01.
void patch(const QString& path, qint64 offset, qint64 value, int size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((quint64(value) >> (8 * i)) & 0xff);
    ASSERT_EQ(file.write(bytes), size);
}

ParadoxLayout paradoxLayout(const QString& path)
{
    // The record size is read at byte 0, the header size at byte 2, the block size in KiB at byte
    // 5 and the block count at byte 0x0C. For example, a 2 at byte 5 gives 2048.
    const QByteArray head = readBytes(path).left(0x10);
    const auto u16 = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    return {u16(0), u16(2), int(quint8(head[5])) * 1024, u16(0x0C)};
}

// Adds up the default widths of the fields that come before the named one, using fieldOf without
// number or width overrides. The result holds only for tables written with that layout, and an
// unknown name records a failure and yields 0.
int paradoxFieldOffset(const QString& field)
{
    int offset = 0;
    for (const auto& f : jump::JumperRecord::fields()) {
        if (f.name == field)
            return offset;
        const pxfield_t written = fieldOf(f, {}, {});
        // fieldOf duplicated the name; nothing else takes it here.
        free(written.px_fname);
        offset += written.px_flen;
    }
    ADD_FAILURE() << field.toStdString() << " is no field";
    return 0;
}

jump::OldTableReader builtReader(int timeLimit_ms)
{
    jump::OldTableReader reader;
    reader.program = binaryDir() + "/Talvoro/talvoro-read-old-table";
    reader.timeLimit_ms = timeLimit_ms;
    return reader;
}

jump::ProjectTable::Values emptyRow()
{
    // fieldCount null values, each of which is written as a blank field.
    return jump::ProjectTable::Values(jump::JumperRecord::fieldCount);
}

void set(jump::ProjectTable::Values& row, const QString& field, QVariant value)
{
    const int index = jump::JumperRecord::indexOf(field);
    // An unknown field name fails the test and returns without touching the row.
    ASSERT_GE(index, 0) << field.toStdString();
    row[std::size_t(index)] = std::move(value);
}

} // namespace testing_support
