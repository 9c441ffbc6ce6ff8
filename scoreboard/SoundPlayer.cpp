#include "scoreboard/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <gst/gst.h>

#include <memory>

namespace scoreboard {

namespace {

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;

constexpr GstClockTime openTimeout = 10 * GST_SECOND;

} // namespace

SoundPlayer::SoundPlayer(const QString& audioSink, QObject* parent) : QObject(parent)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // Only a WAV file is ever parsed: a file of another kind fails in the parser instead of
    // being decoded as whatever it holds (a picture would bring up video elements).
    pipeline_ = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
    source_ = gst_element_factory_make("filesrc", nullptr);
    GstElement* parser = gst_element_factory_make("wavparse", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    convert_ = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    if (!source_ || !parser || !decoder || !convert_ || !resample) {
        sinkError_ = tr("GStreamer lacks the elements to play WAV files.");
        for (GstElement* element : {source_, parser, decoder, convert_, resample})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        return;
    }
    gst_bin_add_many(GST_BIN(pipeline_), source_, parser, decoder, convert_, resample, nullptr);

    GError* parseError = nullptr;
    GstElement* sink =
        gst_parse_bin_from_description(audioSink.toUtf8().constData(), TRUE, &parseError);
    if (parseError || !sink) {
        // Without its output the player could never end a play: it is no player at all.
        sinkError_ = tr("Audio output: %1")
                         .arg(parseError ? QString::fromUtf8(parseError->message) : audioSink);
        if (parseError)
            g_error_free(parseError);
        if (sink)
            gst_object_unref(sink);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        return;
    }
    gst_bin_add(GST_BIN(pipeline_), sink); // the pipeline takes the floating ref
    gst_element_link_many(source_, parser, decoder, nullptr);
    gst_element_link_many(convert_, resample, sink, nullptr);
    // The decoder's output appears anew with every file.
    g_signal_connect(decoder, "pad-added",
                     G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer convert) {
                         GstPad* target = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
                         if (!gst_pad_is_linked(target))
                             gst_pad_link(pad, target);
                         gst_object_unref(target);
                     }),
                     convert_);

    // The handler runs on GStreamer's threads; it only records and posts.
    BusPtr bus(gst_element_get_bus(pipeline_));
    gst_bus_set_sync_handler(
        bus.get(),
        [](GstBus* b, GstMessage* m, gpointer self) {
            return GstBusSyncReply(onBusMessage(b, m, self));
        },
        this, nullptr);
}

SoundPlayer::~SoundPlayer()
{
    if (!pipeline_)
        return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    BusPtr bus(gst_element_get_bus(pipeline_));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    gst_object_unref(pipeline_);
}

int SoundPlayer::onBusMessage(GstBus*, GstMessage* message, void* self)
{
    auto* player = static_cast<SoundPlayer*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        QMutexLocker lock(&player->errorMutex_);
        player->streamFailed_ = true;
    }
        [[fallthrough]];
    case GST_MESSAGE_EOS: {
        const quint64 play = player->play_.load();
        QMetaObject::invokeMethod(
            player, [player, play] { player->playEnded(play); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return GST_BUS_DROP;
}

void SoundPlayer::open()
{
    close();
    if (!pipeline_)
        throw SoundError(SoundFailure::NoOutput, fileName_, sinkError_);
    {
        QMutexLocker lock(&errorMutex_);
        streamFailed_ = false;
    }
    const QFileInfo file(fileName_);
    if (!file.exists())
        throw SoundError(SoundFailure::Missing, fileName_,
                         QStringLiteral("%1\n%2").arg(tr("The file is missing."), fileName_));
    // A pipe or a device would block the reading thread for ever, and closing with it.
    if (!file.isFile())
        throw SoundError(
            SoundFailure::NotAFile, fileName_,
            QStringLiteral("%1\n%2").arg(tr("The file is not a regular file."), fileName_));
    g_object_set(source_, "location",
                 QFile::encodeName(QFileInfo(fileName_).absoluteFilePath()).constData(), nullptr);
    // Prerolling reads the file far enough to know it can be played.
    const GstStateChangeReturn result = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    const GstStateChangeReturn settled =
        result == GST_STATE_CHANGE_FAILURE
            ? result
            : gst_element_get_state(pipeline_, nullptr, nullptr, openTimeout);
    bool failed = false;
    {
        QMutexLocker lock(&errorMutex_);
        failed = streamFailed_;
    }
    if (settled == GST_STATE_CHANGE_SUCCESS && !failed) {
        open_ = true;
        played_ = false;
        return;
    }
    stop();
    // Which element reports first, and in which words, differs from run to run.
    if (settled == GST_STATE_CHANGE_ASYNC && !failed)
        throw SoundError(
            SoundFailure::TooSlow, fileName_,
            QStringLiteral("%1\n%2").arg(tr("The file did not open in time."), fileName_));
    throw SoundError(SoundFailure::NotPlayable, fileName_,
                     QStringLiteral("%1\n%2").arg(
                         tr("The file is no WAV sound that can be played."), fileName_));
}

void SoundPlayer::play()
{
    if (!open_)
        return;
    ++play_;
    playing_ = true;
    if (played_)
        gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    played_ = true;
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // No end will be reported for a play that never started: end it here.
        const quint64 current = play_.load();
        QMetaObject::invokeMethod(
            this, [this, current] { playEnded(current); }, Qt::QueuedConnection);
    }
}

void SoundPlayer::close()
{
    if (!open_)
        return;
    stop();
}

void SoundPlayer::stop()
{
    ++play_;
    open_ = false;
    playing_ = false;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
}

void SoundPlayer::playEnded(quint64 play)
{
    if (play != play_.load() || !playing_)
        return;
    playing_ = false;
    emit notify();
}

} // namespace scoreboard
