#pragma once

#include <QByteArrayView>
#include <QString>

namespace common {

// Deletes every file in `folder` whose name matches the wildcard `pattern` ("*.bmp"),
// read-only ones included, folders excluded. A failed delete is retried once after making
// the file writable (a symbolic link is deleted itself and its target never changed);
// remaining failures are silent. Returns the number deleted.
int deleteFiles(const QString& folder, const QString& pattern);

// Writes all of `bytes` to the open file, over short writes: 0, or the error number of the
// write that failed (a QFile's errorString has often lost it by then).
int writeAll(int fd, QByteArrayView bytes);
// Creates or empties `path`, writes `bytes` and closes it: 0, or the failing call's error
// number. What was written stays.
int writeWholeFile(const QString& path, QByteArrayView bytes);

// Why a file could not be read or written, in English for the programs without language
// texts: "disk full" for a full disk or quota, else the system's words for the error number.
QString fileErrorText(int error);

} // namespace common
