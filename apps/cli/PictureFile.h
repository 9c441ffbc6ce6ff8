#pragma once

#include <QImage>
#include <QString>

namespace cli {

// Writes `image` as a PNG file and returns Ok, or prints "talvoro-cli <command>: cannot write
// FILE: <reason>" on standard error and returns Failed. A write that fails part way (a full
// disk) is a failure, and a regular file it began is removed.
int writePng(const char* command, const QImage& image, const QString& file);

} // namespace cli
