#include "common/MessageService.h"
#include "common/ui/QtMessageService.h"
#include "jump/ui/TForm1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvoro"));
    common::QtMessageService messageService;
    common::setDefaultMessageService(&messageService);

    jump::TForm1 form;
    // Fills the screen also where no window manager maximises it.
    form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form.showMaximized();
    return app.exec();
}
