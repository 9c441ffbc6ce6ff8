/*
 * Builds and runs a media capture graph through MediaPlatform. InitCaptureFilters must come first:
 * it creates the builder and graph, binds the chosen devices and finds their stream configs.
 * BuildGraph then chains branches downstream of those sources: DV decoding, a compositor for a
 * second camera, tees, the capture file mux and the preview. TearDownGraph and dismantleDownstream
 * strip those branches while keeping the sources. ReleaseGraph drops everything. Streaming threads
 * reach the engine only through the Dispatcher's posted events, and failures are thrown as
 * EVideoCaptureError and caught inside the operation that raised them.
 */
#include "capture/CaptureEngine.h"

#include "capture/CapError.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/SampleGrabberCB.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cmath>

namespace capture {

namespace {

// Each timeout of the Dispatcher's timer calls engine_.tick().
constexpr int kTickInterval_ms = 100;
// Messages become event types as QEvent::User + message, so this number must differ from the
// WM_CAP* numbers in the Dispatcher's switch.
constexpr int kPreviewFrameMessage = 1100; // ours: a preview frame is ready to paint

const QString kNoVideoDevice = QStringLiteral(
    "Error %x.\r\nCan't create video capture filter - propably you havn't video capture device!");

// For example, message 1100 becomes QEvent::User + 1100, and Dispatcher::event subtracts
// QEvent::User to recover 1100.
QEvent::Type eventTypeOf(int message)
{
    return QEvent::Type(QEvent::User + message);
}

// A posted window message with its parameters: the grabber's callback and a frame number.
class CapMessage final : public QEvent {
public:
    CapMessage(int message, TSampleGrabberCB* param, std::uint64_t frame)
        : QEvent(eventTypeOf(message)), param(param), frame(frame)
    {
    }
    TSampleGrabberCB* const param;
    const std::uint64_t frame;
};

// The grabber's accepted type per bitmap pixel format (pfDevice accepts any).
bool grabberTypeOf(TPixelFormat format, MediaFormat& type)
{
    // Formats missing from the table, pfDevice among them, make the function return false, and the
    // caller then leaves the grabber's type unset. pf15bit maps to rgb555 at 16 bits per pixel,
    // and pfCustom falls back to rgb24.
    struct Row {
        TPixelFormat format;
        Guid subType;
        int bitCount;
    };
    static const Row rows[] = {
        {pf1bit, subtype::rgb1, 1},     {pf4bit, subtype::rgb4, 4},
        {pf8bit, subtype::rgb8, 8},     {pf15bit, subtype::rgb555, 16},
        {pf16bit, subtype::rgb565, 16}, {pf24bit, subtype::rgb24, 24},
        {pf32bit, subtype::rgb32, 32},  {pfCustom, subtype::rgb24, 24},
    };
    for (const Row& row : rows) {
        if (row.format == format) {
            // The type is reset first, so fields the table does not set hold their defaults and
            // nothing from the caller's value remains.
            type = MediaFormat{};
            type.majorType = mediatype::video;
            type.subType = row.subType;
            type.block = FormatBlock::VideoInfo;
            type.bitCount = row.bitCount;
            return true;
        }
    }
    return false;
}

} // namespace

// Receives the engine's posted messages and runs its timer, on the engine's thread.
class CaptureEngine::Dispatcher final : public QObject {
public:
    explicit Dispatcher(CaptureEngine& engine) : engine_(engine)
    {
        timer_.setInterval(kTickInterval_ms);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { engine_.tick(); });
        // The timer starts with the engine, so ticks run before any graph exists, until
        // setTickTimer(false) is called.
        timer_.start();
    }

    void post(int message, TSampleGrabberCB* param = nullptr, std::uint64_t frame = 0)
    {
        // postEvent may be called from any thread; Qt takes ownership of the event and deletes it
        // after delivery on this object's thread.
        QCoreApplication::postEvent(this, new CapMessage(message, param, frame));
    }

