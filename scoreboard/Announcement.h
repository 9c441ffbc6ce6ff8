#pragma once

#include "scoreboard/SoundPlayer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace common {
class MessageService;
}

namespace scoreboard {

// The six words of one announcement: hundreds, tens, units, then "komma", the tenth and
// "leer" with metres first, or three times "leer" in feet. Each word is a file word + ".wav".
using Words = std::array<QString, 6>;

// Speaks a distance over the player, one recorded word after the other: each end of play
// hands over to the next word.
class Announcement : public QObject {
    Q_OBJECT
public:
    // `soundFolder` gives the folder of the recordings, with a trailing '/'; it is asked
    // anew at every announcement, so a change of language takes effect at the next one. The
    // words skipped are named in an error box of `messages`.
    Announcement(SoundPlayer& player, common::MessageService& messages,
                 std::function<QString()> soundFolder, QObject* parent = nullptr);

    // The recordings of a language: the folder of that name in Language/ of `programDir`
    // (with a trailing '/').
    static QString soundFolderFor(const QString& programDir, const QString& languageName);

    // The number as it is spoken: metres are rounded to one decimal (9.96 is spoken 10.0),
    // feet as given.
    static double spokenNumber(double x, bool metresFirst);
    // The words for x; spokenNumber(x) must lie in 0 to below 1000.
    static Words wordsFor(double x, bool metresFirst);

    // Words why a word file was skipped, for the message at the end; unset, the player's
    // English text.
    void setFailureWording(std::function<QString(const SoundError&)> wording)
    {
        wording_ = std::move(wording);
    }

    bool metresFirst() const { return metresFirst_; }
    void setMetresFirst(bool metresFirst) { metresFirst_ = metresFirst; }

    // Announces x and returns at once. With spokenNumber(x) outside 0 to below 1000 nothing is
    // played and nothing changes but the sound folder. A word file that cannot be played is
    // skipped and the next word follows; when the sequence ends, one error box names every
    // word skipped with the reason.
    void announce(double x);
    // The player's notification: plays the next word. Runs on every notification, so the
    // step counter moves on even after the sixth word.
    void soundFinished();

    const Words& words() const { return words_; }
    int step() const { return step_; }
    const QString& soundFolder() const { return folder_; }

signals:
    void wordStarted(const QString& file);
    // After the sixth word; `complete` when no word was skipped (else the error has been shown).
    void sequenceEnded(bool complete);

private:
    void start(const QString& word);
    void skip(const QString& file, const QString& error);
    void finish();

    SoundPlayer& player_;
    common::MessageService& messages_;
    std::function<QString()> soundFolderOf_;
    std::function<QString(const SoundError&)> wording_;
    bool metresFirst_ = true;
    QString folder_;
    Words words_;
    int step_ = 0;
    // Counts announcements, so a skip queued for an earlier one is dropped.
    quint64 sequence_ = 0;
    QStringList skippedFiles_;
    QStringList skipped_; // the message of each file skipped
};

} // namespace scoreboard
