#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace common {

// An ini file with the classic Windows profile semantics:
// section and key names compared without case, the first match wins, blanks around a
// value dropped and one pair of surrounding quotes removed; a missing or unreadable file
// reads as empty. Writing a key keeps every other line of the file and replaces the file
// atomically, so a crash never leaves half a file. Files are read as UTF-8, falling back
// to Windows-1252 for older files; they are written as UTF-8.
// The file is read and indexed once, at the first use, and kept with the object: make one
// object per load or save.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // A value that is not a whole number counts as missing.
    int readInteger(const QString& section, const QString& key, int fallback) const;

    // Returns false (and leaves the file as it was) when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);

    // Reads a file's text the way every ini and text file of the programs is read.
    static QString decodeText(const QByteArray& bytes);

private:
    struct Section {
        QString name;
        int header = 0; // line index of "[name]"
        int end = 0;    // one past its last line
        QHash<QString, QString> values; // by case-folded key, the first line wins
    };
    struct Contents {
        QStringList lines;
        std::vector<Section> sections;
        QHash<QString, int> firstSection; // by case-folded name
    };

    const Contents& contents() const;
    const Section* findSection(const QString& name) const;
    static Contents parse(QStringList lines);

    QString path_;
    mutable std::optional<Contents> contents_;
};

} // namespace common
