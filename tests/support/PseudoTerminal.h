#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {

// A real pseudo-terminal pair: the program opens slavePath() as its serial port, the test
// reads what arrives on the master side, with the time each byte arrived. Reading runs on
// the event loop, as the port's writes do.
class PseudoTerminal {
public:
    struct Arrival {
        qint64 at_ms; // since construction
        char byte;
    };

    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        slavePath_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        clock_.start();
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    }
    ~PseudoTerminal()
    {
        hangUp();
        if (slave_ >= 0)
            ::close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return master_ >= 0; }
    const QString& slavePath() const { return slavePath_; }
    // The line settings the port side has set.
    termios lineSettings() const
    {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    // The other end goes away, as a pulled cable or a closed adapter does.
    void hangUp()
    {
        notifier_.reset();
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    QByteArray received() const
    {
        QByteArray bytes;
        for (const Arrival& a : arrivals_)
            bytes += a.byte;
        return bytes;
    }
    const std::vector<Arrival>& arrivals() const { return arrivals_; }
    void clear() { arrivals_.clear(); }

    // Runs the event loop until `count` bytes have arrived in all or `timeout_ms` passed.
    bool waitForBytes(std::size_t count, int timeout_ms = 10000)
    {
        QDeadlineTimer deadline(timeout_ms);
        while (arrivals_.size() < count && !deadline.hasExpired())
            runEvents(10);
        return arrivals_.size() >= count;
    }
    // The bytes once `count` have arrived and a short while has passed without more; the
    // record starts empty again.
    QByteArray takeBytes(std::size_t count)
    {
        waitForBytes(count);
        runEvents(50); // nothing more follows
        const QByteArray bytes = received();
        clear();
        return bytes;
    }
    // Runs the event loop for `ms` milliseconds.
    static void runEvents(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    void drain()
    {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const qint64 now = clock_.elapsed();
            for (ssize_t i = 0; i < n; ++i)
                arrivals_.push_back({now, buffer[i]});
        }
    }

    int master_ = -1;
    int slave_ = -1; // held open so the master never sees a slave-less hang-up
    QString slavePath_;
    QElapsedTimer clock_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Arrival> arrivals_;
};

} // namespace testing_support
