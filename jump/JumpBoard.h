#pragma once

#include "jump/JumpView.h"
#include "scoreboard/Announcement.h"
#include "scoreboard/Scoreboard.h"
#include "scoreboard/SoundPlayer.h"
#include "settings/AppSettings.h"
#include "settings/Language.h"

#include <QString>
#include <QTimer>

namespace common {
class MessageService;
}

namespace jump {

// Talvoro's scoreboard and voice: the board on its serial line, the spoken distance and the
// display time of a distance shown. The display kind and the unit are taken from the
// settings as they stand at each call.
class JumpBoard {
public:
    // `settings` are the session's; the spoken distance goes to `audioSink`, a GStreamer
    // description, in the words of the language `settings` name, found below `programDir`.
    JumpBoard(JumpView& view, common::MessageService& messages, const settings::MessageTexts& texts,
              const settings::AppSettings& settings, const QString& programDir,
              const QString& audioSink);
    JumpBoard(const JumpBoard&) = delete;
    JumpBoard& operator=(const JumpBoard&) = delete;

    // The serial values of the board's line as it stands, before a settings file is read.
    const scoreboard::SerialSettings& lineSettings();
    // The line of the settings opened; a port that does not open stays closed without a
    // report.
    void openLine();
    // Why the sound output failed; empty when it works.
    QString soundError() const;

    // The board and the voice take the display kind and the unit as the settings are now.
    void applyDisplaySettings();
    void sendDistance(const QString& text);
    void announce(double x);
    // "Test Anzeige", "Anzeige aus": the board's test sequence, the board off.
    void test();
    void off();
    // An invalid jump: a zero over a distance that was shown, else a blank board.
    void showInvalid(bool overDistance);

    // The display time: set in milliseconds, or taken from the seconds typed in the settings
    // (kept within the timer's range; throws when they are no number).
    void setDisplayTime(int ms);
    void takeDisplayTime();
    // A distance on display until the display time is over; then the board goes off and the
    // view is told.
    void startDisplayTime(bool calculateWaits);
    void stopDisplayTime();

private:
    // Test set-ups reach the state below through it, and nothing else does.
    friend struct JumpSessionState;

    JumpView& view_;
    const settings::AppSettings& settings_;
    QTimer displayTimer_; // a distance on display, until the display time is over
    scoreboard::Scoreboard scoreboard_;
    scoreboard::SoundPlayer soundPlayer_;
    scoreboard::Announcement announcement_;
};

} // namespace jump
