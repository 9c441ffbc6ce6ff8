#include "apps/common/DemoSiteCamera.h"
#include "apps/common/ProgramStart.h"
#include "capture/GstMediaPlatform.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/TerminationSignals.h"
#include "common/ui/QtMessageService.h"
#include "jump/ui/TForm1.h"
#include "settings/Language.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvoro"));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);
    const auto programDir = common::useProgramFolder(QStringLiteral("Talvoro"));
    if (!programDir)
        return 1;
    // Caught before the window is built: a logout during the start still ends it in order.
    common::TerminationSignals endOfSession;
    const QString audioSink = apps::chosenAudioSink();
    capture::GstMediaPlatform platform(audioSink);
    apps::addDemoSiteCamera(platform);

    settings::MessageTexts messageTexts;
    jump::TForm1 form(messageTexts, platform, *programDir, audioSink);
    endOfSession.whenReceived([&form] {
        form.closeWithoutQuestion();
        QApplication::exit(0);
    });
    form.showAtStart();
    return app.exec();
}