    QTimer timer_;
    // Set by presentFrame when a repaint message is in flight, so a burst of frames queues only
    // one repaint.
    std::atomic<bool> previewFramePending{false};

protected:
    bool event(QEvent* e) override
    {
        const int message = int(e->type()) - int(QEvent::User);
        switch (message) {
        case WM_CAPNOTIFY:
            engine_.handleGraphEvents();
            return true;
        case WM_CAPFRAME:
            // Everything this object posts is a CapMessage, so these casts match what post()
            // created.
            engine_.handleFrame(static_cast<CapMessage*>(e)->frame);
            return true;
        case WM_CAPBITMAP:
            engine_.handleBitmap(static_cast<CapMessage*>(e)->param);
            return true;
        case kPreviewFrameMessage:
            // The flag is cleared before the repaint, so a frame presented during the repaint
            // posts a fresh message instead of being lost.
            previewFramePending = false;
            engine_.repaintControl();
            return true;
        default:
            return QObject::event(e);
        }
    }

private:
    CaptureEngine& engine_;
};

CaptureEngine::CaptureEngine(MediaPlatform& platform, common::MessageService& messages,
                             QString programDir)
    : platform_(platform), messages_(messages), programDir_(std::move(programDir)),
      grabberCallback_(std::make_unique<TSampleGrabberCB>(
          [this](int message, TSampleGrabberCB* cb, std::uint64_t frame) {
              // The lambda reads dispatcher_ only when it is called, so the order in which the two
              // members are created here does not matter to it.
              dispatcher_->post(message, cb, frame);
          })),
      dispatcher_(std::make_unique<Dispatcher>(*this))
{
}

// Teardown runs in dependency order: handlers are cleared, streaming stops, the graph goes, and
// only then are the timer and the dispatcher removed, because streaming threads post to the
// dispatcher.
CaptureEngine::~CaptureEngine()
{
    // The owner's handlers may already be gone: stop without calling them.
    for (TNotifyEvent* event :
         {&OnAborted, &OnDeviceLost, &OnChangeDevice, &OnChangeCompressor, &OnChangeVCapMode,
          &OnChangeACapMode, &OnCaptureProgress, &OnStopCapture, &OnStopPreview, &OnStartCapture,
          &OnStartPreview, &OnFrameRendered})
        *event = nullptr;
    // OnBitmapGrabbed has a different type from the TNotifyEvent handlers, so it is cleared
    // separately.
    OnBitmapGrabbed = nullptr;
    StopPreview();
    StopCapture();
    TearDownGraph();
    ReleaseGraph();
    dispatcher_->timer_.stop();
    // The streaming threads have ended with the graph; nothing posts any more.
    dispatcher_.reset();
    grabberCallback_.reset();
    ClearDeviceLists(platform_);
}

void CaptureEngine::fire(const TNotifyEvent& event)
{
    // A handler that was never set, or was cleared by the destructor, is skipped.
    if (event)
        event(*this);
}

// The call is ignored while capturing. A built DV graph is torn down so the next build uses the
// new size, and kDVSizes is indexed from dvrFull, so dvrFull reads row 0. dvrDontWorry leaves the
// decoder as it is.
void CaptureEngine::SetDVResolution(TDVResolution value)
{
    if (capturing_)
        return;
    dvResolution_ = value;
    if (graph_ && IsDVDevice() && value != dvrDontWorry) {
        TearDownGraph();
        if (dvDecoder_ && dvDecoder_->dvDecoder())
            dvDecoder_->dvDecoder()->setResolution(kDVSizes[value - dvrFull].displayValue);
    }
}

void CaptureEngine::SetFrameRate(double value)
{
    // Values outside 1..50 fps fall back to 25: 0.5 gives 25, 30 stays 30, 60 gives 25, and NaN
    // also gives 25 because both comparisons fail.
    frameRate_ = value >= 1 && value <= 50 ? value : 25;
}

