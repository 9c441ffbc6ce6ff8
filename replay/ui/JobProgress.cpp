/*
 * Runs one piece of work on a worker thread behind a window-modal progress dialog. The thread
 * starts once wait.ready() holds, checked again every 50 ms on the window's thread; the same poll
 * updates the bar from work.done() and quits the local event loop once run() has finished, or when
 * Cancel is pressed before the thread started. The worker is always joined before returning, so
 * work may be captured by reference.
 */
#include "replay/ui/JobProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace replay {

bool runWithProgress(QWidget* parent, const ProgressWork& work, const ProgressWait& wait)
{
    QProgressDialog dialog(work.title, QStringLiteral("Cancel"), 0, work.total, parent);
    dialog.setObjectName(QStringLiteral("JobProgress"));
    dialog.setWindowTitle(work.title);
    dialog.setWindowModality(Qt::WindowModal);
    // Neither reset nor close at the maximum: the dialog stays until the loop ends.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    bool cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("Cancelling…"));
        // Only asks the work to stop; the thread keeps running until run() returns.
        work.cancel();
    });

    std::atomic<bool> finished{false};
    std::thread worker;
    // Starts run() once it may; true when it runs.
    auto start = [&] {
        // A missing ready function means no wait.
        if (!worker.joinable() && (!wait.ready || wait.ready()))
            worker = std::thread([&] {
                work.run();
                finished = true;
            });
        return worker.joinable();
    };
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!worker.joinable()) {
            if (cancelled) {
                loop.quit();
                return;
            }
            if (!start()) {
                dialog.setLabelText(wait.text);
                return;
            }
        }
        if (!cancelled) {
            const int done = work.done();
            dialog.setValue(done);
            dialog.setLabelText(
                QStringLiteral("%1: picture %2 of %3").arg(work.title).arg(done).arg(work.total));
        }
        if (finished)
            loop.quit();
    });
    if (!start())
        dialog.setLabelText(wait.text);
    dialog.show();
    poll.start();
    loop.exec();
    // Cancel only asks run() to return, so this join waits until it has.
    if (worker.joinable())
        worker.join();
    // False after Cancel, even when run() had already done all its work.
    return !cancelled;
}

} // namespace replay
