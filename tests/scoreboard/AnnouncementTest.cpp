/*
 * Tests Announcement and SoundPlayer. Announcement turns a distance into six spoken words and
 * plays them one after another from a per-language folder of WAV recordings. SoundPlayer opens and
 * plays one file through a GStreamer sink description. The RecordedWords fixture writes 40 ms
 * recordings for Deutsch and English. It gives each Announcement a folder callback that reads the
 * fixture's language member, so a test can switch language between announcements. Tests wait on
 * sequenceEnded with QSignalSpy, which runs the event loop meanwhile, and collect error messages
 * in ScriptedMessages.
 */
#include "scoreboard/Announcement.h"
#include "scoreboard/SoundPlayer.h"

#include "common/RuntimeError.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using scoreboard::Announcement;
using scoreboard::SoundPlayer;
using scoreboard::Words;
using testing_support::writeRecordings;
using testing_support::writeWav;

namespace {

// sync=true makes fakesink hold each buffer until its time, so a 40 ms recording takes about 40 ms
// without any audio hardware; the timing checks rely on this.
const char* const testSink = "fakesink sync=true";

// A program folder with the recordings of both languages, as Language/<name>/<word>.wav.
class RecordedWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* language : {"Deutsch", "English"})
            writeRecordings(dir.path(), QLatin1String(language), 40);
    }

    // Builds the exact path a word is expected to come from, so lists of started words can be
    // compared path by path.
    QString file(const char* language, const QString& word) const
    {
        return dir.path() + "/Language/" + language + '/' + word + ".wav";
    }
    QStringList files(const char* language, const QStringList& words) const
    {
        QStringList out;
        for (const QString& w : words)
            out << file(language, w);
        return out;
    }
    // Collects the words as they start until the sequence ends.
    QStringList playUntilEnd(Announcement& a, QSignalSpy& ended)
    {
        QStringList started;
        QObject::connect(&a, &Announcement::wordStarted, &a,
                         [&](const QString& f) { started << f; });
        // wait runs the event loop for at most 10 s; on a timeout the failure is recorded, but the
        // words started so far are still returned.
        EXPECT_TRUE(ended.wait(10000));
        return started;
    }

    QTemporaryDir dir;
    // The folder callbacks read this member on every call, so assigning it changes the folder of
    // the next announcement.
    QString language = "Deutsch";
    testing_support::ScriptedMessages messages;
};

TEST(AnnouncementWords, WordSequencesForMetresFeetAndInvalidJumps)
{
    struct Case {
        double x;
        bool metresFirst;
        QStringList words;
    };
    // Each case gives six words. With metresFirst true they are hundreds ("leer" below 100), tens,
    // units, "komma", tenths, "leer": 9.5 gives "leer", "0", "9". With metresFirst false they are
    // three digits and three "leer". 45.25 shows that a half tenth rounds up to 45.3.
    const Case cases[] = {
        {45.3, true, {"leer", "4", "5", "komma", "3", "leer"}},
        {9.5, true, {"leer", "0", "9", "komma", "5", "leer"}},
        {100.0, true, {"1", "0", "0", "komma", "0", "leer"}},
        {149, false, {"1", "4", "9", "leer", "leer", "leer"}},
        {52, false, {"leer", "5", "2", "leer", "leer", "leer"}},
        {0, true, {"leer", "0", "0", "komma", "0", "leer"}},
        {0, false, {"leer", "0", "0", "leer", "leer", "leer"}},
        {999.9, true, {"9", "9", "9", "komma", "9", "leer"}},
        {0.2, true, {"leer", "0", "0", "komma", "2", "leer"}},
        {310.7, true, {"3", "1", "0", "komma", "7", "leer"}},
        // Rounded to the spoken tenth first: the carry reaches the whole metres.
        {9.96, true, {"leer", "1", "0", "komma", "0", "leer"}},
        {99.99, true, {"1", "0", "0", "komma", "0", "leer"}},
        {45.25, true, {"leer", "4", "5", "komma", "3", "leer"}},
    };
    for (const Case& c : cases) {
        const Words w = Announcement::wordsFor(c.x, c.metresFirst);
        // The streamed x names the failing case in the test output.
        EXPECT_EQ(QStringList(w.begin(), w.end()), c.words) << c.x;
    }
}

