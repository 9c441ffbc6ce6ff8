/*
 * Starts the slalom replay tool by hand with the same steps as the other window programs. The
 * message service is registered as the default before useProgramFolder runs, since that call takes
 * no message service here. No folder means exit code 1.
 */
#include "apps/common/ProgramStart.h"
#include "capture/GstMediaPlatform.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/TerminationSignals.h"
#include "common/ui/QtMessageService.h"
#include "replay/ui/TFormMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondivo - Slalom"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORO_VERSION));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);
    const auto programDir = common::useProgramFolder(QStringLiteral("OndivoSlalom"));
    if (!programDir)
        return 1;
    // Caught before the window is built: a logout during the start still ends it in order.
    common::TerminationSignals endOfSession;

    const QString audioSink = apps::chosenAudioSink();
    capture::GstMediaPlatform platform(audioSink);
    replay::TFormMain form(replay::ReplayTool::ondivoSlalom(), platform, *programDir, audioSink);
    // The form is captured by reference. It lives until main returns, which is after exec ends.
    endOfSession.whenReceived([&form] {
        form.closeWithoutQuestion();
        QApplication::exit(0);
    });
    form.show();
    return app.exec();
}
