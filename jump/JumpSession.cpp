/*
 * Ties the jump screen together: it owns the settings, the open project with its selected row and
 * jump, and the measuring state (site coordinates, line values and the last calculation), and it
 * leaves the board and the camera to JumpBoard and JumpCamera. A calculation measures, asks before
 * overwriting a made jump, stores it, ranks anew, shows and announces the distance, starts the
 * display time and saves the jump picture. The selected row lives in project_.row and follows the
 * project table's signals, so inserts, removals and resets keep the view's selection in step.
 * Start-up loads the settings first, because the line, the language and the camera use them.
 */
#include "jump/JumpSession.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "common/ui/BusyCursor.h"
#include "jump/Calibration.h"
#include "jump/JumpRecording.h"
#include "jump/OldProjectTable.h"
#include "jump/Project.h"
#include "lists/JumperExport.h"
#include "lists/JumperList.h"
#include "lists/TopTen.h"
#include "settings/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace jump {

namespace {

constexpr int kCoordinatesTakenOverShown_ms = 15000;

} // namespace

// board_ holds a reference to appSettings_, so every later assignment to appSettings_
// (loadSettings, changeSettings, typeDisplaySeconds) is what the board reads at its next call.
JumpSession::JumpSession(JumpView& view, capture::CaptureEngine& engine,
                         common::MessageService& messages, const settings::MessageTexts& texts,
                         QString programDir, const QString& audioSink)
    : view_(view), messages_(messages), texts_(texts), programDir_(std::move(programDir)),
      project_(messages), board_(view, messages, texts, appSettings_, programDir_, audioSink),
      camera_(view, engine, messages, texts, programDir_)
{
    // The models are connected first, so the view's current row follows a reset they made.
    ProjectTable& table = project_.table;
    // After a reset the first row is selected, or none when the table is closed or empty.
    QObject::connect(&table, &ProjectTable::rowsReset, &table, [this] {
        selectRow(project_.table.isOpen() && project_.table.rowCount() > 0 ? 0 : -1);
    });
    QObject::connect(&table, &ProjectTable::rowInserted, &table, [this] { showSelectedRow(); });
    // Example: with row 5 selected, removing row 2 moves the selection to row 4, which is the same
    // jumper. Removing the selected last row of four moves it to row 2, and an empty table gives
    // -1.
    QObject::connect(&table, &ProjectTable::rowRemoved, &table, [this](int position) {
        // The selected row stays; a removed one gives its place to the next, or the new last.
        int& row = project_.row;
        if (row > position)
            --row;
        row = std::min(row, project_.table.rowCount() - 1);
        showSelectedRow();
    });
    // Only a change to the selected row refreshes the shown name.
    QObject::connect(&table, &ProjectTable::rowChanged, &table, [this](int position) {
        if (position == project_.row)
            showSelectedRow();
    });
}

void JumpSession::startUp()
{
    loadSettings();
    project_.openFolder = appSettings_.DatabaseFolder;
    // The view shows the line values measuring_ starts with before any project restores others.
    for (const LineField& line : kLineFields)
        view_.showLine(QLatin1String(line.id), measuring_.lines.*line.value);
    applySerialSettings();
    applyLanguage();
    // Told once at start, not found out silently at the first jump.
    if (!board_.soundError().isEmpty())
        messages_.showError(board_.soundError());
    camera_.startUp();
}

void JumpSession::closing()
{
    camera_.closing();
}

// The whole settings are replaced at once, and the board sees them at its next call.
void JumpSession::changeSettings(const settings::AppSettings& changed)
{
    appSettings_ = changed;
}

void JumpSession::setLensCorrection(bool on)
{
    appSettings_.LensCorrection = on;
}

void JumpSession::applyLanguage()
{
    view_.applyLanguageTexts(appSettings_.LanguageName);
}

QAbstractItemModel& JumpSession::jumperRows()
{
    return project_.rows;
}

QAbstractItemModel& JumpSession::jumperNumbers()
{
    return project_.numbers;
}

void JumpSession::chooseRow(int position)
{
    if (position >= 0 && position < project_.table.rowCount())
        selectRow(position);
}

