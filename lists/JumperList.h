#pragma once

#include "jump/values/Jump.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lists {

// The countries the country box offers; any other text may be typed.
const QStringList& countries();

// The jumpers a list file adds, one per line, with the line as the name and no country.
// Beside jumpers without numbers they are numbered "01", "02", …; else they go on after the
// highest start number `present` holds, with leading zeros to that number's width (at
// least two). A file that cannot be read or is not a regular file fails.
std::vector<jump::Jumper> importedJumpers(const std::vector<jump::Jumper>& present,
                                          const QString& path);

} // namespace lists
