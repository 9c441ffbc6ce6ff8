#include "replay/ui/JobProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace replay {

bool runWithProgress(QWidget* parent, const ProgressWork& work)
{
    QProgressDialog dialog(work.title, QStringLiteral("Cancel"), 0, work.total, parent);
    dialog.setObjectName(QStringLiteral("JobProgress"));
    dialog.setWindowTitle(work.title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    bool cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("Cancelling…"));
        work.cancel();
    });

    std::atomic<bool> finished{false};
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!cancelled) {
            const int done = work.done();
            dialog.setValue(done);
            dialog.setLabelText(
                QStringLiteral("%1: picture %2 of %3").arg(work.title).arg(done).arg(work.total));
        }
        if (finished)
            loop.quit();
    });
    dialog.show();
    std::thread worker([&] {
        work.run();
        finished = true;
    });
    poll.start();
    loop.exec();
    worker.join();
    return !cancelled;
}

} // namespace replay