Jumper JumpSession::selectedJumper() const
{
    // Counting the rows fails without a project, as every action on it does.
    const int count = project_.table.rowCount();
    return project_.row >= 0 && project_.row < count ? project_.table.jumper(project_.row)
                                                     : Jumper{};
}

// No range check here: callers pass -1 for "no row" or a position that is valid.
void JumpSession::selectRow(int position)
{
    project_.row = position;
    showSelectedRow();
}

void JumpSession::showSelectedRow()
{
    // The name is asked for only while a table is open, since selectedJumper counts rows, and that
    // fails without a project.
    view_.showSelectedRow(project_.row,
                          project_.table.isOpen() ? selectedJumper().name : QString());
}

// Example: if the remembered number is found at row 7, row 7 is selected; if it is not found, or
// none is remembered, row 0 is selected, or -1 for an empty table.
void JumpSession::selectChosenJumper()
{
    const int row = project_.jumperNumber.isEmpty()
                        ? -1
                        : project_.table.firstRowWithNumber(project_.jumperNumber);
    selectRow(row >= 0 ? row : (project_.table.rowCount() > 0 ? 0 : -1));
}

void JumpSession::useCaptions(const QString& settingsTab, const QString& takeOver)
{
    captions_ = {settingsTab, takeOver};
}

void JumpSession::moveLine(const QString& lineId, int step)
{
    const LineField* line = findLine(lineId);
    if (!line)
        return;
    // The value moves by whole pixels: its left pixel edge is shifted by the part of the step that
    // is permitted and turned back into a line value.
    float& value = measuring_.lines.*line->value;
    const int leftEdge = leftEdgeOf(value);
    value = static_cast<float>(lineValueAt(leftEdge + permittedStep(step, leftEdge)));
    view_.showLine(lineId, value);
}

void JumpSession::moveLandingLineAndMeasure(const QString& lineId, int step)
{
    const LineField* line = findLine(lineId);
    // Only a step that is allowed in full moves the landing line; a zero or partly blocked step
    // changes nothing.
    if (!line || step == 0 ||
        permittedStep(step, leftEdgeOf(measuring_.lines.*line->value)) != step)
        return;
    float& value = measuring_.lines.*line->value;
    value -= static_cast<float>(step);
    view_.showLine(lineId, value);
    view_.showLandingLine(line->strip, common::formatGeneral(value));
    measure();
    // The landing point is shown as the distance minus the ski length, to 3 decimals, with its
    // coordinates to 2.
    view_.showLandingPoint(
        common::formatFixed(double(measuring_.calculation.S_SF) - appSettings_.SkiLength, 3),
        common::formatFixed(measuring_.calculation.XF, 2),
        common::formatFixed(measuring_.calculation.YF, 2));
}

void JumpSession::takeOverCoordinates(const SiteTexts& texts)
{
    takeOver(measuring_.site, texts);
    measuring_.coordinatesTakenOver = true;
    applyLanguage();
    view_.showStatus(texts_[settings::MessageText::CoordinatesTakenOver],
                     kCoordinatesTakenOverShown_ms);
}

// The coordinates are taken over twice: first so the buoys typed so far count for the calibration,
// then so the camera positions, rounded as shown, become the site. Fields 0 to 3 are the camera
// coordinates.
void JumpSession::calibrate(SiteTexts texts, const QString& radiansPerPixel)
{
    if (!messages_.askYesNo(texts_[settings::MessageText::OverwriteCameras]))
        return;
    // The buoy coordinates typed so far count.
    takeOverCoordinates(texts);
    const CameraPositions cameras = calibrateCameras(
        measuring_.site, measuring_.lines, common::fp::store(common::parseFloat(radiansPerPixel)));
    // Taken over as shown, rounded as the edits show them.
    texts[0] = common::formatGeneral(cameras.cameraA.x);
    texts[1] = common::formatGeneral(cameras.cameraA.y);
    texts[2] = common::formatGeneral(cameras.cameraB.x);
    texts[3] = common::formatGeneral(cameras.cameraB.y);
    for (std::size_t field = 0; field < 4; ++field)
        view_.showCoordinate(field, texts[field]);
    takeOverCoordinates(texts);
}

