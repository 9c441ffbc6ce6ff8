/*
 * Drives the scoreboard and the spoken distance for a jump, and times how long a distance stays on
 * display. Each send, announce, test or off first calls applyDisplaySettings, so the board and the
 * announcement take the display kind and the unit from the settings reference as it stands at that
 * moment. One QTimer carries the display time: the scoreboard is handed it, the scoreboard's
 * displayTimeOver is relayed to the view, and the timer's own timeout reapplies the display
 * settings. takeDisplayTime turns the typed seconds into milliseconds, and startDisplayTime tells
 * the view and then starts the timer.
 */
#include "jump/JumpBoard.h"

#include "common/LocaleNumbers.h"

#include <algorithm>
#include <limits>

namespace jump {

// announcement_ is built from soundPlayer_, which is declared before it and so is already
// constructed. It gets a function, not a folder, so settings_.LanguageName is read when the
// function is called, not here.
JumpBoard::JumpBoard(JumpView& view, common::MessageService& messages,
                     const settings::MessageTexts& texts, const settings::AppSettings& settings,
                     const QString& programDir, const QString& audioSink)
    : view_(view), settings_(settings), soundPlayer_(audioSink),
      announcement_(soundPlayer_, messages, [this, programDir] {
          return scoreboard::Announcement::soundFolderFor(programDir, settings_.LanguageName);
      })
{
    announcement_.setFailureWording([&texts](const scoreboard::SoundError& error) {
        return settings::soundErrorText(texts, error);
    });
    // A start value of 10 s, kept until setDisplayTime or takeDisplayTime sets another.
    displayTimer_.setInterval(10000);
    // The settings may change the display kind while a distance is on display, so the end of
    // the display time switches off the board that is configured then.
    QObject::connect(&displayTimer_, &QTimer::timeout, &displayTimer_,
                     [this] { applyDisplaySettings(); });
    scoreboard_.attachDisplayTimer(displayTimer_);
    QObject::connect(&scoreboard_, &scoreboard::Scoreboard::displayTimeOver, &displayTimer_,
                     [this] { view_.displayTimeOver(); });
}

const scoreboard::SerialSettings& JumpBoard::lineSettings()
{
    return scoreboard_.line().settings();
}

void JumpBoard::openLine()
{
    // Configured before opening, so the port opens with the values in the settings.
    scoreboard_.line().configure(settings_.SerialLine);
    scoreboard_.line().open();
}

QString JumpBoard::soundError() const
{
    return soundPlayer_.sinkError();
}

void JumpBoard::applyDisplaySettings()
{
    scoreboard_.setDisplayKind(settings_.DisplayKind);
    scoreboard_.setMetresFirst(settings_.MetresFirst);
    announcement_.setMetresFirst(settings_.MetresFirst);
}

void JumpBoard::sendDistance(const QString& text)
{
    applyDisplaySettings();
    scoreboard_.SendDistance(text);
}

void JumpBoard::announce(double x)
{
    applyDisplaySettings();
    announcement_.announce(x);
}

void JumpBoard::test()
{
    applyDisplaySettings();
    scoreboard_.sendTest();
}

void JumpBoard::off()
{
    applyDisplaySettings();
    scoreboard_.sendOff();
}

void JumpBoard::showInvalid(bool overDistance)
{
    if (overDistance)
        scoreboard_.sendZero();
    else
        scoreboard_.sendBlank();
}

void JumpBoard::setDisplayTime(int ms)
{
    displayTimer_.setInterval(ms);
}

// Example: "3600000" seconds gives 3 600 000 000 ms, above 2 147 483 647, so the interval becomes
// that maximum; a negative number becomes 0.
void JumpBoard::takeDisplayTime()
{
    // Kept within the timer's range: a display time of thousands of hours is no wrap-around.
    const qint64 interval_ms = qint64(common::parseInt(settings_.DisplaySeconds)) * 1000;
    displayTimer_.setInterval(
        int(std::clamp<qint64>(interval_ms, 0, std::numeric_limits<int>::max())));
}

// The view is told before the timer starts.
void JumpBoard::startDisplayTime(bool calculateWaits)
{
    view_.showDistanceOnDisplay(calculateWaits);
    displayTimer_.start();
}

void JumpBoard::stopDisplayTime()
{
    displayTimer_.stop();
}

} // namespace jump
