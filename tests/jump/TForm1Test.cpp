/*
 * Checks the main window's designed start state, its line-moving buttons and number-pad keys,
 * number texts under two locales, and the quit question with its clean-up of the frame store. The
 * fixture builds one TForm1 per test in a temporary program folder with a fake audio sink, and
 * ScriptedMessages answers and records every question and error. The helpers look up children by
 * object name and read a line's position as the x of its Panel_ frame. Tests that need other
 * constructor arguments, or a window built under the test's locale, replace the fixture's window
 * with a new one.
 */
#include "jump/ui/TForm1.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/ui/DropDownComboBox.h"
#include "settings/ui/LanguageApplier.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using jump::TForm1;

// A main window in a program folder of its own, with the boxes answered by a script.
class TForm1Test : public ::testing::Test {
protected:
    // The window exists before the test body runs, and also before the members of derived fixtures
    // are set up.
    TForm1Test()
    {
        form = std::make_unique<TForm1>(messageTexts, platform, messages, programDir.folder(),
                                        testing_support::fakeAudioSink());
    }

    // A missing child is recorded under its name as a non-fatal failure, and null is returned.
    template <typename Widget = QWidget> Widget* child(const QString& name) const
    {
        auto* widget = form->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QAbstractButton* buttonNamed(const QString& name) const { return child<QAbstractButton>(name); }
    QString text(const QString& labelName) const { return child<QLabel>(labelName)->text(); }
    // Each line is a one-pixel frame, so its x is the line's position in picture pixels.
    int leftEdge(const QString& lineId) const { return child<QFrame>("Panel_" + lineId)->x(); }
    void setEdit(const QString& name, const QString& value) const
    {
        child<QLineEdit>(name)->setText(value);
    }
    // The default coordinate texts with the locale's separator.
    void takeOverDefaultSite() const
    {
        // The window may have been built under another locale than the current one, so Edit_XCA is
        // rewritten with today's separator before the take-over parses it.
        setEdit("Edit_XCA", QString("66") + common::decimalSeparator() + "6");
        form->takeOverButton->click();
    }
    // The window is shown and waited for, so key events sent to its window handle are delivered.
    void showWindowOnTab(QWidget* tab) const
    {
        form->showPageControl();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->generalTabs->setCurrentWidget(tab);
    }
    // The key goes to the top-level window handle, so it is routed through the focused widget and
    // the window's key handling as a real key press would be.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    testing_support::TemporaryProgramDir programDir;
    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    std::unique_ptr<TForm1> form;
};

TEST_F(TForm1Test, StartsWithoutProjectPagesAndWithTheDesignedControls)
{
    // A new window has no project pages, and its program folder ends in a slash.
    EXPECT_EQ(form->windowTitle(), "Talvoro 1");
    EXPECT_TRUE(form->pages->isHidden());
    EXPECT_EQ(form->programDir(), programDir.path() + "/");

    // Every control the language texts go to is there, under its designed name.
    EXPECT_EQ(settings::missingLanguageControls(form.get(), settings::LanguageWindow::Main),
              QStringList());
    // Object names keep the designed names, which drop the non-ASCII letters of their captions, as
    // "ffnen1" for "Öffnen".
    const char* menuItems[][2] = {{"Neu1", "Neu"},
                                  {"ffnen1", "Öffnen"},
                                  {"Schlieen1", "Schließen"},
                                  {"test1", "Test Anzeige"},
                                  {"Anzeigeaus1", "Anzeige aus"},
                                  {"WeiteAnzeigen1", "Weite Anzeigen"},
                                  {"Einstellungen1", "Einstellungen"},
                                  {"Camera1", "Camera"},
                                  {"Info1", "Info"}};
    for (const auto& item : menuItems) {
        auto* action = form->findChild<QAction*>(QLatin1String(item[0]));
        ASSERT_NE(action, nullptr) << item[0];
        EXPECT_EQ(action->text(), QString::fromUtf8(item[1]));
    }
    EXPECT_EQ(form->generalTabs->tabText(0), "Einstellungen");
    EXPECT_EQ(form->generalTabs->tabText(1), "Kamera");
    EXPECT_EQ(form->generalTabs->tabText(2), "Info");
    EXPECT_EQ(buttonNamed("BitBtn1")->text(), "&Speichern");

    // The edits hold the default texts.
    const auto edits = form->coordinateEdits();
    // Edit i belongs to site field i; its default text is written with a comma and shown with the
    // locale's separator.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(edits[i]->objectName(), QString("Edit_") + jump::kSiteFields[i].name);
        EXPECT_EQ(edits[i]->text(),
                  common::withLocaleSeparator(QString::fromUtf8(jump::kSiteFields[i].defaultText)));
    }
    EXPECT_EQ(child<QLineEdit>("Edit_WDA")->text(), common::withLocaleSeparator("0,001"));
    EXPECT_EQ(child<QLineEdit>("AnzTime")->text(), "30");

