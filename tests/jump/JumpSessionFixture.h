#pragma once

#include "capture/CaptureEngine.h"
#include "jump/JumpRecording.h"
#include "jump/JumpSession.h"
#include "tests/jump/JumpSessionState.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/ScriptedMediaPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"

#include <QMap>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

// Shows nothing; remembers what the session asked to show.
class RecordingJumpView final : public jump::JumpView {
public:
    void showTopTen(const QStringList& lines) override { topTen = lines; }
    void markShownDistanceTimeFault() override { ++timeFaultMarks; }
    void showStatus(const QString& message) override { status = message; }
    void showPassingStatus(const QString& message, int shown_ms) override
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
        shownSettings = {seconds, lensCorrection ? "lens" : ""};
    }
    void showProject(const QString& name) override { events << "project " + name; }
    void selectJumper(const QString& number) override { events << "jumper " + number; }
    void showCurrentRow(int position) override { currentRow = position; }
    void showJumperName(const QString& name) override { jumperName = name; }
    void selectJump(int n) override { selectedJump = n; }
    void showStarterList(const QString& projectName,
                         const std::vector<jump::Jumper>& jumpers) override
    {
        starterList = {projectName};
        for (const jump::Jumper& jumper : jumpers)
            starterList << jumper.number + ' ' + jumper.name;
    }
    void showLine(const QString& lineId, float value) override { shownLines[lineId] = value; }
    void showLandingLine(jump::Strip strip, const QString& value) override
    {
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
    void showListing(const QStringList& lines) override { listing = lines; }
    void showBuoy4Check(const QString& text) override { buoy4 = text; }
    void showDistance(const QString& first, const QString& second) override
    {
        distance = {first, second};
    }
    void showDistanceOnDisplay() override { events << "on display"; }
    void displayTimeOver() override { events << "display time over"; }
    void disableCalculateUntilDisplayTimeOver() override { events << "Berechnen off"; }
    void showStillFrame(const QImage& picture) override { stillFrame = picture; }
    void releaseStillFrame() override { stillFrame = QImage(); }
    void showStillPanel() override { events << "still panel"; }
    void removeStillFrame() override
    {
        stillFrame = QImage();
        events << "still removed";
    }
    void showFrameLabel(const QString& text) override { frameLabel = text; }
    void showCamera(bool on) override { events << (on ? "camera on" : "camera off"); }
    void showCameraBOffset(const QString& text) override
    {
        cameraBOffset = text;
        ++cameraBOffsetsShown;
    }
    bool chooseCaptureConfig(capture::TGraphConfig& config) override
    {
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
    int statusShown_ms = 0;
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

// Talvoro's session in a program folder of its own on a new project "Cup" in another folder,
// with questions and file choices answered from a script, its voice on a fake output and its
// capture engine on a scripted platform without devices.
class JumpSessionFixture : public ::testing::Test {
protected:
    JumpSessionFixture()
    {
        state.table.create(dir.filePath("Cup.db"));
        state.projectName = "Cup";
    }

    // Adds jumpers with these stored distances (jumps 1 to 5), best distances recomputed.
    void addJumper(const QString& number, const QString& name,
                   const std::array<QString, 5>& distances = {})
    {
        session.addJumper(number, name, QString());
        testing_support::storeDistances(state.table, state.table.rowCount() - 1, distances);
    }

    // The coordinate edits' texts at start-up, with the comma of de_DE.
    static jump::SiteTexts defaultSiteTexts()
    {
        jump::SiteTexts texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::fromLatin1(jump::kSiteFields[i].defaultText);
        return texts;
    }

    QStringList column(const QString& field) const { return state.table.columnTexts(field); }

    QTemporaryDir dir;
    QTemporaryDir program;
    testing_support::ScriptedMessages messages;
    RecordingJumpView view;
    settings::MessageTexts messageTexts;
    capture::ScriptedMediaPlatform platform;
    capture::CaptureEngine engine{platform, program.path() + '/'};
    jump::JumpSession session{view, engine, messageTexts, program.path() + '/',
                              testing_support::fakeAudioSink()};
    jump::JumpSessionState state{session};
};