bool JumpSession::createProject(const QString& name)
{
    // An empty name returns false without a message.
    if (name.isEmpty())
        return false;
    if (const auto problem = projectNameProblem(name)) {
        messages_.showError(*problem);
        return false;
    }
    const QString path = projectFilePath(programDir_, name);
    if (QFileInfo::exists(path)) {
        messages_.showError(projectMsg::alreadyExists());
        return false;
    }
    // The file is made before the open project is let go of: a creation the file system
    // refuses leaves that project open and usable.
    ProjectTable::createFile(path);
    project_.table.open(path);
    QDir().mkdir(pictureFolder(programDir_, name)); // a failure is not reported
    project_.name = name;
    view_.showProject(name);
    return true;
}

void JumpSession::openChosenProject()
{
    const auto chosen =
        messages_.chooseOpenFile(QString(), project_.openFolder, projectFileFilter());
    if (!chosen || !QFileInfo::exists(*chosen))
        return;
    // Opening a FIFO or a device would wait on it.
    if (!QFileInfo(*chosen).isFile()) {
        messages_.showError(oldTableMsg::notAFile(*chosen));
        return;
    }
    // The name also names the picture folder in Save/.
    const QString name = projectNameOfFile(*chosen);
    if (const auto problem = projectNameProblem(name)) {
        messages_.showError(*problem);
        return;
    }
    // An old table is converted into a project file under its own name instead of being opened in
    // place.
    if (isOldProjectTable(*chosen)) {
        takeOldTableOver(*chosen);
        return;
    }
    openProject(*chosen, name);
}

// The table is opened before anything reads it. The site comes from the last stored measurement,
// the first jumper and jump are selected, and the ranking is rebuilt.
void JumpSession::openProject(const QString& path, const QString& name)
{
    project_.table.open(path);
    chooseCurrentJumper();
    restoreSiteFromProject();
    project_.name = name;
    view_.showProject(name);
    view_.showStarterList(project_.name, project_.table.jumpers());
    selectFirstJumper();
    rankAnew();
    showSelectedJump();
}

void JumpSession::takeOldTableOver(const QString& path)
{
    const QString name = oldProjectName(path);
    const QString target = projectFilePath(programDir_, name);
    // exists() follows links, so a dangling symbolic link reports false; isSymLink catches it, and
    // nothing is written through it.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        messages_.showError(projectMsg::alreadyExists());
        return;
    }
    const QString question = texts_[settings::MessageText::TakeOldTableOver].arg(path, name);
    if (!messages_.askYesNo(question))
        return;
    std::optional<ImportedProject> imported;
    {
        common::BusyCursor busy;
        imported = importOldProject(path, saveFolder(programDir_), oldTableReader_);
    }
    // No result from the import means nothing is opened and the current project stays.
    if (imported)
        openProject(imported->tablePath, name);
}

void JumpSession::restoreSiteFromProject()
{
    const auto stored = project_.table.lastMeasuredGeometry();
    if (!stored)
        return;
    // Only stored fields are restored; a missing one keeps its current value and edit.
    for (std::size_t i = 0; i < kSiteFields.size(); ++i) {
        if (const auto value = stored->site[i]) {
            view_.showCoordinate(i, common::formatGeneral(*value));
            measuring_.site.*kSiteFields[i].value = static_cast<float>(*value);
        }
    }
    for (std::size_t i = 0; i < kLineFields.size(); ++i) {
        if (const auto value = stored->lines[i]) {
            measuring_.lines.*kLineFields[i].value = static_cast<float>(*value);
            view_.showLine(QLatin1String(kLineFields[i].id), static_cast<float>(*value));
        }
    }
    // Set even when only some fields were stored, so a later failing measurement no longer adds
    // the take-over hint.
    measuring_.coordinatesTakenOver = true;
}

