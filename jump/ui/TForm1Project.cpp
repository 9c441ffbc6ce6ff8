// Creating and opening a project.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "jump/ui/TForm_Neu.h"

#include <QAction>
#include <QLineEdit>

namespace jump {

// Connects the project menu items through common::onSignal with messages_. New shows the TForm_Neu
// dialog in front with Edit1 emptied, and open goes to session.openChosenProject. showProject puts
// the project name in the window title and shows the page control.
void TForm1::connectProjectActions()
{
    common::onSignal(messages_, newProjectItem, &QAction::triggered, this,
                     [this] { showNewProjectDialog(); });
    common::onSignal(messages_, openProjectItem, &QAction::triggered, this,
                     [this] { session.openChosenProject(); });
}

void TForm1::showNewProjectDialog()
{
    Form_Neu->show();
    Form_Neu->raise();
    Form_Neu->activateWindow();
    Form_Neu->Edit1->clear();
}

void TForm1::showProject(const QString& name)
{
    setWindowTitle(QStringLiteral("Talvoro - ") + name);
    showPageControl();
}

} // namespace jump
