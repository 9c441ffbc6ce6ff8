#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace scoreboard {

// Which board hangs on the line; stored as [Anzeige] Art, "1" for Mechanical, "0" for Led.
enum class DisplayKind { Mechanical, Led };

// The six values of the scoreboard's serial line, as settings.ini stores them.
// The codes are the Windows ones the file has always held; SerialLine maps them to the port.
struct SerialSettings {
    // "COMn" is /dev/ttyS(n-1); any other name is a device path.
    QString CommPort = QStringLiteral("COM3");
    std::uint32_t BaudRate = 9600;
    // 4 to 8.
    std::uint8_t DataBits = 8;
    // 0 none, 1 odd, 2 even, 3 mark, 4 space.
    std::uint8_t ParityType = 0;
    // 0 one stop bit, 1 one and a half, 2 two.
    std::uint8_t StopBits = 0;
    // Bit mask of the Windows serial control block; see the flow constants.
    int FlowControl = 0;

    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

// The four FlowControl masks the settings dialog offers, in the order of its list.
namespace flow {
constexpr int None = 0;
constexpr int XOnXOff = 896; // continue on XOff, XOn/XOff output and input
constexpr int RtsCts = 8196; // CTS output flow, RTS handshake
constexpr int DsrDtr = 40;   // DSR output flow, DTR handshake
constexpr std::array<int, 4> masks = {None, XOnXOff, RtsCts, DsrDtr};
} // namespace flow

// The values the settings dialog lists.
constexpr std::array<std::uint32_t, 15> baudRates = {110,   300,   600,    1200,   2400,
                                                     4800,  9600,  14400,  19200,  38400,
                                                     56000, 57600, 115000, 128000, 256000};
constexpr int portCount = 8; // "COM1" to "COM8"
constexpr std::uint8_t minDataBits = 4;
constexpr std::uint8_t maxDataBits = 8;
constexpr std::uint8_t parityCodeCount = 5;   // none, odd, even, mark, space
constexpr std::uint8_t stopBitsCodeCount = 3; // one, one and a half, two

// The device a port name stands for: "COM3" is /dev/ttyS2, anything else is used as it is.
QString devicePath(const QString& portName);

} // namespace scoreboard