void CaptureEngine::SetTempCaptureFileName(const QString& name)
{
    tempCaptureFileName_ = name;
    // The live writer is pointed at the new file only if that path may be replaced; otherwise only
    // the name is kept for the next build.
    if (fileWriter_ && fileWriter_->fileSink() &&
        replaceableCaptureFile(captureFilePath(programDir_, name))) {
        fileWriter_->fileSink()->setFileName(captureFilePath(programDir_, name));
        // The copy after a recording reads the file the writer writes.
        if (UseTempFile)
            outputFileName_ = captureFilePath(programDir_, name);
    }
}

QString CaptureEngine::VideoDeviceName()
{
    return deviceNameOf(platform_, DeviceCategory::VideoInput, videoDevice_);
}
QString CaptureEngine::VideoDeviceBName()
{
    // With no camera B selected, the name is empty.
    return videoDeviceB_ ? deviceNameOf(platform_, DeviceCategory::VideoInput, videoDeviceB_)
                         : QString();
}
QString CaptureEngine::AudioDeviceName()
{
    return deviceNameOf(platform_, DeviceCategory::AudioInput, audioDevice_);
}
QString CaptureEngine::VideoCompressorName()
{
    return deviceNameOf(platform_, DeviceCategory::VideoCompressor, videoCompressorDevice_);
}
QString CaptureEngine::AudioCompressorName()
{
    return deviceNameOf(platform_, DeviceCategory::AudioCompressor, audioCompressorDevice_);
}

bool CaptureEngine::IsDVDevice()
{
    MediaFormat format;
    // False without a stream config; a DV device reports an interleaved major type for its current
    // format.
    return videoConfig_ && succeeded(videoConfig_->getFormat(format)) &&
           format.majorType == mediatype::interleaved;
}

void CaptureEngine::SetMasterStream(int index)
{
    MuxControl* mux = mux_ ? mux_->mux() : nullptr;
    // masterStream_ changes only when the mux accepts the index; otherwise the old index stays and
    // a box is shown.
    if (mux && succeeded(mux->setMasterStream(index)))
        masterStream_ = index;
    else
        ShowCapError(messages_, QStringLiteral("SetMasterStream failed!"), hr::fail);
}

