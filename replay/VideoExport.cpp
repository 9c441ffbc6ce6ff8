/*
 * Encodes a run's pictures into one video file through a GStreamer pipeline built from a text
 * description: appsrc, videoconvert, an H.264 or VP8 encoder with its muxer, and filesink. begin()
 * must succeed first; it loads picture 0, whose size fixes the video size. Each step() loads,
 * scales and labels one picture, pushes it with its timestamp, then waitForEncoder() holds back
 * while the source queue is full, watching the bus for errors. After the last picture finish()
 * sends end-of-stream and waits for the file to close; cancel() may stop all this from another
 * thread, and discard() removes an incomplete file afterwards.
 */
#include "replay/VideoExport.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace replay {

namespace {

// Pictures queued before the encoder: about twenty 720 x 576 pictures.
constexpr guint64 kMaxQueuedBytes = 20000000;

// The text of an error message from the bus; the message is released.
QString takeErrorText(GstMessage* message)
{
    // The error may be absent from the message, hence the fallback text; the message is released
    // here, so callers must not use it afterwards.
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = QString::fromUtf8(error ? error->message : "unknown error");
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

// The play number at the top left corner, white on a dark box, readable on water and sky.
void burnInPlayNumber(QImage& picture, int playNumber)
{
    // The conversion also sets the format of the picture that step() then pushes: RGB32 pixels are
    // stored as BGRx bytes on little-endian machines, the format the source caps announce.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // One twentieth of the height, at least 10 pixels: a 576-pixel-high picture gets 28-pixel
    // text.
    font.setPixelSize(std::max(10, picture.height() / 20));
    painter.setFont(font);
    const QString text = QStringLiteral("Play: %1").arg(playNumber);
    // The text's bounds padded by 4 pixels left and right and 2 above and below, then moved to 4
    // pixels from the corner.
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    const QRect placed(QPoint(4, 4), box.size());
    // Alpha 160 of 255 darkens the picture under the text without hiding it.
    painter.fillRect(placed, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, text);
}

} // namespace

// Holds one reference each to the pipeline, its source and its bus; the source and bus references
// are separate from the pipeline's own. The destructor stops the pipeline before releasing
// anything, so no element is still running when freed.
struct VideoExportJob::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    GstBus* bus = nullptr;
    QSize size;
    ~Pipeline()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus)
            gst_object_unref(bus);
        if (source)
            gst_object_unref(source);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

VideoExportJob::VideoExportJob(RunSource source, QString outputPath)
    : pictures_(std::move(source)), outputPath_(std::move(outputPath))
{
}

VideoExportJob::~VideoExportJob() = default;

QString VideoExportJob::busError()
{
    // Does not wait: returns the first queued error, or an empty string when none is queued.
    GstMessage* message = gst_bus_pop_filtered(pipeline_->bus, GST_MESSAGE_ERROR);
    return message ? takeErrorText(message) : QString();
}

bool VideoExportJob::begin()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    if (pictures_.count() == 0)
        return failure_.set(QStringLiteral("There are no pictures to export."));
    // Picture 0 is loaded before the pipeline exists so its size can set the caps; step() does not
    // load it again.
    pictures_.load(loader_, 0, picture_);

    // Only a case-insensitive .mp4 ending selects MP4; every other name gets WebM.
    const bool mp4 = outputPath_.endsWith(QLatin1String(kMp4VideoExt), Qt::CaseInsensitive);
    // x264enc takes its bitrate in kbit/s and vp8enc in bit/s, so both aim at 4 Mbit/s; a key
    // frame at least every 25 frames is one per second at 25 frames per second. x264enc is given
    // I420 explicitly.
    const char* encoder =
        mp4 ? "video/x-raw,format=I420 ! x264enc speed-preset=veryfast bitrate=4000 "
              "key-int-max=25 ! mp4mux"
            : "vp8enc deadline=1 cpu-used=4 threads=2 target-bitrate=4000000 "
              "keyframe-max-dist=25 ! webmmux";
    // With block=false the source never holds a push back for its own queue limit; the limit is
    // kept by waitForEncoder() instead. format=time makes the buffer timestamps time values.
    const QByteArray description =
        QByteArray("appsrc name=source format=time block=false ! videoconvert ! ") + encoder +
        " ! filesink name=sink";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        const QString text = QString::fromUtf8(error ? error->message : "no video encoder");
        g_clear_error(&error);
        return failure_.set(
            QStringLiteral("The video encoder could not be started (%1).").arg(text));
    }
    // From here on the pipeline belongs to pipeline_, so every later failure return still releases
    // it.
    pipeline_ = std::make_unique<Pipeline>();
    pipeline_->pipeline = pipeline;
    pipeline_->source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    pipeline_->bus = gst_element_get_bus(pipeline);
    pipeline_->size = picture_.size();

    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // The output location must be set before the pipeline goes to PLAYING, when filesink opens the
    // file.
    g_object_set(sink, "location", QFile::encodeName(outputPath_).constData(), nullptr);
    gst_object_unref(sink);
    // The caps describe the raw pictures as pushed: BGRx at the first picture's size, 25 frames
    // per second.
    GstCaps* caps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                            pipeline_->size.width(), "height", G_TYPE_INT, pipeline_->size.height(),
                            "framerate", GST_TYPE_FRACTION, kVideoFramesPerSecond, 1, nullptr);
    gst_app_src_set_caps(GST_APP_SRC(pipeline_->source), caps);
    gst_caps_unref(caps);

    // A failed start, for example an unwritable file, is described by the first bus error, which
    // may be empty.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        const QString text = busError();
        return failure_.set(
            QStringLiteral("The video file %1 could not be written (%2).").arg(outputPath_, text));
    }
    return true;
}

