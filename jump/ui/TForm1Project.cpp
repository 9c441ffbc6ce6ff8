// Creating and opening a project.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "common/MessageService.h"
#include "common/ui/BusyCursor.h"
#include "jump/OldProjectTable.h"
#include "jump/Project.h"
#include "jump/ui/TForm_Neu.h"
#include "settings/Language.h"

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
    if (isOldProjectTable(*chosen)) {
        takeOldTableOver(*chosen);
        return;
    }
    openProject(*chosen, name);
}

void TForm1::openProject(const QString& path, const QString& name)
{
    // A file that is refused leaves the open project as it was.
    projectTable.open(path);
    setJumperSelector(projectTable.field(QStringLiteral("Nummer")).text());
    SettingsfromDB();
    showPageControl();
    ProjectName = name;
    setWindowTitle(QStringLiteral("Talvoro - ") + ProjectName);
    druckansicht();
    top10();
}

void TForm1::takeOldTableOver(const QString& path)
{
    const QString name = oldProjectName(path);
    const QString target = projectFilePath(ProgramDir, name);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        common::messages().showError(projectMsg::alreadyExists());
        return;
    }
    const QString question =
        settings::messageText(settings::MessageText::TakeOldTableOver).arg(path, name);
    if (!common::messages().askYesNo(question))
        return;
    ImportedProject imported;
    {
        common::BusyCursor busy;
        imported = importOldProject(path, saveFolder(ProgramDir));
    }
    openProject(imported.tablePath, name);
}

} // namespace jump
