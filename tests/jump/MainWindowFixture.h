#pragma once

#include "jump/ProjectTable.h"
#include "jump/ui/TForm1.h"
#include "jump/ui/TForm_Neu.h"
#include "tests/support/ScriptedMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A main window in a program folder of its own (Save/ and temp/), with every box
// answered by a script.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        for (const char* folder : {"temp", "Save"})
            QDir(programDir.path()).mkpath(QLatin1String(folder));
        qputenv("TALVORO_PROGRAM_DIR", programDir.path().toUtf8());
        form = std::make_unique<jump::TForm1>();
    }
    ~MainWindowFixture() override
    {
        form.reset();
        qunsetenv("TALVORO_PROGRAM_DIR");
    }

    // A new window started with this settings.ini.
    void restart(const QString& settingsIni)
    {
        form.reset(); // lets go of the serial port before the next window opens it
        QFile ini(programDir.filePath("settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settingsIni.toUtf8());
        ini.close();
        form = std::make_unique<jump::TForm1>();
    }

    QString savePath(const QString& name) const { return programDir.filePath("Save/" + name); }

    // Creates a project through the dialog, as the menu does.
    void createProject(const QString& name)
    {
        form->Neu1->trigger();
        form->Form_Neu->Edit1->setText(name);
        form->Form_Neu->BitBtn1->click();
    }

    QTemporaryDir programDir;
    ScriptedMessages messages;
    std::unique_ptr<jump::TForm1> form;
};

} // namespace testing_support