    // The eight one-pixel lines in their strips, at the initial values.
    EXPECT_EQ(child<QWidget>("PictureArea")->size(), QSize(720, 576));
    // Each line's label is 720, the picture width, minus its x: AB3 at 540 shows 180, and AB6 at
    // 180 shows 540. The A lines fill the upper strip (0 to 213) and the B lines the lower one
    // (213 to 576).
    const struct {
        const char* id;
        QRect geometry;
        const char* label;
    } lines[] = {{"AB3", {540, 0, 1, 213}, "180"}, {"BB3", {540, 213, 1, 363}, "180"},
                 {"AB4", {360, 0, 1, 213}, "360"}, {"BB4", {360, 213, 1, 363}, "360"},
                 {"AB6", {180, 0, 1, 213}, "540"}, {"BB6", {180, 213, 1, 363}, "540"},
                 {"AF0", {360, 0, 1, 213}, "360"}, {"BF0", {360, 213, 1, 363}, "360"}};
    for (const auto& line : lines) {
        EXPECT_EQ(child<QFrame>(QString("Panel_") + line.id)->geometry(), line.geometry) << line.id;
        EXPECT_EQ(text(QString("Label_") + line.id), line.label);
    }
    EXPECT_EQ(child<QFrame>("Panel_AB3")->palette().color(QPalette::Window), QColor(128, 0, 0));
    EXPECT_EQ(child<QFrame>("Panel_BB4")->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(child<QFrame>("Panel_AB6")->palette().color(QPalette::Window), QColor(128, 128, 0));
    for (const char* label : {"Label31", "Label32"})
        EXPECT_EQ(text(label), "360");
    for (const char* label : {"Label33", "Label36", "Label37", "Label_Weite", "Label14"})
        EXPECT_EQ(text(label), "-");
    // SpeedButtons is zero-based, so index 8 holds SpeedButton9.
    EXPECT_EQ(form->SpeedButtons[8]->objectName(), "SpeedButton9");
    EXPECT_EQ(form->SpeedButtons[8]->text(), "<<<");
}

TEST_F(TForm1Test, AnAudioOutputThatDoesNotParseIsReportedAtStart)
{
    EXPECT_TRUE(messages.errors().isEmpty());
    form.reset();
    // The sink description names an element that does not exist, so exactly one start-up error
    // naming it is expected.
    form = std::make_unique<TForm1>(messageTexts, platform, messages, programDir.folder(),
                                    "fakesnk sync=true");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("fakesnk")) << qPrintable(messages.errors()[0]);
}

TEST_F(TForm1Test, LabelsShowTextsFromFilesAsPlainText)
{
    for (const char* name : {"DBText1", "Label_Weite", "Label14", "Label_AnzTime"}) {
        // Texts that come from files must show markup as literal characters rather than render it.
        form->findChild<QLabel*>(name)->setText("<b>x</b>");
        EXPECT_EQ(form->findChild<QLabel*>(name)->textFormat(), Qt::PlainText) << name;
    }
}

TEST_F(TForm1Test, InnerTabsShowTheirLines)
{
    form->showPageControl();
    form->show();
    EXPECT_TRUE(form->pages->isVisible());
    for (QWidget* tab : {form->cameraTab, form->infoTab, form->settingsTab}) {
        form->generalTabs->setCurrentWidget(tab);
        // The six buoy lines belong to the settings tab, while the two landing lines and the
        // picture box show on every other tab.
        const bool onSettings = tab == form->settingsTab;
        for (const char* id : {"AB3", "BB3", "AB4", "BB4", "AB6", "BB6"})
            EXPECT_EQ(child<QFrame>(QString("Panel_") + id)->isVisible(), onSettings) << id;
        for (const char* id : {"AF0", "BF0"})
            EXPECT_EQ(child<QFrame>(QString("Panel_") + id)->isVisible(), !onSettings) << id;
        EXPECT_EQ(form->Box_Bild->isVisible(), !onSettings);
    }
}

