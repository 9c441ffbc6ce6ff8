/*
 * Builds the byte commands for the board and writes them over the SerialLine. A distance first
 * goes through takeDigits, which fills digits_ from the text; an LED board then gets one
 * three-byte packet, and a mechanical board gets six commands. Test and Off use fixed tables
 * chosen by display kind. send writes each command and waits its pause; because a pause can
 * outlive the object, a QPointer guard ends the loop once it is gone. The attached single-shot
 * Timer1 ends the display by sending the Off sequence and then emitting displayTimeOver.
 */
#include "scoreboard/Scoreboard.h"

#include "common/LocaleNumbers.h"

namespace scoreboard {

namespace {

// Appends each value as one raw char, so bytes above 0x7F and zero bytes go into the array
// unchanged.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray out;
    for (unsigned char v : values)
        out += char(v);
    return out;
}

// Off and Test of a mechanical board set all three modules, 1000 ms to settle each.
const Command mechanicalOff[] = {
    {bytes({0x70, 0xCF}), 1000}, {bytes({0x70, 0xEF}), 50},   {bytes({0x70, 0xAF}), 1000},
    {bytes({0x70, 0xEF}), 50},   {bytes({0x70, 0x6F}), 1000}, {bytes({0x70, 0xEF}), 0},
};
const Command mechanicalTest[] = {
    {bytes({0x70, 0xD8}), 1000}, {bytes({0x70, 0xF8}), 50},   {bytes({0x70, 0xB8}), 1000},
    {bytes({0x70, 0xF8}), 50},   {bytes({0x70, 0x78}), 1000}, {bytes({0x70, 0xF8}), 0},
};
// The LED test counts 9 down to 0 on all three digits, then blanks.
const Command ledTest[] = {
    {"9Yi", 300}, {"8Xh", 300}, {"7Wg", 300}, {"6Vf", 300}, {"5Ue", 300}, {"4Td", 300},
    {"3Sc", 300}, {"2Rb", 300}, {"1Qa", 300}, {"0P`", 300}, {"?Zj", 0},
};
const Command ledOff[] = {{"?Zj", 0}};

// The waits after selecting a module and after releasing it in mechanicalDistance.
constexpr int selectPause_ms = 800;
constexpr int releasePause_ms = 50;

// The position counts from 1, so digitAt(text, 1) reads the first character.
int digitAt(const QString& text, int position)
{
    return common::parseInt(QString(text.at(position - 1)));
}

} // namespace

Scoreboard::Scoreboard(QObject* parent) : QObject(parent) {}

void Scoreboard::attachDisplayTimer(QTimer& timer1)
{
    timer1_ = &timer1;
    // Single shot, so each start gives exactly one Timer1Timer call.
    timer1.setSingleShot(true);
    connect(&timer1, &QTimer::timeout, this, &Scoreboard::Timer1Timer);
}

QByteArray Scoreboard::ledPacket(const DigitTriple& d, bool metresFirst)
{
    // Example: digits 1, 2, 3 with metres first give 0x61, 0xA2, 0xC3; in feet the middle byte is
    // 0xB2.
    return bytes({static_cast<unsigned char>(0x60 + d.d1),
                  static_cast<unsigned char>((metresFirst ? 0xA0 : 0xB0) + d.d2),
                  static_cast<unsigned char>(0xC0 + d.d3)});
}

std::vector<Command> Scoreboard::mechanicalDistance(const DigitTriple& d)
{
    auto command = [](int code, int pause_ms) {
        return Command{bytes({0x70, static_cast<unsigned char>(code)}), pause_ms};
    };
    // Each module is selected with its position prefix and released again; the third
    // module's release shares the first one's prefix.
    return {
        command(0xC0 + d.d1, selectPause_ms), command(0xE0 + d.d1, releasePause_ms),
        command(0xB0 + d.d2, selectPause_ms), command(0xF0 + d.d2, releasePause_ms),
        command(0x60 + d.d3, selectPause_ms), command(0xE0 + d.d3, releasePause_ms),
    };
}

std::span<const Command> Scoreboard::testSequence(DisplayKind kind)
{
    if (kind == DisplayKind::Mechanical)
        return mechanicalTest;
    return ledTest;
}

std::span<const Command> Scoreboard::offSequence(DisplayKind kind)
{
    if (kind == DisplayKind::Mechanical)
        return mechanicalOff;
    return ledOff;
}

QByteArray Scoreboard::zeroPacket()
{
    return QByteArrayLiteral("0P`");
}

QByteArray Scoreboard::blankPacket()
{
    return QByteArrayLiteral("?Zj");
}

void Scoreboard::takeDigits(const QString& text)
{
    // Digits are taken left to right, so a failing character keeps those before it.
    const int length = int(text.size());
    // Metres example: "12.3" (length 4) gives 1, 2, 3, skipping the separator at position 3; "2.5"
    // gives 0, 2, 5. Any other length leaves digits_ unchanged.
    if (metresFirst_) {
        if (length == 4) {
            digits_.d1 = digitAt(text, 1);
            digits_.d2 = digitAt(text, 2);
            digits_.d3 = digitAt(text, 4);
        } else if (length == 3) {
            digits_.d1 = 0;
            digits_.d2 = digitAt(text, 1);
            digits_.d3 = digitAt(text, 3);
        }
        return;
    }
    // Feet example: "45" gives 0, 4, 5 and "7" gives 0, 0, 7.
    if (length == 3) {
        digits_.d1 = digitAt(text, 1);
        digits_.d2 = digitAt(text, 2);
        digits_.d3 = digitAt(text, 3);
    } else if (length == 2) {
        digits_.d1 = 0;
        digits_.d2 = digitAt(text, 1);
        digits_.d3 = digitAt(text, 2);
    } else if (length == 1) {
        digits_.d1 = 0;
        digits_.d2 = 0;
        digits_.d3 = digitAt(text, 1);
    }
}

void Scoreboard::send(std::span<const Command> commands)
{
    // WaitSendDone runs the event loop, which may delete this object; the guard stops the loop
    // before line_ is used again.
    QPointer<Scoreboard> self(this);
    for (const Command& command : commands) {
        line_.SendData(command.bytes);
        // A pause of 0, as in the last entry of each table, sends the next command without
        // waiting.
        if (command.pause_ms > 0)
            line_.WaitSendDone(command.pause_ms);
        if (!self)
            return;
    }
}

void Scoreboard::SendDistance(const QString& text)
{
    takeDigits(text);
    // The LED board takes the whole distance in one packet with no pause; the mechanical board
    // needs its modules set one after another.
    if (kind_ == DisplayKind::Led) {
        line_.SendData(ledPacket(digits_, metresFirst_));
        return;
    }
    send(mechanicalDistance(digits_));
}

void Scoreboard::sendTest()
{
    send(testSequence(kind_));
}

void Scoreboard::sendOff()
{
    send(offSequence(kind_));
}

void Scoreboard::sendZero()
{
    line_.SendData(zeroPacket());
}

void Scoreboard::sendBlank()
{
    line_.SendData(blankPacket());
}

void Scoreboard::Timer1Timer()
{
    // Stopped before the Off sequence, whose pauses run the event loop: a display started
    // meanwhile keeps its own time.
    if (timer1_)
        timer1_->stop();
    // sendOff can outlive this object during its pauses, so the signal is emitted only if it still
    // exists.
    QPointer<Scoreboard> self(this);
    sendOff();
    if (self)
        emit displayTimeOver();
}

} // namespace scoreboard