bool VideoExportJob::step()
{
    // Once the job has finished, failed or been cancelled, every further call returns false at
    // once.
    if (!pipeline_ || failure_.failed() || cancelled_ || complete_)
        return false;
    // After the last picture finish() runs; it returns false whatever its outcome, which ends the
    // caller's loop.
    if (next_ == total())
        return finish();
    const int index = next_++;
    if (index > 0)
        pictures_.load(loader_, index, picture_);
    // Pictures of another size are stretched to the first picture's size, ignoring aspect ratio,
    // since the caps fix one size for the whole video.
    if (picture_.size() != pipeline_->size)
        picture_ = picture_.scaled(pipeline_->size);
    burnInPlayNumber(picture_, pictures_.pictureNumber(index) + 1);

    // RGB32 rows have no padding, so this is width × height × 4 bytes: 1,658,880 for a 720 × 576
    // picture, the size the caps describe.
    const auto bytes = static_cast<gsize>(picture_.sizeInBytes());
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, picture_.constBits(), bytes);
    // Index 50 is stamped at 2 s; each picture lasts 40 ms.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(index, GST_SECOND, kVideoFramesPerSecond);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, kVideoFramesPerSecond);
    // The source takes ownership of the buffer whatever the result.
    const GstFlowReturn flow = gst_app_src_push_buffer(GST_APP_SRC(pipeline_->source), buffer);
    // A push interrupted by cancel() ends the job without recording a failure.
    if (cancelled_)
        return false;
    // The flow result's name stands in when the bus holds no error text.
    if (flow != GST_FLOW_OK) {
        const QString text = busError();
        return failure_.set(QStringLiteral("The video file %1 could not be written (%2).")
                                .arg(outputPath_, text.isEmpty() ? gst_flow_get_name(flow) : text));
    }
    // Counts pushed pictures; the progress box reads it from the window's thread.
    ++written_;
    return waitForEncoder();
}

bool VideoExportJob::waitForEncoder()
{
    // The encoder stops for good when the file cannot be written (a full disk): its queue then
    // never drains, so its bus is watched while the queue is too full to add to.
    while (!cancelled_) {
        const bool room =
            gst_app_src_get_current_level_bytes(GST_APP_SRC(pipeline_->source)) < kMaxQueuedBytes;
        if (GstMessage* message = gst_bus_timed_pop_filtered(
                pipeline_->bus, room ? 0 : 20 * GST_MSECOND, GST_MESSAGE_ERROR))
            return failure_.set(QStringLiteral("The video file %1 could not be written (%2).")
                                    .arg(outputPath_, takeErrorText(message)));
        if (room)
            return true;
    }
    return false;
}

bool VideoExportJob::finish()
{
    // Cancel is seen within about 100 ms, the longest a single wait on the bus lasts.
    gst_app_src_end_of_stream(GST_APP_SRC(pipeline_->source));
    for (;;) {
        GstMessage* message = gst_bus_timed_pop_filtered(
            pipeline_->bus, 100 * GST_MSECOND,
            static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (cancelled_) {
            if (message)
                gst_message_unref(message);
            return false;
        }
        if (!message)
            continue;
        const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        QString text;
        if (ended)
            gst_message_unref(message);
        else
            text = takeErrorText(message);
        // Stopping the pipeline in both cases lets filesink close the file.
        gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
        if (!ended)
            return failure_.set(QStringLiteral("The video file %1 could not be written (%2).")
                                    .arg(outputPath_, text));
        // complete_ is set only after end-of-stream has reached the bus; the false return just
        // means nothing is left for step() to do.
        complete_ = true;
        return false;
    }
}

bool VideoExportJob::run()
{
    if (!begin())
        return false;
    while (step()) {
    }
    // Cancelled or failed work ends the loop too, hence the result comes from complete().
    return complete();
}

void VideoExportJob::cancel()
{
    // The flag is set before the pipeline stops, so a step woken by the stop already sees it and
    // returns without a failure.
    cancelled_ = true;
    // Flushing the source wakes a push that waits for the encoder.
    if (pipeline_)
        gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
}

void VideoExportJob::discard()
{
    if (pipeline_)
        gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
    // A cancelled or failed export leaves a partial file, which is removed; a complete one is
    // kept.
    if (!complete_)
        QFile::remove(outputPath_);
}

} // namespace replay
