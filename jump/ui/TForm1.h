#pragma once

#include "jump/JumpSession.h"
#include "jump/JumpView.h"
#include "jump/ProjectTable.h"
#include "jump/Triangulation.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"
#include "pictures/JumpFrames.h"
#include "scoreboard/Announcement.h"
#include "scoreboard/Scoreboard.h"
#include "scoreboard/SoundPlayer.h"
#include "settings/AppSettings.h"
#include "settings/Language.h"

#include <QMainWindow>

#include <array>
#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTableView;
class QToolButton;

namespace capture {
class MediaPlatform;
class TVideoCapture;
} // namespace capture

namespace common {
class CloseQuestionAndKeys;
}

namespace settings {
class TForm_Settings;
}

namespace jump {

class DropDownComboBox;
class TForm_Neu;

// Talvoro's main window. It builds the JumpSession that holds the state for the whole run
// and runs the use cases moved out of the window so far, implements its view, and hosts
// every feature as a tab, a menu item, a button or a key. Controls keep their designed names as
// object names; the members below point at them. Features built on this window connect
// their handlers to these controls; every handler runs as one guarded user action.
//
// The class is split by concern: TForm1.cpp (start-up, closing, focus), TForm1Layout.cpp
// (the controls), TForm1Lines.cpp (reference lines), TForm1Keys.cpp (keyboard table),
// TForm1Measure.cpp (take-over and triangulation), TForm1Settings.cpp (settings, language),
// TForm1Scoreboard.cpp (scoreboard and spoken distance), TForm1Project.cpp (new and open
// project), TForm1Recording.cpp (jump recording), TForm1Camera.cpp (camera, stored frames, still
// frame, capture configuration).
class TForm1 : public QMainWindow, public JumpView {
    Q_OBJECT

public:
    // `messageTexts` are the program's, set here from the language file; the camera runs on
    // `platform`; every box, question and file choice goes through `messages`; `programDir`
    // (with a trailing '/') holds the settings and projects; the spoken distance goes to
    // `audioSink`, a GStreamer description.
    TForm1(settings::MessageTexts& messageTexts, capture::MediaPlatform& platform,
           common::MessageService& messages, QString programDir, const QString& audioSink,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the outer page control once a project has been created or opened; it stays
    // shown for the rest of the run.
    void showPageControl();
    // Closes as the window's close does, without the quit question: for the end of the
    // desktop session.
    void closeWithoutQuestion();

    // "Optionen" -> "Einstellungen".
    void showSettingsDialog();
    // Shows the window where it was last closed, or maximised the first time.
    void showAtStart();
    // The keyboard table; runs before the focused control sees the key, which still gets it.
    void keyPressed(const QKeyEvent& event);
    // The program that reads old project tables (Datei → Öffnen); the one beside the program
    // unless set.
    void setOldTableReader(const OldTableReader& reader) { session.setOldTableReader(reader); }
    // The program folder, and the language whose texts are shown.
    const QString& programDir() const { return programDir_; }
    const QString& languageName() const { return languageName_; }

    // The jumper list ("Übersicht"): add, delete the current jumper, export, import.
    void addJumper();
    void deleteJumper();
    void exportJumpers();
    void importJumpers();
    // The jumper selector follows the row picked in the grid when "Allgemein" is shown.
    void generalPageShown();
    // Rebuilds the starter list on "Druckansicht"; the table goes to its first row and jump 1
    // is selected without being shown.
    void printPageShown();
    // Prints the starter list as it stands.
    void printStarterList();

    // --- Scoreboard and spoken distance, the session's.
    // A stored distance is on display: Box_Weite bright green, "Berechnen" disabled when it
    // waits. When the display time is over the board goes off and displayTimeOver runs.
    void showDistanceOnDisplay(bool calculateWaits) override;
    // Box_Weite gets its normal colour back and "Berechnen" is enabled again.
    void displayTimeOver() override;

    // The ten coordinate edits in take-over order (see kSiteFields), and their texts.
    std::array<QLineEdit*, kSiteFields.size()> coordinateEdits() const;
    SiteTexts coordinateTexts() const;
    // The line's panel ("Panel_" + id) and label ("Label_" + id).
    QFrame* linePanel(const QString& lineId) const;
    QLabel* lineLabel(const QString& lineId) const;

    // Menu "Neu": shows the new-project dialog without blocking the window.
    void showNewProjectDialog();
    // The dialog's OK: creates the project `name` in the Save folder and opens it; false when
    // refused (said in a message) or for an empty name.
    bool createProject(const QString& name) { return session.createProject(name); }

    // Closing the jumper selector's list: selects and shows jump 1 of the chosen jumper.
    void jumperListClosed();
    // A change of the jump selector: shows the stored distance of the selected jump.
    void jumpSelected();
    // Sets the jumper selector to `number` without moving the table.
    void selectJumper(const QString& number) override;
    // "Berechnen": measures the jump, stores it (asking before a stored one is overwritten),
    // shows, announces and sends the distance and starts the display time.
    void calculate();
    // "Ungültig (0m)": stores the selected jump as invalid with 0 m and blanks or zeroes
    // the board.
    void storeInvalid();
    // "Zeitfehler (T)": marks the selected jump's stored text as a time fault.
    void markTimeFault();

    // --- Camera and still frame (TForm1Camera.cpp).
    // The chosen devices' settings dialogs, listed on "Info"; a double-click opens one.
    void deviceChanged();
    void openDeviceDialog();
    // The picture stillImage holds; null when it holds none.
    const QImage& shownPicture() const { return shown_; }

    // --- State for the whole run: the session holds it and runs the use cases.
    settings::MessageTexts& messageTexts;

private:
    common::MessageService& messages_;
    const QString programDir_;

public:
    // The capture control in the picture area; the session runs its engine.
    capture::TVideoCapture* cap = nullptr;

private:
    // Holds the state for the whole run and runs the use cases; the window only tells it what
    // the user did.
    JumpSession session;

public:
    TForm_Neu* Form_Neu = nullptr;

    // The settings dialog, created with the window and shown modally each time.
    settings::TForm_Settings* Form_Settings = nullptr;

    // --- Menu.
    QMenu* fileMenu = nullptr;
    QAction* newProjectItem = nullptr;
    QAction* openProjectItem = nullptr;
    QAction* closeItem = nullptr;
    QMenu* displayMenu = nullptr;
    QAction* displayTestItem = nullptr;
    QAction* displayOffItem = nullptr;
    QAction* showDistanceItem = nullptr;
    QMenu* optionsMenu = nullptr;
    QAction* settingsItem = nullptr;
    QAction* Camera1 = nullptr;
    QMenu* helpMenu = nullptr; // "?"
    QAction* infoItem = nullptr;

    // --- Outer page control, hidden until a project is open.
    QTabWidget* pages = nullptr;
    QWidget* generalPage = nullptr;  // "Allgemein"
    QWidget* overviewPage = nullptr; // "Übersicht"
    QWidget* printPage = nullptr;    // "Druckansicht"

    // "Allgemein": the picture area with the line panels, the group "Bild" below it.
    QWidget* PictureArea = nullptr; // 720 x 576
    QFrame* stillPanel = nullptr;
    QLabel* stillImage = nullptr;
    QGroupBox* Box_Bild = nullptr;
    QPushButton* cameraOnButton = nullptr;  // "Kamera An"
    QPushButton* cameraOffButton = nullptr; // "Kamera Aus"
    QPushButton* bStop = nullptr;
    QPushButton* bLeft = nullptr;
    QPushButton* bRight = nullptr;
    QPushButton* loadPictureButton = nullptr;   // "Bild laden"
    QPushButton* removePictureButton = nullptr; // "Bild entfernen"

    QTabWidget* generalTabs = nullptr;
    QWidget* settingsTab = nullptr; // "Einstellungen"
    QWidget* cameraTab = nullptr;   // "Kamera"
    QWidget* infoTab = nullptr;     // "Info"

    // "Einstellungen".
    QGroupBox* Box_Kamera = nullptr;
    QGroupBox* Box_Boje3 = nullptr;
    QGroupBox* Box_Boje4 = nullptr;
    QGroupBox* Box_Boje6 = nullptr;
    QLineEdit* Edit_XCA = nullptr;
    QLineEdit* Edit_YCA = nullptr;
    QLineEdit* Edit_XCB = nullptr;
    QLineEdit* Edit_YCB = nullptr;
    QLineEdit* Edit_XB3 = nullptr;
    QLineEdit* Edit_YB3 = nullptr;
    QLineEdit* Edit_XB4 = nullptr;
    QLineEdit* Edit_YB4 = nullptr;
    QLineEdit* Edit_XB6 = nullptr;
    QLineEdit* Edit_YB6 = nullptr;
    QLabel* angleLabel = nullptr;             // "Winkel/Angel"
    QLineEdit* radiansPerPixelEdit = nullptr; // Edit_WDA: the angle per pixel
    QPushButton* positionButton = nullptr;    // "Position"
    QPushButton* takeOverButton = nullptr;    // "&Speichern"

    // "Kamera".
    DropDownComboBox* jumperSelector = nullptr; // DBLookupComboBox1
    QLabel* jumperName = nullptr;               // DBText1
    DropDownComboBox* jumpSelector = nullptr;   // ComboBox2: "1".."5"
    QLabel* Label_Frame = nullptr;              // number of the still picture's frame
    QGroupBox* Box_Linien = nullptr;
    QGroupBox* Box_Anzeige = nullptr;
    QLineEdit* AnzTime = nullptr;           // "Dauer in Sek.:"
    QPushButton* calculateButton = nullptr; // "Berechnen"
    QPushButton* invalidButton = nullptr;   // "Ungültig (0m)"
    QPushButton* timeFaultButton = nullptr; // "Zeitfehler (T)"
    QGroupBox* Box_Weite = nullptr;
    QLabel* Label_Weite = nullptr;
    QLabel* otherUnitLabel = nullptr;     // Label14: the distance in the other unit
    QPlainTextEdit* topTenList = nullptr; // RichEdit3

    // "Info".
    QGroupBox* Box_Linien2 = nullptr;
    std::array<QToolButton*, 12> SpeedButtons{}; // SpeedButton1 .. SpeedButton12
    QLabel* upperLandingLabel = nullptr;         // Label31
    QLabel* lowerLandingLabel = nullptr;         // Label32
    QGroupBox* Box_Weite2 = nullptr;
    QLabel* landingDistanceLabel = nullptr;       // Label33: without the ski length
    QLabel* landingXLabel = nullptr;              // Label36
    QLabel* landingYLabel = nullptr;              // Label37
    QLabel* Label_Boje4 = nullptr;                // buoy 4 lines against the angle scale
    QCheckBox* CheckBox_Linse = nullptr;          // the lens correction setting
    QPlainTextEdit* calculationListing = nullptr; // RichEdit2
    QListWidget* lbDialogs = nullptr;
    QLabel* Label_KameraB = nullptr; // camera A's time minus camera B's

    // "Übersicht".
    QTableView* DBGrid1 = nullptr;
    QLineEdit* numberEdit = nullptr;           // Edit2: the start number
    QLineEdit* nameEdit = nullptr;             // Edit3
    QComboBox* countryBox = nullptr;           // ComboBox1
    QPushButton* addJumperButton = nullptr;    // "hinzufügen"
    QPushButton* deleteJumperButton = nullptr; // "Springer löschen"
    QPushButton* importButton = nullptr;       // Button9
    QPushButton* exportButton = nullptr;       // Button7

    // "Druckansicht".
    QTextEdit* starterList = nullptr;   // RichEdit1
    QPushButton* printButton = nullptr; // "Drucken"

    // What to do first, in the middle of the window until a project is open.
    QLabel* StartHint = nullptr;

signals:
    // Number pad + (1) and − (−1): move to the next or previous jumper of the project.
    void jumperStepRequested(int direction);

protected:
    void showProject(const QString& name) override;
    void showStarterList(const QString& projectName, const std::vector<Jumper>& jumpers) override;
    void showTopTen(const QStringList& lines) override;
    void markShownDistanceTimeFault() override;
    void showStatus(const QString& message, int shown_ms) override;
    // Applies the language file's texts (Menu, Sheet, Box, Table, Label, Button, Strings).
    void applyLanguageTexts(const QString& languageName) override;
    void showSettings(const QString& displaySeconds, bool lensCorrection) override;
    void showLine(const QString& lineId, float value) override;
    void showLandingLine(Strip strip, const QString& value) override;
    void showLandingPoint(const QString& distance, const QString& x, const QString& y) override;
    void showCoordinate(std::size_t field, const QString& text) override;
    void showMeasuring(const QStringList& listing, const QString& buoy4Check) override;
    void showDistance(const QString& first, const QString& second) override;
    void showSelectedRow(int position, const QString& name) override;
    void selectJump(int n) override;
    void showStillFrame(const StillFrame& still) override;
    void releaseStillFrame() override;
    void removeStillFrame() override;
    void showCamera(bool on) override;
    void showCameraBOffset(const QString& text) override;
    bool chooseCaptureConfig(capture::TGraphConfig& config) override;

    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void buildPages();
    QWidget* buildGeneralPage();
    QWidget* buildPicture();
    void buildCapture();
    void connectCameraActions();
    void clearPicture();
    QWidget* buildSettingsTab();
    QWidget* buildCameraTab();
    QWidget* buildInfoTab();
    QWidget* buildOverviewPage();
    QWidget* buildPrintPage();
    QGroupBox* buildBuoyBox(const char* name, const char* title, const char* buoy,
                            const QColor& captionColour);
    void addLineRow(QGridLayout* grid, int row, const char* captionName, const QString& caption,
                    const char* lineId, bool landingLine, const QColor& captionColour);
    void buildLinePanels();
    void connectActions();
    void connectLineButtons();
    void connectLists();
    void connectScoreboard();
    void showLinesForTab();
    void takeFocusAway();
    // The grid's "Nummer" column: its designed width, or wider when its title needs it.
    void fitNumberColumn();
    // The start hint names the file menu's items as they are captioned.
    void showStartHint();
    void startUp();
    void connectProjectActions();
    void connectRecordingActions();

    // Runs `action` as one user action when `button` is clicked (or its key is pressed).
    void onClick(QAbstractButton* button, std::function<void()> action);

    // The coordinate edits in the order of kSiteFields.
    static constexpr QLineEdit* TForm1::*kCoordinateEdits[] = {
        &TForm1::Edit_XCA, &TForm1::Edit_YCA, &TForm1::Edit_XCB, &TForm1::Edit_YCB,
        &TForm1::Edit_XB3, &TForm1::Edit_YB3, &TForm1::Edit_XB4, &TForm1::Edit_YB4,
        &TForm1::Edit_XB6, &TForm1::Edit_YB6};

    capture::MediaPlatform& platform_;

    static constexpr int kNumberColumnWidth = 44;

    // Qt's own texts have been put into a language.
    bool qtLanguageSet_ = false;

    // The window whose keys the keyboard table sees first.
    common::CloseQuestionAndKeys* closeQuestionAndKeys_ = nullptr;

    QString languageName_; // of the texts shown
    QString shownJumper_;  // the start number the jumper selector was told to show
    QImage shown_;         // what stillImage shows
};

} // namespace jump
