#include "scoreboard/SerialLine.h"

#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>

#include <optional>

#include <sys/ioctl.h>

namespace scoreboard {

PauseClock& PauseClock::eventLoop()
{
    class EventLoopClock : public PauseClock {
    public:
        void pause(int pause_ms) override
        {
            QEventLoop loop;
            QTimer::singleShot(pause_ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
    };
    static EventLoopClock clock;
    return clock;
}

QString devicePath(const QString& portName)
{
    static const QRegularExpression comPort(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(portName);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return portName;
}

namespace {

std::optional<QSerialPort::DataBits> toDataBits(std::uint8_t bits)
{
    switch (bits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    case 8:
        return QSerialPort::Data8;
    default:
        return std::nullopt; // 4 data bits: no Linux driver takes them
    }
}

std::optional<QSerialPort::Parity> toParity(std::uint8_t code)
{
    switch (code) {
    case 0:
        return QSerialPort::NoParity;
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    default:
        return std::nullopt;
    }
}

std::optional<QSerialPort::StopBits> toStopBits(std::uint8_t code)
{
    switch (code) {
    case 0:
        return QSerialPort::OneStop;
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    default:
        return std::nullopt;
    }
}

// Bits of the Windows serial control block the stored masks are made of.
constexpr int outxCtsFlow = 0x0004;
constexpr int outX = 0x0100;
constexpr int inX = 0x0200;
constexpr int rtsControlMask = 0x3000;
constexpr int rtsControlHandshake = 0x2000;

// termios knows no DSR/DTR handshake: that mask runs without flow control.
QSerialPort::FlowControl toFlowControl(int mask)
{
    if (mask & (outX | inX))
        return QSerialPort::SoftwareControl;
    if ((mask & outxCtsFlow) || (mask & rtsControlMask) == rtsControlHandshake)
        return QSerialPort::HardwareControl;
    return QSerialPort::NoFlowControl;
}

// A write that has not left the port by then is given up: twice its transmit time at the
// slowest framing (12 bits a character) plus a second for the driver.
int writeTimeoutMs(qsizetype bytes, std::uint32_t baudRate)
{
    const qint64 transmit_ms = bytes * 12 * 1000 / qMax<qint64>(baudRate, 1);
    return int(qMin<qint64>(1000 + 2 * transmit_ms, 60000));
}

} // namespace

SerialLine::SerialLine(QObject* parent) : QObject(parent)
{
    writeTimeout_.setSingleShot(true);
    connect(&writeTimeout_, &QTimer::timeout, this, [this] {
        if (SendInProgress())
            discardWrite();
    });
    // The board has no return channel; whatever arrives is noise.
    connect(&port_, &QSerialPort::readyRead, this, [this] { port_.readAll(); });
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

SerialLine::~SerialLine()
{
    close();
}

void SerialLine::configure(const SerialSettings& settings)
{
    const bool reopen = isOpen() && settings.CommPort != settings_.CommPort;
    settings_ = settings;
    if (reopen) {
        close();
        open();
    } else if (isOpen()) {
        applyLineSettings();
    }
}

bool SerialLine::applyLineSettings()
{
    bool all = port_.setBaudRate(qint32(qMin<std::uint32_t>(settings_.BaudRate, INT32_MAX)));
    const auto dataBits = toDataBits(settings_.DataBits);
    const auto parity = toParity(settings_.ParityType);
    const auto stopBits = toStopBits(settings_.StopBits);
    all = (dataBits && port_.setDataBits(*dataBits)) && all;
    all = (parity && port_.setParity(*parity)) && all;
    all = (stopBits && port_.setStopBits(*stopBits)) && all;
    all = port_.setFlowControl(toFlowControl(settings_.FlowControl)) && all;
    port_.clearError();
    return all;
}

void SerialLine::open()
{
    if (isOpen())
        return;
    openError_.clear();
    port_.setPortName(devicePath(settings_.CommPort));
    if (!applyLineSettings()) {
        openError_ = tr("the line settings are not supported");
        return;
    }
    if (!port_.open(QIODevice::ReadWrite)) {
        openError_ = port_.errorString();
        port_.clearError();
        return;
    }
    // A pseudo-terminal or a three-wire adapter has no modem lines: that is fine.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
}

void SerialLine::close()
{
    writeTimeout_.stop();
    if (!isOpen())
        return;
    port_.clear(QSerialPort::Output);
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.close();
    port_.clearError();
}

bool SerialLine::SendData(const QByteArray& bytes)
{
    if (!isOpen() || SendInProgress())
        return false;
    if (port_.write(bytes) != bytes.size()) {
        discardWrite();
        return false;
    }
    writeTimeout_.start(writeTimeoutMs(bytes.size(), settings_.BaudRate));
    return true;
}

bool SerialLine::SendInProgress() const
{
    if (!isOpen())
        return false;
    if (port_.bytesToWrite() > 0)
        return true;
    // Bytes handed to the driver have not left while they wait in its output queue.
    int queued = 0;
    return ::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0 && queued > 0;
}

void SerialLine::WaitSendDone(int pause_ms)
{
    QPointer<SerialLine> self(this);
    while (self && SendInProgress())
        clock_->pause(pause_ms);
}

void SerialLine::discardWrite()
{
    writeTimeout_.stop();
    port_.clear(QSerialPort::Output);
    port_.clearError();
}

void SerialLine::onError(QSerialPort::SerialPortError error)
{
    // Handled after QSerialPort has returned from its notifier: closing inside it is unsafe.
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // A vanished peer reports this endlessly and spins the loop: give the port up.
        QMetaObject::invokeMethod(this, &SerialLine::close, Qt::QueuedConnection);
        break;
    case QSerialPort::WriteError:
        QMetaObject::invokeMethod(this, &SerialLine::discardWrite, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

} // namespace scoreboard
