#include "jump/OldProjectTable.h"

#include "common/RuntimeError.h"
#include "jump/JumperRecord.h"
#include "jump/Project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace jump {

namespace oldTableMsg {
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
} // namespace oldTableMsg

namespace {

using Kind = JumperRecord::Kind;
using common::RuntimeError;

// One pxlib document, closed and freed with the object; the library's last error is kept.
class ParadoxFile {
public:
    explicit ParadoxFile(const QString& path)
    {
        doc_ = PX_new3(&ParadoxFile::onError, nullptr, nullptr, nullptr, this);
        if (doc_ && PX_open_file(doc_, QFile::encodeName(path).constData()) == 0)
            open_ = true;
    }
    ~ParadoxFile()
    {
        if (open_)
            PX_close(doc_);
        if (doc_)
            PX_delete(doc_);
    }
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;

    // Opened as a data table (not an index or another file of the family).
    bool isDataTable() const
    {
        return open_ && (doc_->px_head->px_filetype == pxfFileTypIndexDB ||
                         doc_->px_head->px_filetype == pxfFileTypNonIndexDB);
    }
    pxdoc_t* doc() const { return doc_; }
    const pxhead_t& head() const { return *doc_->px_head; }
    const QString& error() const { return error_; }

private:
    static void onError(pxdoc_t*, int, const char* message, void* self)
    {
        static_cast<ParadoxFile*>(self)->error_ = QString::fromLocal8Bit(message);
    }

    pxdoc_t* doc_ = nullptr;
    bool open_ = false;
    QString error_;
};

// Where a field of JumperRecord lies in the file's records.
struct Column {
    int offset = 0;
    int length = 0;
    char type = 0;
};

bool kindMatches(Kind kind, const pxfield_t& field)
{
    switch (kind) {
    case Kind::AutoIncrement:
        return (field.px_ftype == pxfAutoInc || field.px_ftype == pxfLong) && field.px_flen == 4;
    case Kind::Text:
        return field.px_ftype == pxfAlpha;
    case Kind::Graphic:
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
        const int index = JumperRecord::indexOf(QString::fromLatin1(field.px_fname));
        if (index >= 0 && !found[index]) {
            if (!kindMatches(record[index].kind, field))
                throw RuntimeError(oldTableMsg::wrongKind(path, record[index].name));
            columns[index] = {offset, field.px_flen, field.px_ftype};
            found[index] = true;
        }
        offset += field.px_flen;
    }
    if (offset != PX_get_recordsize(file.doc()))
        throw RuntimeError(oldTableMsg::unreadable(path, file.error()));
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

QVariant valueOf(const ParadoxFile& file, const QString& path, int row, int index,
                 const Column& column, char* data)
{
    if (isBlank(data, column.length))
        return {};
    const auto& field = JumperRecord::fields()[index];
    switch (field.kind) {
    case Kind::Text: {
        char* text = nullptr;
        const int rc = PX_get_data_alpha(file.doc(), data, column.length, &text);
        const QString value = rc > 0 ? QString::fromUtf8(text) : QString();
        if (text)
            file.doc()->free(file.doc(), text);
        if (rc < 0)
            throw RuntimeError(oldTableMsg::unreadableText(path, row, field.name));
        return value.isEmpty() ? QVariant() : QVariant(value);
    }
    case Kind::Float: {
        double value = 0;
        if (PX_get_data_double(file.doc(), data, column.length, &value) < 0)
            throw RuntimeError(oldTableMsg::unreadable(path, file.error()));
        return value;
    }
    case Kind::AutoIncrement:
    case Kind::Integer: {
        long value = 0;
        if (PX_get_data_long(file.doc(), data, column.length, &value) < 0)
            throw RuntimeError(oldTableMsg::unreadable(path, file.error()));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Our own tables are SQLite files; pxlib need not look at those.
    if (file.read(16) == QByteArray("SQLite format 3", 16))
        return false;
    file.close();
    return ParadoxFile(path).isDataTable();
}

std::vector<ProjectTable::Values> readOldProjectTable(const QString& path)
{
    const ParadoxFile file(path);
    if (!file.isDataTable()) {
        if (!QFileInfo(path).isReadable())
            throw RuntimeError(oldTableMsg::unreadable(path, file.error()));
        throw RuntimeError(oldTableMsg::notParadox(path));
    }
    const pxhead_t& head = file.head();
    // pxlib reads past the end of a cut-off file as if it held blank rows.
    const qint64 size =
        qint64(head.px_headersize) + qint64(head.px_fileblocks) * head.px_maxtablesize * 1024;
    if (QFileInfo(path).size() < size || head.px_numrecords < 0)
        throw RuntimeError(oldTableMsg::truncated(path));
    const std::vector<Column> columns = columnsOf(file, path);
    // Texts arrive in UTF-8 from the code page the header names.
    if (PX_set_targetencoding(file.doc(), "UTF-8") < 0)
        throw RuntimeError(oldTableMsg::unknownCodePage(path, head.px_doscodepage));

    const auto& fields = JumperRecord::fields();
    std::vector<char> record(std::size_t(PX_get_recordsize(file.doc())));
    std::vector<ProjectTable::Values> rows;
    rows.reserve(std::size_t(head.px_numrecords));
    for (int r = 0; r < head.px_numrecords; ++r) {
        if (!PX_get_record(file.doc(), r, record.data()))
            throw RuntimeError(oldTableMsg::truncated(path));
        ProjectTable::Values values(JumperRecord::fieldCount);
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            if (fields[i].kind != Kind::Graphic)
                values[i] =
                    valueOf(file, path, r + 1, i, columns[i], record.data() + columns[i].offset);
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

QString oldProjectName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

namespace {

// The ".jpg" files of a project's picture folder (any case of the ending).
QStringList pictureFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

// Copies the pictures into `target`, created when missing; a file of the same name there
// stays. On failure everything copied (and a folder made) is removed again.
void copyPictures(const QString& source, const QString& target)
{
    const bool made = !QFileInfo(target).isDir();
    if (made && !QDir().mkdir(target))
        throw RuntimeError(oldTableMsg::cannotCopyPictures(
            target, QStringLiteral("der Ordner kann nicht angelegt werden")));
    QStringList copied;
    for (const QString& name : pictureFiles(source)) {
        const QString to = target + QLatin1Char('/') + name;
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        QFile from(source + QLatin1Char('/') + name);
        if (!from.copy(to)) {
            const QString reason = from.errorString();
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

ImportedProject importOldProject(const QString& oldTable, const QString& folder)
{
    const QString name = oldProjectName(oldTable);
    if (const auto problem = projectNameProblem(name))
        throw RuntimeError(*problem);
    const std::vector<ProjectTable::Values> rows = readOldProjectTable(oldTable);
    ImportedProject imported;
    imported.tablePath = QDir(folder).filePath(name + QStringLiteral(".db"));
    imported.jumpers = int(rows.size());
    for (const auto& row : rows) {
        for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
            const int index =
                JumperRecord::indexOf(JumperRecord::jumpField(QStringLiteral("Weite"), n));
            imported.jumps += row[index].isNull() ? 0 : 1;
        }
    }

    ProjectTable::createFile(imported.tablePath, rows);
    const QString pictures = QFileInfo(oldTable).dir().filePath(name);
    const QString newPictures = QDir(folder).filePath(name);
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
