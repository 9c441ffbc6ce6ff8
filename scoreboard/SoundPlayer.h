#pragma once

#include "common/RuntimeError.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace scoreboard {

// Why a sound file cannot be played.
enum class SoundFailure {
    NoOutput,    // there is no audio output
    Missing,     // no file of that name
    NotAFile,    // a folder, a pipe or a device
    NotPlayable, // no WAV file the media system can play (damaged, of another kind)
    TooSlow,     // it did not open in time
};

// A file that cannot be played: the reason in English words (never the media system's
// own text, which differs from run to run), and which failure it is, for a program's own
// language.
class SoundError : public common::RuntimeError {
public:
    SoundError(SoundFailure failure, const QString& file, const QString& text)
        : RuntimeError(text), failure_(failure), file_(file)
    {
    }
    SoundFailure failure() const { return failure_; }
    const QString& file() const { return file_; }

private:
    SoundFailure failure_;
    QString file_;
};

// Plays one WAV file at a time through GStreamer, with one end-of-play notification per play,
// delivered on the GUI thread.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // `audioSink` is a gst-launch description of the audio output ("autoaudiosink", or
    // "fakesink sync=true" where there is no sound card), as the program's main chose it.
    explicit SoundPlayer(const QString& audioSink, QObject* parent = nullptr);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The message why there is no audio output (its description does not parse), else
    // empty. Every open then fails with it.
    const QString& sinkError() const { return sinkError_; }

    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }

    // Opens the file named; a file that is missing, not a regular file or cannot be played
    // throws SoundError, and the player stays closed.
    void open();
    // Starts playing the open file and returns at once; notify() follows when it ends.
    void play();
    // Closes the open file; no notification follows for it. Nothing happens when none is open.
    void close();
    bool isOpen() const { return open_; }

signals:
    // A play has ended, at its end or by a failure while playing.
    void notify();

private:
    static int onBusMessage(GstBus* bus, GstMessage* message, void* self);
    void playEnded(quint64 play);
    void stop();

    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;  // owned by the pipeline
    GstElement* convert_ = nullptr; // owned by the pipeline
    QString sinkError_;
    QString fileName_;
    bool open_ = false;
    bool playing_ = false;
    bool played_ = false;
    // Counts plays and closes, so a late end of an earlier play is not taken for this one.
    std::atomic<quint64> play_{0};
    QMutex errorMutex_;
    bool streamFailed_ = false;
};

} // namespace scoreboard
