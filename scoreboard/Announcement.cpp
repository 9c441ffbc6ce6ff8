/*
 * Speaks a distance as a chain of up to six recorded word files. announce turns the number into
 * words with wordsFor and starts the first; each player notification reaches soundFinished, which
 * starts the next word until the sixth has played, and then finish reports. A file that cannot be
 * opened goes to skip, which queues a soundFinished call so the chain goes on as if the word had
 * played. sequence_ ties those queued calls to their own announcement, and skipped_ gathers the
 * reasons for the single error box at the end.
 */
#include "scoreboard/Announcement.h"

#include "common/LocaleNumbers.h"
#include "common/MessageService.h"

#include <cmath>

namespace scoreboard {

namespace {

const QString emptyWord = QStringLiteral("leer");
const QString commaWord = QStringLiteral("komma");
constexpr int wordCount = 6;

QString wordOf(double wholeNumber)
{
    // The cast truncates toward zero; wordsFor passes only floored values, so for non-negative x
    // this is the whole number itself.
    return QString::number(qint64(wholeNumber));
}

} // namespace

Announcement::Announcement(SoundPlayer& player, common::MessageService& messages,
                           std::function<QString()> soundFolder, QObject* parent)
    : QObject(parent), player_(player), messages_(messages), soundFolderOf_(std::move(soundFolder))
{
    connect(&player_, &SoundPlayer::notify, this, &Announcement::soundFinished);
}

QString Announcement::soundFolderFor(const QString& programDir, const QString& languageName)
{
    return programDir + QStringLiteral("Language/") + languageName + QLatin1Char('/');
}

double Announcement::spokenNumber(double x, bool metresFirst)
{
    // Rounded before the split, so a carry reaches the whole metres.
    if (!metresFirst || !std::isfinite(x))
        return x;
    // Example: 9.96 is formatted as "10.0" and parsed back as 10.0, so the words become tens 1,
    // units 0, tenth 0 rather than units 9 with a tenth of 10.
    return common::parseFloat(common::formatFixed(x, 1, QLatin1Char('.')), QLatin1Char('.'));
}

Words Announcement::wordsFor(double x, bool metresFirst)
{
    x = spokenNumber(x, metresFirst);
    Words w;
    const double hundreds = std::floor(x / 100);
    const double tens = std::floor(x / 10);
    // Example x = 123.4: hundreds 1 and tens 12, so w[1] = 12 - 10 = 2, w[2] = floor(123.4 - 120)
    // = 3 and w[4] = 4. Below 100, w[0] is "leer" and w[1] is the plain tens, which is "0" under
    // ten.
    w[0] = x >= 100 ? wordOf(hundreds) : emptyWord;
    w[1] = x >= 100 ? wordOf(tens - 10 * hundreds) : wordOf(tens);
    w[2] = wordOf(std::floor(x - 10 * tens));
    if (metresFirst) {
        w[3] = commaWord;
        w[4] = wordOf(std::nearbyint((x - std::floor(x)) * 10)); // halves to even
        w[5] = emptyWord;
    } else {
        w[3] = w[4] = w[5] = emptyWord;
    }
    return w;
}

void Announcement::announce(double x)
{
    folder_ = soundFolderOf_();
    x = spokenNumber(x, metresFirst_);
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(x >= 0 && x < 1000))
        return;
    words_ = wordsFor(x, metresFirst_);
    // A skip still queued from an earlier announcement carries the old number and is dropped.
    ++sequence_;
    skipped_.clear();
    skippedFiles_.clear();
    // Step 1 is the first word; soundFinished plays words 2 to 6 at steps 2 to 6 and calls finish
    // at step 7.
    step_ = 1;
    start(words_[0]);
}

void Announcement::soundFinished()
{
    player_.close();
    ++step_;
    if (step_ >= 2 && step_ <= wordCount)
        start(words_[step_ - 1]);
    else if (step_ == wordCount + 1)
        finish();
}

void Announcement::start(const QString& word)
{
    player_.close();
    player_.setFileName(folder_ + word + QStringLiteral(".wav"));
    try {
        player_.open();
    } catch (const SoundError& error) {
        skip(player_.fileName(), wording_ ? wording_(error) : error.text());
        return;
    }
    player_.play();
    emit wordStarted(player_.fileName());
}

void Announcement::skip(const QString& file, const QString& error)
{
    // A word spoken twice is named once; a missing audio output fails every word alike.
    if (!skippedFiles_.contains(file) && !skipped_.contains(error)) {
        skippedFiles_.append(file);
        skipped_.append(error);
    }
    // Queued as a notification would be: the caller of announce goes on at once, and a
    // folder without playable words never turns into a loop inside it.
    QMetaObject::invokeMethod(
        this,
        [this, sequence = sequence_] {
            if (sequence == sequence_)
                soundFinished();
        },
        Qt::QueuedConnection);
}

void Announcement::finish()
{
    const bool complete = skipped_.isEmpty();
    if (!complete) {
        // The reasons are joined with blank lines between them, and both lists are emptied before
        // the box is shown.
        const QString text = skipped_.join(QStringLiteral("\n\n"));
        skipped_.clear();
        skippedFiles_.clear();
        messages_.showError(text);
    }
    emit sequenceEnded(complete);
}

} // namespace scoreboard