TEST_F(RecordedWords, PlaysTheSixWordsOneAfterTheOtherFromTheLanguageFolder)
{
    SoundPlayer player(testSink);
    Announcement a(player, messages,
                   [this] { return Announcement::soundFolderFor(dir.path() + '/', language); });
    // The spy exists before announce, so an early sequenceEnded cannot be missed.
    QSignalSpy ended(&a, &Announcement::sequenceEnded);

    QStringList started;
    QObject::connect(&a, &Announcement::wordStarted, [&](const QString& f) { started << f; });
    QElapsedTimer clock;
    clock.start();
    a.announce(45.3);
    // step reads 1 right after announce and 7 after the six words, so it advances by one per
    // finished word.
    EXPECT_EQ(a.step(), 1);
    ASSERT_TRUE(ended.wait(10000));
    // fakesink sync=true plays in real time: six words of 40 ms each.
    EXPECT_GE(clock.elapsed(), 6 * 40 - 20);
    EXPECT_EQ(started, files("Deutsch", {"leer", "4", "5", "komma", "3", "leer"}));
    // The signal's argument is true here because every word played; the skipping test sees false.
    EXPECT_EQ(ended.takeFirst().at(0).toBool(), true);
    EXPECT_EQ(a.step(), 7);
    EXPECT_TRUE(messages.errors().isEmpty());

    // After the last word further notifications only count.
    a.soundFinished();
    // A direct soundFinished call past the end raises step to 8 but starts no word.
    EXPECT_EQ(a.step(), 8);
    EXPECT_EQ(started.size(), 6);

    language = "English";
    // 149 is now spoken as three digits, and the words come from the English folder because the
    // callback reads language at announce time.
    a.setMetresFirst(false);
    started.clear();
    a.announce(149);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(started, files("English", {"1", "4", "9", "leer", "leer", "leer"}));
}

TEST_F(RecordedWords, NumbersOutsideTheRangePlayNothingAndKeepTheState)
{
    SoundPlayer player(testSink);
    Announcement a(player, messages,
                   [this] { return Announcement::soundFolderFor(dir.path() + '/', language); });
    QSignalSpy started(&a, &Announcement::wordStarted);
    QSignalSpy ended(&a, &Announcement::sequenceEnded);
    a.announce(52);
    ASSERT_TRUE(ended.wait(10000));
    const Words before = a.words();
    started.clear();

    language = "English";
    // Every value lies outside the spoken range. 999.95 rounds to 1000.0 at the tenth and is
    // refused like 1000.0 itself. None of them may change words or step.
    for (double x : {1000.0, 1234.5, -0.1, -45.0, 999.95}) {
        EXPECT_NO_THROW(a.announce(x));
        EXPECT_EQ(a.words(), before);
        EXPECT_EQ(a.step(), 7);
    }
    // Only the folder follows the language.
    EXPECT_EQ(a.soundFolder(), dir.path() + "/Language/English/");
    // The pause and event processing give any queued wordStarted the chance to arrive before it is
    // counted.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 0);
}

TEST_F(RecordedWords, ANewAnnouncementReplacesARunningOne)
{
    SoundPlayer player(testSink);
    Announcement a(player, messages,
                   [this] { return Announcement::soundFolderFor(dir.path() + '/', language); });
    QSignalSpy ended(&a, &Announcement::sequenceEnded);
    QStringList started;
    // The new announce is queued with a zero timer rather than called inside the signal handler,
    // so it runs on the next turn of the event loop.
    QObject::connect(&a, &Announcement::wordStarted, [&](const QString& f) {
        started << f;
        if (started.size() == 2) // while the second word of 45.3 plays
            QTimer::singleShot(0, &a, [&] { a.announce(9.5); });
    });
    a.announce(45.3);
    ASSERT_TRUE(ended.wait(10000));
    // The extra wait lets a late sequenceEnded from the replaced announcement show up in the
    // count.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    // Only "leer" and "4" of 45.3 start before all six words of 9.5. The count of 1 shows that the
    // replaced sequence emits no sequenceEnded.
    EXPECT_EQ(started, files("Deutsch", {"leer", "4", "leer", "0", "9", "komma", "5", "leer"}));
}

