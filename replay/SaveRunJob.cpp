#include "replay/SaveRunJob.h"

#include "common/RuntimeError.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace replay {

SaveRunJob::SaveRunJob(SaveRunRequest request) : request_(std::move(request)) {}

bool SaveRunJob::begin()
{
    // mkdir, not mkpath: a missing save folder is an installation fault, not ours to mend.
    if (!QDir().mkdir(request_.runFolder))
        return failure_.set(common::msg::cannotCreateFile(request_.runFolder));
    pictures_ = std::make_unique<RunPictures>(
        RunSource{request_.frameFolder, request_.frameExt, request_.firstFrame, kFirstSavedPicture,
                  request_.lastPicture, request_.shownPicture});
    return true;
}

bool SaveRunJob::step(Worker& worker)
{
    if (failure_.failed() || cancelled_)
        return false;
    const int index = next_++;
    if (index >= total())
        return false;
    pictures_->load(worker.loader, index, worker.picture);
    const QString name = savedPictureName(kFirstSavedPicture + index);
    if (!worker.jpeg.writeFile(worker.picture, request_.runFolder + name))
        return failure_.set(
            QStringLiteral("The picture %1 could not be written (%2). The run in %3 is "
                           "incomplete.")
                .arg(name, worker.jpeg.errorText(), QDir::toNativeSeparators(request_.runFolder)));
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
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (auto& helper : helpers)
        helper.join();
}

void SaveRunJob::discard()
{
    if (!pictures_)
        return;
    for (int i = 0; i < total(); ++i)
        QFile::remove(request_.runFolder + savedPictureName(kFirstSavedPicture + i));
    QDir().rmdir(request_.runFolder);
}

QString SaveRunJob::lastWrittenFile() const
{
    const int highest = highestWritten_.load();
    return highest < 0 ? QString()
                       : request_.runFolder + savedPictureName(kFirstSavedPicture + highest);
}

} // namespace replay
