#include "jump/JumpSession.h"

#include "capture/GstMediaPlatform.h"
#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "common/ui/BusyCursor.h"
#include "jump/Calibration.h"
#include "jump/DemoSite.h"
#include "jump/JumpRecording.h"
#include "jump/OldProjectTable.h"
#include "jump/Project.h"
#include "lists/JumperExport.h"
#include "lists/JumperList.h"
#include "lists/StarterList.h"
#include "lists/TopTen.h"
#include "settings/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace jump {

namespace {

constexpr int kCoordinatesTakenOverShown_ms = 15000;
constexpr int kCameraLostShown_ms = 10000;

// Every picture format the reader knows, as the open-picture dialog offers them.
QString pictureFileFilter()
{
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    return QStringLiteral("Alle Bilder (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

JumpSession::JumpSession(JumpView& view, const settings::MessageTexts& texts)
    : soundPlayer(scoreboard::SoundPlayer::defaultAudioSink()),
      announcement(
          soundPlayer,
          [this] { return scoreboard::Announcement::soundFolderFor(appSettings.LanguageName); }),
      view_(view), texts_(texts), jpegWriter_(texts)
{
}

void JumpSession::moveLine(const QString& lineId, int step)
{
    const LineField* line = findLine(lineId);
    if (!line)
        return;
    float& value = lines.*line->value;
    const int leftEdge = leftEdgeOf(value);
    value = static_cast<float>(lineValueAt(leftEdge + permittedStep(step, leftEdge)));
    view_.showLine(lineId, value);
}

void JumpSession::moveLandingLineAndMeasure(const QString& lineId, int step)
{
    const LineField* line = findLine(lineId);
    if (!line || step == 0 || permittedStep(step, leftEdgeOf(lines.*line->value)) != step)
        return;
    float& value = lines.*line->value;
    value -= static_cast<float>(step);
    view_.showLine(lineId, value);
    view_.showLandingLine(line->strip, common::formatGeneral(value));
    measure();
    view_.showLandingPoint(common::formatFixed(double(calculation.S_SF) - appSettings.SkiLength, 3),
                           common::formatFixed(calculation.XF, 2),
                           common::formatFixed(calculation.YF, 2));
}

void JumpSession::takeOverCoordinates(const SiteTexts& texts)
{
    takeOver(site, texts);
    coordinatesTakenOver = true;
    view_.applyLanguageTexts();
    view_.showPassingStatus(texts_[settings::MessageText::CoordinatesTakenOver],
                            kCoordinatesTakenOverShown_ms);
}

void JumpSession::calibrate(SiteTexts texts, const QString& radiansPerPixel)
{
    if (!common::messages().askYesNo(texts_[settings::MessageText::OverwriteCameras]))
        return;
    // The buoy coordinates typed so far count.
    takeOverCoordinates(texts);
    const CameraPositions cameras =
        calibrateCameras(site, lines, common::fp::store(common::parseFloat(radiansPerPixel)));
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
    if (name.isEmpty())
        return false;
    if (const auto problem = projectNameProblem(name)) {
        common::messages().showError(*problem);
        return false;
    }
    const QString path = projectFilePath(programDir, name);
    if (QFileInfo::exists(path)) {
        common::messages().showError(projectMsg::alreadyExists());
        return false;
    }
    // The file is made before the open project is let go of: a creation the file system
    // refuses leaves that project open and usable.
    ProjectTable::createFile(path);
    table.open(path);
    QDir().mkdir(pictureFolder(programDir, name)); // a failure is not reported
    projectName = name;
    view_.showProject(name);
    return true;
}

void JumpSession::openChosenProject()
{
    const auto chosen =
        common::messages().chooseOpenFile(QString(), openFolder, projectFileFilter());
    if (!chosen || !QFileInfo::exists(*chosen))
        return;
    // The name also names the picture folder in Save/.
    const QString name = projectNameOfFile(*chosen);
    if (const auto problem = projectNameProblem(name)) {
        common::messages().showError(*problem);
        return;
    }
    if (isOldProjectTable(*chosen)) {
        takeOldTableOver(*chosen);
        return;
    }
    openProject(*chosen, name);
}

void JumpSession::openProject(const QString& path, const QString& name)
{
    table.open(path);
    chooseCurrentJumper();
    SettingsfromDB();
    projectName = name;
    view_.showProject(name);
    view_.showStarterList();
    rankAnew();
    showSelectedJump();
}

void JumpSession::takeOldTableOver(const QString& path)
{
    const QString name = oldProjectName(path);
    const QString target = projectFilePath(programDir, name);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        common::messages().showError(projectMsg::alreadyExists());
        return;
    }
    const QString question = texts_[settings::MessageText::TakeOldTableOver].arg(path, name);
    if (!common::messages().askYesNo(question))
        return;
    ImportedProject imported;
    {
        common::BusyCursor busy;
        imported = importOldProject(path, saveFolder(programDir));
    }
    openProject(imported.tablePath, name);
}

void JumpSession::SettingsfromDB()
{
    const auto stored = findStoredGeometry(table);
    if (!stored)
        return;
    for (std::size_t i = 0; i < kRestoredSiteFields.size(); ++i) {
        for (std::size_t f = 0; f < kSiteFields.size(); ++f) {
            if (QLatin1String(kRestoredSiteFields[i]) == QLatin1String(kSiteFields[f].name)) {
                view_.showCoordinate(f, common::formatGeneral(stored->site[i]));
                site.*kSiteFields[f].value = static_cast<float>(stored->site[i]);
            }
        }
    }
    for (std::size_t i = 0; i < kRestoredLines.size(); ++i) {
        const QString id = QLatin1String(kRestoredLines[i]);
        const float value = static_cast<float>(stored->lines[i]);
        lines.*findLine(id)->value = value;
        view_.showLine(id, value);
    }
    coordinatesTakenOver = true;
}

void JumpSession::measure()
{
    // The listing shows how far a failing run got.
    const auto showListing = qScopeGuard([this] { view_.showListing(calculation.listing()); });
    view_.showBuoy4Check(QStringLiteral("-"));
    const AngleScale scale = appSettings.LensCorrection ? AngleScale::Pinhole : AngleScale::Linear;
    try {
        calculation.rechnen(site, lines, appSettings.SkiLength, common::decimalSeparator(), scale);
    } catch (const common::RuntimeError& error) {
        if (coordinatesTakenOver)
            throw;
        // Before a take-over all coordinates are 0; the runtime's message alone does not
        // say so.
        throw common::RuntimeError(
            error.text() + QStringLiteral("\n\n") +
            texts_[settings::MessageText::TakeCoordinatesOver].arg(
                view_.settingsTabCaption(), view_.takeOverCaption().remove(QLatin1Char('&'))));
    }
    showBuoy4Check();
}

void JumpSession::showBuoy4Check()
{
    Buoy4Check check;
    try {
        Triangulation linear = calculation;
        if (appSettings.LensCorrection)
            linear.rechnen(site, lines, appSettings.SkiLength);
        check = checkBuoy4(linear, site, lines, appSettings.SkiLength);
    } catch (const common::RuntimeError&) {
        return; // no check on this site; the distance stands
    }
    const auto pixels = [](float residual) {
        return (residual > 0 ? QStringLiteral("+") : QString()) + common::formatFixed(residual, 1) +
               QStringLiteral(" px");
    };
    view_.showBuoy4Check(QStringLiteral("A %1, B %2, %3%4 m")
                             .arg(pixels(check.residualA_px), pixels(check.residualB_px),
                                  QChar(0x00b1), common::formatFixed(check.uncertainty_m, 2)));
}

bool JumpSession::jumpIsMade(int n)
{
    return !table.field(JumperRecord::jumpField(QStringLiteral("Weite"), n)).isEmpty();
}

void JumpSession::showCalculatedDistance()
{
    const QString metres = calculation.WeiteM + QStringLiteral(" m");
    const QString feet = calculation.WeiteFt + QStringLiteral(" ft");
    if (appSettings.MetresFirst)
        view_.showDistance(metres, feet);
    else
        view_.showDistance(feet, metres);
}

void JumpSession::chooseJumper(const QString& number)
{
    jumperNumber = number;
    table.locate(QStringLiteral("Nummer"), number);
}

void JumpSession::chooseCurrentJumper()
{
    jumperNumber = table.field(QStringLiteral("Nummer")).text();
    view_.selectJumper(jumperNumber);
}

void JumpSession::selectJump(int n)
{
    currentJump = n;
    showSelectedJump();
}

void JumpSession::jumperChosen()
{
    currentJump = 1;
    view_.selectJump(currentJump);
    showSelectedJump();
}

void JumpSession::stepJumper(int direction)
{
    if (direction > 0)
        table.next();
    else
        table.previous();
    chooseCurrentJumper();
    currentJump = firstJumpWithoutDistance(table, currentJump);
    view_.selectJump(currentJump);
    showSelectedJump();
}

void JumpSession::showSelectedJump()
{
    const QString stored =
        table.field(JumperRecord::jumpField(QStringLiteral("Weite"), currentJump)).text();
    view_.showDistance(storedDistanceDisplay(stored, appSettings.MetresFirst), QStringLiteral("-"));
    pictureKey = jump::pictureKey(table, QString::number(currentJump));
}

void JumpSession::takeDisplayTime()
{
    // Kept within the timer's range: a display time of thousands of hours is no wrap-around.
    const qint64 interval_ms = qint64(common::parseInt(view_.displaySeconds())) * 1000;
    view_.setDisplayTime(int(std::clamp<qint64>(interval_ms, 0, std::numeric_limits<int>::max())));
}

void JumpSession::calculate(int n)
{
    currentJump = n;
    takeDisplayTime();
    measure();
    if (jumpIsMade(n) &&
        !common::messages().askYesNo(settings::overwriteJumpQuestion(texts_, n, true)))
        return;
    saveJump(n);
    view_.stopDisplayTime();
    showCalculatedDistance();
    if (appSettings.MetresFirst) {
        // The spoken number is the distance as shown, to one decimal.
        playsound(common::parseFloat(common::formatFixed(calculation.S_SF, 1)));
        sendDistance(calculation.WeiteM);
    } else {
        playsound(common::parseFloat(calculation.WeiteFt));
        sendDistance(calculation.WeiteFt);
    }
    view_.startDisplayTime();
    saveJumpPicture();
}

void JumpSession::storeInvalid(int n)
{
    currentJump = n;
    takeDisplayTime();
    measure();
    // Only the listing and the intermediates of the calculation remain.
    calculation.S_SF = 0;
    calculation.WeiteFt = QStringLiteral("0");
    calculation.WeiteM = QStringLiteral("0");
    calculation.XF = 0;
    calculation.YF = 0;
    const bool overwritten = jumpIsMade(n);
    if (overwritten &&
        !common::messages().askYesNo(settings::overwriteJumpQuestion(texts_, n, false)))
        return;
    view_.stopDisplayTime();
    saveJump(n);
    showCalculatedDistance();
    playsound(0);
    // Whatever the display kind: a zero over a distance that was shown, else a blank board.
    if (overwritten)
        scoreboard.sendZero();
    else
        scoreboard.sendBlank();
    view_.startDisplayTime();
    view_.disableCalculateUntilDisplayTimeOver();
    saveJumpPicture();
}

void JumpSession::saveJump(int n)
{
    writeJump(
        table, n,
        {JumpDistance::measured(calculation.S_SF), site, lines, calculation.XF, calculation.YF});
    postAndReopen(table, jumperNumber);
    rankAnew();
    showSelectedJump();
}

void JumpSession::loadSettings()
{
    appSettings = settings::loadini(programDir, scoreboard.line().settings());
    view_.showSettings(appSettings.DisplaySeconds, appSettings.DisplayTimerInterval_ms,
                       appSettings.LensCorrection);
}

void JumpSession::saveSettings()
{
    appSettings.DisplaySeconds = view_.displaySeconds();
    settings::saveini(programDir, appSettings);
}

void JumpSession::applySerialSettings()
{
    scoreboard.line().configure(appSettings.SerialLine);
    scoreboard.line().open();
}

void JumpSession::applyDisplaySettings()
{
    scoreboard.setDisplayKind(appSettings.DisplayKind);
    scoreboard.setMetresFirst(appSettings.MetresFirst);
    announcement.setMetresFirst(appSettings.MetresFirst);
}

void JumpSession::sendDistance(const QString& text)
{
    applyDisplaySettings();
    scoreboard.SendDistance(text);
}

void JumpSession::playsound(double x)
{
    applyDisplaySettings();
    announcement.playsound(x);
}

void JumpSession::testScoreboard()
{
    applyDisplaySettings();
    scoreboard.sendTest();
}

void JumpSession::scoreboardOff()
{
    applyDisplaySettings();
    scoreboard.sendOff();
}

void JumpSession::sendLastDistance()
{
    sendDistance(appSettings.MetresFirst ? calculation.WeiteM : calculation.WeiteFt);
}

void JumpSession::timeFault(int n)
{
    currentJump = n;
    markTimeFault(table, n);
    postAndReopen(table, jumperNumber);
    rankAnew();
    view_.markShownDistanceTimeFault();
}

void JumpSession::rankAnew()
{
    const QString name = QStringLiteral("Name");
    const QString remembered = table.field(name).text();
    view_.showTopTen(lists::top10(standings(table)));
    // The first row of that name, which need not be the row that was current.
    table.locate(name, remembered);
}

void JumpSession::cameraOn()
{
    frames.CameraOn = 1;
    stillFrame = QImage();
    frozenFrameDue = false;
    liveVideoShown = true;
    view_.showCameraOn();
}

void JumpSession::cameraOff()
{
    if (frozenFrameDue)
        showFrozenFrame();
    // Off from the live video: its last frame becomes the still picture, as after Stop.
    if (frames.CameraOn == 1 && liveVideoShown) {
        frames.freeze();
        showFrozenFrame();
    }
    frames.CameraOn = 0;
    frozenFrameDue = false;
    liveVideoShown = false;
    view_.showCameraOff();
}

void JumpSession::stopFreeze()
{
    frames.CameraOn = 0;
    cameraOff();
}

void JumpSession::stopCamera()
{
    frames.freeze();
    if (frames.loadNewest(stillFrame))
        view_.showStillFrame(stillFrame);
    frozenFrameDue = true;
    liveVideoShown = false;
    view_.startFreeze();
}

void JumpSession::showFrozenFrame()
{
    frozenFrameDue = false;
    showStillFrame(frames.showFrozen(stillFrame));
}

void JumpSession::stepBack()
{
    showStillFrame(frames.stepBack(stillFrame));
}

void JumpSession::stepForward()
{
    showStillFrame(frames.stepForward(stillFrame));
}

void JumpSession::loadCaptureConfig()
{
    captureConfig.LoadFromText(settings::loadGraphConfig(programDir));
}

void JumpSession::startCapture()
{
    if (captureConfig.VCapSource.isEmpty()) {
        const QString device =
            capture::startDevice(view_.videoDevices(), QString::fromLatin1(kDemoSiteCameraName));
        if (device.isEmpty())
            return;
        view_.readCaptureConfig(captureConfig);
        captureConfig.VCapSource = device;
    }
    view_.applyCaptureConfig(captureConfig);
}

void JumpSession::configureCapture()
{
    view_.readCaptureConfig(captureConfig);
    if (view_.chooseCaptureConfig(captureConfig))
        view_.applyCaptureConfig(captureConfig);
}

void JumpSession::saveCaptureConfig()
{
    view_.readCaptureConfig(captureConfig);
    settings::saveGraphConfig(programDir, captureConfig.SaveToText());
}

void JumpSession::showCameraOffset(std::optional<double> offset_ms)
{
    view_.showCameraBOffset(offset_ms ? QStringLiteral("Kamera B: %1 ms").arg(*offset_ms, 0, 'f', 0)
                                      : QString());
}

void JumpSession::cameraLost()
{
    view_.showPassingStatus(QStringLiteral("Kamera: keine Bilder mehr, sie wird neu gestartet"),
                            kCameraLostShown_ms);
}

void JumpSession::showStillFrame(bool loaded)
{
    if (loaded)
        view_.showStillFrame(stillFrame);
    view_.showFrameLabel(frames.shownFrameCaption());
}

void JumpSession::loadPicture(const QString& title)
{
    const auto file = common::messages().chooseOpenFile(title, QString(), pictureFileFilter());
    if (!file || !QFileInfo::exists(*file))
        return;
    QImage loaded;
    if (!loaded.load(*file))
        throw common::RuntimeError(common::msg::cannotOpenFile(*file));
    stillFrame = std::move(loaded);
    view_.showStillFrame(stillFrame);
    liveVideoShown = false;
    view_.showStillPanel();
    cameraOff();
}

void JumpSession::removePicture()
{
    stillFrame = QImage();
    liveVideoShown = true;
    view_.removeStillFrame();
}

void JumpSession::saveJumpPicture()
{
    const pictures::JumpPictureText text{pictureKey, calculation.WeiteM, calculation.XF,
                                         calculation.YF};
    // Drawn on the still frame anew each time, so no earlier overlay shows through.
    view_.releaseStillFrame();
    pictures::drawOverlay(stillFrame, pictures::overlayText(text), jumpPicture_);
    view_.showStillFrame(jumpPicture_);
    pictures::saveJumpPicture(jumpPicture_, pictureFolder(programDir, projectName), pictureKey,
                              jpegWriter_);
}

void JumpSession::addJumper(const QString& number, const QString& name, const QString& country)
{
    Jumper jumper;
    jumper.number = number;
    jumper.name = name;
    jumper.country = country;
    appendJumpers(table, {jumper});
}

void JumpSession::deleteJumper()
{
    // Results are lost for good with their row: a jumper with a made jump goes only after a Yes.
    const bool withJumps = table.rowCount() > 0 && hasStoredJump(table);
    if (withJumps &&
        !common::messages().askYesNo(texts_[settings::MessageText::DeleteJumperWithJumps].arg(
            table.field(QStringLiteral("Name")).text())))
        return;
    table.deleteRow();
    if (withJumps)
        rankAnew();
}

void JumpSession::exportJumpers(const QString& folder)
{
    const auto chosen = common::messages().chooseSaveFile(
        QString(), folder, QStringLiteral("Textfile (*.txt);;all Files (*.*)"));
    if (!chosen)
        return;
    const QString text = lists::exportText(site, lines, jumpers(table));
    // Left on the last row, as after a walk through every row for the list.
    table.last();
    const QString written = lists::writeExportFile(folder, *chosen, text);
    // The list goes to the export folder whatever folder was picked: say where it is.
    view_.showStatus(
        texts_[settings::MessageText::ListWritten].arg(QDir::toNativeSeparators(written)));
}

void JumpSession::importJumpers(const QString& folder)
{
    const auto chosen = common::messages().chooseOpenFile(QString(), folder, QString());
    if (!chosen)
        return;
    appendJumpers(table, lists::importedJumpers(jumpers(table), *chosen));
}

void JumpSession::buildStarterList(QTextDocument& document, const QString& projectName,
                                   const QDate& today)
{
    lists::buildStarterList(document, projectName, today, jumpers(table));
    table.first();
    currentJump = 1;
    view_.selectJump(currentJump);
}

} // namespace jump
