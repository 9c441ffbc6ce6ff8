/*
 * Stands in for the main window's JumpView in tests: it draws nothing and keeps each call's
 * arguments in public fields for assertions. Calls that show a value overwrite their field, so
 * only the latest value is kept. Calls whose order matters append a tag to events instead, letting
 * a test compare the whole sequence. chooseCaptureConfig answers the capture dialog from
 * captureChoice without opening it.
 */
#pragma once

#include "jump/JumpView.h"

#include <QImage>
#include <QMap>
#include <QStringList>

#include <optional>

// Shows nothing; remembers what the session asked to show.
class RecordingJumpView final : public jump::JumpView {
public:
    void showTopTen(const QStringList& lines) override { topTen = lines; }
    // Counts every call, so repeated marks can be told from a single one.
    void markShownDistanceTimeFault() override { ++timeFaultMarks; }
    void showStatus(const QString& message, int shown_ms) override
    {
        status = message;
        statusShown_ms = shown_ms;
    }
    void applyLanguageTexts(const QString& languageName) override
    {
        events << "language";
        language = languageName;
    }
    void showSettings(const QString& seconds, bool lensCorrection) override
    {
        // The second entry is "lens" or an empty string, so one list comparison checks both
        // arguments.
        shownSettings = {seconds, lensCorrection ? "lens" : ""};
    }
    void showProject(const QString& name) override { events << "project " + name; }
    void selectJumper(const QString& number) override { events << "jumper " + number; }
    void showSelectedRow(int position, const QString& name) override
    {
        currentRow = position;
        jumperName = name;
    }
    void selectJump(int n) override { selectedJump = n; }
    void showStarterList(const QString& projectName,
                         const std::vector<jump::Jumper>& jumpers) override
    {
        // The list is rebuilt on every call: the project name first, then "number name" for each
        // jumper in the order given.
        starterList = {projectName};
        for (const jump::Jumper& jumper : jumpers)
            starterList << jumper.number + ' ' + jumper.name;
    }
    void showLine(const QString& lineId, float value) override { shownLines[lineId] = value; }
    void showLandingLine(jump::Strip strip, const QString& value) override
    {
        // Records the strip as the word "upper" or "lower", followed by the value text.
        landingLine = {strip == jump::Strip::Upper ? "upper" : "lower", value};
    }
    void showLandingPoint(const QString& distance, const QString& x, const QString& y) override
    {
        landingPoint = {distance, x, y};
    }
    void showCoordinate(std::size_t field, const QString& text) override
    {
        coordinates[field] = text;
    }
    void showMeasuring(const QStringList& lines, const QString& check) override
    {
        listing = lines;
        buoy4 = check;
    }
    void showDistance(const QString& first, const QString& second) override
    {
        distance = {first, second};
    }
    void showDistanceOnDisplay(bool calculateWaits) override
    {
        events << "on display";
        // "Berechnen off" is logged only when calculateWaits is true, and always after "on
        // display".
        if (calculateWaits)
            events << "Berechnen off";
    }
    void displayTimeOver() override { events << "display time over"; }
    void showStillFrame(const jump::StillFrame& still) override
    {
        // Only the parts the still frame carries are taken; absent parts keep what earlier calls
        // left.
        if (still.picture)
            stillFrame = *still.picture;
        if (still.label)
            frameLabel = *still.label;
        if (still.panelUp)
            events << "still panel";
    }
    // Releasing clears the picture silently, while removing also logs "still removed" so the two
    // can be told apart.
    void releaseStillFrame() override { stillFrame = QImage(); }
    void removeStillFrame() override
    {
        stillFrame = QImage();
        events << "still removed";
    }
    void showCamera(bool on) override { events << (on ? "camera on" : "camera off"); }
    void showCameraBOffset(const QString& text) override
    {
        cameraBOffset = text;
        // The counter shows repeated calls even when the text does not change.
        ++cameraBOffsetsShown;
    }
    bool chooseCaptureConfig(capture::TGraphConfig& config) override
    {
        // No choice stands for Cancel: the config is left untouched and false is returned.
        // Otherwise only VCapSource is set.
        if (!captureChoice)
            return false;
        config.VCapSource = *captureChoice;
        return true;
    }

    QStringList topTen;
    QMap<QString, float> shownLines; // by line id
    QStringList landingLine;         // strip and value
    QStringList landingPoint;
    jump::SiteTexts coordinates; // as shown, by field
    int timeFaultMarks = 0;
    QString status;
    int statusShown_ms = 0; // as the status was last shown
    QStringList listing;
    QString buoy4;
    QStringList distance;
    QString language;     // of the texts last applied
    int currentRow = -1;  // as the grid was last told
    QString jumperName;   // as last shown
    int selectedJump = 0; // 0 until the jump selector is set
    QStringList events;   // in order
    QImage stillFrame;
    QString frameLabel;
    QString cameraBOffset;
    int cameraBOffsetsShown = 0;
    QStringList shownSettings;            // display seconds, "lens" when chosen
    QStringList starterList;              // the project's name, then number and name of each jumper
    std::optional<QString> captureChoice; // the capture dialog's device; none for Cancel
};
