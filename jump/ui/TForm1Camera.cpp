// The camera in the picture area: camera on and off, the stored frames with Stop and
// stepping, the still frame and the capture configuration.

#include "jump/ui/TForm1.h"

#include "capture/CapDialogs.h"
#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"
#include "capture/ui/TFGraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "common/ActionGuard.h"
#include "common/ui/BusyCursor.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace jump {

namespace {

// clLime.
const QColor kCameraOnColour(0x00, 0xff, 0x00);
// The offset of camera B is shown afresh once a second.
constexpr int kOffsetShownEvery = 25; // frames

} // namespace

void TForm1::buildCapture()
{
    cap = new capture::TVideoCapture(platform_, PictureArea);
    cap->setObjectName(QStringLiteral("cap"));
    cap->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    cap->WantPreview = true;
    cap->WantCapture = false;
    cap->WantBitmaps = true;
    cap->BitmapPixelFormat = capture::pfDevice;
    cap->WantAudio = false;
    cap->WantDVAudio = false;
    cap->WantAudioPreview = false;
    cap->UseFrameRate = false;
    cap->UseTempFile = false;
    cap->UseTimeLimit = false;
    cap->DoPreallocFile = false;
    cap->SetColor(Qt::black);
    cap->lower();
}

void TForm1::connectCameraActions()
{
    Timer->setSingleShot(true);
    onClick(cameraOnButton, [this] { session.cameraOn(); });
    onClick(cameraOffButton, [this] { session.cameraOff(); });
    onClick(bStop, [this] { session.stopCamera(); });
    onClick(bLeft, [this] { session.stepBack(); });
    onClick(bRight, [this] { session.stepForward(); });
    onClick(loadPictureButton, [this] { session.loadPicture(loadPictureButton->text()); });
    onClick(removePictureButton, [this] { session.removePicture(); });
    auto onTimeout = [this](QTimer* timer, void (TForm1::*handler)()) {
        common::onSignal(timer, &QTimer::timeout, this, [this, handler] { (this->*handler)(); });
    };
    onTimeout(Timer, &TForm1::startCapture);
    cap->OnFrameRendered = [this](capture::CaptureEngine&) { frameRendered(); };
    cap->OnBitmapGrabbed = [this](capture::TCapturedBitmap& bitmap) { bitmapGrabbed(bitmap); };
    cap->OnChangeDevice = [this](capture::CaptureEngine&) { deviceChanged(); };
    cap->OnDeviceLost = [this](capture::CaptureEngine&) { session.cameraLost(); };
    common::onSignal(Camera1, &QAction::triggered, this, [this] { session.configureCapture(); });
    common::onSignal(lbDialogs, &QListWidget::itemDoubleClicked, this,
                     [this] { openDeviceDialog(); });
}

void TForm1::showCameraOn()
{
    cap->StartPreview();
    clearPicture();
    Label_Frame->clear(); // no still frame while the live video runs
    stillPanel->hide();
    QPalette palette = Box_Bild->palette();
    palette.setColor(QPalette::Window, kCameraOnColour);
    Box_Bild->setPalette(palette);
    cameraOnButton->setEnabled(false);
    for (QPushButton* b : {cameraOffButton, bLeft, bRight, bStop})
        b->setEnabled(true);
}

void TForm1::showCameraOff()
{
    cap->StopPreview();
    stillPanel->show();
    Box_Bild->setPalette(QPalette());
    cameraOnButton->setEnabled(true);
    cameraOffButton->setEnabled(false);
    bStop->setEnabled(false);
}

void TForm1::frameRendered()
{
    if (session.frameRendered())
        cap->GrabBitmap();
    if (++framesSinceOffset_ >= kOffsetShownEvery) {
        framesSinceOffset_ = 0;
        session.showCameraOffset(cap->CameraOffset());
    }
}

void TForm1::showCameraBOffset(const QString& text)
{
    Label_KameraB->setText(text);
}

void TForm1::bitmapGrabbed(capture::TCapturedBitmap& bitmap)
{
    // A frame that cannot be written is missing from the store; the still picture's caption
    // tells of it.
    session.frameGrabbed(bitmap);
}

void TForm1::showStillFrame(const QImage& picture)
{
    shown_ = picture;
    stillImage->setPixmap(QPixmap::fromImage(picture));
}

void TForm1::releaseStillFrame()
{
    shown_ = QImage();
}

void TForm1::showStillPanel()
{
    stillPanel->show();
}

void TForm1::removeStillFrame()
{
    clearPicture();
    stillPanel->hide();
}

void TForm1::clearPicture()
{
    shown_ = QImage();
    stillImage->clear();
}

void TForm1::showFrameLabel(const QString& text)
{
    Label_Frame->setText(text);
}

void TForm1::startCapture()
{
    Timer->stop();
    session.startCapture();
}

QStringList TForm1::videoDevices() const
{
    return capture::VideoCaptureDevices(platform_, true);
}

void TForm1::readCaptureConfig(capture::TGraphConfig& config)
{
    cap->ReadConfig(&config);
}

void TForm1::applyCaptureConfig(const capture::TGraphConfig& config)
{
    common::BusyCursor busy;
    cap->ApplyConfig(&config);
}

bool TForm1::chooseCaptureConfig(capture::TGraphConfig& config)
{
    return capture::ExecuteGraphConfig(platform_, config);
}

void TForm1::deviceChanged()
{
    session.showCameraOffset(cap->CameraOffset());
    lbDialogs->clear();
    for (int kind = 0; kind < capture::kCapDialogCount; ++kind) {
        const auto dialog = capture::TCapDialog(kind);
        if (!capture::hasDialog(cap->AvailableDialogs, dialog))
            continue;
        auto* item = new QListWidgetItem(capture::CapDialogText(dialog), lbDialogs);
        item->setData(Qt::UserRole, kind);
    }
}

void TForm1::openDeviceDialog()
{
    const QListWidgetItem* item = lbDialogs->currentItem();
    if (lbDialogs->count() == 0 || !item)
        return;
    cap->ShowDialog(capture::TCapDialog(item->data(Qt::UserRole).toInt()));
}

} // namespace jump