void JumpSession::measure()
{
    // The listing shows how far a failing run got; there is no buoy 4 check then.
    auto showFailedRun = qScopeGuard(
        [this] { view_.showMeasuring(measuring_.calculation.listing(), QStringLiteral("-")); });
    // With lens correction, angles use the pinhole scale; without it, the linear one.
    const AngleScale scale = appSettings_.LensCorrection ? AngleScale::Pinhole : AngleScale::Linear;
    try {
        measuring_.calculation.run(measuring_.site, measuring_.lines, appSettings_.SkiLength,
                                   common::decimalSeparator(), scale);
    } catch (const common::RuntimeError& error) {
        if (measuring_.coordinatesTakenOver)
            throw;
        // Before a take-over all coordinates are 0; the runtime's message alone does not
        // say so.
        throw common::RuntimeError(
            error.text() + QStringLiteral("\n\n") +
            texts_[settings::MessageText::TakeCoordinatesOver].arg(
                captions_.settingsTab, QString(captions_.takeOver).remove(QLatin1Char('&'))));
    }
    // Success: the guard is dismissed and the full listing is shown with the buoy 4 check.
    showFailedRun.dismiss();
    view_.showMeasuring(measuring_.calculation.listing(), buoy4CheckText());
}

QString JumpSession::buoy4CheckText() const
{
    Buoy4Check check;
    try {
        // The check always works on a run without lens correction: with correction on, the copy is
        // run again without a scale argument, and otherwise it is the run just made.
        Triangulation linear = measuring_.calculation;
        if (appSettings_.LensCorrection)
            linear.run(measuring_.site, measuring_.lines, appSettings_.SkiLength);
        check = checkBuoy4(linear, measuring_.site, measuring_.lines, appSettings_.SkiLength);
    } catch (const common::RuntimeError&) {
        return QStringLiteral("-"); // no check on this site; the distance stands
    }
    const auto pixels = [](float residual) {
        return (residual > 0 ? QStringLiteral("+") : QString()) + common::formatFixed(residual, 1) +
               QStringLiteral(" px");
    };
    // Example: residuals 1.2 and -0.4 with 0.35 m give "A +1.2 px, B -0.4 px, ±0.35 m"; a negative
    // value keeps its own minus sign, and zero gets no sign.
    return QStringLiteral("A %1, B %2, %3%4 m")
        .arg(pixels(check.residualA_px), pixels(check.residualB_px), QChar(0x00b1),
             common::formatFixed(check.uncertainty_m, 2));
}

bool JumpSession::jumpIsMade(int n)
{
    // Out-of-range jump numbers count as not made, and the jumper is not read.
    return n >= 1 && n <= kJumpCount && selectedJumper().jump(n).distance.isMade();
}

void JumpSession::showCalculatedDistance()
{
    const QString metres = measuring_.calculation.WeiteM + QStringLiteral(" m");
    const QString feet = measuring_.calculation.WeiteFt + QStringLiteral(" ft");
    if (appSettings_.MetresFirst)
        view_.showDistance(metres, feet);
    else
        view_.showDistance(feet, metres);
}

void JumpSession::chooseJumper(const QString& number)
{
    // The number is remembered even when no row has it; the selection then stays where it was.
    project_.jumperNumber = number;
    const int row = project_.table.firstRowWithNumber(number);
    if (row >= 0)
        selectRow(row);
}

void JumpSession::chooseCurrentJumper()
{
    project_.jumperNumber = selectedJumper().number;
    view_.selectJumper(project_.jumperNumber);
}

void JumpSession::selectJump(int n)
{
    project_.currentJump = n;
    showSelectedJump();
}

void JumpSession::jumperChosen()
{
    project_.currentJump = 1;
    view_.selectJump(project_.currentJump);
    showSelectedJump();
}

// At either end the row stays, but the jumper and the jump to select are still refreshed.
void JumpSession::stepJumper(int direction)
{
    // The first and the last jumper stay where they are.
    const int row = project_.row + (direction > 0 ? 1 : -1);
    if (row >= 0 && row < project_.table.rowCount())
        selectRow(row);
    chooseCurrentJumper();
    project_.currentJump = firstJumpWithoutDistance(selectedJumper(), project_.currentJump);
    view_.selectJump(project_.currentJump);
    showSelectedJump();
}

void JumpSession::showSelectedJump()
{
    const Jumper jumper = selectedJumper();
    view_.showDistance(storedDistanceDisplay(jumper.jump(project_.currentJump).distance.text(),
                                             appSettings_.MetresFirst),
                       QStringLiteral("-"));
    // The picture key is set here, and saveJumpPicture uses it, so a jump must be shown before its
    // picture is saved.
    project_.pictureKey = jump::pictureKey(jumper, QString::number(project_.currentJump));
}