bool CaptureEngine::InitCaptureFilters()
{
    // Each call starts from nothing, so a second call rebuilds the graph and the filters rather
    // than adding to them.
    ReleaseGraph();
    if (failed(platform_.createGraphBuilder(builder_)) || !builder_) {
        builder_.reset();
        ShowCapError(
            messages_,
            QStringLiteral("Can't init graph builder. Probably DirectShow is not installed!"),
            hr::fail);
        // This failure shows a box without throwing, because the try block has not started yet.
        return false;
    }
    try {
        HResult result = 0;
        if (videoDevice_)
            result = videoDevice_->bind(videoFilter_);
        // If no video device is chosen, result is still 0 and the box reports error 0.
        if (!videoFilter_)
            RaiseCapError(messages_, kNoVideoDevice, result);
        // A camera B that cannot be bound is not fatal: the engine shows a box and continues with
        // camera A alone.
        if (videoDeviceB_ &&
            (failed(result = videoDeviceB_->bind(videoFilterB_)) || !videoFilterB_))
            fallBackToCameraA(kNoVideoDevice, result);
        result = platform_.createFilterGraph(graph_);
        if (failed(result) || !graph_)
            RaiseCapError(messages_,
                          QStringLiteral("Can't init graph. Probably DirectShow is not installed!"),
                          result);
        result = builder_->setFilterGraph(graph_);
        if (failed(result))
            RaiseCapError(messages_, QStringLiteral("Can't set filter graph!"), result);
        result = graph_->addFilter(videoFilter_, QString());
        if (failed(result))
            RaiseCapError(messages_,
                          QStringLiteral("Error %x: Can't add video capture filter into graph!"),
                          result);
        if (videoFilterB_ && failed(result = graph_->addFilter(videoFilterB_, QString())))
            fallBackToCameraA(
                QStringLiteral("Error %x: Can't add video capture filter into graph!"), result);

        // The interleaved stream is tried first, which DV devices offer, and plain video after it.
        // Without either, a box is shown and building goes on without a video config.
        result = builder_->findStreamConfig(PinCategory::Capture, MediaKind::Interleaved,
                                            videoFilter_, videoConfig_);
        if (failed(result))
            result = builder_->findStreamConfig(PinCategory::Capture, MediaKind::Video,
                                                videoFilter_, videoConfig_);
        if (failed(result)) {
            videoConfig_.reset();
            ShowCapError(messages_,
                         QStringLiteral("Error %x: Can't find VCapture:IAMStreamConfig!"), result);
        }

        const bool dv = IsDVDevice();
        if (dv) {
            // An existing filter with this name is reused; a new one is created only when none is
            // found.
            dvDecoder_ = graph_->findFilterByName(QStringLiteral("MyDVDecoder"));
            if (!dvDecoder_ &&
                (failed(result = platform_.createStockFilter(StockFilter::DVDecoder, dvDecoder_)) ||
                 !dvDecoder_))
                RaiseCapError(messages_, QStringLiteral("Can't add DV Decoder"), result);
            if (WantAudio && WantDVAudio) {
                dvSplitter_ = graph_->findFilterByName(QStringLiteral("MyDVSplitter"));
                if (!dvSplitter_ && (failed(result = platform_.createStockFilter(
                                                StockFilter::DVSplitter, dvSplitter_)) ||
                                     !dvSplitter_))
                    RaiseCapError(messages_, QStringLiteral("Can't add DV Splitter"), result);
            }
        }

        // A compressor that fails to bind is dropped without a box, and capture then runs
        // uncompressed.
        if (WantCapture && videoCompressorDevice_ &&
            failed(videoCompressorDevice_->bind(videoCompressor_)))
            videoCompressor_.reset();

        if (WantAudio) {
            if (dvSplitter_) {
                // With DV audio, the splitter is the audio filter. It is not added to the graph
                // here, since BuildGraph adds it under its own name.
                audioFilter_ = dvSplitter_;
            } else if (audioDevice_ && failed(audioDevice_->bind(audioFilter_))) {
                audioFilter_.reset();
            }
            if (!audioFilter_) {
                ShowCapError(messages_, QStringLiteral("Can't create audio capture filter!"),
                             hr::fail);
            } else if (audioFilter_ != dvSplitter_) {
                result = graph_->addFilter(audioFilter_, QString());
                if (failed(result))
                    RaiseCapError(
                        messages_,
                        QStringLiteral("Error %x: Can't add audio capture filter into graph!"),
                        result);
            }
            if (audioFilter_ || WantDVAudio) {
                // audioSource_ is the bound audio compressor if there is one, otherwise the audio
                // filter, and the audio stream config is looked up on that filter.
                audioSource_ = audioFilter_;
                if (WantCapture && audioCompressorDevice_ &&
                    succeeded(audioCompressorDevice_->bind(audioCompressor_)) && audioCompressor_)
                    audioSource_ = audioCompressor_;
                else
                    audioCompressor_.reset();
                result = builder_->findStreamConfig(PinCategory::Any, MediaKind::Audio,
                                                    audioSource_, audioConfig_);
                if (failed(result)) {
                    audioConfig_.reset();
                    // A DV splitter without an audio stream config is expected, so no box is shown
                    // for it.
                    if (!(dv && audioSource_ && audioSource_ == dvSplitter_))
                        ShowCapError(messages_,
                                     QStringLiteral("Can't find ACapture:IAMStreamConfig!"),
                                     result);
                }
            }
        }
        return true;
    } catch (const EVideoCaptureError&) {
        // Every failure thrown above lands here: the partly built graph is released and the caller
        // gets false.
        ReleaseGraph();
        return false;
    }
}

