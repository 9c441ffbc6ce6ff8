/*
 * Reads and writes settings.ini in the program folder through common::IniFile. loadini fills an
 * AppSettings from the Anzeige, Sprache, Pfad and Messung sections, falling back key by key to
 * defaults or to the serial line as it stands; saveini writes the same keys back and stops at the
 * first write that fails. The window placement and the graph configuration are loaded and saved on
 * their own, in separate sections. Each function opens the file anew from programDir, so no state
 * is kept between calls.
 */
#include "settings/AppSettings.h"

#include "common/IniFile.h"

#include <cmath>
#include <limits>

namespace settings {

namespace {

const QString kDisplay = QStringLiteral("Anzeige");
const QString kLanguage = QStringLiteral("Sprache");
const QString kPaths = QStringLiteral("Pfad");
const QString kMeasuring = QStringLiteral("Messung");
const QString kLensCorrectionKey = QStringLiteral("Linsenkorrektur");
const QString kWindow = QStringLiteral("TForm1");
const QString kPlacementKey = QStringLiteral("Geometry");
const QString kGraph = QStringLiteral("Graph");
const QString kGraphConfigKey = QStringLiteral("Config");

// Used both when Zeit is missing and when it is out of range, so the text and the timer fall back
// alike.
constexpr int kDefaultDisplaySeconds = 30;

bool readBool(const common::IniFile& ini, const QString& section, const QString& key, bool fallback)
{
    // Any nonzero integer counts as true; a missing key gives the fallback as 1 or 0.
    return ini.readInteger(section, key, fallback ? 1 : 0) != 0;
}

// An integer key that must lie within [low, high]; anything else is taken as missing.
int readInRange(const common::IniFile& ini, const QString& key, int low, int high, int fallback)
{
    // Always reads from the Anzeige section, where all the serial values live.
    const int value = ini.readInteger(kDisplay, key, fallback);
    return value >= low && value <= high ? value : fallback;
}

// Seconds beyond the timer's range, or none at all, would leave the scoreboard and
// "Berechnen" waiting for ever.
int displayInterval_ms(const common::IniFile& ini)
{
    const int seconds = ini.readInteger(kDisplay, QStringLiteral("Zeit"), kDefaultDisplaySeconds);
    // The bound is checked before multiplying so the product cannot overflow: 3000000 seconds
    // exceeds 2147483, falls back to 30 and gives 30000 ms.
    const bool usable = seconds > 0 && seconds <= std::numeric_limits<int>::max() / 1000;
    return (usable ? seconds : kDefaultDisplaySeconds) * 1000;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Millimetres, rounded half to even as the file has always held them. A length the file
// cannot hold as an integer would read back as none, so it is written as none.
QString millimetres(float metres)
{
    // Under the default rounding mode nearbyint rounds halves to even, so 2.5 mm is written as 2
    // and 3.5 mm as 4.
    const double mm = std::nearbyint(double(metres) * 1000);
    return QString::number(std::fabs(mm) <= std::numeric_limits<int>::max() ? int(mm) : 0);
}

} // namespace

QString settingsPath(const QString& programDir)
{
    // No separator is inserted, so programDir must already end with one.
    return programDir + QStringLiteral("settings.ini");
}

AppSettings loadini(const QString& programDir, const SerialSettings& currentLine)
{
    const common::IniFile ini(settingsPath(programDir));
    AppSettings s;
    // Kept as the raw text, while the interval below is derived from the same key on its own.
    s.DisplaySeconds = ini.readString(kDisplay, QStringLiteral("Zeit"), QStringLiteral("30"));
    s.DisplayTimerInterval_ms = displayInterval_ms(ini);
    s.LanguageName =
        ini.readString(kLanguage, QStringLiteral("Sprache"), QStringLiteral("Deutsch"));

    SerialSettings& line = s.SerialLine;
    line.CommPort = ini.readString(kDisplay, QStringLiteral("Port"), currentLine.CommPort);
    const int baud =
        ini.readInteger(kDisplay, QStringLiteral("Baudrate"), int(currentLine.BaudRate));
    // Zero or a negative value keeps the current baud rate.
    line.BaudRate = baud > 0 ? std::uint32_t(baud) : currentLine.BaudRate;
    // The range check keeps the value within 4 to 8, so it fits the 8-bit field.
    line.DataBits = readInRange(ini, QStringLiteral("Databits"), scoreboard::minDataBits,
                                scoreboard::maxDataBits, currentLine.DataBits);
    line.ParityType = readInRange(ini, QStringLiteral("Parity"), 0, scoreboard::parityCodeCount - 1,
                                  currentLine.ParityType);
    // Any mask is handed to the line as it stands; the dialog shows the four it knows.
    line.FlowControl =
        ini.readInteger(kDisplay, QStringLiteral("Flowcontrol"), currentLine.FlowControl);
    line.StopBits = readInRange(ini, QStringLiteral("Stop"), 0, scoreboard::stopBitsCodeCount - 1,
                                currentLine.StopBits);

    // A missing Art key means the mechanical board.
    s.DisplayKind = readBool(ini, kDisplay, QStringLiteral("Art"), true) ? DisplayKind::Mechanical
                                                                         : DisplayKind::Led;
    s.DatabaseFolder =
        ini.readString(kPaths, QStringLiteral("Datenbank"), programDir + QStringLiteral("Save/"));
    s.MetresFirst = readBool(ini, kDisplay, QStringLiteral("Meter"), true);
    // Stored as whole millimetres: 1850 reads as 1.85 metres.
    s.SkiLength = float(ini.readInteger(kDisplay, QStringLiteral("Skilength"), 0) / 1000.0);
    s.LensCorrection = readBool(ini, kMeasuring, kLensCorrectionKey, false);
    return s;
}

bool saveini(const QString& programDir, const AppSettings& s)
{
    common::IniFile ini(settingsPath(programDir));
    const SerialSettings& line = s.SerialLine;
    // The order in which a new file lists the keys.
    const std::pair<QString, QString> display[] = {
        {QStringLiteral("Zeit"), s.DisplaySeconds},
        {QStringLiteral("Art"), boolText(s.DisplayKind == DisplayKind::Mechanical)},
        {QStringLiteral("Port"), line.CommPort},
        {QStringLiteral("Baudrate"), QString::number(line.BaudRate)},
        {QStringLiteral("Databits"), QString::number(line.DataBits)},
        {QStringLiteral("Parity"), QString::number(line.ParityType)},
        {QStringLiteral("Flowcontrol"), QString::number(line.FlowControl)},
        {QStringLiteral("Stop"), QString::number(line.StopBits)},
        {QStringLiteral("Skilength"), millimetres(s.SkiLength)},
        {QStringLiteral("Meter"), boolText(s.MetresFirst)},
    };
    // A failed write returns at once; keys written before it stay in the file.
    for (const auto& [key, value] : display) {
        if (!ini.writeString(kDisplay, key, value))
            return false;
    }
    // A file that never had the lens correction on stays as it was.
    if ((s.LensCorrection ||
         !ini.readString(kMeasuring, kLensCorrectionKey, QString()).isEmpty()) &&
        !ini.writeString(kMeasuring, kLensCorrectionKey, boolText(s.LensCorrection)))
        return false;
    // The folder is not written if writing the language fails.
    return ini.writeString(kLanguage, QStringLiteral("Sprache"), s.LanguageName) &&
           ini.writeString(kPaths, QStringLiteral("Datenbank"), s.DatabaseFolder);
}

QByteArray loadWindowPlacement(const QString& programDir)
{
    const common::IniFile ini(settingsPath(programDir));
    // A missing key gives an empty string, which decodes to an empty array.
    return QByteArray::fromBase64(ini.readString(kWindow, kPlacementKey, QString()).toLatin1());
}

bool saveWindowPlacement(const QString& programDir, const QByteArray& placement)
{
    common::IniFile ini(settingsPath(programDir));
    // Encoded as Base64 because the file holds only text.
    return ini.writeString(kWindow, kPlacementKey, QString::fromLatin1(placement.toBase64()));
}

QString loadGraphConfig(const QString& programDir)
{
    const common::IniFile ini(settingsPath(programDir));
    return ini.readString(kGraph, kGraphConfigKey, QString());
}

bool saveGraphConfig(const QString& programDir, const QString& configText)
{
    common::IniFile ini(settingsPath(programDir));
    return ini.writeString(kGraph, kGraphConfigKey, configText);
}

} // namespace settings
