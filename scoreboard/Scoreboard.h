#pragma once

#include "scoreboard/SerialLine.h"
#include "scoreboard/SerialSettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <span>
#include <vector>

namespace scoreboard {

// The three digits on the board, d1 the leftmost.
struct DigitTriple {
    int d1 = 0;
    int d2 = 0;
    int d3 = 0;
    friend bool operator==(const DigitTriple&, const DigitTriple&) = default;
};

// One command on the wire and the wait after it (0: none).
struct Command {
    QByteArray bytes;
    int pause_ms;
};

// The board protocol over the serial line, and the end of the display time that switches a
// shown distance off again. The main window owns one, sets the display kind and unit from its
// settings before each use, and shows the end of the display time (displayTimeOver).
//
// Every send runs the event loop during its pauses, so user actions, timers and the sound
// hand-over go on meanwhile; a second sequence started that way interleaves with the first
// and whatever meets a running write is lost.
class Scoreboard : public QObject {
    Q_OBJECT
public:
    explicit Scoreboard(QObject* parent = nullptr);

    SerialLine& line() { return line_; }

    DisplayKind displayKind() const { return kind_; }
    void setDisplayKind(DisplayKind kind) { kind_ = kind; }
    bool metresFirst() const { return metresFirst_; }
    void setMetresFirst(bool metresFirst) { metresFirst_ = metresFirst; }

    // Held for the whole run, 0 0 0 at start.
    const DigitTriple& digits() const { return digits_; }

    // Shows a distance text (WeiteM with metres first, else WeiteFt). A text of a length the
    // unit does not know sends the previous digits again. A character that is no digit where
    // a digit is taken throws RuntimeError (the runtime's integer message) before anything
    // is sent; the digits converted before it are kept.
    void SendDistance(const QString& text);
    void sendTest(); // menu "Test Anzeige"
    void sendOff();  // menu "Anzeige aus", and the end of the display time
    void sendZero(); // the invalid jump's packets, whatever the display kind
    void sendBlank();

    // The display timer Timer1 is the main window's; its expiry runs Timer1Timer, once per
    // start. The window sets its interval and starts it after a distance has been sent.
    void attachDisplayTimer(QTimer& timer1);
    // The display time is over: the board goes off, then displayTimeOver tells the window.
    void Timer1Timer();

    // The byte sequences, as they go on the wire.
    static QByteArray ledPacket(const DigitTriple& digits, bool metresFirst);
    static std::vector<Command> mechanicalDistance(const DigitTriple& digits);
    static std::span<const Command> testSequence(DisplayKind kind);
    static std::span<const Command> offSequence(DisplayKind kind);
    static QByteArray zeroPacket();
    static QByteArray blankPacket();

signals:
    // Box_Weite gets its normal colour back and "Berechnen" is enabled again.
    void displayTimeOver();

private:
    void takeDigits(const QString& text);
    void send(std::span<const Command> commands);

    SerialLine line_;
    DisplayKind kind_ = DisplayKind::Mechanical;
    bool metresFirst_ = true;
    DigitTriple digits_;
    QPointer<QTimer> timer1_;
};

} // namespace scoreboard
