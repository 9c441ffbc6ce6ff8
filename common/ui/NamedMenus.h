#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace common {

// Controls, menus and items carry their designed names as object names, so tests find them.
template <typename Widget> Widget* named(const char* name, Widget* widget)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QMenu* addNamedMenu(QMenuBar* bar, const char* name, const QString& title);
QAction* addNamedItem(QMenu* menu, const char* name, const QString& text);

} // namespace common
