#pragma once

#include <QString>

namespace common {

// The folder of the running program file, with a trailing '/'.
// TALVORO_PROGRAM_DIR overrides it, so tests can give a program a folder of their own.
QString programDir();

// Deletes every file in `folder` whose name matches the wildcard `pattern` ("*.bmp"),
// read-only ones included, folders excluded. A failed delete is retried once after making
// the file writable (a symbolic link is deleted itself and its target never changed);
// remaining failures are silent. Returns the number deleted.
int deleteFiles(const QString& folder, const QString& pattern);

} // namespace common
