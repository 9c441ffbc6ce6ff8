#pragma once

#include "settings/Language.h"

#include <QStringList>

class QWidget;

namespace settings {

// The `setlanguage` of a window: sets the texts of the current language on the window and
// its controls, found by object name; a control the window lacks is passed over. Dialogs
// parented to the window are not searched, they take their own texts. The message texts go
// into `messages`. Returns false when there is no language file (nothing changes).
bool setLanguage(QWidget* window, LanguageWindow which, const QString& programDir,
                 const QString& languageName, MessageTexts& messages);

// The object names the window's texts go to that the window lacks.
QStringList missingLanguageControls(QWidget* window, LanguageWindow which);

} // namespace settings
