/*
 * Adds a titled menu to a bar or a text item to a menu, sets the given name as its object name and
 * returns it.
 */
#include "common/ui/NamedMenus.h"

#include <QMenu>
#include <QMenuBar>

namespace common {

QMenu* addNamedMenu(QMenuBar* bar, const char* name, const QString& title)
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QAction* addNamedItem(QMenu* menu, const char* name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace common
