#pragma once

#include "replay/ui/TFormMain.h"

#include "tests/support/FakeAudioSink.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A replay window (Ondivo Slalom's unless a test opens another tool's) in a program folder of
// its own, on the real capture platform, its sounds going to a silent sink that keeps real time.
class ReplayWindowFixture : public ::testing::Test {
protected:
    ReplayWindowFixture() { QDir(programDir.path()).mkpath("save"); }
    ~ReplayWindowFixture() override
    {
        if (form) {
            boxes.answerYes();
            form->close();
        }
        form.reset();
    }
    // The window on `folder` (with a trailing '/'), else on the fixture's program folder.
    void open(replay::ReplayTool tool = replay::ReplayTool::ondivoSlalom(),
              const QString& folder = QString())
    {
        form = std::make_unique<replay::TFormMain>(std::move(tool), platform, boxes,
                                                   folder.isEmpty() ? programDir.folder() : folder,
                                                   testing_support::fakeAudioSink());
        form->show();
    }
    template <typename T> T* control(const char* name)
    {
        T* found = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void key(Qt::Key k) { QTest::keyClick(form->windowHandle(), k, Qt::KeypadModifier); }
    // Runs the event loop until `done` or `timeout_ms`.
    template <typename Done> bool runUntil(Done done, int timeout_ms)
    {
        QDeadlineTimer deadline(timeout_ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(20);
        return done();
    }

    testing_support::TemporaryProgramDir programDir;
    testing_support::ScriptedMessages boxes;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    std::unique_ptr<replay::TFormMain> form;
};
