#include "common/IniFile.h"

#include <QFile>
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
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return KeyLine{key, value};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the lines of the first section with that name; begin is
// the header line. nullopt when there is no such section.
std::optional<std::pair<int, int>> findSection(const QStringList& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        int end = i + 1;
        while (end < lines.size() && !sectionName(lines[end]))
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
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

QStringList IniFile::readLines() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const QStringList lines = readLines();
    const auto range = findSection(lines, section);
    if (!range)
        return std::nullopt;
    for (int i = range->first + 1; i < range->second; ++i) {
        const auto kl = keyLine(lines[i]);
        if (kl && sameName(kl->key, key))
            return kl->value;
    }
    return std::nullopt;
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
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        result = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        result = t.mid(1).toInt(&ok, 16);
    else
        result = t.toInt(&ok, 10);
    return ok ? result : fallback;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(readLines(), section).has_value();
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const QString& line : readLines()) {
        if (const auto name = sectionName(line))
            result << *name;
    }
    return result;
}

QStringList IniFile::keys(const QString& section) const
{
    const QStringList lines = readLines();
    QStringList result;
    if (const auto range = findSection(lines, section)) {
        for (int i = range->first + 1; i < range->second; ++i) {
            if (const auto kl = keyLine(lines[i]))
                result << kl->key;
        }
    }
    return result;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines();
    const QString newLine = key + QLatin1Char('=') + value;
    if (const auto range = findSection(lines, section)) {
        int lastContent = range->first;
        bool replaced = false;
        for (int i = range->first + 1; i < range->second; ++i) {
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
        lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
    }

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

} // namespace common