bool CaptureEngine::BuildGraph()
{
    // This needs a prior successful InitCaptureFilters, and once the graph is built, further calls
    // return true at once.
    if (!graph_)
        return false;
    if (graphBuilt_)
        return true;
    if (!videoFilter_)
        return false;
    const bool dv = IsDVDevice();
    // Audio is required when wanted, unless a DV device supplies it through the splitter.
    if (WantAudio && !audioFilter_ && !(dv && WantDVAudio))
        return false;

    if (WantCapture) {
        const QString name = UseTempFile ? tempCaptureFileName_ : CaptureFileName;
        // The file checks come before any change to the graph, so a bad name leaves the graph
        // untouched.
        if (name.isEmpty()) {
            ShowCapError(messages_, QStringLiteral("Capture filename required!"), hr::fail);
            return false;
        }
        outputFileName_ = captureFilePath(programDir_, name);
        // The writer truncates its file: never a device, FIFO, folder or a link's target.
        if (!replaceableCaptureFile(outputFileName_)) {
            ShowCapError(messages_,
                         QStringLiteral("The capture file %1 is not a regular file and is left "
                                        "alone. Choose another one in the capture settings.")
                             .arg(outputFileName_),
                         hr::fail);
            return false;
        }
        // The old file is removed before preallocation, so the new file starts at the requested
        // size.
        removeCaptureFile(outputFileName_);
        if (DoPreallocFile && !AllocCaptureFile(PreallocFileSize)) {
            ShowCapError(messages_,
                         QStringLiteral("Can't allocate space for capture file! Disk full?"),
                         hr::fail);
            return false;
        }
    }

    try {
        HResult result = 0;
        // videoOut and audioOut mark the current end of each branch; each stage below renders into
        // a new filter and moves the end to it.
        FilterPtr videoOut = videoFilter_;
        FilterPtr audioOut = audioFilter_;

        if (dv) {
            // The decoder and splitter are added under the names InitCaptureFilters looks for.
            if (dvDecoder_)
                graph_->addFilter(dvDecoder_, QStringLiteral("MyDVDecoder"));
            if (dvSplitter_)
                graph_->addFilter(dvSplitter_, QStringLiteral("MyDVSplitter"));
            if (!dvDecoder_ ||
                failed(builder_->renderStream(PinCategory::Any, MediaKind::Interleaved,
                                              videoFilter_, dvSplitter_, dvDecoder_)))
                RaiseCapError(messages_, QStringLiteral("Can't render video capture stream!"),
                              hr::fail);
            // graphBuilt_ is still false here, so SetDVResolution skips the teardown and only sets
            // the decoder's resolution.
            SetDVResolution(dvResolution_);
            videoOut = dvDecoder_;
            if (WantAudio && WantDVAudio)
                audioOut = dvSplitter_;
        }

        if (videoFilterB_) {
            // Both cameras render into the compositor, and its output continues the video branch.
            // Any failing step raises with the last result, and a missing compositor raises even
            // when the result was a success code.
            result = platform_.createStockFilter(StockFilter::Compositor, compositor_);
            if (succeeded(result) && compositor_)
                result = graph_->addFilter(compositor_, QStringLiteral("MyCompositor"));
            if (succeeded(result) && compositor_)
                result = builder_->renderStream(PinCategory::Any, MediaKind::Video, videoOut,
                                                nullptr, compositor_);
            if (succeeded(result) && compositor_)
                result = builder_->renderStream(PinCategory::Any, MediaKind::Video, videoFilterB_,
                                                nullptr, compositor_);
            if (failed(result) || !compositor_)
                RaiseCapError(messages_,
                              QStringLiteral("Error %x: Can't compose camera A and camera B!"),
                              result);
            videoOut = compositor_;
        }

        FilterPtr smartTee;
        // A smart tee is always inserted, and both the capture render and the preview render below
        // take their video from it.
        result = platform_.createStockFilter(StockFilter::SmartTee, smartTee);
        if (succeeded(result) && smartTee)
            result = graph_->addFilter(smartTee, QStringLiteral("MySmartTee"));
        if (succeeded(result) && smartTee)
            result = builder_->renderStream(PinCategory::Any, MediaKind::Video, videoOut, nullptr,
                                            smartTee);
        if (failed(result) || !smartTee)
            RaiseCapError(messages_, QStringLiteral("Can't add SmartTee"), result);
        videoOut = smartTee;

        if (audioOut && WantAudioPreview) {
            FilterPtr infTee;
            // An infinite tee gives audio a second branch, so preview and capture can both draw
            // from it.
            result = platform_.createStockFilter(StockFilter::InfiniteTee, infTee);
            if (succeeded(result) && infTee)
                result = graph_->addFilter(infTee, QStringLiteral("MyInfTee"));
            if (succeeded(result) && infTee)
                result = builder_->renderStream(PinCategory::Any, MediaKind::Audio, audioOut,
                                                nullptr, infTee);
            if (failed(result) || !infTee)
                RaiseCapError(messages_, QStringLiteral("Can't add InfiniteTee"), result);
            audioOut = infTee;
        }

        if (WantPreview && WantAudioPreview && audioOut &&
            failed(builder_->renderStream(PinCategory::Any, MediaKind::Audio, audioOut, nullptr,
                                          nullptr)))
            RaiseCapError(messages_, QStringLiteral("Can't render audio preview stream!"),
                          hr::fail);

        if (WantCapture) {
            result = builder_->setOutputFileName(outputFileName_, mux_, fileWriter_);
            if (failed(result) || !mux_)
                RaiseCapError(messages_, QStringLiteral("Can't set capture file!"), result);
            // Overwrite mode is set on the sink of the file named outputFileName_.
            if (fileWriter_ && fileWriter_->fileSink())
                fileWriter_->fileSink()->setOverwriteMode(true);
            // The master stream is set only when there is a mux control and an audio branch.
            if (mux_->mux() && audioOut)
                SetMasterStream(masterStream_);
            if (videoCompressor_)
                graph_->addFilter(videoCompressor_, QStringLiteral("MyVideoCompressor"));
            if (failed(builder_->renderStream(PinCategory::Capture, MediaKind::Video, videoOut,
                                              videoCompressor_, mux_)))
                RaiseCapError(messages_, QStringLiteral("Can't render video capture stream!"),
                              hr::fail);
            if (audioOut) {
                if (audioCompressor_)
                    graph_->addFilter(audioCompressor_, QStringLiteral("MyAudioCompressor"));
                if (failed(builder_->renderStream(PinCategory::Capture, MediaKind::Audio, audioOut,
                                                  audioCompressor_, mux_)))
                    RaiseCapError(messages_, QStringLiteral("Can't render audio capture stream!"),
                                  hr::fail);
            }
        }

        if (WantPreview && !renderPreview(videoOut))
            RaiseCapError(messages_, QStringLiteral("Can't render preview stream!"), hr::fail);

        // A missing video window is reported only when preview was asked for.
        if (!setUpVideoWindow() && WantPreview)
            ShowCapError(messages_, QStringLiteral("This graph cannot preview!"), hr::fail);

        // When UseFrameRate is set, result starts as a failure, so a format that cannot be read or
        // has no VideoInfo block still produces the box below. If setFormat fails, both boxes are
        // shown.
        result = UseFrameRate ? hr::fail : hr::ok;
        MediaFormat format;
        if (UseFrameRate && videoConfig_ && succeeded(videoConfig_->getFormat(format)) &&
            format.block == FormatBlock::VideoInfo) {
            // The frame time is in units of 10,000,000 per second, so 25 fps gives 400000.
            format.avgTimePerFrame = std::llround(10000000.0 / frameRate_);
            result = videoConfig_->setFormat(format);
            if (failed(result))
                ShowCapError(messages_, QStringLiteral("%x: can't set preview frame rate!"),
                             result);
        }
        if (failed(result))
            ShowCapError(messages_, QStringLiteral("Cannot set frame rate for capture!"), result);

        if (succeeded(graph_->mediaEvents(events_)) && events_)
            events_->setNotify([d = dispatcher_.get()] { d->post(WM_CAPNOTIFY, nullptr); });
        else
            events_.reset();

        graphBuilt_ = true;
        // Dialogs are detected only after the graph is complete, since they depend on the filters
        // inside it.
        AvailableDialogs = detectDialogs();
        return true;
    } catch (const EVideoCaptureError&) {
        // Take the half-built branches down, and what was added but never connected, so
        // the next build starts clean.
        dismantleDownstream();
        // The source filters are kept: both cameras, and the audio filter unless it is the DV
        // splitter, which sits downstream of the camera.
        for (const FilterPtr& filter : graph_->filters()) {
            if (filter != videoFilter_ && filter != videoFilterB_ &&
                (filter != audioFilter_ || filter == dvSplitter_)) {
                for (const PinPtr& pin : filter->pins())
                    graph_->disconnect(pin);
                graph_->removeFilter(filter);
            }
        }
        return false;
    }
}

