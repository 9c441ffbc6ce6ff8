// A camera for the tests on a PipeWire of their own: publishes a "Video/Source" node that
// sends YUY2 pictures of one colour at 25 a second, as a desktop hands a camera to programs.
//
//   talvoro-test-camera NAME WIDTHxHEIGHT R,G,B
//
// Prints "ready" once the node is there and runs until SIGTERM or SIGINT.

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Used both in the advertised format's framerate and as the timer period, 40 ms per frame.
constexpr int kFramesPerSecond = 25;

// All stream, timer and signal callbacks receive a pointer to this one object as their user data.
struct Camera {
    pw_main_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_source* timer = nullptr;
    int width = 0;
    int height = 0;
    // Laid out as Y0 U Y1 V. Both luma bytes are equal, so this 4-byte pattern tiles any row of
    // one colour.
    std::uint8_t yuyv[4] = {}; // one pair of pixels
    std::uint64_t sequence = 0;
    bool announced = false;
};

std::uint8_t clamp(double v)
{
    // Rounds to the nearest integer and saturates to 0..255.
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}

// BT.601, studio range: what GStreamer converts YUY2 back with.
void setColour(Camera& camera, int r, int g, int b)
{
    // For example, white (255,255,255) gives y = 16 + 219 = 235 and u = v = 128, because each
    // chroma row of coefficients sums to zero.
    const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
    const double u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
    const double v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
    camera.yuyv[0] = camera.yuyv[2] = clamp(y);
    camera.yuyv[1] = clamp(u);
    camera.yuyv[3] = clamp(v);
}

// Runs on each timer tick. If no free buffer is available, the tick is skipped instead of waiting.
void sendFrame(void* data, std::uint64_t)
{
    auto& camera = *static_cast<Camera*>(data);
    pw_buffer* b = pw_stream_dequeue_buffer(camera.stream);
    if (!b)
        return;
    spa_buffer* buffer = b->buffer;
    auto* pixels = static_cast<std::uint8_t*>(buffer->datas[0].data);
    // Without mapped memory there is nothing to write, so the buffer goes back unchanged.
    if (!pixels) {
        pw_stream_queue_buffer(camera.stream, b);
        return;
    }
    // YUY2 takes 2 bytes per pixel. Since main requires an even width, the stride is a multiple of
    // 4: width 640 gives stride 1280, which takes 320 copies per row.
    const int stride = camera.width * 2;
    for (int y = 0; y < camera.height; ++y) {
        std::uint8_t* row = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < stride; x += 4)
            std::memcpy(row + x, camera.yuyv, 4);
    }
    if (auto* header = static_cast<spa_meta_header*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)))) {
        header->pts = -1; // the consumer stamps the pictures as they come
        header->flags = 0;
        header->seq = camera.sequence++;
        header->dts_offset = 0;
    }
    // The chunk tells the consumer how many bytes are valid: one whole frame starting at offset 0.
    buffer->datas[0].chunk->offset = 0;
    buffer->datas[0].chunk->size = std::uint32_t(stride * camera.height);
    buffer->datas[0].chunk->stride = stride;
    pw_stream_queue_buffer(camera.stream, b);
}

void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char*)
{
    auto& camera = *static_cast<Camera*>(data);
    pw_loop* loop = pw_main_loop_get_loop(camera.loop);
    // The first PAUSED state means the node exists and is negotiating, which is when a test
    // waiting on stdout may proceed. Flushing matters because stdout is usually a pipe and would
    // otherwise be buffered.
    if (state == PW_STREAM_STATE_PAUSED && !camera.announced) {
        camera.announced = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (state == PW_STREAM_STATE_STREAMING) {
        // The first expiry is 1 ns rather than zero, so the timer is armed and fires almost at
        // once. Any state other than streaming disarms it.
        timespec first{0, 1};
        timespec interval{0, long(SPA_NSEC_PER_SEC / kFramesPerSecond)};
        pw_loop_update_timer(loop, camera.timer, &first, &interval, false);
    } else {
        pw_loop_update_timer(loop, camera.timer, nullptr, nullptr, false);
    }
    if (state == PW_STREAM_STATE_ERROR)
        pw_main_loop_quit(camera.loop);
}

// Once a format is fixed, states the buffer needs: 2 to 16 buffers (4 preferred), each one block
// holding exactly one frame, plus a header meta that sendFrame looks up.
void paramChanged(void* data, std::uint32_t id, const spa_pod* param)
{
    auto& camera = *static_cast<Camera*>(data);
    if (!param || id != SPA_PARAM_Format)
        return;
    // The built pods live in this stack storage, which is fine because pw_stream_update_params is
    // called before it goes out of scope.
    std::uint8_t storage[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const int stride = camera.width * 2;
    const spa_pod* params[2];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * camera.height), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(stride)));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(camera.stream, params, 2);
}

void quit(void* data, int)
{
    pw_main_loop_quit(static_cast<Camera*>(data)->loop);
}

} // namespace

int main(int argc, char** argv)
{
    Camera camera;
    int r = 0, g = 0, b = 0;
    // Rejects a wrong argument count, unparsable size or colour, an odd width or one under 2, and
    // a height under 1, exiting with 2.
    if (argc != 4 || std::sscanf(argv[2], "%dx%d", &camera.width, &camera.height) != 2 ||
        std::sscanf(argv[3], "%d,%d,%d", &r, &g, &b) != 3 || camera.width < 2 || camera.width % 2 ||
        camera.height < 1) {
        std::fprintf(stderr, "usage: talvoro-test-camera NAME WIDTHxHEIGHT R,G,B\n");
        return 2;
    }
    setColour(camera, r, g, b);
    pw_init(&argc, &argv);
    camera.loop = pw_main_loop_new(nullptr);
    pw_loop* loop = pw_main_loop_get_loop(camera.loop);
    // Signals only quit the loop, so the teardown after pw_main_loop_run still runs.
    pw_loop_add_signal(loop, SIGTERM, quit, &camera);
    pw_loop_add_signal(loop, SIGINT, quit, &camera);
    camera.timer = pw_loop_add_timer(loop, sendFrame, &camera);

    // Static, because the stream keeps a pointer to its events table for as long as it lives.
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = stateChanged;
        e.param_changed = paramChanged;
        return e;
    }();
    // The process id makes node names unique when several cameras run at once; argv[1] is the
    // description programs show.
    const std::string nodeName = std::string("talvoro-test-camera-") + std::to_string(getpid());
    camera.stream = pw_stream_new_simple(
        loop, argv[1],
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Camera",
                          PW_KEY_NODE_NAME, nodeName.c_str(), PW_KEY_NODE_DESCRIPTION, argv[1],
                          nullptr),
        &events, &camera);

    std::uint8_t storage[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    spa_rectangle size{std::uint32_t(camera.width), std::uint32_t(camera.height)};
    spa_fraction rate{kFramesPerSecond, 1};
    // Offers a single fixed format, YUY2 at the given size and 25/1, so negotiation has no
    // choices.
    const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
    // DRIVER makes this stream pace the graph itself. MAP_BUFFERS gives the mapped data pointers
    // that sendFrame writes into.
    if (pw_stream_connect(camera.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                          &format, 1) < 0) {
        std::fprintf(stderr, "talvoro-test-camera: cannot connect to PipeWire\n");
        return 1;
    }
    pw_main_loop_run(camera.loop);
    // Tears down in order: the stream before the loop it was created on, then PipeWire itself.
    pw_stream_destroy(camera.stream);
    pw_main_loop_destroy(camera.loop);
    pw_deinit();
    return 0;
}
