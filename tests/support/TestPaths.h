#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// Folders of the source and build trees, as ctest passes them.
QString sourceDir();
QString binaryDir();
// tests/data/<name> in the source tree.
QString dataFile(const QString& name);

// A file's bytes (empty when it cannot be read); writing fails the test when it cannot.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A program folder of its own (temp/, Save/, Language/), for a test to hand its program.
class TemporaryProgramDir {
public:
    TemporaryProgramDir();
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    // The folder as the programs take it, with a trailing '/'.
    QString folder() const { return dir_.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Makes `name` ("de_DE", "en_US") the locale the programs read numbers in, for the
// lifetime of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
};

} // namespace testing_support
