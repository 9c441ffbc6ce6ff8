#pragma once

#include "settings/AppSettings.h"

#include <QStringList>

namespace settings {

// The lists of the serial-line choices of the settings dialog, as designed.
const QStringList& baudItems();
const QStringList& parityItems();   // item index = ParityType
const QStringList& flowItems();     // None, XOn/XOff, RTS/CTS, DSR/DTR
const QStringList& dataBitsItems(); // "4 Bit" .. "8 Bit"
const QStringList& stopBitsItems(); // item index = StopBits
// "COM1" .. "COM8", then the serial ports the system reports that are not among them.
QStringList portItems(const QStringList& systemPorts);

// The selected item of each list.
struct LineChoice {
    int port = 0;
    int baud = 0;
    int dataBits = 0;
    int stopBits = 0;
    int parity = 0;
    int flow = 0;

    bool operator==(const LineChoice&) const = default;
};

// The items that show `line`; a value the lists lack shows as the designed fallback
// (port "COM2", 9600 baud, 8 data bits, no flow control).
LineChoice setport(const SerialSettings& line, const QStringList& ports);

// The line the selected items stand for.
SerialSettings getport(const LineChoice& choice, const QStringList& ports);

} // namespace settings
