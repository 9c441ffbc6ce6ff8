#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/ui/QtMessageService.h"
#include "replay/ui/TFormMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondivo"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORO_VERSION));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);
    if (!common::useProgramFolder(QStringLiteral("Ondivo")))
        return 1;

    replay::TFormMain form(replay::ReplayTool::ondivo());
    form.show();
    return app.exec();
}