bool CaptureEngine::renderPreview(FilterPtr& videoOut)
{
    if (WantBitmaps) {
        // The grabber is reused by name if the graph already holds one; if creating or adding it
        // fails, preview goes on without one.
        grabber_ = graph_->findFilterByName(QStringLiteral("MyBitmapGrabber"));
        if (!grabber_) {
            if (failed(platform_.createStockFilter(StockFilter::SampleGrabber, grabber_)) ||
                !grabber_ || failed(graph_->addFilter(grabber_, QStringLiteral("MyBitmapGrabber"))))
                grabber_.reset();
        }
    }
    SampleGrabberControl* grabber = grabber_ ? grabber_->sampleGrabber() : nullptr;
    if (grabber) {
        MediaFormat type;
        // A type is set only for a concrete pixel format found in the table; pfDevice takes
        // whatever the stream delivers.
        if (BitmapPixelFormat != pfDevice && grabberTypeOf(BitmapPixelFormat, type))
            grabber->setMediaType(&type);
        if (succeeded(builder_->renderStream(PinCategory::Preview, MediaKind::Video, videoOut,
                                             nullptr, grabber_))) {
            grabber->setCallback(grabberCallback_.get());
            // On success the grabber becomes the end of the branch, so the final render below
            // draws from it.
            videoOut = grabber_;
        } else {
            ShowCapError(
                messages_,
                QStringLiteral("Can't install SampleGrabber. Probably wrong color depth used?"),
                hr::fail);
            // A grabber that would not connect is taken out of the graph, and preview renders
            // without it.
            graph_->removeFilter(grabber_);
            grabber_.reset();
        }
    } else {
        grabber_.reset();
    }
    return succeeded(
        builder_->renderStream(PinCategory::Preview, MediaKind::Video, videoOut, nullptr, nullptr));
}

