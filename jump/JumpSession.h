#pragma once

#include "jump/JumpBoard.h"
#include "jump/JumpCamera.h"
#include "jump/JumpView.h"
#include "jump/JumperNumberModel.h"
#include "jump/JumperTableModel.h"
#include "jump/OldProjectTable.h"
#include "jump/ProjectTable.h"
#include "jump/Triangulation.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"
#include "settings/AppSettings.h"
#include "settings/Language.h"

#include <QString>
#include <QStringList>

#include <optional>

class QAbstractItemModel;

namespace capture {
class CaptureEngine;
}

namespace common {
class MessageService;
}

namespace jump {

// Talvoro's use cases beside its window: the open project, the site with its lines, and the
// actions on them. Questions and file choices go to the message service it is given, what is
// shown goes to the view; no widget is touched.
class JumpSession {
public:
    // Boxes, questions and file choices go through `messages`; the message texts are the
    // program's, as its language file sets them; `programDir` (with a trailing '/') holds the
    // settings file and the Save folder; the spoken distance goes to `audioSink`, a GStreamer
    // description. The camera part runs `engine`: its preview, its configuration and the
    // frames it grabs.
    JumpSession(JumpView& view, capture::CaptureEngine& engine, common::MessageService& messages,
                const settings::MessageTexts& texts, QString programDir, const QString& audioSink);
    JumpSession(const JumpSession&) = delete;
    JumpSession& operator=(const JumpSession&) = delete;

    // Start-up: the settings file read (see loadSettings), the lines in their places, the
    // board's line opened, the language texts applied, a sound output that failed told,
    // frames left by a run that ended abnormally deleted, the capture configuration read,
    // the camera on and the capture started a moment later (see startCapture).
    void startUp();
    // Closing, after the settings are saved: the capture configuration written back and
    // the frame store emptied.
    void closing();

    // The settings as they stand, and a change of them (the settings dialog's).
    const settings::AppSettings& settings() const { return appSettings_; }
    void changeSettings(const settings::AppSettings& changed);
    // The lens correction on "Info" switched on or off.
    void setLensCorrection(bool on);
    // The language texts of the settings' language applied to the window.
    void applyLanguage();
    // The captions, as the language words them, of the settings tab and of the button that
    // takes the coordinates over: a failed measuring before a take-over names them.
    void useCaptions(const QString& settingsTab, const QString& takeOver);
    // The display time typed, in seconds: taken for the next display, saved at closing.
    void typeDisplaySeconds(const QString& seconds);

    // The project's jumpers for the grid, one line per row, and their start numbers for the
    // jumper selector; both follow the project as it changes.
    QAbstractItemModel& jumperRows();
    QAbstractItemModel& jumperNumbers();
    // A row picked in the grid becomes the selected jumper's row.
    void chooseRow(int position);

    // A line button of "Kamera": moves line `lineId` by `step` pixels of its left edge, or
    // not at all when the edge would leave the picture.
    void moveLine(const QString& lineId, int step);
    // A landing-line button of "Info": moves `lineId` ("AF0" or "BF0") by `step` pixels of
    // its left edge, measures and shows the landing point; a step that would leave the
    // picture is not taken. A failing measuring throws after the line has moved.
    void moveLandingLineAndMeasure(const QString& lineId, int step);
    // "Speichern": takes the coordinate texts over into `site` (see takeOver), then the view
    // applies the language texts anew and says so. Throws at a text that does not parse.
    void takeOverCoordinates(const SiteTexts& texts);
    // "Position": after a Yes to the question, computes both camera positions from the
    // buoys, the buoy lines and the angle per pixel, shows them in the coordinate edits and takes
    // the coordinates over.
    void calibrate(SiteTexts texts, const QString& radiansPerPixel);

