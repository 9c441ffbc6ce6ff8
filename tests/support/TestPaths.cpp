#include "tests/support/TestPaths.h"

#include <QDir>
#include <QLocale>

namespace testing_support {

QString sourceDir() { return qEnvironmentVariable("TALVORO_SOURCE_DIR", QStringLiteral(".")); }
QString binaryDir() { return qEnvironmentVariable("TALVORO_BINARY_DIR", QStringLiteral(".")); }
QString dataFile(const QString& name) { return QDir(sourceDir()).filePath("tests/data/" + name); }

ScopedLocale::ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

ScopedLocale::~ScopedLocale() { QLocale::setDefault(QLocale::system()); }

} // namespace testing_support
