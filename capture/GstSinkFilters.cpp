/*
 * Builds the two default renderers as GstFilter bins. The video renderer chains videoconvert, a
 * capsfilter limited to BGRx or BGR, and an appsink. The appsink's new-sample callback turns each
 * frame into a QImage and hands it to the window owner under a lock. A BGRx frame is wrapped in
 * place and stays mapped until the picture is dropped, while a BGR frame is widened into a pooled
 * block and unmapped at once. The audio renderer chains audioconvert and audioresample into a bin
 * parsed from the sink description, with fakesink as the fallback.
 */
#include "capture/GstSinkFilters.h"

#include "capture/FramePool.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QImage>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

namespace capture::gst {

namespace {

// BGR bytes to 32-bit pixels (B, G, R, 0xff in memory), four pixels from three words at a
// time.
void widenBgrRows(const std::uint8_t* src, long srcStride, std::uint8_t* dst, long dstStride,
                  int width, int height)
{
    // The shifts below treat the first byte in memory as the low byte of a word; on a big-endian
    // machine the colours would land in the wrong places, so the build stops there instead.
    static_assert(std::endian::native == std::endian::little);
    for (int row = 0; row < height; ++row, src += srcStride, dst += dstStride) {
        const std::uint8_t* in = src;
        auto* out = reinterpret_cast<std::uint32_t*>(dst);
        int x = 0;
        // Twelve bytes B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3 load as words a, b, c. Pixel 0 is
        // a's low three bytes, pixel 1 is a's top byte and b's low two, pixel 2 is b's top two and
        // c's low byte, and pixel 3 is c's top three. The OR sets the alpha byte.
        for (; x + 4 <= width; x += 4, in += 12) {
            std::uint32_t a, b, c;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + 4, 4);
            std::memcpy(&c, in + 8, 4);
            out[x] = a | 0xff000000u;
            out[x + 1] = (a >> 24) | (b << 8) | 0xff000000u;
            out[x + 2] = (b >> 16) | (c << 16) | 0xff000000u;
            out[x + 3] = (c >> 8) | 0xff000000u;
        }
        // The up to three pixels left at the end of a row are built a byte at a time; for example,
        // a width of 722 leaves two.
        for (; x < width; ++x, in += 3)
            out[x] = 0xff000000u | in[0] | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16;
    }
}

// The default video renderer: hands converted frames to the video window's owner, which
// paints them itself.
class VideoRendererFilter final : public GstFilter, public VideoWindow {
public:
    VideoRendererFilter() : GstFilter(QStringLiteral("Video Renderer")) {}
    void createPins()
    {
        GstElement* convert = makeElement("videoconvert");
        GstElement* caps = makeElement("capsfilter");
        GstElement* sink = makeElement("appsink");
        // 24-bit frames (the frame grabber's) pass the converter untouched and are widened
        // here, several times faster than the converter's general path.
        CapsPtr rgb(gst_caps_from_string("video/x-raw,format=(string){BGRx,BGR}"));
        g_object_set(caps, "caps", rgb.get(), nullptr);
        // One buffer is kept and older ones are dropped, with no clock sync and no preroll wait,
        // so the preview shows the newest frame as it arrives and never holds up the pipeline.
        // Turning off enable-last-sample stops the sink holding on to a frame.
        g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "async", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoRendererFilter::newSample;
        // The filter is passed as the callback's user data with no destroy notify, so it has to
        // outlive the appsink.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        add({convert, caps, sink});
        gst_element_link_many(convert, caps, sink, nullptr);
        GstPad* in = staticPad(convert, "sink");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Video);
        gst_object_unref(in);
    }
    VideoWindow* videoWindow() override { return this; }

    HResult setOwner(VideoWindowOwner* owner) override
    {
        // newSample holds this lock while presenting, so once setOwner(nullptr) returns, no
        // further frame reaches the old owner.
        std::lock_guard guard(lock_);
        owner_ = owner;
        return hr::ok;
    }
    HResult setVisible(bool visible) override
    {
        // The flag is atomic because the streaming thread reads it without the lock. While hidden,
        // frames skip mapping and conversion entirely.
        visible_ = visible;
        return hr::ok;
    }

private:
    // Keeps the sample referenced next to its mapping, because the mapped memory belongs to the
    // sample's buffer. release undoes both and frees the struct.
    struct MappedFrame {
        GstSample* sample;
        GstVideoFrame frame;
    };

