// Creating and opening a project.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "common/MessageService.h"
#include "jump/Project.h"
#include "jump/ui/TForm_Neu.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

namespace jump {

void TForm1::connectProjectActions()
{
    common::onSignal(Neu1, &QAction::triggered, this, [this] { Neu1Click(); });
    common::onSignal(ffnen1, &QAction::triggered, this, [this] { ffnen1Click(); });
}

void TForm1::Neu1Click()
{
    Form_Neu->show();
    Form_Neu->raise();
    Form_Neu->activateWindow();
    Form_Neu->Edit1->clear();
}

void TForm1::ffnen1Click()
{
    const auto chosen =
        common::messages().chooseOpenFile(QString(), OpenDialog1Folder, projectFileFilter());
    if (!chosen || !QFileInfo::exists(*chosen))
        return;
    // The name also names the picture folder in Save/.
    const QString name = projectNameOfFile(*chosen);
    if (const auto problem = projectNameProblem(name)) {
        common::messages().showError(*problem);
        return;
    }
    // A file that is refused leaves the open project as it was.
    projectTable.open(*chosen);
    setJumperSelector(projectTable.field(QStringLiteral("Nummer")).text());
    SettingsfromDB();
    showPageControl();
    ProjectName = name;
    setWindowTitle(QStringLiteral("Talvoro - ") + ProjectName);
    druckansicht();
    top10();
}

} // namespace jump