bool CaptureEngine::setUpVideoWindow()
{
    // The window belongs to the engine from here on; any failure leaves videoWindow_ empty, and
    // the result is false.
    if (failed(graph_->videoWindow(videoWindow_)) || !videoWindow_ ||
        failed(videoWindow_->setOwner(this))) {
        videoWindow_.reset();
        return false;
    }
    videoWindow_->setVisible(true);
    return true;
}

void CaptureEngine::TearDownGraph()
{
    // The call does nothing unless the graph is built; running streams are stopped before branches
    // are removed.
    if (!graphBuilt_)
        return;
    if (capturing_)
        StopCapture();
    if (previewing_)
        StopPreview();
    dismantleDownstream();
    graphBuilt_ = false;
    if (WantCapture)
        removeCaptureFile(captureFilePath(programDir_, tempCaptureFileName_));
}

void CaptureEngine::dismantleDownstream()
{
    if (videoWindow_) {
        // The window is hidden and detached from its owner before it is dropped.
        videoWindow_->setVisible(false);
        videoWindow_->setOwner(nullptr);
    }
    videoWindow_.reset();
    fileWriter_.reset();
    mux_.reset();
    grabber_.reset();
    compositor_.reset();
    // Frames remembered by the grabber callback are forgotten, so nothing from the old graph is
    // delivered later.
    grabberCallback_->forgetRecent();
    events_.reset();
    droppedFrames_.reset();
    removeDownstream(videoFilter_);
    removeDownstream(videoFilterB_);
    removeDownstream(audioFilter_);
    std::lock_guard guard(previewLock_);
    // After this, previewFrame() returns a null image until the next frame is presented.
    previewFrame_ = QImage();
}

