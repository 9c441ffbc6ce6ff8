#pragma once

#include "capture/CapDialogs.h"
#include "capture/CaptureTypes.h"
#include "capture/CapturedBitmap.h"
#include "capture/MediaPlatform.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace common {
class MessageService;
}

namespace capture {

class CaptureEngine;
class TGraphConfig;
class TSampleGrabberCB;

using TNotifyEvent = std::function<void(CaptureEngine& sender)>;
using TBitmapCapturedEvent = std::function<void(TCapturedBitmap& CapturedImage)>;

// The window messages the engine posts to itself, as numbered on the original platform.
constexpr int WM_CAPNOTIFY = 1025;
constexpr int WM_CAPBITMAP = 1026;
constexpr int WM_CAPFRAME = 1027;

// The capture engine of one capture control: devices, graph, preview and capture, frame
// grabbing. It needs no window: the control widget (TVideoCapture) derives from it and
// paints the preview frames; talvoro-cli uses it on its own. Everything runs on the thread
// that created it; the platform's streaming threads only post events to it.
class CaptureEngine : public VideoWindowOwner {
public:
    // Capture files are written only in `programDir` (with a trailing '/'); its boxes and
    // questions go through `messages`.
    CaptureEngine(MediaPlatform& platform, common::MessageService& messages, QString programDir);
    ~CaptureEngine() override;
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // The platform its devices and graphs come from.
    MediaPlatform& platform() const { return platform_; }
    // The service its boxes and questions go through, for the dialogs of the control widget.
    common::MessageService& messages() const { return messages_; }

    // Properties, with the control's defaults.
    bool WantBitmaps = true;
    TPixelFormat BitmapPixelFormat = pf24bit;
    bool WantAudio = true;
    bool WantDVAudio = true;
    bool WantAudioPreview = true;
    bool WantPreview = true;
    bool WantCapture = true;
    bool UseFrameRate = false;
    QString CaptureFileName;
    bool UseTempFile = false;
    bool UseTimeLimit = false;
    int TimeLimit = 0; // seconds
    bool DoPreallocFile = false;
    std::uint32_t PreallocFileSize = 1; // megabytes

    TDVResolution DVResolution() const { return dvResolution_; }
    void SetDVResolution(TDVResolution value);
    double FrameRate() const { return frameRate_; }
    // Keeps 1 to 50 frames per second; anything else becomes 25.
    void SetFrameRate(double value);
    QString TempCaptureFileName() const { return tempCaptureFileName_; }
    void SetTempCaptureFileName(const QString& name);

    // Events (sender = this engine).
    TNotifyEvent OnAborted;
    TNotifyEvent OnDeviceLost;
    TNotifyEvent OnChangeDevice;
    TNotifyEvent OnChangeCompressor;
    TNotifyEvent OnChangeVCapMode;
    TNotifyEvent OnChangeACapMode;
    TNotifyEvent OnCaptureProgress;
    TNotifyEvent OnStopCapture;
    TNotifyEvent OnStopPreview;
    TNotifyEvent OnStartCapture;
    TNotifyEvent OnStartPreview;
    TNotifyEvent OnFrameRendered;
    TBitmapCapturedEvent OnBitmapGrabbed;

    // Selected devices. With a camera B, camera A's picture fills the upper strip and
    // camera B's the lower one.
    QString VideoDeviceName();
    QString VideoDeviceBName();
    QString AudioDeviceName();
    QString VideoCompressorName();
    QString AudioCompressorName();

    // Video and audio modes.
    int VideoModeCount();
    TVCapMode GetVideoMode(int index);
    TVCapMode GetCurrentVideoMode();
    bool SelectVideoMode(int index);
    bool MatchVideoMode(const TVCapMode& mode);
    int CurrentVideoModeIndex();
    int AudioModeCount();
    TACapMode GetAudioMode(int index);
    TACapMode GetCurrentAudioMode();
    bool SelectAudioMode(int index);
    bool MatchAudioMode(const TACapMode& mode);

    // The graph.
    bool InitCaptureFilters();
    bool BuildGraph();
    void TearDownGraph();
    void ReleaseGraph();
    bool IsDVDevice();
    void SetMasterStream(int index);
    int MasterStream() const { return masterStream_; }
    FilterGraph* filterGraph() const { return graph_.get(); }
    // The dialogs the current devices offer, one bit per dialog number; filled by a build.
    std::uint16_t AvailableDialogs = 0;
    // Shows a dialog the current devices offer; false for one not offered or while
    // capturing. Format pages tear the graph down; compressor and audio format pages stop
    // the preview; the preview restarts afterwards when wanted.
    bool ShowDialog(TCapDialog Kind);
    // The controls of the pages dialog 3, 6, 12 or 13 shows; empty for the others.
    std::vector<DeviceControl> DialogControls(TCapDialog Kind);

