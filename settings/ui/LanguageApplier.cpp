/*
 * Puts language-file texts onto a live window. setLanguage passes applyLanguage a callback that
 * finds each entry's control by object name below the window. The callback then sets the text in
 * the way the entry's target requires: caption, tab, menu or column title. A control that is
 * missing, or is of a type the target does not handle, is skipped without error.
 * missingLanguageControls runs the same search to list the names the window lacks.
 */
#include "settings/ui/LanguageApplier.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <deque>

namespace settings {

namespace {

// Breadth first, so the window's own control wins over a namesake further down; dialogs
// are windows of their own and are not entered.
QObject* findControl(QWidget* window, const QString& name)
{
    // The search starts from the window's direct children, so the window itself is never matched
    // by name.
    std::deque<QObject*> pending(window->children().begin(), window->children().end());
    while (!pending.empty()) {
        QObject* object = pending.front();
        pending.pop_front();
        // Skipping a dialog also skips everything inside it, because its children are never
        // queued.
        if (qobject_cast<QDialog*>(object))
            continue;
        if (object->objectName() == name)
            return object;
        const QObjectList& children = object->children();
        // Children are appended behind the current level, which is what makes the search breadth
        // first.
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return nullptr;
}

void setCaption(QObject* control, const QString& text)
{
    // Tried in order: label, then any button (check boxes and radio buttons included), then group
    // box. Any other type keeps its text.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // A language file is outside input: its texts are never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    }
}

void setTabText(QObject* page, const QString& text)
{
    auto* pageWidget = qobject_cast<QWidget*>(page);
    // Walks up the parents because a QTabWidget holds its pages inside an internal stacked widget.
    // It stops at the first tab widget found, and does nothing if the page is not one of its tabs.
    for (QObject* up = page ? page->parent() : nullptr; up && pageWidget; up = up->parent()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
            const int index = tabs->indexOf(pageWidget);
            if (index >= 0)
                tabs->setTabText(index, text);
            return;
        }
    }
}

void setMenuText(QObject* control, const QString& text)
{
    if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
}

void setColumnTitle(QObject* control, int column, const QString& text)
{
    auto* view = qobject_cast<QAbstractItemView*>(control);
    // Only columns that the model has are titled. A grid without a model is skipped.
    if (view && view->model() && column < view->model()->columnCount())
        view->model()->setHeaderData(column, Qt::Horizontal, text);
}

void setControlText(QWidget* window, const LanguageText& entry, const QString& text)
{
    // The window title needs no lookup; these entries carry no object name.
    if (entry.target == TextTarget::WindowCaption) {
        window->setWindowTitle(text);
        return;
    }
    QObject* control = findControl(window, QString::fromUtf8(entry.objectName));
    if (!control)
        return;
    switch (entry.target) {
    case TextTarget::Caption:
        setCaption(control, text);
        break;
    case TextTarget::TabText:
        setTabText(control, text);
        break;
    case TextTarget::MenuText:
        setMenuText(control, text);
        break;
    case TextTarget::ColumnTitle:
        setColumnTitle(control, entry.column, text);
        break;
    case TextTarget::WindowCaption:
    case TextTarget::Message:
        break;
    }
}

} // namespace

bool setLanguage(QWidget* window, LanguageWindow which, const QString& programDir,
                 const QString& languageName, MessageTexts& messages)
{
    return applyLanguage(programDir, languageName, which, messages,
                         [window](const LanguageText& entry, const QString& text) {
                             setControlText(window, entry, text);
                         });
}

QStringList missingLanguageControls(QWidget* window, LanguageWindow which)
{
    QStringList missing;
    for (const LanguageText& entry : languageTexts()) {
        if (entry.window != which || !entry.objectName)
            continue;
        const QString name = QString::fromUtf8(entry.objectName);
        // Each name is listed once, even though nine DBGrid1 entries would otherwise repeat it.
        // Entries without an object name are skipped above.
        if (!missing.contains(name) && !findControl(window, name))
            missing << name;
    }
    return missing;
}

} // namespace settings
