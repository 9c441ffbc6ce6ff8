#pragma once

#include "jump/ProjectTable.h"
#include "jump/ui/TForm1.h"
#include "jump/ui/TForm_Neu.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A main window in a program folder of its own, with every box
// answered by a script.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        form = std::make_unique<jump::TForm1>(messageTexts, platform, messages, programDir.folder(),
                                              testing_support::fakeAudioSink());
    }
    ~MainWindowFixture() override { form.reset(); }

    // A new window started with this settings.ini.
    void restart(const QString& settingsIni)
    {
        form.reset(); // lets go of the serial port before the next window opens it
        messageTexts = {};
        QFile ini(programDir.filePath("settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settingsIni.toUtf8());
        ini.close();
        form = std::make_unique<jump::TForm1>(messageTexts, platform, messages, programDir.folder(),
                                              testing_support::fakeAudioSink());
    }

    QString savePath(const QString& name) const { return programDir.filePath("Save/" + name); }

    // Creates a project through the dialog, as the menu does.
    void createProject(const QString& name)
    {
        form->newProjectItem->trigger();
        form->Form_Neu->Edit1->setText(name);
        form->Form_Neu->BitBtn1->click();
    }

    TemporaryProgramDir programDir;
    ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = gstPlatform();
    std::unique_ptr<jump::TForm1> form;
};

} // namespace testing_support