void JumpSession::typeDisplaySeconds(const QString& seconds)
{
    appSettings_.DisplaySeconds = seconds;
}

void JumpSession::calculate(int n)
{
    project_.currentJump = n;
    // The display seconds are read and measured before the question, so a bad number or a failing
    // calculation throws before anything is stored.
    board_.takeDisplayTime();
    measure();
    if (jumpIsMade(n) && !messages_.askYesNo(settings::overwriteJumpQuestion(texts_, n, true)))
        return;
    saveJump(n);
    board_.stopDisplayTime();
    showCalculatedDistance();
    if (appSettings_.MetresFirst) {
        // The spoken number is the distance as shown, to one decimal.
        announceDistance(common::parseFloat(common::formatFixed(measuring_.calculation.S_SF, 1)));
        sendDistance(measuring_.calculation.WeiteM);
    } else {
        announceDistance(common::parseFloat(measuring_.calculation.WeiteFt));
        sendDistance(measuring_.calculation.WeiteFt);
    }
    board_.startDisplayTime(false);
    // saveJump above has already shown the jump and set its picture key for this picture.
    saveJumpPicture();
}

void JumpSession::storeInvalid(int n)
{
    // The calculation runs for its listing and intermediates; the distance and landing point are
    // then set to zero and stored that way.
    project_.currentJump = n;
    board_.takeDisplayTime();
    measure();
    // Only the listing and the intermediates of the calculation remain.
    measuring_.calculation.S_SF = 0;
    measuring_.calculation.WeiteFt = QStringLiteral("0");
    measuring_.calculation.WeiteM = QStringLiteral("0");
    measuring_.calculation.XF = 0;
    measuring_.calculation.YF = 0;
    const bool overwritten = jumpIsMade(n);
    if (overwritten && !messages_.askYesNo(settings::overwriteJumpQuestion(texts_, n, false)))
        return;
    board_.stopDisplayTime();
    saveJump(n);
    showCalculatedDistance();
    // The voice says zero, whatever the unit.
    announceDistance(0);
    // Whatever the display kind: a zero over a distance that was shown, else a blank board.
    board_.showInvalid(overwritten);
    board_.startDisplayTime(true);
    saveJumpPicture();
}

void JumpSession::saveJump(int n)
{
    // The distance, the full site, the lines and the landing point are stored together with the
    // jump.
    project_.table.storeJump(project_.row, n,
                             {JumpDistance::measured(measuring_.calculation.S_SF), measuring_.site,
                              measuring_.lines, measuring_.calculation.XF,
                              measuring_.calculation.YF});
    // The remembered jumper is selected again before ranking, then rankAnew reselects by name.
    selectChosenJumper();
    rankAnew();
    showSelectedJump();
}

void JumpSession::loadSettings()
{
    // The line's current serial values serve as defaults for what the file lacks.
    appSettings_ = settings::loadini(programDir_, board_.lineSettings());
    board_.setDisplayTime(appSettings_.DisplayTimerInterval_ms);
    view_.showSettings(appSettings_.DisplaySeconds, appSettings_.LensCorrection);
}

void JumpSession::saveSettings()
{
    settings::saveini(programDir_, appSettings_);
}

void JumpSession::applySerialSettings()
{
    board_.openLine();
}

void JumpSession::applyDisplaySettings()
{
    board_.applyDisplaySettings();
}

void JumpSession::sendDistance(const QString& text)
{
    board_.sendDistance(text);
}

void JumpSession::announceDistance(double x)
{
    board_.announce(x);
}

void JumpSession::testScoreboard()
{
    board_.test();
}

void JumpSession::scoreboardOff()
{
    board_.off();
}

void JumpSession::sendLastDistance()
{
    // Resends the last calculation's text in the unit that is first now.
    sendDistance(appSettings_.MetresFirst ? measuring_.calculation.WeiteM
                                          : measuring_.calculation.WeiteFt);
}

// No measurement is made; only the mark is stored and the ranking rebuilt.
void JumpSession::timeFault(int n)
{
    project_.currentJump = n;
    project_.table.markTimeFault(project_.row, n);
    selectChosenJumper();
    rankAnew();
    view_.markShownDistanceTimeFault();
}

