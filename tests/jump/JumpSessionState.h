/*
 * Gives tests named references into a JumpSession's parts (project, measuring, board and camera),
 * so they can set inputs and read results directly. Every member is a reference bound once in the
 * constructor, so writes go straight into the session and the struct must not outlive it.
 * programDir is the only member that is read-only.
 */
#pragma once

#include "jump/JumpSession.h"

namespace jump {

// What a test sets up and looks at inside a session: its parts' state, by the names the
// use cases give it.
struct JumpSessionState {
    // explicit stops a session from turning into this view unnoticed. The members are bound in
    // declaration order.
    explicit JumpSessionState(JumpSession& session)
        : programDir(session.programDir_), appSettings(session.appSettings_),
          table(session.project_.table), projectName(session.project_.name),
          openFolder(session.project_.openFolder), jumperNumber(session.project_.jumperNumber),
          selectedRow(session.project_.row), currentJump(session.project_.currentJump),
          pictureKey(session.project_.pictureKey), site(session.measuring_.site),
          lines(session.measuring_.lines), calculation(session.measuring_.calculation),
          coordinatesTakenOver(session.measuring_.coordinatesTakenOver),
          displayTimer(session.board_.displayTimer_), scoreboard(session.board_.scoreboard_),
          announcement(session.board_.announcement_), frames(session.camera_.frames_),
          stillFrame(session.camera_.stillFrame_),
          frozenFrameTimer(session.camera_.frozenFrameTimer_),
          cameraOffTimer(session.camera_.offTimer_),
          liveVideoShown(session.camera_.liveVideoShown_), captureConfig(session.camera_.config_),
          captureStartTimer(session.camera_.startTimer_)
    {
    }

    const QString& programDir;
    settings::AppSettings& appSettings;
    ProjectTable& table;
    QString& projectName;
    QString& openFolder;
    QString& jumperNumber;
    int& selectedRow; // the selected jumper's row, -1 for none
    int& currentJump;
    QString& pictureKey;
    SiteGeometry& site;
    LinePositions& lines;
    Triangulation& calculation;
    bool& coordinatesTakenOver;
    QTimer& displayTimer;
    scoreboard::Scoreboard& scoreboard;
    scoreboard::Announcement& announcement;
    pictures::JumpFrames& frames;
    QImage& stillFrame;
    QTimer& frozenFrameTimer;
    QTimer& cameraOffTimer;
    bool& liveVideoShown;
    capture::TGraphConfig& captureConfig;
    QTimer& captureStartTimer;
};

} // namespace jump
