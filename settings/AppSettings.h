#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace settings {

// The kind of scoreboard on the serial line.
enum class DisplayKind { Mechanical, Led };

// Flow-control masks as stored in the settings file: the flag bits of the Windows serial
// control block that older installations wrote, kept so their files read the same.
namespace flow {
constexpr int None = 0;
constexpr int XOnXOff = 896; // continue on XOff, XOn/XOff output and input
constexpr int RtsCts = 8196; // CTS output flow, RTS handshake
constexpr int DsrDtr = 40;   // DSR output flow, DTR handshake
} // namespace flow

// The serial line of the scoreboard; the defaults are those of a port nobody has set up.
struct SerialSettings {
    QString CommPort = QStringLiteral("COM3");
    std::uint32_t BaudRate = 9600;
    std::uint8_t DataBits = 8;   // 4 to 8
    std::uint8_t ParityType = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0;   // 0 one, 1 one and a half, 2 two
    int FlowControl = flow::None;

    bool operator==(const SerialSettings&) const = default;
};

// The program's lasting choices, kept in settings.ini in the program folder.
struct AppSettings {
    // The text of the display-time edit, kept as typed.
    QString DisplaySeconds = QStringLiteral("30");
    // How long a distance stays on the scoreboard until the next calculation sets it from
    // DisplaySeconds; read from the file at start-up only.
    int DisplayTimerInterval_ms = 30000;
    settings::DisplayKind DisplayKind = settings::DisplayKind::Mechanical;
    SerialSettings SerialLine;
    float SkiLength = 0; // metres, added to every measured distance
    bool MetresFirst = true;
    QString LanguageName = QStringLiteral("Deutsch");
    QString DatabaseFolder; // with a trailing '/'

    bool operator==(const AppSettings&) const = default;
};

// programDir + "settings.ini".
QString settingsPath(const QString& programDir);

// Reads the settings file of `programDir`. A missing file, a missing key or a value of the
// wrong form gives that key's default, without a report; the serial values default to
// `currentLine`, the line as it stands when the file is read.
AppSettings loadini(const QString& programDir, const SerialSettings& currentLine = {});

// Writes every setting, keeping all other sections and lines of the file. False when the
// file could not be written.
bool saveini(const QString& programDir, const AppSettings& settings);

// The main window's placement, as the window hands it over (QWidget::saveGeometry);
// empty when none is stored.
QByteArray loadWindowPlacement(const QString& programDir);
bool saveWindowPlacement(const QString& programDir, const QByteArray& placement);

} // namespace settings
