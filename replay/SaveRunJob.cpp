#include "replay/SaveRunJob.h"

#include "common/RuntimeError.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace replay {

SaveRunJob::SaveRunJob(SaveRunRequest request) : request_(std::move(request))
{
    if (request_.shownPicture.isNull()) {
        // Nothing on screen yet: the approach before the first frame is black.
        request_.shownPicture = QImage(720, 576, QImage::Format_RGB32);
        request_.shownPicture.fill(Qt::black);
    }
}

QString SaveRunJob::framePath(int frame) const
{
    return request_.frameFolder + QStringLiteral("picture") + QString::number(frame) +
           request_.frameExt;
}

bool SaveRunJob::begin()
{
    // mkdir, not mkpath: a missing save folder is an installation fault, not ours to mend.
    if (!QDir().mkdir(request_.runFolder)) {
        std::lock_guard lock(errorMutex_);
        error_ = common::msg::cannotCreateFile(request_.runFolder);
        failed_ = true;
        return false;
    }
    created_ = true;
    int source = -1;
    for (int picture = kFirstSavedPicture; picture <= request_.lastPicture; ++picture) {
        const int frame = request_.firstFrame + picture;
        if (QFile::exists(framePath(frame)))
            source = frame;
        sources_.push_back(source);
    }
    return true;
}

bool SaveRunJob::loadSource(Worker& worker, int index)
{
    // A frame that exists but cannot be read counts as missing: the picture before it.
    int tried = -1;
    for (int i = index; i >= 0; --i) {
        const int source = sources_[static_cast<size_t>(i)];
        if (source < 0)
            break;
        if (source == tried)
            continue;
        tried = source;
        if (worker.loader.load(framePath(source), worker.picture))
            return true;
    }
    worker.picture = request_.shownPicture;
    return true;
}

bool SaveRunJob::step(Worker& worker)
{
    if (failed_ || cancelled_)
        return false;
    const int index = next_++;
    if (index >= total())
        return false;
    loadSource(worker, index);
    const QString name = savedPictureName(kFirstSavedPicture + index);
    if (!worker.jpeg.writeFile(worker.picture, request_.runFolder + name)) {
        std::lock_guard lock(errorMutex_);
        if (!failed_) {
            error_ = QStringLiteral("The picture %1 could not be written (%2). The run in %3 is "
                                    "incomplete.")
                         .arg(name, worker.jpeg.errorText(),
                              QDir::toNativeSeparators(request_.runFolder));
            failed_ = true;
        }
        return false;
    }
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

QString SaveRunJob::errorText() const
{
    std::lock_guard lock(errorMutex_);
    return error_;
}

void SaveRunJob::discard()
{
    if (!created_)
        return;
    for (int i = 0; i < total(); ++i)
        QFile::remove(request_.runFolder + savedPictureName(kFirstSavedPicture + i));
    QDir().rmdir(request_.runFolder);
}

QImage SaveRunJob::lastPicture()
{
    QImage picture;
    const int highest = highestWritten_.load();
    if (highest >= 0) {
        JpegCodec jpeg;
        jpeg.readFile(request_.runFolder + savedPictureName(kFirstSavedPicture + highest), picture);
    }
    return picture;
}

} // namespace replay