void CaptureEngine::removeDownstream(const FilterPtr& filter)
{
    if (!filter || !graph_)
        return;
    // Removal is depth first: for a chain camera → tee → renderer, the renderer is removed before
    // the tee, so no filter is removed while it still has downstream links.
    for (const PinPtr& pin : filter->pins()) {
        if (pin->direction() != PinDirection::Output)
            continue;
        const PinPtr other = pin->connectedTo();
        if (!other)
            continue;
        const FilterPtr downstream = other->filter();
        removeDownstream(downstream);
        // Both ends of the link are disconnected before the downstream filter leaves the graph.
        graph_->disconnect(other);
        graph_->disconnect(pin);
        if (downstream)
            graph_->removeFilter(downstream);
    }
}

void CaptureEngine::ReleaseGraph()
{
    videoWindow_.reset();
    events_.reset();
    droppedFrames_.reset();
    videoConfig_.reset();
    audioConfig_.reset();
    videoFilter_.reset();
    videoFilterB_.reset();
    compositor_.reset();
    audioFilter_.reset();
    audioSource_.reset();
    videoCompressor_.reset();
    audioCompressor_.reset();
    dvSplitter_.reset();
    dvDecoder_.reset();
    mux_.reset();
    fileWriter_.reset();
    grabber_.reset();
    graph_.reset();
    builder_.reset();
    // With no graph, no settings dialogs are offered.
    AvailableDialogs = 0;
}

void CaptureEngine::selectCameraB(const QString& nameA, const QString& nameB)
{
    videoDeviceB_.reset();
    // An empty name means camera A alone, with no box.
    if (nameB.isEmpty())
        return;
    // One camera cannot be opened twice.
    if (nameB == nameA) {
        fallBackToCameraA(QStringLiteral("Camera B is the same device as camera A: camera A "
                                         "alone is shown."),
                          hr::invalidArg);
        return;
    }
    videoDeviceB_ = FindDeviceByName(platform_.deviceList(DeviceCategory::VideoInput), nameB);
    // A name that no device carries shows the no-device box with code 0.
    if (!videoDeviceB_)
        fallBackToCameraA(kNoVideoDevice, 0);
}

void CaptureEngine::fallBackToCameraA(const QString& errorText, HResult code)
{
    ShowCapError(messages_, errorText, code);
    // Both the device and its filter are cleared, so BuildGraph builds no compositor.
    videoDeviceB_.reset();
    videoFilterB_.reset();
}

std::optional<double> CaptureEngine::CameraOffset() const
{
    CompositorControl* control = compositor_ ? compositor_->compositor() : nullptr;
    double ms = 0;
    // The value is empty without a compositor or when the offset cannot be read; otherwise it is
    // in milliseconds.
    if (!control || failed(control->offset(ms)))
        return std::nullopt;
    return ms;
}

QImage CaptureEngine::previewFrame() const
{
    std::lock_guard guard(previewLock_);
    // The copy is taken under the lock, so a frame from the streaming side is never read
    // half-written.
    return previewFrame_;
}

void CaptureEngine::presentFrame(const QImage& frame)
{
    {
        std::lock_guard guard(previewLock_);
        previewFrame_ = frame;
    }
    // exchange returns the old flag, so only the first of, say, three quick frames posts a
    // message, and the repaint shows the latest one.
    if (!dispatcher_->previewFramePending.exchange(true))
        dispatcher_->post(kPreviewFrameMessage, nullptr);
}

void CaptureEngine::setTickTimer(bool on)
{
    // Stopping the timer stops the periodic tick() calls; starting it resumes them at the same
    // interval.
    if (on)
        dispatcher_->timer_.start();
    else
        dispatcher_->timer_.stop();
}

bool CaptureEngine::tickTimerActive() const
{
    return dispatcher_->timer_.isActive();
}

} // namespace capture
