#include "apps/common/DemoSiteCamera.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/ui/QtMessageService.h"
#include "jump/ui/TForm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvoro"));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);
    if (!common::useProgramFolder(QStringLiteral("Talvoro")))
        return 1;
    apps::addDemoSiteCamera();

    jump::TForm1 form;
    form.showAtStart();
    return app.exec();
}
