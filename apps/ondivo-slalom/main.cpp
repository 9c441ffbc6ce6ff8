#include "common/MessageService.h"
#include "common/ProgramFolder.h"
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
    if (!common::useProgramFolder(QStringLiteral("OndivoSlalom")))
        return 1;

    replay::TFormMain form(replay::ReplayTool::ondivoSlalom());
    form.show();
    return app.exec();
}