TEST_F(RecordedWords, WordsThatDoNotPlayAreSkippedWithOneMessage)
{
    SoundPlayer player(testSink);
    Announcement a(player, messages,
                   [this] { return Announcement::soundFolderFor(dir.path() + '/', language); });
    QSignalSpy ended(&a, &Announcement::sequenceEnded);
    QStringList started;
    QObject::connect(&a, &Announcement::wordStarted, [&](const QString& f) { started << f; });

    // Missing, a picture under a sound's name, plain text: each kind is skipped.
    ASSERT_TRUE(QFile::remove(file("Deutsch", "leer")));
    ASSERT_TRUE(QFile::remove(file("Deutsch", "komma")));
    testing_support::writePicture(file("Deutsch", "komma"));
    ASSERT_TRUE(QFile::remove(file("Deutsch", "3")));
    testing_support::writeBytes(file("Deutsch", "3"), "no sound in here\n");
    EXPECT_NO_THROW(a.announce(45.3));
    EXPECT_TRUE(messages.errors().isEmpty()) << "the caller goes on before any message";
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.takeFirst().at(0).toBool(), false);
    EXPECT_EQ(started, files("Deutsch", {"4", "5"}));
    EXPECT_EQ(a.step(), 7);
    // All three broken files are reported in a single message.
    ASSERT_EQ(messages.errors().size(), 1);
    const QString& message = messages.errors().front();
    for (const char* word : {"leer", "komma", "3"})
        EXPECT_TRUE(message.contains(file("Deutsch", word))) << qPrintable(message);

    // The next announcement plays what it can again, with a message of its own.
    started.clear();
    // 52.1 needs "leer" and "komma" again, so only "5", "2" and "1" play, and a second message
    // follows.
    a.announce(52.1);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.takeFirst().at(0).toBool(), false);
    EXPECT_EQ(started, files("Deutsch", {"5", "2", "1"}));
    EXPECT_EQ(messages.errors().size(), 2);
    QThread::msleep(100);
    QCoreApplication::processEvents();
    // After takeFirst the count is 0, so each announcement ends exactly once.
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(RecordedWords, AWordThatIsNoRegularFileIsRefusedAtOnce)
{
    SoundPlayer player(testSink);
    Announcement a(player, messages,
                   [this] { return Announcement::soundFolderFor(dir.path() + '/', language); });
    const QString word = file("Deutsch", "leer");
    ASSERT_TRUE(QFile::remove(word));
    // A FIFO without a writer would block a reader that opens it. The player must not be open
    // right after announce, so the word is refused without being opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(word).constData(), 0644), 0); // nobody ever writes
    QSignalSpy ended(&a, &Announcement::sequenceEnded);
    a.announce(45.3);
    EXPECT_FALSE(player.isOpen());
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(word)) << qPrintable(messages.errors().front());
}

