#pragma once

#include "scoreboard/SerialSettings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace settings {

// The scoreboard's kind and serial line are the scoreboard's own types.
using scoreboard::DisplayKind;
using scoreboard::SerialSettings;
namespace flow = scoreboard::flow;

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
    // Distances through each camera's lens fitted on buoys 3, 4 and 6 instead of equal
    // angles per pixel; off unless chosen, and then not written to the file.
    bool LensCorrection = false;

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

// The capture configuration's one-line text (section "Graph", key "Config"); empty when
// none is stored.
QString loadGraphConfig(const QString& programDir);
bool saveGraphConfig(const QString& programDir, const QString& configText);

} // namespace settings