class TForm1LocaleTest : public TForm1Test, public ::testing::WithParamInterface<const char*> {
protected:
    // This member is set up after TForm1Test's constructor, so the fixture's window was built
    // under the previous locale.
    testing_support::ScopedLocale locale{GetParam()};
    // Read after the locale member is set up, since members are initialised in declaration order.
    QChar separator = common::decimalSeparator();
};

TEST_P(TForm1LocaleTest, DefaultTextsTakeOverAndMeasureUnderTheLocale)
{
    form.reset();
    // Rebuilt here so the default texts are formatted under the test's locale.
    form = std::make_unique<TForm1>(messageTexts, platform, messages, programDir.folder(),
                                    testing_support::fakeAudioSink()); // started under the locale
    const bool comma = separator == ',';
    EXPECT_EQ(form->Edit_XCA->text(), comma ? "66,6" : "66.6");
    EXPECT_EQ(form->radiansPerPixelEdit->text(), comma ? "0,001" : "0.001");
    EXPECT_FLOAT_EQ(float(common::parseFloat(form->radiansPerPixelEdit->text())), 0.001f);

    form->takeOverButton->click();
    // Index 2 moves AF0 one pixel right and index 3 one pixel back, which gives a full calculation
    // with the start values.
    form->SpeedButtons[2]->click(); // one step out and back: the lines as they started
    form->SpeedButtons[3]->click();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(text("Label33").startsWith(QString("54") + separator)) // without the ski length
        << text("Label33").toStdString();
}