TEST(SoundPlayerFailure, EachKindOfFileThatCannotBePlayedGivesOneReasonEveryTime)
{
    QTemporaryDir dir;
    testing_support::writePicture(dir.filePath("picture.wav"));
    testing_support::writeBytes(dir.filePath("text.wav"), "no sound in here\n");
    testing_support::writeBytes(dir.filePath("empty.wav"), "");
    writeWav(dir.filePath("whole.wav"), 40);
    // cut.wav holds only the first 30 bytes of a valid WAV file, so its sound data is cut off.
    testing_support::writeBytes(dir.filePath("cut.wav"),
                                testing_support::readBytes(dir.filePath("whole.wav")).left(30));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0644), 0);
    struct Case {
        const char* name;
        scoreboard::SoundFailure failure;
        const char* reason;
    };
    using enum scoreboard::SoundFailure;
    const Case cases[] = {
        {"missing.wav", Missing, "The file is missing."},
        {"folder.wav", NotAFile, "The file is not a regular file."},
        {"fifo.wav", NotAFile, "The file is not a regular file."},
        {"picture.wav", NotPlayable, "The file is no WAV sound that can be played."},
        {"text.wav", NotPlayable, "The file is no WAV sound that can be played."},
        {"empty.wav", NotPlayable, "The file is no WAV sound that can be played."},
        {"cut.wav", NotPlayable, "The file is no WAV sound that can be played."},
    };
    SoundPlayer player(testSink);
    for (const Case& c : cases) {
        player.setFileName(dir.filePath(c.name));
        for (int run = 0; run < 3; ++run) { // the media system's words differ between runs
            try {
                player.open();
                ADD_FAILURE() << c.name << " opened";
            } catch (const scoreboard::SoundError& e) {
                EXPECT_EQ(e.failure(), c.failure) << c.name;
                EXPECT_EQ(e.file(), dir.filePath(c.name));
                // The text is the reason, a newline, then the full path.
                EXPECT_EQ(e.text(), QString(c.reason) + '\n' + dir.filePath(c.name));
            }
            // A failed open leaves the player closed, so the next run starts from the same state.
            EXPECT_FALSE(player.isOpen());
        }
    }
}

TEST(SoundPlayerSink, AnOutputThatDoesNotParseIsAnErrorAtOnceAndNeverAWait)
{
    // "fakesnk" names no element, so the description fails to parse when the player is built, and
    // sinkError already holds the reason.
    SoundPlayer player(QStringLiteral("fakesnk sync=true"));
    EXPECT_TRUE(player.sinkError().contains("fakesnk")) << qPrintable(player.sinkError());
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    writeWav(path, 40);
    player.setFileName(path);
    try {
        player.open();
        FAIL() << "no error";
    } catch (const common::RuntimeError& e) {
        // open reports the stored sink error by throwing instead of waiting on a pipeline that
        // cannot exist.
        EXPECT_TRUE(e.text().contains(player.sinkError())) << qPrintable(e.text());
    }
    EXPECT_FALSE(player.isOpen());
    // A description that parses leaves sinkError empty.
    EXPECT_TRUE(SoundPlayer(testSink).sinkError().isEmpty());
}

TEST(SoundPlayerOnFakesink, NotifiesOncePerPlayOnTheGuiThreadAndNotAfterClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    writeWav(path, 200);
    SoundPlayer player(testSink);
    QList<QThread*> threads;
    // The handler records the thread of each notification, so the test can check both how many
    // there were and where they ran.
    QObject::connect(&player, &SoundPlayer::notify, [&] { threads << QThread::currentThread(); });
    player.setFileName(path);
    player.open();
    EXPECT_TRUE(player.isOpen());

    QElapsedTimer clock;
    clock.start();
    player.play();
    QSignalSpy notified(&player, &SoundPlayer::notify);
    ASSERT_TRUE(notified.wait(5000));
    // The tone lasts 200 ms; the 150 ms minimum shows that the sink played it in real time.
    EXPECT_GE(clock.elapsed(), 150) << "the sink plays in real time";
    // The further 300 ms would let a second notification for the same play arrive.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads.front(), QCoreApplication::instance()->thread());

    // Played again from the start, then closed before its end: no notification.
    player.play();
    QThread::msleep(50);
    player.close();
    EXPECT_FALSE(player.isOpen());
    // 400 ms is well past the 200 ms tone, so a notification not suppressed by close would have
    // been queued by now.
    QThread::msleep(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(threads.size(), 1);
    // Closing a player that is already closed does not throw.
    EXPECT_NO_THROW(player.close());
}

} // namespace
