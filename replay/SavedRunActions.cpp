/*
 * Carries out save, load and video export of runs on the shared ReplayCore state. beginSave and
 * beginExport ask the user, check the input, and return a started job or null. endSave and
 * endExport act once the job has run and remove unfinished output. savedRound_ ties the last save
 * to a New round, so holdsUnsavedRun can warn before loading replaces the play folder. Loading
 * points PlayFolder and PictureExt at a saved run and resets the controls.
 */
#include "replay/SavedRunActions.h"

#include "capture/CaptureEngine.h"
#include "capture/FrameStore.h"
#include "common/MessageService.h"
#include "replay/ReplayCore.h"
#include "replay/SavedRuns.h"
#include "replay/SlalomCourse.h"

#include <QDir>
#include <QFileInfo>

namespace replay {

namespace {

bool showsSavedRun(const ReplayCore& core)
{
    // A loaded run is told apart from the frame store only by its picture extension.
    return core.PictureExt == QLatin1String(kSavedPictureExt);
}

// "1 picture", "3 pictures".
QString pictures(int count)
{
    return count == 1 ? QStringLiteral("1 picture") : QStringLiteral("%1 pictures").arg(count);
}

QString skippedMessage(int skipped, int highest)
{
    // The message names the highest picture number a run of this tool can hold.
    return QStringLiteral("%1 of this run skipped: not a readable picture of the run's size, or "
                          "numbered outside picture-20 … picture%2. A skipped picture shows the "
                          "one before it.")
        .arg(pictures(skipped))
        .arg(highest);
}

} // namespace

SavedRunActions::SavedRunActions(ReplayCore& core, common::MessageService& messages)
    : core_(core), messages_(messages)
{
    // Saves a killed program left halfway.
    removeUnfinishedSaves(core_.programDir());
}

int SavedRunActions::lastSavedPicture() const
{
    // A slalom run ends at a picture derived from the current run's frame count; the show tool
    // always ends at the same number.
    return core_.tool().slalom ? slalomLastSavedPicture(core_.runFrames())
                               : kShowToolLastSavedPicture;
}

int SavedRunActions::highestSavedPicture() const
{
    // The bound uses course::kMinSpeed_kmh rather than the current run, so it is the same for
    // every saved slalom run.
    return core_.tool().slalom ? slalomLastSavedPicture(course::courseFrames(course::kMinSpeed_kmh))
                               : kShowToolLastSavedPicture;
}

RunSource SavedRunActions::loadedRun(const QImage& shownPicture, int& outside) const
{
    const SavedPictureNumbers numbers =
        savedPicturesIn(core_.PlayFolder, lastSavedPicture(), highestSavedPicture());
    outside = numbers.outside;
    return RunSource{
        core_.PlayFolder, QLatin1String(kSavedPictureExt), 0, kFirstSavedPicture, numbers.last,
        shownPicture};
}

bool SavedRunActions::holdsUnsavedRun() const
{
    // True when something was recorded, nothing was saved in this New round, and the frame store
    // is shown rather than a loaded run.
    return core_.RecordedCount > 0 && savedRound_ != core_.NewRounds && !showsSavedRun(core_);
}

bool SavedRunActions::recordingGoesOn() const
{
    return core_.Recording == 1 && core_.engine().Previewing();
}

std::unique_ptr<SaveRunJob> SavedRunActions::beginSave(const QImage& shownPicture)
{
    if (core_.RecordedCount == 0) {
        messages_.showInformation(noRunMessage(RunUse::Save));
        return nullptr;
    }
    const QString name =
        messages_.askText(QStringLiteral("Save under"), QStringLiteral("Savename:"), QString())
            .value_or(QString());
    if (name.isEmpty())
        return nullptr;
    if (const auto problem = runNameProblem(name)) {
        messages_.showError(*problem);
        return nullptr;
    }
    const QString folder = runFolder(core_.programDir(), name);
    // Checked here to give a message; begin checks again, since the folder may appear in between.
    if (QFileInfo::exists(folder)) {
        messages_.showInformation(nameExistsMessage());
        return nullptr;
    }
    SaveRunRequest request;
    request.runFolder = folder;
    request.frameFolder = core_.frameStoreFolder();
    request.frameExt = QLatin1String(capture::kFrameFileSuffix);
    request.firstFrame = core_.FirstFrame;
    // Taken from the current run length; the job may shorten it to what was recorded.
    request.lastPicture = lastSavedPicture();
    request.shownPicture = shownPicture;
    auto job = std::make_unique<SaveRunJob>(request);
    if (!job->begin()) {
        messages_.showError(job->errorText());
        return nullptr;
    }
    return job;
}

void SavedRunActions::endSave(SaveRunJob& job)
{
    // A cancelled job also takes this branch: its files are removed, but only a failure is
    // reported.
    if (!job.complete()) {
        job.discard();
        if (job.failed())
            messages_.showError(job.errorText());
        return;
    }
    core_.view().loadPicture(job.lastWrittenFile());
    // holdsUnsavedRun stays false until NewRounds changes.
    savedRound_ = core_.NewRounds;
    QStringList said;
    if (const int gaps = job.gaps())
        said << QStringLiteral("%1 of the run %2 missing (lost while recording): %3 the "
                               "picture before it.")
                    .arg(pictures(gaps), gaps == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         gaps == 1 ? QStringLiteral("it repeats") : QStringLiteral("each repeats"));
    if (const int missing = job.missingAtEnd()) {
        // E.g. lastPicture 100 asks for 121 pictures. With total 80, the last saved picture is 59
        // and the 41 missing ones are 60 … 100.
        const int last = kFirstSavedPicture + job.total() - 1;
        said << QStringLiteral("The run was saved up to %1. The last %2 of the run (%3 … %4) are "
                               "missing from it: their frames were not recorded.")
                    .arg(savedPictureName(last), pictures(missing), savedPictureName(last + 1),
                         savedPictureName(last + missing));
    }
    if (!said.isEmpty())
        messages_.showInformation(said.join(QLatin1Char(' ')));
}

void SavedRunActions::loadRun()
{
    if (holdsUnsavedRun() &&
        !messages_.askYesNo(
            QStringLiteral("The recorded run has not been saved. After loading another run it "
                           "cannot be saved any more. Load anyway?")))
        return;
    const QString saves = saveFolder(core_.programDir());
    const auto chosen = messages_.chooseFolder(QStringLiteral("Select Directory"),
                                               QDir(saves).exists() ? saves : QString());
    // Cancelling points PlayFolder back at the frame store.
    if (!chosen || chosen->isEmpty()) {
        core_.PlayFolder = core_.frameStoreFolder();
        return;
    }
    core_.engine().StopPreview();
    // The start and set timers of a recording would act on the loaded run's numbers.
    core_.TimerStart.stop();
    core_.TimerSet.stop();
    core_.PlayFolder = QDir::fromNativeSeparators(*chosen);
    if (!core_.PlayFolder.endsWith(QLatin1Char('/')))
        core_.PlayFolder += QLatin1Char('/');
    // From here on showsSavedRun is true, and export reads this folder instead of the frame store.
    core_.PictureExt = QLatin1String(kSavedPictureExt);
    core_.ShownFrame = 0;
    core_.FirstFrame = 0;
    core_.setEnabled(Control::bStart, false);
    core_.setEnabled(Control::bSet, false);
    for (Control control : {Control::bPlay, Control::bPause, Control::bpLeft, Control::bpRight,
                            Control::bfirst, Control::blast})
        core_.setEnabled(control, true);
    if (core_.tool().slalom)
        core_.setEnabled(Control::bnextB, true);
    core_.setEnabled(Control::SaveMenu, false);
    // When picture 0's file is missing, the picture shown before stays.
    const QString first = core_.playFile(0);
    if (QFileInfo::exists(first))
        core_.view().loadPicture(first);
    core_.view().setPlayText(QStringLiteral("Play: 1"));
    int outside = 0;
    // This scan only counts skipped files. With a null shownPicture, the constructor uses its
    // black 720×576 picture.
    const RunPictures pictures(loadedRun(QImage(), outside));
    if (const int skipped = pictures.skipped() + outside)
        messages_.showInformation(skippedMessage(skipped, highestSavedPicture()));
}

std::unique_ptr<VideoExportJob> SavedRunActions::beginExport(const QImage& shownPicture)
{
    RunSource source;
    // These are the frame-store defaults; a loaded run replaces the whole source.
    source.firstPicture = kFirstSavedPicture;
    source.shownPicture = shownPicture;
    if (showsSavedRun(core_)) {
        int outside = 0;
        source = loadedRun(shownPicture, outside);
    } else {
        // Exporting from the frame store needs a recording.
        if (core_.RecordedCount == 0) {
            messages_.showInformation(noRunMessage(RunUse::Export));
            return nullptr;
        }
        source.folder = core_.frameStoreFolder();
        source.ext = QLatin1String(capture::kFrameFileSuffix);
        source.firstFrame = core_.FirstFrame;
        source.lastPicture = lastSavedPicture();
    }
    auto path =
        messages_.chooseSaveFile(QStringLiteral("Export video"), saveFolder(core_.programDir()),
                                 QStringLiteral("WebM video (*.webm);;MP4 video (*.mp4)"));
    if (!path || path->isEmpty())
        return nullptr;
    // Any other ending, or none, gets kVideoExt appended.
    if (!path->endsWith(QLatin1String(kVideoExt), Qt::CaseInsensitive) &&
        !path->endsWith(QLatin1String(kMp4VideoExt), Qt::CaseInsensitive))
        *path += QLatin1String(kVideoExt);
    auto job = std::make_unique<VideoExportJob>(source, *path);
    if (!job->begin()) {
        messages_.showError(job->errorText());
        job->discard();
        return nullptr;
    }
    return job;
}

void SavedRunActions::endExport(VideoExportJob& job)
{
    // A finished export is left as it is, without a message.
    if (job.complete())
        return;
    job.discard();
    if (job.failed())
        messages_.showError(job.errorText());
}

} // namespace replay