    // Preview and capture.
    bool StartPreview();
    bool StopPreview();
    bool StartCapture(bool confirm);
    bool StopCapture();
    bool AllocCaptureFile(std::uint32_t sizeMB);
    bool SaveCaptureFile(const QString& fileName);
    bool GraphBuilt() const { return graphBuilt_; }
    bool Previewing() const { return previewing_; }
    bool Capturing() const { return capturing_; }
    std::uint32_t CaptureTime() const { return captureTime_; } // milliseconds
    long FramesCaptured() const { return framesCaptured_; }
    long FramesDropped() const { return framesDropped_; }
    bool tickTimerActive() const;
    // The handler of the 100 ms timer.
    void tick();

    // Asks for the next frame as a bitmap (delivered by OnBitmapGrabbed).
    bool GrabBitmap();

    // Camera A's time minus camera B's in the last composed picture, in milliseconds; none
    // without camera B or before both have delivered.
    std::optional<double> CameraOffset() const;

    // Configuration; both do nothing without one.
    void ApplyConfig(const TGraphConfig* config);
    void ReadConfig(TGraphConfig* config);

    // The last preview frame, for painting; null when the preview is not running.
    QImage previewFrame() const;

    // VideoWindowOwner: a rendered preview frame, on a streaming thread.
    void presentFrame(const QImage& frame) override;

protected:
    // Hooks of the control widget; without one they do nothing.
    virtual void repaintControl() {}
    // Shows the pages modally; without a window there is nothing to show them in.
    virtual void showPropertyFrame(PropertyPages&) {}

private:
    class Dispatcher;
    friend class Dispatcher;

    void fire(const TNotifyEvent& event);
    bool renderPreview(FilterPtr& videoOut);
    bool setUpVideoWindow();
    void dismantleDownstream();
    void removeDownstream(const FilterPtr& filter);
    bool captureStreamControl(bool start);
    void setTickTimer(bool on);
    std::uint16_t detectDialogs();
    FilterPtr pagesFilter(TCapDialog kind) const;
    void handleGraphEvents();
    void handleFrame(std::uint64_t frame);
    void handleBitmap(TSampleGrabberCB* callback);
    void deliverBitmap(const FrameRef& frame);
    std::shared_ptr<MediaControl> mediaControl(HResult& result);
    // Selects camera B by its display name; a missing one, or camera A again, is reported
    // and leaves camera A alone.
    void selectCameraB(const QString& nameA, const QString& nameB);
    // Shows the message and goes on with camera A alone.
    void fallBackToCameraA(const QString& errorText, HResult code);
    // Stops the graph; a failure shows `errorText` with its code and returns false.
    bool stopGraph(const QString& errorText);

    MediaPlatform& platform_;
    common::MessageService& messages_;
    const QString programDir_;
    TDVResolution dvResolution_ = dvrDontWorry;
    double frameRate_ = 0;
    QString tempCaptureFileName_;

    // Selected devices.
    MonikerPtr videoDevice_;
    MonikerPtr videoDeviceB_;
    MonikerPtr audioDevice_;
    MonikerPtr videoCompressorDevice_;
    MonikerPtr audioCompressorDevice_;

    // Graph objects.
    CaptureGraphBuilderPtr builder_;
    FilterGraphPtr graph_;
    std::shared_ptr<VideoWindow> videoWindow_;
    std::shared_ptr<MediaEvents> events_;
    std::shared_ptr<DroppedFrames> droppedFrames_;
    std::shared_ptr<StreamConfig> videoConfig_;
    std::shared_ptr<StreamConfig> audioConfig_;
    FilterPtr videoFilter_;
    FilterPtr videoFilterB_;
    FilterPtr compositor_;
    FilterPtr audioFilter_;
    FilterPtr audioSource_; // the audio filter, or the audio compressor writing its stream
    FilterPtr videoCompressor_;
    FilterPtr audioCompressor_;
    FilterPtr dvSplitter_;
    FilterPtr dvDecoder_;
    FilterPtr mux_;
    FilterPtr fileWriter_;
    FilterPtr grabber_;

    bool graphBuilt_ = false;
    bool previewing_ = false;
    bool capturing_ = false;
    QString outputFileName_;
    int masterStream_ = -1;

    std::uint32_t startTime_ = 0;
    std::uint32_t stopTime_ = 0;
    std::uint32_t captureTime_ = 0;
    long framesCaptured_ = 0;
    long framesDropped_ = 0;
    long baseCaptured_ = 0;
    long baseDropped_ = 0;

    std::unique_ptr<TSampleGrabberCB> grabberCallback_;
    // The frame whose OnFrameRendered runs; 0 outside it.
    std::uint64_t renderedFrame_ = 0;
    std::unique_ptr<Dispatcher> dispatcher_;

    mutable std::mutex previewLock_;
    QImage previewFrame_;
};

} // namespace capture
