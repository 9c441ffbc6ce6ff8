#include "apps/common/DemoSiteCamera.h"
#include "common/MessageService.h"
#include "common/ui/QtMessageService.h"
#include "jump/ui/TForm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvoro"));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);
    apps::addDemoSiteCamera();

    jump::TForm1 form;
    form.showAtStart();
    return app.exec();
}
