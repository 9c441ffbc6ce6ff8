#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// A PipeWire of the test's own: pipewire and wireplumber in a D-Bus session of their own,
// on a private runtime folder (0700), so nothing of a desktop on the machine is touched.
// The destructor ends every process it started: the clients, then the session's whole
// process group.
class PrivatePipeWire {
public:
    PrivatePipeWire()
    {
        for (const char* program : {"dbus-run-session", "pipewire", "wireplumber"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                whyNot_ = QStringLiteral("%1 is not installed").arg(QLatin1String(program));
                return;
            }
        }
        if (!runtime_.isValid()) {
            whyNot_ = QStringLiteral("no temporary folder");
            return;
        }
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("XDG_STATE_HOME"), runtime_.filePath(QStringLiteral("state")));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.filePath(QStringLiteral("config")));
        env_.remove(QStringLiteral("PIPEWIRE_RUNTIME_DIR"));
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        session_ = start(QStringLiteral("dbus-run-session"),
                         {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("pipewire & wireplumber & wait")});
        if (!session_->waitForStarted(5000)) {
            whyNot_ = QStringLiteral("dbus-run-session does not start");
            return;
        }
        const QString socket = runtime_.filePath(QStringLiteral("pipewire-0"));
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(socket) && !deadline.hasExpired() &&
               session_->state() == QProcess::Running)
            QThread::msleep(20);
        if (!QFile::exists(socket))
            whyNot_ = QStringLiteral("pipewire does not start: %1")
                          .arg(QString::fromLocal8Bit(session_->readAllStandardError()));
    }

    ~PrivatePipeWire()
    {
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            if (process.processId() == group_)
                ::kill(-group_, SIGTERM);
            else
                process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
        // What is left of the session's group (the daemons behind it) goes for good.
        if (group_ > 0)
            ::kill(-group_, SIGKILL);
    }

    PrivatePipeWire(const PrivatePipeWire&) = delete;
    PrivatePipeWire& operator=(const PrivatePipeWire&) = delete;

    bool running() const { return whyNot_.isEmpty(); }
    const QString& whyNot() const { return whyNot_; }
    QString runtimeDir() const { return runtime_.path(); }

    // Starts a client of this PipeWire (a camera), ended with it.
    QProcess* start(const QString& program, const QStringList& args)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        // The session leads a process group of its own, so its daemons end with it.
        if (group_ <= 0)
            process->setChildProcessModifier([] { ::setsid(); });
        process->start(program, args);
        process->waitForStarted(5000);
        if (group_ <= 0)
            group_ = pid_t(process->processId());
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

private:
    QTemporaryDir runtime_;
    QProcessEnvironment env_;
    QString whyNot_;
    QProcess* session_ = nullptr;
    pid_t group_ = 0;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace testing_support