    // "Kamera An": the frames are stored again, numbered on, and a freeze still pending ends.
    void cameraOn();
    // "Kamera Aus": the still frame a pending freeze or the live video leaves behind is shown
    // and storing stops.
    void cameraOff();
    // The camera going off a while after Stop.
    void stopFreeze();
    // "Stop": freezes on the newest frame requested; until the still frame is due the newest
    // stored one stands in, and the camera goes on storing until it is turned off.
    void stopCamera();
    // The frozen frame is due: shown, or the nearest stored one before it, with its label.
    void showFrozenFrame();
    // One frame back or forward: the label follows even onto a frame without a file, whose
    // picture then stays as it was.
    void stepBack();
    void stepForward();
    // "Bild laden": the picture file chosen in the open dialog titled `title` becomes the
    // still frame and the camera goes off. A file that does not load throws; a cancelled
    // choice or a file that does not exist changes nothing.
    void loadPicture(const QString& title);
    // "Bild entfernen": no still frame, the live video shows.
    void removePicture();
    // The picture of the jump just stored: the still frame with the jump's text, shown and
    // written as <pictureKey>.jpg in the project's picture folder. Throws common::RuntimeError
    // when it cannot be written; it is shown all the same.
    void saveJumpPicture();

    // The capture engine. Start-up: the capture configuration stored in the settings file,
    // the defaults without one.
    void loadCaptureConfig();
    // A moment after start-up: the engine runs on the configuration loaded. Without a stored
    // video device it runs on its own settings with the device as if chosen first in the
    // capture dialog: the first device listed, or, where only the built-in ones are listed,
    // the demo site, which gives the lines something to stand on. Nothing runs when no device
    // is listed.
    void startCapture();
    // Menu "Camera": the capture dialog on the engine's configuration; OK applies the one
    // chosen.
    void configureCapture();
    // Closing: the engine's configuration as it stands, stored in the settings file.
    void saveCaptureConfig();
    // The engine's devices changed: camera B's offset shown anew.
    void captureDevicesChanged();

    // The new-project dialog's OK: creates the project `name` in the Save folder with its
    // picture folder and opens it. An empty name does nothing; a name that is no plain file
    // name, or one already in the Save folder, is refused with a message. True when the
    // project was created.
    bool createProject(const QString& name);
    // "Öffnen": opens the project chosen in the open dialog; an old table is offered to be
    // taken over into a new project of the same name first.
    void openChosenProject();
    // Opens the project table `path` named `name`: the first jumper chosen, the site and
    // lines restored, the lists and the top ten shown. A file that is refused throws and
    // leaves the open project as it was.
    void openProject(const QString& path, const QString& name);
    // Takes the old table over into a new project in the Save folder and opens it, once the
    // user agrees. The window goes on meanwhile; a close ends the reading.
    void takeOldTableOver(const QString& path);
    // The reader of old tables: the one beside the program unless set.
    void setOldTableReader(const OldTableReader& reader) { oldTableReader_ = reader; }
    // A project opened: restores the site and the buoy lines kept with its most recent
    // measured first jump, into the session and the view; they count as taken over. Nothing
    // changes when no first jump was measured.
    void restoreSiteFromProject();

    // A start number picked in the jumper selector: chosen, the first row with it selected.
    void chooseJumper(const QString& number);
    // The jumper of the selected row chosen and shown in the jumper selector.
    void chooseCurrentJumper();
    // The jump selector changed to jump `n`: shown.
    void selectJump(int n);
    // The jumper selector's list closed: jump 1 of the jumper chosen, shown.
    void jumperChosen();
    // Number pad + (1) and − (−1): the next or previous jumper, selected on his first jump
    // without a distance (the jump selected before when all five are made) and shown.
    void stepJumper(int direction);
    // The selected jump of the selected jumper shown from its row: its stored distance in the
    // unit shown first, and its picture key. A stored text that is no number in feet throws
    // and leaves both as they were.
    void showSelectedJump();

    // Runs the triangulation on the site, the lines and the ski length, with the lens
    // correction when it is chosen; the listing is shown also when a step fails, the buoy 4
    // check after a run. Throws common::RuntimeError on a fault.
    void measure();
    // "Berechnen": selects and measures jump `n` of the selected jumper, stores it (asking before a
    // made one is overwritten), shows, announces and sends the distance, starts the display time
    // and writes the jump picture.
    void calculate(int n);
    // "Ungültig (0m)": stores jump `n` as invalid with 0 m and blanks the board, or zeroes
    // it over a distance that was shown.
    void storeInvalid(int n);
    // Stores the last calculation as jump `n` of the selected row, selects the first row of
    // the chosen start number again and ranks anew.
    void saveJump(int n);

