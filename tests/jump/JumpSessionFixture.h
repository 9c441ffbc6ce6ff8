#pragma once

#include "capture/CaptureEngine.h"
#include "jump/JumpRecording.h"
#include "jump/JumpSession.h"
#include "tests/jump/JumpSessionState.h"
#include "tests/jump/RecordingJumpView.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/ScriptedMediaPlatform.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    // The field's stored text in every row of the project file.
    QStringList column(const QString& field) const
    {
        return testing_support::storedColumn(state.table.filePath(), field);
    }

    QTemporaryDir dir;
    QTemporaryDir program;
    testing_support::ScriptedMessages messages;
    RecordingJumpView view;
    settings::MessageTexts messageTexts;
    capture::ScriptedMediaPlatform platform;
    capture::CaptureEngine engine{platform, messages, program.path() + '/'};
    jump::JumpSession session{view,
                              engine,
                              messages,
                              messageTexts,
                              program.path() + '/',
                              testing_support::fakeAudioSink()};
    jump::JumpSessionState state{session};
};
