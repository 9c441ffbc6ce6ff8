/*
 * Finds the source and build trees from environment variables that ctest sets, falling back to the
 * current folder when they are unset. It also reads and writes whole files, and provides RAII
 * helpers for a scratch program folder and for the default QLocale.
 */
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace testing_support {

QString sourceDir()
{
    return qEnvironmentVariable("TALVORO_SOURCE_DIR", QStringLiteral("."));
}
QString binaryDir()
{
    return qEnvironmentVariable("TALVORO_BINARY_DIR", QStringLiteral("."));
}
QString dataFile(const QString& name)
{
    return QDir(sourceDir()).filePath("tests/data/" + name);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_* returns from this void function on failure, so the size check below only runs when
    // the file opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TemporaryProgramDir::TemporaryProgramDir()
{
    for (const char* folder : {"temp", "Save", "Language"})
        QDir(dir_.path()).mkpath(QLatin1String(folder));
}

ScopedLocale::ScopedLocale(const char* name)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
}

ScopedLocale::~ScopedLocale()
{
    // Resets to the system locale rather than to whatever default held before construction.
    QLocale::setDefault(QLocale::system());
}

} // namespace testing_support
