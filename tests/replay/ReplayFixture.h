#pragma once

#include "capture/CaptureEngine.h"
#include "capture/GraphConfig.h"
#include "replay/ReplayCore.h"
#include "tests/support/ScriptedMediaPlatform.h"

#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// Shows nothing; remembers what the run logic asked to show.
class RecordingView final : public replay::ReplayView {
public:
    void setStatusText(int panel, const QString& text) override { status[panel] = text; }
    void setPlayText(const QString& text) override { play = text; }
    bool loadPicture(const QString& path, QString* why) override
    {
        QImage image(path);
        if (image.isNull()) {
            if (why)
                *why = "unreadable";
            return false;
        }
        picture = path;
        return true;
    }
    void clearPicture() override { picture.clear(); }
    void setControlEnabled(replay::Control control, bool enabled) override
    {
        this->enabled[control] = enabled;
    }
    void markersMoved() override { ++markerMoves; }
    void playSound(Sound sound) override { sounds.push_back(sound); }

    std::map<int, QString> status;
    QString play;
    QString picture;
    std::map<replay::Control, bool> enabled;
    int markerMoves = 0;
    std::vector<Sound> sounds;
};

// The run logic of Ondivo Slalom on the scripted platform: one small camera "Cam" previewing,
// a program folder of its own, questions answered from a script.
class ReplayFixture : public ::testing::Test {
protected:
    using Platform = capture::ScriptedMediaPlatform;

    ReplayFixture()
    {
        platform.addVideoDevice(
            "Cam", {Platform::videoCapability(capture::subtype::rgb24, 32, 24, 24, 25)});
        engine = std::make_unique<capture::CaptureEngine>(platform, boxes, programDir.folder());
        core = std::make_unique<replay::ReplayCore>(replay::ReplayTool::ondivoSlalom(), *engine,
                                                    view, boxes, programDir.path() + '/');
        capture::TGraphConfig config;
        config.VCapSource = "Cam";
        config.WantPreview = true;
        config.WantBitmaps = true;
        config.WantAudioPreview = false;
        engine->ApplyConfig(&config);
    }
    // Frames through the running graph, each handled before the next, as the window's message
    // loop would. Posted events only: the run's own timers are driven by the tests.
    void render(int frames)
    {
        const QByteArray frame = platform.frameOfConnectedType(0x40);
        ASSERT_FALSE(frame.isEmpty());
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(platform.deliverFrame(frame));
            QCoreApplication::sendPostedEvents();
        }
    }
    // Renders until RecordedCount reaches `count`.
    void recordUntil(int count)
    {
        while (core->RecordedCount < count && core->Recording == 1)
            render(1);
    }
    // Plays from the first frame to the end, the play timer driven tick by tick.
    void playFromFirst()
    {
        core->bfirstClick();
        core->bPlayClick();
        for (int ticks = 0; core->TimerPlay.isActive() && ticks < 1000; ++ticks)
            core->TimerPlayTimer();
    }
    // Small picture files of frames first ... last in the frame store.
    void writeFrames(int first, int last)
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::gray);
        for (int n = first; n <= last; ++n)
            ASSERT_TRUE(image.save(core->frameStoreFile(n), "BMP"));
    }
    QString storeFile(int n) const { return core->frameStoreFile(n); }

    testing_support::TemporaryProgramDir programDir;
    testing_support::ScriptedMessages boxes;
    Platform platform;
    std::unique_ptr<capture::CaptureEngine> engine;
    RecordingView view;
    std::unique_ptr<replay::ReplayCore> core;
};