TEST_P(TForm1LocaleTest, TakeOverStopsAtTheTextThatDoesNotParse)
{
    // A language file that appears later shows whether the texts were applied again.
    QFile language(programDir.filePath("Language/Deutsch.lf"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[Button]\nSave=Sichern\n");
    language.close();

    // This is always the separator the locale does not use: "40,5" under en_US and "40.5" under
    // de_DE.
    const QString wrongSeparator = separator == '.' ? "40,5" : "40.5";
    setEdit("Edit_XCA", QString("66") + separator + "6");
    setEdit("Edit_XB3", wrongSeparator);
    form->takeOverButton->click();
    // The take-over reports the first text that does not parse and keeps the old button text, so
    // the language file is not reapplied.
    EXPECT_EQ(messages.errors(), QStringList{common::msg::invalidFloat(wrongSeparator)});
    EXPECT_EQ(form->takeOverButton->text(), "&Speichern");

    setEdit("Edit_XB3", "40");
    // Once every text parses, the take-over succeeds, reapplies the language file, and adds no new
    // error.
    form->takeOverButton->click();
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(form->takeOverButton->text(), "Sichern");
}

TEST_P(TForm1LocaleTest, InfoTabButtonsMoveTheLandingLineAndMeasure)
{
    takeOverDefaultSite();
    // AF0 moves from 360 to 361, so its label becomes 720 − 361 = 359, and the info tab's copy in
    // Label31 matches.
    form->SpeedButtons[2]->click(); // SpeedButton3 ">" on the upper landing line
    EXPECT_EQ(leftEdge("AF0"), 361);
    EXPECT_EQ(text("Label_AF0"), "359");
    EXPECT_EQ(text("Label31"), "359");
    // A successful calculation writes a 28-line listing.
    ASSERT_EQ(form->calculationListing->toPlainText().split('\n').size(), 28);
    for (const char* label : {"Label33", "Label36", "Label37"})
        EXPECT_TRUE(text(label).contains(separator)) << label;

    form->SpeedButtons[11]->click(); // SpeedButton12 ">>>" on the lower landing line
    // Three arrows step 50 pixels: BF0 goes from 360 to 410 and its label from 360 to 310.
    EXPECT_EQ(leftEdge("BF0"), 410);
    EXPECT_EQ(text("Label32"), "310");
    EXPECT_EQ(text("Label_BF0"), "310");

    // A failing calculation moves the line but keeps the shown results.
    const QStringList shown = {text("Label33"), text("Label36"), text("Label37")};
    // With all coordinates at zero, the calculation fails with an invalid floating-point
    // operation.
    for (QLineEdit* edit : form->coordinateEdits())
        edit->setText("0");
    form->takeOverButton->click();
    form->SpeedButtons[0]->click(); // SpeedButton1 "<<"
    EXPECT_EQ(messages.errors(), QStringList{common::msg::invalidFloatOperation()});
    // "<<" still moves AF0 ten pixels left, from 361 to 351 (label 369), while the results from
    // before stay shown and the listing shrinks to 6 lines.
    EXPECT_EQ(leftEdge("AF0"), 351);
    EXPECT_EQ(text("Label31"), "369");
    EXPECT_EQ(QStringList({text("Label33"), text("Label36"), text("Label37")}), shown);
    EXPECT_EQ(form->calculationListing->toPlainText().split('\n').size(), 6);
    EXPECT_EQ(messages.errors().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, TForm1LocaleTest, ::testing::Values("en_US", "de_DE"));

TEST_F(TForm1Test, LineButtonsMoveTheirLine)
{
    // "++" steps ten pixels: AB3 goes from 540 to 550, label 170.
    buttonNamed("Button_AB3_plusplus")->click();
    EXPECT_EQ(leftEdge("AB3"), 550);
    EXPECT_EQ(text("Label_AB3"), "170");
    buttonNamed("Button_BB6_minus")->click();
    // A single minus moves BB6 one pixel left, from 180 to 179, so its label reads 541.
    EXPECT_EQ(text("Label_BB6"), "541");

    buttonNamed("Button_AF0_plusplusplus")->click();
    EXPECT_EQ(leftEdge("AF0"), 410);
    // The camera tab's buttons do not recalculate and leave the info tab's label alone.
    EXPECT_EQ(text("Label31"), "360");
    EXPECT_TRUE(form->calculationListing->toPlainText().isEmpty());
    EXPECT_TRUE(messages.errors().isEmpty());
    // The buoy lines have no 50-pixel steps.
    EXPECT_EQ(form->findChild<QAbstractButton*>("Button_AB3_plusplusplus"), nullptr);
}

TEST_F(TForm1Test, NumberPadMovesTheLandingLinesOnTheCameraTabOnly)
{
    showWindowOnTab(form->cameraTab);
    struct Case {
        Qt::Key key;
        bool ctrl;
        const char* line;
        int leftEdgeMove;
    };
    // Keypad 7 and 9 move AF0, and 1 and 3 move BF0, by one pixel or by ten with Ctrl. The four
    // AF0 cases add up to zero, so AF0 ends back at 360.
    for (const Case& c : {Case{Qt::Key_7, false, "AF0", -1}, Case{Qt::Key_7, true, "AF0", -10},
                          Case{Qt::Key_9, false, "AF0", 1}, Case{Qt::Key_9, true, "AF0", 10},
                          Case{Qt::Key_1, false, "BF0", -1}, Case{Qt::Key_1, true, "BF0", -10},
                          Case{Qt::Key_3, false, "BF0", 1}, Case{Qt::Key_3, true, "BF0", 10}}) {
        SCOPED_TRACE(std::string(c.line) + (c.ctrl ? " with Ctrl" : ""));
        const int before = leftEdge(c.line);
        pressKey(c.key, Qt::KeypadModifier | (c.ctrl ? Qt::ControlModifier : Qt::NoModifier));
        EXPECT_EQ(leftEdge(c.line), before + c.leftEdgeMove);
    }
    // Digits of the main keyboard are no number-pad keys.
    pressKey(Qt::Key_7, Qt::NoModifier);
    // If the main keyboard's 7 were handled, AF0 would move away from 360.
    EXPECT_EQ(leftEdge("AF0"), 360);

    QSignalSpy calculate(form->calculateButton, &QAbstractButton::clicked);
    QSignalSpy cameraOn(form->cameraOnButton, &QAbstractButton::clicked);
    QSignalSpy stop(form->bStop, &QAbstractButton::clicked);
    // With the button disabled, keypad 0 still counts one clicked signal, so the key emits the
    // click itself.
    form->calculateButton->setEnabled(false); // keys act whether or not the button is enabled
    pressKey(Qt::Key_0, Qt::KeypadModifier);
    // Keypad asterisk clicks camera on, and Ctrl with keypad 5 clicks stop.
    pressKey(Qt::Key_Asterisk, Qt::KeypadModifier);
    pressKey(Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(calculate.count(), 1);
    EXPECT_EQ(cameraOn.count(), 1);
    EXPECT_EQ(stop.count(), 1);

    // Nothing on the settings tab.
    form->generalTabs->setCurrentWidget(form->settingsTab);
    // On the settings tab, the same keys neither move AF0 nor click calculate.
    pressKey(Qt::Key_7, Qt::KeypadModifier | Qt::ControlModifier);
    pressKey(Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(leftEdge("AF0"), 360);
    EXPECT_EQ(calculate.count(), 1);
}

TEST_F(TForm1Test, JumperAndJumpKeysActOnEveryTab)
{
    showWindowOnTab(form->settingsTab);
    QSignalSpy jumper(form.get(), &TForm1::jumperStepRequested);
    QSignalSpy timeFault(form->timeFaultButton, &QAbstractButton::clicked);
    QSignalSpy invalid(form->invalidButton, &QAbstractButton::clicked);
    // Keypad plus asks for step +1 and Shift with keypad minus for −1, even on the settings tab.
    pressKey(Qt::Key_Plus, Qt::KeypadModifier);
    pressKey(Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier);
    pressKey(Qt::Key_T, Qt::ControlModifier);
    pressKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    pressKey(Qt::Key_P, Qt::ControlModifier);
    // Plain T and the main keyboard's plus trigger nothing. Of the three Ctrl combinations above,
    // one clicks time fault and two click invalid.
    pressKey(Qt::Key_T, Qt::NoModifier);
    pressKey(Qt::Key_Plus, Qt::NoModifier);
    ASSERT_EQ(jumper.count(), 2);
    EXPECT_EQ(jumper[0][0].toInt(), 1);
    EXPECT_EQ(jumper[1][0].toInt(), -1);
    EXPECT_EQ(timeFault.count(), 1);
    EXPECT_EQ(invalid.count(), 2);
}

TEST_F(TForm1Test, FocusedControlStillGetsTheKeyAndFreeClicksTakeTheFocus)
{
    showWindowOnTab(form->cameraTab);
    form->activateWindow();
    form->AnzTime->setFocus();
    // Cursor 2 is the end of "30", so a typed 7 gives "307".
    form->AnzTime->setCursorPosition(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->AnzTime->hasFocus(); }));
    // One key press both moves AF0 from 360 to 359 and reaches the focused edit.
    pressKey(Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(leftEdge("AF0"), 359);
    EXPECT_EQ(form->AnzTime->text(), "307");

    // A click on a free area of the tab leaves no control focused.
    QWidget* freeArea = form->otherUnitLabel;
    // A click on the free label area must leave no widget with focus.
    QTest::mouseClick(freeArea, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    // So does closing the jump selector's list.
    form->jumpSelector->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->jumpSelector->hasFocus(); }));
    form->jumpSelector->showPopup();
    // Closing the jump selector's list must give up focus as well.
    form->jumpSelector->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == nullptr; }));
}

