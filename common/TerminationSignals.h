#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace common {

// Turns SIGTERM, SIGINT and SIGHUP (a logout or shutdown, Ctrl+C, a closed terminal) into a
// call on the window thread, so that a program ends by its own closing instead of dying.
// From construction on the signals are caught; one that comes before whenReceived() waits
// until then and until the event loop runs. One object per program; its end gives the
// signals back their default actions.
class TerminationSignals : public QObject {
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // `handler` runs on the window thread after a signal (once for signals that come together).
    void whenReceived(std::function<void()> handler);

private:
    void readSignals();

    std::function<void()> handler_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace common