    // Start-up: reads the settings file of `programDir`, the serial values defaulting to the
    // board's line as it stands, and shows the display time and the lens correction.
    void loadSettings();
    // Closing: writes the settings file with the display time as typed.
    void saveSettings();
    // Sets the board's serial line to the settings' line and opens it; a port that does not
    // open stays closed without a report.
    void applySerialSettings();

    // The board and the voice take the display kind and the unit as the settings are now.
    void applyDisplaySettings();
    void sendDistance(const QString& text);
    void announceDistance(double x);
    // "Test Anzeige", "Anzeige aus": the board's test sequence, the board off.
    void testScoreboard();
    void scoreboardOff();
    // "Weite Anzeigen": the last calculated distance again, in the unit shown first.
    void sendLastDistance();

    // "Zeitfehler (T)": marks jump `n` of the selected jumper as a time fault, selects the
    // first row of the chosen start number again and ranks anew, since the faulted distance
    // no longer counts.
    void timeFault(int n);
    // Shows the top ten anew; afterwards the first row with the name of the row that was
    // selected is selected.
    void rankAnew();

    // "Übersicht": adds a jumper with these texts; nothing is checked.
    void addJumper(const QString& number, const QString& name, const QString& country);
    // Deletes the selected jumper; one with a made jump only after a Yes, and then the top
    // ten is shown anew.
    void deleteJumper();
    // Exports every jumper with the site and its lines into the settings' save folder, under
    // the file name chosen in the save dialog; the last row is selected afterwards and the
    // status names the file written.
    void exportJumpers();
    // Adds the names of the file chosen in the open dialog, which starts in the settings'
    // save folder.
    void importJumpers();
    // "Druckansicht" shown: the starter list of every jumper; the first row and jump 1 are
    // selected afterwards, not shown.
    void showStarterList();

private:
    // Test set-ups reach the parts below through it, and nothing else does.
    friend struct JumpSessionState;

    // The open project and the selection in it.
    struct ProjectPart {
        explicit ProjectPart(common::MessageService& messages) : rows(table, messages) {}
        ProjectTable table; // closed until one is created or opened
        QString name;
        QString openFolder; // the open dialog's start folder
        // The start number chosen in the jumper selector, found again after each store.
        QString jumperNumber;
        // The selected jumper's row (the grid's current one); -1 without rows. A project
        // opened, reopened or given jumpers selects its first row.
        int row = -1;
        int currentJump = 1; // the jump selected, 1 to 5
        QString pictureKey;  // "Nummer-Name-jump" of the jump last shown
        JumperTableModel rows;
        JumperNumberModel numbers{table};
    };
    // The site and the measuring on it.
    struct MeasuringPart {
        SiteGeometry site;
        LinePositions lines;
        Triangulation calculation; // the last run's intermediates and results
        // The coordinate edits have been taken over (or restored from a project) at least once.
        bool coordinatesTakenOver = false;
    };

    // The selected row's jumper; an empty one without rows. Throws without a project.
    Jumper selectedJumper() const;
    void selectRow(int position);
    // The grid's current row and the jumper's name, as selected.
    void showSelectedRow();
    // After a store: the first row of the chosen start number selected, else the first row.
    void selectChosenJumper();
    bool jumpIsMade(int n);
    // The buoy 4 check of the last run, "-" where the site has none.
    QString buoy4CheckText() const;
    void showCalculatedDistance();
    // The first row and its jump 1 selected, not shown.
    void selectFirstJumper();

    JumpView& view_;
    common::MessageService& messages_;
    const settings::MessageTexts& texts_;
    const QString programDir_;
    settings::AppSettings appSettings_;
    struct Captions {
        QString settingsTab = QStringLiteral("Einstellungen");
        QString takeOver = QStringLiteral("&Speichern");
    } captions_;
    ProjectPart project_;
    MeasuringPart measuring_;
    JumpBoard board_;
    JumpCamera camera_;
    OldTableReader oldTableReader_ = OldTableReader::besideProgram();
};

} // namespace jump