TEST_F(TForm1Test, QuitQuestionDecidesAndClosingEmptiesTheFrameStore)
{
    const QString temp = programDir.filePath("temp/");
    // Both .bmp files should go when the window closes, while notes.txt should stay.
    for (const char* name : {"picture1.bmp", "picture2.bmp", "notes.txt"}) {
        QFile file(temp + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    form->show();
    form->AnzTime->setText("45");

    messages.answerNo();
    form->closeItem->trigger();
    // A no keeps the window open, leaves the pictures in place, and writes no settings.ini.
    EXPECT_EQ(messages.questions(), QStringList{"Wollen Sie Talvoro wirklich Beenden?"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QFile::exists(temp + "picture1.bmp"));
    EXPECT_FALSE(QFile::exists(programDir.filePath("settings.ini")));

    messages.answerYes();
    // A yes asks a second question, closes the window, deletes only the .bmp files, and saves the
    // edited display time.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(messages.questions().size(), 2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(temp + "picture1.bmp"));
    EXPECT_FALSE(QFile::exists(temp + "picture2.bmp"));
    EXPECT_TRUE(QFile::exists(temp + "notes.txt"));
    EXPECT_EQ(settings::loadini(programDir.path() + '/').DisplaySeconds, "45");
}

TEST_F(TForm1Test, EndOfSessionWhileTheQuitQuestionIsOpenClosesAllTheSame)
{
    form->show();
    form->AnzTime->setText("45");
    // Ending the session from inside the open question must close the window and save the settings
    // without asking a second time.
    messages.whileNextQuestionIsOpen([this] { form->closeWithoutQuestion(); });
    form->closeItem->trigger();
    EXPECT_EQ(messages.questions().size(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(settings::loadini(programDir.path() + '/').DisplaySeconds, "45");
}

} // namespace
