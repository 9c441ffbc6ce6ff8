/*
 * Reads and rewrites ini files. contents() loads and decodes the file once, then parse() records
 * each section's header line, end line and the first value of each key. The lookups go through
 * findSection() on that cache. writeString() edits a copy of the cached lines, saves it through
 * QSaveFile and reparses the copy only after a successful commit. A failed write therefore leaves
 * both the file and the cache unchanged.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace common {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs are stripped, unlike QString::trimmed.
QString trimBlanks(const QString& s)
{
    int b = 0;
    int e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The section name of a header line, or nullopt for any other line.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = t.indexOf(QLatin1Char(']'));
    // With no ']' the name is the rest of the line; "[ a ]" gives "a" and "[]" gives an empty
    // name.
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyLine(const QString& line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    const QString key = trimBlanks(line.left(eq));
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    QString value = trimBlanks(line.mid(eq + 1));
    if (value.size() >= 2) {
        const QChar first = value.front();
        // Quotes are removed only when the same quote opens and closes the value: 'x' gives x,
        // while 'x keeps its quote.
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return KeyLine{key, value};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole file down the byte-by-byte path. Bytes 0x80..0x9F
    // go through the table, and every other byte keeps its own code point.
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

const IniFile::Contents& IniFile::contents() const
{
    if (contents_)
        return *contents_;
    QStringList lines;
    QFile file(path_);
    // A pipe or a device is no settings file, and reading one could block for ever.
    if (QFileInfo(path_).isFile() && file.open(QIODevice::ReadOnly)) {
        QString text = decodeText(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = text.split(QLatin1Char('\n'));
        // The empty piece after the final newline is dropped. writeString appends one newline
        // after the join, so without this every save would add a blank line.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
    }
    contents_ = parse(std::move(lines));
    return *contents_;
}

IniFile::Contents IniFile::parse(QStringList lines)
{
    Contents contents;
    contents.lines = std::move(lines);
    Section* current = nullptr;
    for (int i = 0; i < contents.lines.size(); ++i) {
        const QString& line = contents.lines[i];
        if (const auto name = sectionName(line)) {
            if (current)
                current->end = i;
            const QString key = folded(*name);
            // A repeated section name still gets its own entry, but lookups reach only the first
            // one.
            if (!contents.firstSection.contains(key))
                contents.firstSection.insert(key, int(contents.sections.size()));
            contents.sections.push_back(Section{*name, i, i + 1, {}});
            current = &contents.sections.back();
            continue;
        }
        // Lines before the first header belong to no section and are never looked up.
        if (!current)
            continue;
        if (const auto kl = keyLine(line)) {
            const QString key = folded(kl->key);
            if (!current->values.contains(key))
                current->values.insert(key, kl->value);
        }
    }
    if (current)
        current->end = int(contents.lines.size());
    return contents;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const Contents& c = contents();
    const auto it = c.firstSection.constFind(folded(name));
    return it == c.firstSection.constEnd() ? nullptr : &c.sections[*it];
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto it = found->values.constFind(folded(key));
    if (it == found->values.constEnd())
        return std::nullopt;
    return *it;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const QString t = v->trimmed();
    int result = 0;
    // "0x1F" and "$1F" both give 31. A value outside int range, or one with other characters,
    // gives the fallback.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        result = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        result = t.mid(1).toInt(&ok, 16);
    else
        result = t.toInt(&ok, 10);
    return ok ? result : fallback;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = contents().lines;
    const QString newLine = key + QLatin1Char('=') + value;
    if (const Section* found = findSection(section)) {
        int lastContent = found->header;
        bool replaced = false;
        // Only the first section with that name is searched, and only the first matching key is
        // replaced.
        for (int i = found->header + 1; i < found->end; ++i) {
            const auto kl = keyLine(lines[i]);
            if (kl && sameName(kl->key, key)) {
                lines[i] = newLine;
                replaced = true;
                break;
            }
            if (!trimBlanks(lines[i]).isEmpty())
                lastContent = i;
        }
        if (!replaced)
            lines.insert(lastContent + 1, newLine);
    } else {
        // A missing section is appended, as a new header and key, at the end of the file.
        lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
    }

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // A short write discards the temporary file and leaves the target as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // The cache is rebuilt from the written lines, so the file is not read again.
    contents_ = parse(std::move(lines));
    return true;
}

} // namespace common
