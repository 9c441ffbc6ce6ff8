#pragma once

#include "scoreboard/PauseClock.h"
#include "scoreboard/SerialSettings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace scoreboard {

// The scoreboard's serial line: write only, never reports anything to the user.
// Failures (a port that will not open, a rejected parameter, a failed or timed-out write,
// a string handed over while a write runs) lose the bytes and the program goes on.
class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    const SerialSettings& settings() const { return settings_; }
    // A new port name closes and reopens an open port; other changes act on an open port at
    // once, and a value the driver rejects leaves the previous one in force.
    void configure(const SerialSettings& settings);

    // Opens the port with DTR and RTS raised where the device has them. Does nothing when
    // already open; a failure leaves the port closed.
    void open();
    // Discards a running write and lowers DTR and RTS.
    void close();
    bool isOpen() const { return port_.isOpen(); }
    // The driver's reason for the last failed open, for tools that do report it.
    QString lastOpenError() const { return openError_; }

    // Starts one write and returns at once. Refused (false, the bytes are lost) while an
    // earlier write runs or when the port is closed.
    bool SendData(const QByteArray& bytes);
    // True from the start of a write until its bytes have left the port.
    bool SendInProgress() const;
    // While a write runs, pauses for `pause_ms` on the clock, then looks again; returns at
    // once when no write runs.
    void WaitSendDone(int pause_ms);
    // The clock of the pauses (the event loop's unless set); it must outlive its use here.
    void setClock(PauseClock& clock) { clock_ = &clock; }

private:
    void onError(QSerialPort::SerialPortError error);
    void discardWrite();
    bool applyLineSettings();

    QSerialPort port_;
    SerialSettings settings_;
    QTimer writeTimeout_;
    QString openError_;
    PauseClock* clock_ = &PauseClock::eventLoop();
};

} // namespace scoreboard