    static void release(void* data)
    {
        auto* mapped = static_cast<MappedFrame*>(data);
        gst_video_frame_unmap(&mapped->frame);
        gst_sample_unref(mapped->sample);
        delete mapped;
    }

    static GstFlowReturn newSample(GstAppSink* sink, gpointer self)
    {
        auto* filter = static_cast<VideoRendererFilter*>(self);
        // A null pull is ignored.
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        if (!filter->visible_) {
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        GstVideoInfo info;
        // The struct is allocated on the heap because, for BGRx, it must live as long as the
        // QImage that borrows its memory.
        auto* mapped = new MappedFrame{sample, {}};
        // Caps that do not describe a video frame, or a buffer that will not map for reading, drop
        // the frame quietly.
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
            !gst_video_frame_map(&mapped->frame, &info, gst_sample_get_buffer(sample),
                                 GST_MAP_READ)) {
            gst_sample_unref(sample);
            delete mapped;
            return GST_FLOW_OK;
        }
        // BGRx bytes B, G, R, x on this little-endian layout read as Format_RGB32, which ignores
        // the padding byte, so those frames are wrapped without a copy.
        const QImage image = GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGR
                                 ? filter->widened(mapped)
                                 : mappedImage(mapped);
        // The picture is built before the lock is taken, so setOwner waits only for the hand-over.
        std::lock_guard guard(filter->lock_);
        if (filter->owner_)
            filter->owner_->presentFrame(image);
        return GST_FLOW_OK;
    }

    // The picture maps the frame until the last copy of it is dropped.
    static QImage mappedImage(MappedFrame* mapped)
    {
        // release becomes the QImage's cleanup and runs when its last copy goes, unmapping the
        // frame and dropping the sample.
        return QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                      &VideoRendererFilter::release, mapped);
    }

    // A 32-bit picture of a 24-bit frame, in a block of the pool that goes back when the last
    // copy of the picture is dropped.
    QImage widened(MappedFrame* mapped)
    {
        const int width = GST_VIDEO_FRAME_WIDTH(&mapped->frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&mapped->frame);
        // Rows are packed. A 720-wide frame gives a 2880-byte stride, and a 720 x 576 frame a
        // block of 1,658,880 bytes.
        const long stride = 4L * width;
        const FrameRef block = pool_->take(stride * height);
        widenBgrRows(
            static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
            GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), block->bytes.data(), stride, width,
            height);
        // Once widened, the source frame is no longer needed, so its mapping and sample are
        // released here rather than tied to the picture.
        release(mapped);
        return pictureOver(block, width, height, stride, QImage::Format_RGB32);
    }

    std::shared_ptr<FramePool> pool_ = std::make_shared<FramePool>();
    std::mutex lock_;
    VideoWindowOwner* owner_ = nullptr;
    // Starts false, so nothing is converted until the window is shown.
    std::atomic<bool> visible_{false};
};

class AudioRendererFilter final : public GstFilter {
public:
    explicit AudioRendererFilter(const QString& sinkDescription)
        : GstFilter(QStringLiteral("Audio Renderer")), description_(sinkDescription)
    {
    }
    void createPins()
    {
        GstElement* convert = makeElement("audioconvert");
        GstElement* resample = makeElement("audioresample");
        GError* error = nullptr;
        // TRUE ghosts the parsed bin's unlinked pads, so the description can be linked like a
        // single element.
        GstElement* sink =
            gst_parse_bin_from_description(description_.toUtf8().constData(), TRUE, &error);
        // A parse error is only freed. When no bin comes back, fakesink takes its place so the
        // audio branch still links and consumes data.
        if (error)
            g_error_free(error);
        if (!sink)
            sink = makeElement("fakesink");
        add({convert, resample, sink});
        gst_element_link_many(convert, resample, sink, nullptr);
        GstPad* in = staticPad(convert, "sink");
        addPin(in, QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input,
               MediaKind::Audio);
        gst_object_unref(in);
    }

private:
    QString description_;
};

} // namespace

std::shared_ptr<GstFilter> makeVideoRendererFilter()
{
    return makeFilter<VideoRendererFilter>();
}

std::shared_ptr<GstFilter> makeAudioRendererFilter(const QString& sinkDescription)
{
    return makeFilter<AudioRendererFilter>(sinkDescription);
}

} // namespace capture::gst
