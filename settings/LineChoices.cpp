/*
 * Translates between a stored SerialSettings and the selected index of each settings-dialog list.
 * setport finds each stored value in its list and uses a fixed fallback index when the value is
 * absent. getport reads each index back, and an index outside a list selects that list's first
 * item. The lists are function-local statics, built once on first use and shared by both
 * directions.
 */
#include "settings/LineChoices.h"

#include <algorithm>

namespace settings {

namespace {

// The fallbacks are indexes, not values. Index 1 is COM2 only because portItems always lists COM1
// first.
constexpr int kFallbackPort = 1;     // "COM2"
constexpr int kFallbackBaud = 6;     // "9600"
constexpr int kFallbackDataBits = 4; // "8 Bit"

int indexOr(const QStringList& items, const QString& text, int fallback)
{
    // The match must be exact, so "9600" finds its item but "9600 " does not.
    const int index = items.indexOf(text);
    return index >= 0 ? index : fallback;
}

// An index the list does not have selects its first item.
int inList(const QStringList& items, int index)
{
    return index >= 0 && index < items.size() ? index : 0;
}

QString itemAt(const QStringList& items, int index)
{
    // With the clamped index, value() returns an empty string only when the list itself is empty.
    return items.value(inList(items, index));
}

} // namespace

const QStringList& baudItems()
{
    // "115000" as designed, not 115200.
    static const QStringList items{"110",   "300",   "600",    "1200",   "2400",
                                   "4800",  "9600",  "14400",  "19200",  "38400",
                                   "56000", "57600", "115000", "128000", "256000"};
    return items;
}

const QStringList& parityItems()
{
    static const QStringList items{"None (*)", "Odd", "Even", "Mark", "Space"};
    return items;
}

const QStringList& flowItems()
{
    static const QStringList items{"None (*)", "XOn-XOff", "RTS-CTS", "DSR-DTR"};
    return items;
}

const QStringList& dataBitsItems()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList items = [] {
        QStringList texts;
        for (int bits = scoreboard::minDataBits; bits <= scoreboard::maxDataBits; ++bits)
            texts << QStringLiteral("%1 Bit").arg(bits);
        return texts;
    }();
    return items;
}

const QStringList& stopBitsItems()
{
    static const QStringList items{"1 Bit (*)", "1,5 Bits", "2 Bits"};
    return items;
}

QStringList portItems(const QStringList& systemPorts)
{
    QStringList items;
    QStringList devices;
    // The COM names come first and in a fixed order, so their indexes never depend on what the
    // system reports.
    for (int n = 1; n <= scoreboard::portCount; ++n) {
        items << QStringLiteral("COM%1").arg(n);
        devices << scoreboard::devicePath(items.back());
    }
    // A port already listed under its COM name is not listed again.
    for (const QString& port : systemPorts) {
        // Both the name and the device path are compared. A system port whose device path equals
        // that of a COM name already listed is skipped.
        if (!items.contains(port) && !devices.contains(scoreboard::devicePath(port)))
            items << port;
    }
    return items;
}

LineChoice setport(const SerialSettings& line, const QStringList& ports)
{
    LineChoice choice;
    choice.port = indexOr(ports, line.CommPort, kFallbackPort);
    choice.baud = indexOr(baudItems(), QString::number(line.BaudRate), kFallbackBaud);
    // The stored count is formatted like the list items, so 8 looks up "8 Bit".
    choice.dataBits =
        indexOr(dataBitsItems(), QString::number(line.DataBits) + " Bit", kFallbackDataBits);
    choice.stopBits = inList(stopBitsItems(), line.StopBits);
    choice.parity = inList(parityItems(), line.ParityType);
    // Flow control is stored as a mask, and its position in flow::masks is the list index. An
    // unknown mask selects item 0.
    const auto mask = std::find(flow::masks.begin(), flow::masks.end(), line.FlowControl);
    choice.flow = mask == flow::masks.end() ? 0 : int(mask - flow::masks.begin());
    return choice;
}

SerialSettings getport(const LineChoice& choice, const QStringList& ports)
{
    SerialSettings line;
    // An out-of-range port index gives an empty port name.
    line.CommPort = ports.value(choice.port);
    bool ok = false;
    const uint baud = itemAt(baudItems(), choice.baud).toUInt(&ok);
    line.BaudRate = ok ? baud : 9600;
    // left(1) reads only the first character, so "8 Bit" gives 8. This works because the item
    // texts start with a single digit.
    const int dataBits = itemAt(dataBitsItems(), choice.dataBits).left(1).toInt(&ok);
    line.DataBits = ok ? dataBits : 8;
    line.StopBits = inList(stopBitsItems(), choice.stopBits);
    line.ParityType = inList(parityItems(), choice.parity);
    line.FlowControl = flow::masks[inList(flowItems(), choice.flow)];
    return line;
}

} // namespace settings