void JumpSession::rankAnew()
{
    // The name is read before ranking, because the table's standings may reorder rows. With
    // duplicate names the first of them is selected.
    const QString remembered = selectedJumper().name;
    view_.showTopTen(lists::top10(project_.table.standings()));
    // The first row of that name, which need not be the row that was selected.
    const int row = project_.table.firstRowWithName(remembered);
    if (row >= 0)
        selectRow(row);
}

void JumpSession::cameraOn()
{
    camera_.on();
}

void JumpSession::cameraOff()
{
    camera_.off();
}

void JumpSession::stopFreeze()
{
    camera_.stopFreeze();
}

void JumpSession::stopCamera()
{
    camera_.stop();
}

void JumpSession::showFrozenFrame()
{
    camera_.showFrozenFrame();
}

void JumpSession::stepBack()
{
    camera_.stepBack();
}

void JumpSession::stepForward()
{
    camera_.stepForward();
}

void JumpSession::loadCaptureConfig()
{
    camera_.loadConfig();
}

void JumpSession::startCapture()
{
    camera_.startCapture();
}

void JumpSession::configureCapture()
{
    camera_.configure();
}

void JumpSession::saveCaptureConfig()
{
    camera_.saveConfig();
}

void JumpSession::captureDevicesChanged()
{
    camera_.devicesChanged();
}

void JumpSession::loadPicture(const QString& title)
{
    camera_.loadPicture(title);
}

void JumpSession::removePicture()
{
    camera_.removePicture();
}

void JumpSession::saveJumpPicture()
{
    // The picture goes into the project's folder under the key set by showSelectedJump.
    camera_.saveJumpPicture({project_.pictureKey, measuring_.calculation.WeiteM,
                             measuring_.calculation.XF, measuring_.calculation.YF},
                            pictureFolder(programDir_, project_.name));
}

void JumpSession::addJumper(const QString& number, const QString& name, const QString& country)
{
    Jumper jumper;
    jumper.number = number;
    jumper.name = name;
    jumper.country = country;
    // The view's selection follows through the table's rowInserted signal.
    project_.table.addJumpers({jumper});
}

void JumpSession::deleteJumper()
{
    // Results are lost for good with their row: a jumper with a made jump goes only after a Yes.
    const Jumper jumper = selectedJumper();
    const bool withJumps = hasStoredJump(jumper);
    if (withJumps &&
        !messages_.askYesNo(texts_[settings::MessageText::DeleteJumperWithJumps].arg(jumper.name)))
        return;
    // The selection follows through rowRemoved. Ranking is redone only when the removed row held
    // jumps.
    project_.table.deleteJumper(project_.row);
    if (withJumps)
        rankAnew();
}

void JumpSession::exportJumpers()
{
    const QString& folder = appSettings_.DatabaseFolder;
    const auto chosen = messages_.chooseSaveFile(
        QString(), folder, QStringLiteral("Textfile (*.txt);;all Files (*.*)"));
    if (!chosen)
        return;
    const QString text =
        lists::exportText(measuring_.site, measuring_.lines, project_.table.jumpers());
    // The last row selected, as after a walk through every row for the list.
    selectRow(project_.table.rowCount() - 1);
    const QString written = lists::writeExportFile(folder, *chosen, text);
    // The list goes to the export folder whatever folder was picked: say where it is.
    view_.showStatus(
        texts_[settings::MessageText::ListWritten].arg(QDir::toNativeSeparators(written)),
        kUntilNextStatus);
}

void JumpSession::importJumpers()
{
    const auto chosen = messages_.chooseOpenFile(QString(), appSettings_.DatabaseFolder, QString());
    if (!chosen)
        return;
    // The imported jumpers are appended; each inserted row refreshes the shown selection.
    project_.table.addJumpers(lists::importedJumpers(project_.table.jumpers(), *chosen));
}

void JumpSession::showStarterList()
{
    view_.showStarterList(project_.name, project_.table.jumpers());
    selectFirstJumper();
}

void JumpSession::selectFirstJumper()
{
    // The first row, or -1 when the table is empty, and the first jump.
    selectRow(project_.table.rowCount() > 0 ? 0 : -1);
    project_.currentJump = 1;
    view_.selectJump(project_.currentJump);
}

} // namespace jump
