#pragma once

#include "capture/GstMediaPlatform.h"
#include "common/TerminationSignals.h"
#include "common/ui/QtMessageService.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <optional>

namespace apps {

// The start every window program shares: the application, its message boxes, its program
// folder, the end of the desktop session, its audio output and its camera platform. Its main
// builds the window on them and hands them down.
class WindowProgram {
public:
    // `name` is the application's; `version`, when given, its version.
    WindowProgram(int& argc, char** argv, const QString& name, const QString& version = {});
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // Chooses the program folder `folderName`, then catches the end of the desktop session
    // (before the window is built: a logout during the start still ends it in order) and
    // builds the platform. False when there is no folder, which the user was told: the
    // program then ends with 1, having written nothing.
    bool start(const QString& folderName);

    common::MessageService& messages() { return messages_; }
    const QString& programDir() const { return programDir_; }
    const QString& audioSink() const { return audioSink_; }
    capture::GstMediaPlatform& platform() { return *platform_; }

    // Runs the event loop until the program ends; at the end of the desktop session the window
    // is closed by `closeWithoutQuestion` first.
    int run(std::function<void()> closeWithoutQuestion);

private:
    QApplication app_;
    common::QtMessageService messages_;
    QString programDir_;
    QString audioSink_;
    std::optional<common::TerminationSignals> endOfSession_;
    std::optional<capture::GstMediaPlatform> platform_;
};

} // namespace apps
