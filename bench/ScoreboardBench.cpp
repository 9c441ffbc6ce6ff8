/*
 * Times one mechanical distance sent by the scoreboard to a pseudo-terminal. The board's line is
 * opened once on the terminal's slave path. Each of the ten iterations clears the terminal, times
 * SendDistance as the manual iteration time, waits for twelve arrivals and adds up five gaps. The
 * gaps are then averaged and reported beside the slowest send.
 */
#include "scoreboard/Scoreboard.h"

#include "tests/support/PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

void ensureApplication()
{
    // Static, because QCoreApplication keeps argc and argv for its whole lifetime; the instance
    // check lets repeated calls reuse one application.
    static int argc = 1;
    static char name[] = "talvoro_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// One mechanical distance on a pseudo-terminal: the time the send takes (its pauses included)
// and the gaps between the arrivals of its six commands.
void MechanicalDistanceOnPty(benchmark::State& state)
{
    ensureApplication();
    testing_support::PseudoTerminal pty;
    scoreboard::Scoreboard board;
    scoreboard::SerialSettings settings;
    settings.CommPort = pty.slavePath();
    board.line().configure(settings);
    board.line().open();
    if (!board.line().isOpen()) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    board.setDisplayKind(scoreboard::DisplayKind::Mechanical);

    double gaps_ms[5] = {};
    double worstTotal_ms = 0;
    for (auto _ : state) {
        // Cleared before timing, so the previous send's arrivals cannot shift the indices used
        // below.
        pty.clear();
        QElapsedTimer clock;
        clock.start();
        board.SendDistance(QStringLiteral("45.3"));
        const double total_ms = double(clock.nsecsElapsed()) / 1e6;
        // SetIterationTime takes seconds, so milliseconds are divided by 1000.
        state.SetIterationTime(total_ms / 1000);
        worstTotal_ms = std::max(worstTotal_ms, total_ms);
        pty.waitForBytes(12);
        const auto& a = pty.arrivals();
        // Gap i runs from arrival 2i to arrival 2i+2; for example, gap 0 runs from the first
        // arrival to the third. Nothing is added when fewer than twelve arrivals came.
        for (int i = 0; i < 5 && a.size() >= 12; ++i)
            gaps_ms[i] += double(a[2 * i + 2].at_ms - a[2 * i].at_ms);
    }
    const char* names[] = {"gap_sel1_ms", "gap_rel1_ms", "gap_sel2_ms", "gap_rel2_ms",
                           "gap_sel3_ms"};
    for (int i = 0; i < 5; ++i)
        state.counters[names[i]] = gaps_ms[i] / double(state.iterations());
    state.counters["worst_total_ms"] = worstTotal_ms;
}
BENCHMARK(MechanicalDistanceOnPty)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
