#pragma once

#include <QString>

namespace testing_support {

// Folders of the source and build trees, as ctest passes them.
QString sourceDir();
QString binaryDir();
// tests/data/<name> in the source tree.
QString dataFile(const QString& name);

// Makes `name` ("de_DE", "en_US") the locale the programs read numbers in, for the
// lifetime of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
};

} // namespace testing_support
