/*
 * These tests load language files into windows and the program's message texts. Each text reaches
 * a control through the control's object name, so the fixtures build widgets named like the
 * designed forms and check their texts after setLanguage. Every test gets its own program folder
 * and copies the installed language files into it as needed. A name with no file keeps the current
 * texts, while keys missing from a file fall back to German defaults. Further tests cover quoting
 * and legacy encoding, composed questions and sound errors, plain-text labels, and which controls
 * a dialog lacks.
 */
#include "settings/Language.h"
#include "common/IniFile.h"
#include "scoreboard/SoundPlayer.h"
#include "settings/ui/LanguageApplier.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using settings::LanguageWindow;
using settings::MessageText;

namespace {

// A program folder of its own with the given language files.
class LanguageFolder {
public:
    // The Language subfolder is where languageFilePath points, so writing a file there needs no
    // further setup.
    LanguageFolder() { QDir(dir_.path()).mkdir("Language"); }
    QString programDir() const { return dir_.path() + '/'; }
    void write(const QString& language, const QByteArray& bytes)
    {
        QFile file(settings::languageFilePath(programDir(), language));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Copies a file shipped in the build's Talvoro folder, so tests see the real English and
    // German texts.
    void install(const QString& language)
    {
        QFile installed(
            settings::languageFilePath(testing_support::binaryDir() + "/Talvoro/", language));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
        write(language, installed.readAll());
    }

private:
    QTemporaryDir dir_;
};

// The object name is what the texts are matched against. Menus and actions made through addMenu or
// addAction already have a parent and keep it; new widgets are placed under `parent` so they sit
// below the window being translated.
template <typename Widget> Widget* named(QObject* parent, const char* name, Widget* widget)
{
    widget->setObjectName(name);
    if (!widget->parent())
        widget->setParent(qobject_cast<QWidget*>(parent));
    return widget;
}

// A main window with a control of each kind the texts go to, as designed.
struct MainWindowFixture {
    QMainWindow window;
    QMenu* file = nullptr;
    QAction* displayTest = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* overview = nullptr;
    QGroupBox* display = nullptr;
    QLabel* displayTime = nullptr;
    QPushButton* save = nullptr;
    // Nine header columns let the tests read the grid's translated captions through column().
    QStandardItemModel columns{0, 9};
    QDialog* settingsDialog = nullptr;
    QGroupBox* dialogDisplay = nullptr;

    MainWindowFixture()
    {
        file = named(&window, "Datei1", window.menuBar()->addMenu("Datei"));
        QMenu* displayMenu = named(&window, "Anzeige1", window.menuBar()->addMenu("Anzeige"));
        displayTest = named(&window, "test1", displayMenu->addAction("Test Anzeige"));
        pages = named(&window, "PageControl1", new QTabWidget);
        window.setCentralWidget(pages);
        overview = named(pages, "TabSheet3", new QWidget);
        pages->addTab(overview, "Übersicht");
        display = named(overview, "Box_Anzeige", new QGroupBox("Anzeige"));
        displayTime = named(display, "Label_AnzTime", new QLabel("Dauer in Sek.:"));
        save = named(overview, "BitBtn1", new QPushButton("&Speichern"));
        auto* grid = named(overview, "DBGrid1", new QTableView);
        grid->setModel(&columns);
        // The dialog shares the name Box_Anzeige with a box on the main window and sits inside it.
        // Its unchanged title shows that applying the main window's texts leaves the dialog alone.
        settingsDialog = named(&window, "TForm_Settings", new QDialog(&window));
        dialogDisplay = named(settingsDialog, "Box_Anzeige", new QGroupBox("Anzeige"));
    }
    QString column(int c) const { return columns.headerData(c, Qt::Horizontal).toString(); }
};

class Language : public ::testing::Test {
protected:
    bool apply(QWidget* window, LanguageWindow which, const QString& language)
    {
        // Returns whether the language was taken, and fills `messages` with the program-wide
        // texts.
        return settings::setLanguage(window, which, folder.programDir(), language, messages);
    }

