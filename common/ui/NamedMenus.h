#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace common {

// Menus and items carry their designed names as object names, so tests find them.
QMenu* addNamedMenu(QMenuBar* bar, const char* name, const QString& title);
QAction* addNamedItem(QMenu* menu, const char* name, const QString& text);

} // namespace common
