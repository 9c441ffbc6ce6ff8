/*
 * Checks that on a window of 1024 × 736 every visible control of each page and general tab can be
 * reached. A control counts as reached if it lies inside the window or can be scrolled into view.
 * unreachableControls collects the visible controls that isControl accepts and asks whyUnreachable
 * about each. whyUnreachable climbs through the enclosing scroll areas and finally tests against
 * the window rectangle. The picture area must keep 720 × 576 throughout.
 */
#include "tests/jump/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// What a 1024 x 768 screen leaves the window below a window manager's title bar.
const QSize kSmallScreen(1024, 768 - 32);

class SmallScreenTest : public testing_support::MainWindowFixture {
protected:
    // These are the widget kinds treated as controls; labels and containers are not checked.
    static bool isControl(const QWidget* widget)
    {
        return qobject_cast<const QAbstractButton*>(widget) ||
               qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
               qobject_cast<const QAbstractItemView*>(widget) ||
               qobject_cast<const QPlainTextEdit*>(widget) ||
               qobject_cast<const QTextEdit*>(widget);
    }

    // Inside the window, or inside a scrolling area that is itself inside and can scroll
    // the control into view.
    QString whyUnreachable(QWidget* control) const
    {
        // Each enclosing scroll area whose content holds the control is tested in turn. The
        // control must lie inside the content, and content larger than the viewport must have a
        // visible scroll bar in that direction. For example, content 800 wide in a 600-wide
        // viewport with a hidden horizontal bar fails.
        for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(parent);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(control))
                continue;
            const QRect inContent(control->mapTo(area->widget(), QPoint()), control->size());
            if (!area->widget()->rect().contains(inContent))
                return "outside its scrolling content";
            const QSize view = area->viewport()->size();
            if (area->widget()->width() > view.width() && !area->horizontalScrollBar()->isVisible())
                return "wider than its area without a scroll bar";
            if (area->widget()->height() > view.height() && !area->verticalScrollBar()->isVisible())
                return "taller than its area without a scroll bar";
            // From here on the area stands for the control, so outer areas and the window test the
            // area's rectangle.
            control = area; // the area itself must be reachable
        }
        // The control, or its outermost scroll area, must lie entirely within the window's
        // rectangle.
        const QRect inWindow(control->mapTo(form.get(), QPoint()), control->size());
        if (!form->rect().contains(inWindow))
            return QString("at %1,%2 %3x%4 outside the window")
                .arg(inWindow.x())
                .arg(inWindow.y())
                .arg(inWindow.width())
                .arg(inWindow.height());
        return {};
    }

    // The visible controls of the window as it stands that cannot be reached.
    QStringList unreachableControls() const
    {
        QApplication::processEvents();
        QStringList problems;
        int controls = 0;
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            // Widgets parented directly by an item view are skipped; only the view itself is
            // checked.
            if (!isControl(widget) || !widget->isVisible() ||
                qobject_cast<QAbstractItemView*>(widget->parentWidget()))
                continue;
            ++controls;
            const QString why = whyUnreachable(widget);
            if (!why.isEmpty())
                problems << widget->objectName() + " (" + widget->metaObject()->className() +
                                "): " + why;
        }
        // At least one control must have been checked, so an empty result cannot pass without any
        // check having run.
        EXPECT_GT(controls, 0);
        return problems;
    }
};

TEST_F(SmallScreenTest, EveryControlCanBeReachedOnA1024By768Screen)
{
    form->resize(kSmallScreen);
    form->show();
    createProject("Cup");
    QApplication::processEvents();
    // The open project does not make the window grow beyond the screen.
    EXPECT_LE(form->minimumSizeHint().width(), kSmallScreen.width());
    EXPECT_LE(form->minimumSizeHint().height(), kSmallScreen.height());
    form->resize(kSmallScreen);
    QApplication::processEvents();
    ASSERT_EQ(form->size(), kSmallScreen);
    // The picture area must stay 720 × 576 at this window size, and again after all pages and tabs
    // have been shown.
    EXPECT_EQ(form->PictureArea->size(), QSize(720, 576));

    for (QWidget* page : {form->overviewPage, form->printPage}) {
        form->pages->setCurrentWidget(page);
        EXPECT_EQ(unreachableControls(), QStringList()) << page->objectName().toStdString();
    }
    form->pages->setCurrentWidget(form->generalPage);
    for (QWidget* tab : {form->settingsTab, form->cameraTab, form->infoTab}) {
        form->generalTabs->setCurrentWidget(tab);
        EXPECT_EQ(unreachableControls(), QStringList()) << tab->objectName().toStdString();
    }
    EXPECT_EQ(form->PictureArea->size(), QSize(720, 576));
}

} // namespace