    LanguageFolder folder;
    settings::MessageTexts messages;
};

} // namespace

TEST_F(Language, InstalledFilesGiveEveryKey)
{
    for (const char* language : {"English", "Deutsch"}) {
        const common::IniFile file(
            settings::languageFilePath(testing_support::binaryDir() + "/Talvoro/", language));
        // Every key the program looks up must exist in both installed files, so no text falls back
        // silently.
        for (const settings::LanguageText& text : settings::languageTexts()) {
            EXPECT_TRUE(file.value(text.section, text.key).has_value())
                << language << ": [" << text.section << "] " << text.key;
        }
    }
}

TEST(FileErrorReason, CommonReasonsInTheProgramsLanguageOthersAsTheSystemGivesThem)
{
    const settings::MessageTexts messages;
    struct Case {
        int error;
        const char* reason;
    };
    // Full disk and exceeded quota share one text. EIO has no text of its own, so the system's
    // text is returned unchanged.
    for (const Case& c :
         {Case{ENOSPC, "kein Platz mehr auf dem Datenträger"},
          Case{EDQUOT, "kein Platz mehr auf dem Datenträger"},
          Case{EACCES, "keine Berechtigung zum Schreiben"},
          Case{EPERM, "keine Berechtigung zum Schreiben"},
          Case{EROFS, "der Datenträger ist schreibgeschützt"}, Case{EIO, nullptr}}) {
        const QString system = qt_error_string(c.error);
        EXPECT_EQ(settings::fileErrorReason(messages, system),
                  c.reason ? QString(c.reason) : system)
            << c.error;
    }
}

TEST_F(Language, EnglishStaysUntilRestartWhenTheNewNameHasNoFile)
{
    folder.install("English");
    MainWindowFixture main;
    ASSERT_TRUE(apply(&main.window, LanguageWindow::Main, "English"));
    EXPECT_EQ(main.file->title(), "File");
    EXPECT_EQ(main.displayTest->text(), "Display test");
    EXPECT_EQ(main.pages->tabText(0), "Overview");
    EXPECT_EQ(main.display->title(), "Display");
    EXPECT_EQ(main.displayTime->text(), "Length in sec.:");
    EXPECT_EQ(main.save->text(), "&Save");
    EXPECT_EQ(main.column(0), "Number");
    EXPECT_EQ(main.column(8), "max Dist.");
    EXPECT_EQ(messages[MessageText::Quit], "Do you really want to quit Talvoro?");
    // The settings dialog takes its own texts when it is shown.
    EXPECT_EQ(main.dialogDisplay->title(), "Anzeige");

    // A name with no file returns false and leaves both the controls and the messages in English.
    EXPECT_FALSE(apply(&main.window, LanguageWindow::Main, "Klingonisch"));
    EXPECT_EQ(main.file->title(), "File");
    EXPECT_EQ(main.pages->tabText(0), "Overview");
    EXPECT_EQ(main.column(0), "Number");
    EXPECT_EQ(messages[MessageText::Quit], "Do you really want to quit Talvoro?");
}

// Keys the file lacks take the German defaults, not the texts in force before. These defaults can
// differ from the designed ones: "Dauer in Sek." has no colon and "Speichern" has no '&'.
TEST_F(Language, AnEmptyFileGivesTheGermanDefaults)
{
    folder.install("English");
    folder.write("Leer", "");
    MainWindowFixture main;
    apply(&main.window, LanguageWindow::Main, "English");
    ASSERT_TRUE(apply(&main.window, LanguageWindow::Main, "Leer"));
    EXPECT_EQ(main.displayTest->text(), "Anzeigetest");
    EXPECT_EQ(main.displayTime->text(), "Dauer in Sek.");
    EXPECT_EQ(main.save->text(), "Speichern");
    EXPECT_EQ(main.pages->tabText(0), QString::fromUtf8("Übersicht"));
    EXPECT_EQ(main.column(3), "Weite 1");
    EXPECT_EQ(messages[MessageText::Quit], "Wollen Sie Talvoro wirklich Beenden?");
    EXPECT_EQ(messages[MessageText::TheJump], "Der Sprung ");
    EXPECT_EQ(messages[MessageText::AlreadyExists],
              QString::fromUtf8(" existiert bereits, überschreiben?"));
}

TEST_F(Language, QuotedTextsKeepTheirBlanksAndOldFilesReadInWindows1252)
{
    // The lines end in CRLF, and blanks around keys and values are trimmed. Double or single
    // quotes keep the blanks inside them. Bytes that are not UTF-8 are read as Windows-1252,
    // giving Ü and Ö. The literal is split after \xdc and \xd6 because a following 'b' or 'f'
    // would otherwise continue the hex escape.
    folder.write("Alt", "[Strings]\r\n"
                        "the jump = \"  Springe \" \r\n"
                        "Quitmsg =   Beenden?   \r\n"
                        "Overwritemsg='\xdc"
                        "berschreiben '\r\n"
                        "[Menu]\r\nOpen=\xd6"
                        "ffnen\r\n");
    MainWindowFixture main;
    auto* open = named(main.file, "ffnen1", main.file->addAction("x"));
    apply(&main.window, LanguageWindow::Main, "Alt");
    EXPECT_EQ(messages[MessageText::TheJump], "  Springe ");
    EXPECT_EQ(messages[MessageText::Quit], "Beenden?");
    EXPECT_EQ(messages[MessageText::OverwriteCameras], QString::fromUtf8("Überschreiben "));
    EXPECT_EQ(open->text(), QString::fromUtf8("Öffnen"));
}

TEST_F(Language, OverwriteQuestionsWithBothFiles)
{
    MainWindowFixture main;
    // Before any file: the German defaults.
    EXPECT_EQ(settings::overwriteJumpQuestion(messages, 2, true),
              QString::fromUtf8("Der Sprung 2  existiert bereits, überschreiben?"));
    struct Case {
        const char* language;
        const char* afterCalculation;
        const char* afterInvalid;
    };
    const Case cases[] = {
        {"Deutsch", "Der Sprung 2  existiert bereits, überschreiben?",
         "Der Sprung 2 existiert bereits, überschreiben?"},
        {"English", "The jump 2  already exists, overwrite?",
         "The jump 2 already exists, overwrite?"},
    };
    for (const Case& c : cases) {
        folder.install(c.language);
        apply(&main.window, LanguageWindow::Main, c.language);
        EXPECT_EQ(settings::overwriteJumpQuestion(messages, 2, true),
                  QString::fromUtf8(c.afterCalculation));
        EXPECT_EQ(settings::overwriteJumpQuestion(messages, 2, false),
                  QString::fromUtf8(c.afterInvalid));
    }
}

TEST_F(Language, AWordThatCannotBePlayedIsToldInTheLanguageWithTheFileAndTheReason)
{
    MainWindowFixture main;
    using scoreboard::SoundError;
    using scoreboard::SoundFailure;
    // The file path appears in quotes in the texts that name a file. The no-output text names no
    // file.
    const QString file = "/p/Language/Deutsch/3.wav";
    struct Case {
        const char* language;
        SoundFailure failure;
        const char* text;
    };
    const Case cases[] = {
        {"Deutsch", SoundFailure::Missing,
         "Die Sprachdatei \"/p/Language/Deutsch/3.wav\" kann nicht abgespielt werden: die Datei "
         "fehlt"},
        {"Deutsch", SoundFailure::NotPlayable,
         "Die Sprachdatei \"/p/Language/Deutsch/3.wav\" kann nicht abgespielt werden: sie ist "
         "kein abspielbarer WAV-Ton"},
        {"Deutsch", SoundFailure::NoOutput,
         "Die Weite kann nicht angesagt werden: es gibt keine Tonausgabe."},
        {"English", SoundFailure::NotAFile,
         "The sound file \"/p/Language/Deutsch/3.wav\" cannot be played: it is not a regular "
         "file"},
        {"English", SoundFailure::TooSlow,
         "The sound file \"/p/Language/Deutsch/3.wav\" cannot be played: it did not open in "
         "time"},
    };
    for (const Case& c : cases) {
        folder.install(c.language);
        apply(&main.window, LanguageWindow::Main, c.language);
        // The German cases also pass "English" here, yet their text is German, so the language of
        // the message follows `messages`.
        EXPECT_EQ(settings::soundErrorText(messages, SoundError(c.failure, file, "English")),
                  QString::fromUtf8(c.text));
    }
}

TEST_F(Language, TextsFromTheFileAreNeverReadAsMarkup)
{
    // As rich text this would read /dev/zero for ever.
    folder.write("Markup", "[Label]\r\nLength in Sec.=<img src=\"/dev/zero\">\r\n");
    MainWindowFixture main;
    apply(&main.window, LanguageWindow::Main, "Markup");
    EXPECT_EQ(main.displayTime->textFormat(), Qt::PlainText);
    EXPECT_EQ(main.displayTime->text(), "<img src=\"/dev/zero\">");
    // A positive width shows the literal text was laid out as plain text.
    EXPECT_GT(main.displayTime->sizeHint().width(), 0);
}

TEST_F(Language, DialogsTakeTheirOwnKeysOnly)
{
    folder.install("English");
    QDialog dialog;
    auto* display = named(&dialog, "Box_Anzeige", new QGroupBox("Anzeige"));
    auto* cancel = named(&dialog, "BitBtn2", new QPushButton("Abbrechen"));
    auto* mechanical = named(&dialog, "RadioButton1", new QRadioButton("mechanisch"));
    ASSERT_TRUE(apply(&dialog, LanguageWindow::Settings, "English"));
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(display->title(), "Display");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(mechanical->text(), "mechanical");
    // The dialog never touches the program-wide message texts.
    EXPECT_EQ(messages[MessageText::Quit], "Wollen Sie Talvoro wirklich Beenden?");
    // These are the names the settings texts go to that this hand-made dialog lacks.
    EXPECT_EQ(settings::missingLanguageControls(&dialog, LanguageWindow::Settings),
              QStringList({"Box_pfade", "Box_Sprache", "Label_Skilaenge"}));

    QDialog newProject;
    auto* newCancel = named(&newProject, "BitBtn2", new QPushButton("Abbrechen"));
    apply(&newProject, LanguageWindow::NewProject, "English");
    EXPECT_EQ(newProject.windowTitle(), "Create new project");
    EXPECT_EQ(newCancel->text(), "Cancel");
    // The new-project texts need no control here beyond the cancel button made above.
    EXPECT_TRUE(
        settings::missingLanguageControls(&newProject, LanguageWindow::NewProject).isEmpty());
}

TEST_F(Language, TheSettingsDialogHasEveryControlItsTextsGoTo)
{
    settings::AppSettings appSettings;
    testing_support::ScriptedMessages boxes;
    // The real settings dialog is built with scripted message boxes, and none of its text targets
    // may be missing.
    settings::TForm_Settings dialog(appSettings, messages, boxes, folder.programDir(), {});
    EXPECT_EQ(settings::missingLanguageControls(&dialog, LanguageWindow::Settings), QStringList());
}
