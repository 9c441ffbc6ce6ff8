/*
 * Sets up the application, then lets start choose the program folder, the session-end signals and
 * the platform. The run call waits for the end of the session or of the event loop.
 */
#include "apps/common/WindowProgram.h"

#include "apps/common/ProgramStart.h"
#include "common/ProgramFolder.h"

namespace apps {

WindowProgram::WindowProgram(int& argc, char** argv, const QString& name, const QString& version)
    : app_(argc, argv)
{
    QApplication::setApplicationName(name);
    if (!version.isEmpty())
        QApplication::setApplicationVersion(version);
}

bool WindowProgram::start(const QString& folderName)
{
    const auto folder = common::useProgramFolder(messages_, folderName);
    if (!folder)
        return false;
    programDir_ = *folder;
    // Created before the platform, and only after a folder was found.
    endOfSession_.emplace();
    audioSink_ = chosenAudioSink();
    platform_.emplace(audioSink_);
    return true;
}

int WindowProgram::run(std::function<void()> closeWithoutQuestion)
{
    // run needs a successful start, since it uses endOfSession_ without checking it.
    endOfSession_->whenReceived([closeWithoutQuestion = std::move(closeWithoutQuestion)] {
        closeWithoutQuestion();
        QApplication::exit(0);
    });
    return QApplication::exec();
}

} // namespace apps
