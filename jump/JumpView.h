#pragma once

#include "capture/GraphConfig.h"
#include "jump/values/Jump.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace jump {

// The coordinate texts in take-over order (kSiteFields).
using SiteTexts = std::array<QString, kSiteFields.size()>;

// For JumpView::showStatus: the message stays until the next one.
inline constexpr int kUntilNextStatus = 0;

// What changes of the still frame over the live video; what is left out stays as shown.
struct StillFrame {
    // The picture: a stored frame, a picture from a file or the jump picture drawn on it.
    const QImage* picture = nullptr;
    // Its label: its number and the frames missing next to it.
    std::optional<QString> label;
    // Its panel up over the live video: a picture from a file or the frame after Stop.
    bool panelUp = false;
};

// What Talvoro's session shows: the main window implements it.
class JumpView {
public:
    virtual ~JumpView() = default;
    // The top-ten list on "Kamera", one line per rank.
    virtual void showTopTen(const QStringList& lines) = 0;
    // The distance on display gets the time-fault mark.
    virtual void markShownDistanceTimeFault() = 0;
    // A message in the status bar for `shown_ms`, or until the next one with 0.
    virtual void showStatus(const QString& message, int shown_ms) = 0;
    // The texts of the language file `languageName` applied anew.
    virtual void applyLanguageTexts(const QString& languageName) = 0;
    // The settings read at start-up: the display time as typed and the lens correction.
    virtual void showSettings(const QString& displaySeconds, bool lensCorrection) = 0;

    // A project created or opened, named `name`: in the title, with its pages shown.
    virtual void showProject(const QString& name) = 0;
    // The jumper selector shows `number`.
    virtual void selectJumper(const QString& number) = 0;
    // The selected jumper's row, counted from 0 (-1 for none), is the grid's current line, and
    // its name is shown on "Kamera".
    virtual void showSelectedRow(int position, const QString& name) = 0;
    // The jump selector shows jump `n` (1 to 5).
    virtual void selectJump(int n) = 0;
    // The starter list of the project `projectName` for "Druckansicht", built anew.
    virtual void showStarterList(const QString& projectName,
                                 const std::vector<Jumper>& jumpers) = 0;

    // A line at `value`: its panel over the picture and its label on "Kamera".
    virtual void showLine(const QString& lineId, float value) = 0;
    // A landing line's value on "Info", drawn before the measuring that follows.
    virtual void showLandingLine(Strip strip, const QString& value) = 0;
    // The landing point measured on "Info": the distance without the ski length, X and Y.
    virtual void showLandingPoint(const QString& distance, const QString& x, const QString& y) = 0;
    // The coordinate edit of kSiteFields[field] shows `text`.
    virtual void showCoordinate(std::size_t field, const QString& text) = 0;

    // The last triangulation: its listing, also of one that failed, and its buoy 4 check, "-"
    // where there is none.
    virtual void showMeasuring(const QStringList& listing, const QString& buoy4Check) = 0;

    // A distance just measured: in the first unit and in the other; a stored one with "-" as
    // the other.
    virtual void showDistance(const QString& first, const QString& second) = 0;
    // A distance on display, until the display time is over: in its colour; with
    // `calculateWaits` "Berechnen" waits for the end of the display time.
    virtual void showDistanceOnDisplay(bool calculateWaits) = 0;
    // The display time is over and the board off: the distance loses its colour and
    // "Berechnen" is enabled again.
    virtual void displayTimeOver() = 0;
    // The still frame changed as `still` says.
    virtual void showStillFrame(const StillFrame& still) = 0;
    // Lets go of the picture shown, so that the next jump picture can reuse its memory.
    virtual void releaseStillFrame() = 0;
    // "Bild entfernen": no still frame, its panel down.
    virtual void removeStillFrame() = 0;
    // Camera on: the live video runs with no still frame over it and "Kamera An" is disabled.
    // Off: the still frame's panel is up and "Kamera An" enabled.
    virtual void showCamera(bool on) = 0;
    // Camera B's offset on "Info"; empty without it.
    virtual void showCameraBOffset(const QString& text) = 0;
    // The capture dialog on `config`; true when it was left with OK and `config` holds the
    // choice.
    virtual bool chooseCaptureConfig(capture::TGraphConfig& config) = 0;
};

} // namespace jump
