/*
 * Routes termination signals through a socket pair: the handler writes one byte to one end, and a
 * QSocketNotifier on the other end wakes the event loop, which drains it and calls the stored
 * handler. The notifier stays disabled until whenReceived(), so early bytes wait in the socket.
 */
#include "common/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace common {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write: the window thread reads the other end.
int signalSockets[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal)
{
    // write() may change errno, and the code the signal interrupted may be about to read it.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals()
{
    Q_ASSERT(signalSockets[0] < 0);
    // Non-blocking, so neither a handler's write to a full socket nor the drain loop's final read
    // can block.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return; // the signals keep their default actions
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    for (int& socket : signalSockets) {
        ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::whenReceived(std::function<void()> handler)
{
    handler_ = std::move(handler);
    if (notifier_)
        notifier_->setEnabled(true);
}

void TerminationSignals::readSignals()
{
    char bytes[16];
    bool received = false;
    // Reads until the non-blocking socket is empty, so a burst of signals yields one handler call.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0)
        received = true;
    if (received)
        handler_();
}

} // namespace common
