/*
 * Checks runWithProgress against work whose progress the test controls through GatedWork. The work
 * callback spins until the steps it is allowed are done, while a repeating timer finds the
 * progress dialog by its object name and either raises the gate or presses the dialog's button.
 * The tests show that the window's own timers still fire during the work and that the label reads
 * "picture n of total". They also show that the dialog is gone afterwards, and that cancelling
 * returns false with the work stopped where the gate held it.
 */
#include "replay/ui/JobProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using replay::ProgressWork;
using replay::runWithProgress;

namespace {

// Work of `total` steps that goes on only as far as the test lets it.
struct GatedWork {
    // These are atomics because the work callback and the timers that read and raise them may run
    // on different threads.
    std::atomic<int> done{0};
    std::atomic<int> allowed{0};
    std::atomic<bool> cancelled{false};

    ProgressWork work(int total)
    {
        return ProgressWork{"Saving the run", total,
                            [this, total] {
                                while (done < total && !cancelled) {
                                    // Advancing only while done is below allowed lets a test
                                    // freeze the job at a known picture; yielding keeps the spin
                                    // from hogging a core.
                                    if (done < allowed)
                                        ++done;
                                    else
                                        std::this_thread::yield();
                                }
                            },
                            [this] { return done.load(); }, [this] { cancelled = true; }};
    }
};

} // namespace

TEST(JobProgress, CountsThePicturesWhileTheWindowKeepsRunning)
{
    QWidget window;
    window.show();
    GatedWork gated;
    gated.allowed = 3;
    QString shownText;
    int shownValue = -1;
    bool windowTimerRan = false;
    QTimer::singleShot(10, &window, [&] { windowTimerRan = true; });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        auto* dialog = window.findChild<QProgressDialog*>("JobProgress");
        if (dialog && dialog->value() == 3) {
            shownText = dialog->labelText();
            shownValue = dialog->value();
            gated.allowed = 10;
        }
    });
    check.start(20);
    EXPECT_TRUE(runWithProgress(&window, gated.work(10)));
    EXPECT_EQ(gated.done, 10);
    EXPECT_EQ(shownValue, 3);
    EXPECT_EQ(shownText, "Saving the run: picture 3 of 10");
    EXPECT_TRUE(windowTimerRan);
    EXPECT_FALSE(window.findChild<QProgressDialog*>("JobProgress")) << "the box is gone";
}

TEST(JobProgress, CancelStopsTheWork)
{
    QWidget window;
    window.show();
    GatedWork gated;
    gated.allowed = 2;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* dialog = window.findChild<QProgressDialog*>("JobProgress");
        if (dialog && dialog->value() == 2)
            dialog->findChild<QPushButton*>()->click();
    });
    press.start(20);
    EXPECT_FALSE(runWithProgress(&window, gated.work(10)));
    EXPECT_TRUE(gated.cancelled);
    EXPECT_EQ(gated.done, 2);
}
