/*
 * Saves a run's pictures as JPEG files into a hidden, randomly named work folder beside the run,
 * then renames that folder to the run's name. begin must succeed first. step claims picture
 * indices through an atomic counter, scans the frames once on its first call, and tracks the
 * highest index written. run drives step on several threads and then calls finish, which renames
 * only when every picture is written with no failure or cancel.
 */
#include "replay/SaveRunJob.h"

#include "replay/SavedRuns.h"

#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace replay {

namespace {

QString cannotCreateRun(const QString& runFolder, int error)
{
    return QStringLiteral("The run folder %1 cannot be created (%2). Nothing was saved.")
        .arg(QDir::toNativeSeparators(runFolder), common::fileErrorText(error));
}

} // namespace

// total_ starts at the requested count, so total() has a value before the first step scans the
// frames.
SaveRunJob::SaveRunJob(SaveRunRequest request) : request_(std::move(request)), total_(requested())
{
}

QString SaveRunJob::folder() const
{
    // Before finish, the files are in the work folder; after it, they are under the run's name.
    return finished_ ? request_.runFolder : workFolder_;
}

bool SaveRunJob::begin()
{
    QString runFolder = request_.runFolder;
    // Without the trailing slash, fileName() gives the run's own name rather than an empty one.
    if (runFolder.endsWith(QLatin1Char('/')))
        runFolder.chop(1);
    const QFileInfo run(runFolder);
    // NAME_MAX is compared with the encoded byte length, before any folder is made.
    if (QFile::encodeName(run.fileName()).size() > NAME_MAX)
        return failure_.set(cannotCreateRun(request_.runFolder, ENAMETOOLONG));
    // isSymLink also catches a dangling link, which exists() reports as missing.
    if (run.exists() || run.isSymLink())
        return failure_.set(cannotCreateRun(request_.runFolder, EEXIST));
    // mkdir, not mkpath: a missing save folder is an installation fault, not ours to mend.
    for (;;) {
        // The name gets an 8-digit hex suffix. On EEXIST a new suffix is drawn; any other error
        // ends begin with no work folder. The trailing '/' lets picture names be appended
        // directly.
        workFolder_ = run.path() + QLatin1Char('/') + QLatin1String(kUnfinishedSavePrefix) +
                      QStringLiteral("%1/").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                QLatin1Char('0'));
        if (::mkdir(QFile::encodeName(workFolder_).constData(), 0777) == 0)
            break;
        if (errno != EEXIST) {
            // errno is copied at once, before other calls can change it.
            const int error = errno;
            // An empty work folder makes step, finish and discard do nothing.
            workFolder_.clear();
            return failure_.set(cannotCreateRun(request_.runFolder, error));
        }
    }
    return true;
}

bool SaveRunJob::step(Worker& worker)
{
    if (workFolder_.isEmpty() || failure_.failed() || cancelled_)
        return false;
    // call_once makes every thread wait for a single scan. total_ then drops to the recorded
    // count, e.g. 121 requested with 80 recorded gives 80.
    std::call_once(scanned_, [this] {
        pictures_ = std::make_unique<RunPictures>(
            RunSource{request_.frameFolder, request_.frameExt, request_.firstFrame,
                      kFirstSavedPicture, request_.lastPicture, request_.shownPicture});
        total_ = pictures_->recordedCount();
        gaps_ = pictures_->gaps();
        if (total_ == 0)
            failure_.set(noRunMessage(RunUse::Save));
    });
    if (failure_.failed())
        return false;
    // The atomic increment gives each thread its own index. An index at or past total() means
    // every picture is already claimed.
    const int index = next_++;
    if (index >= total())
        return false;
    pictures_->load(worker.loader, index, worker.picture);
    const QString name = savedPictureName(kFirstSavedPicture + index);
    if (!worker.jpeg.writeFile(worker.picture, workFolder_ + name))
        return failure_.set(
            QStringLiteral("The picture %1 of the run %2 could not be written (%3). The run was "
                           "not saved.")
                .arg(name, QDir::toNativeSeparators(request_.runFolder), worker.jpeg.errorText()));
    // Writes finish out of order, so highestWritten_ only rises. A failed exchange reloads
    // highest, and the loop ends once highest is at least index.
    int highest = highestWritten_.load();
    while (index > highest && !highestWritten_.compare_exchange_weak(highest, index)) {
    }
    ++written_;
    return true;
}

void SaveRunJob::run(int threads)
{
    auto work = [this] {
        Worker worker;
        while (step(worker)) {
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread is the last worker, so threads of 1 or less runs everything here.
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (auto& helper : helpers)
        helper.join();
    // Every helper has joined by now, so no step is still writing when finish renames.
    if (written() == total() && !cancelled_)
        finish();
}

bool SaveRunJob::finish()
{
    if (finished_)
        return true;
    if (workFolder_.isEmpty() || written() != total() || failure_.failed())
        return false;
    // Never over a folder that took the name meanwhile.
    if (::renameat2(AT_FDCWD, QFile::encodeName(workFolder_).constData(), AT_FDCWD,
                    QFile::encodeName(request_.runFolder).constData(), RENAME_NOREPLACE) != 0)
        return failure_.set(cannotCreateRun(request_.runFolder, errno));
    finished_ = true;
    return true;
}

void SaveRunJob::discard()
{
    if (finished_ || workFolder_.isEmpty())
        return;
    // After finish the folder is the run itself, so it is kept.
    QDir(workFolder_).removeRecursively();
}

QString SaveRunJob::lastWrittenFile() const
{
    const int highest = highestWritten_.load();
    // Empty when nothing was written. After finish, the path points into the run folder.
    return highest < 0 ? QString() : folder() + savedPictureName(kFirstSavedPicture + highest);
}

} // namespace replay
