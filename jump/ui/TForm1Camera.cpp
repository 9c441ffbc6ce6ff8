// The camera in the picture area: camera on and off, the stored frames with Stop and
// stepping, the still frame and the capture configuration.

#include "jump/ui/TForm1.h"

#include "capture/CapDialogs.h"
#include "capture/GraphConfig.h"
#include "capture/ui/TFGraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "common/ActionGuard.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace jump {

namespace {

// clLime.
const QColor kCameraOnColour(0x00, 0xff, 0x00);

} // namespace

// Places the capture control at the picture area's top-left at the full picture size. It asks for
// preview and bitmaps only, with no capture, audio, frame rate, temp file or time limit.
void TForm1::buildCapture()
{
    cap->setParent(PictureArea);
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
    // Kept at the bottom of the picture area's stack, under the still panel and the line panels.
    cap->lower();
}

void TForm1::connectCameraActions()
{
    onClick(cameraOnButton, [this] { session.cameraOn(); });
    onClick(cameraOffButton, [this] { session.cameraOff(); });
    onClick(bStop, [this] { session.stopCamera(); });
    onClick(bLeft, [this] { session.stepBack(); });
    onClick(bRight, [this] { session.stepForward(); });
    // The button's current caption goes to the session with the click.
    onClick(loadPictureButton, [this] { session.loadPicture(loadPictureButton->text()); });
    onClick(removePictureButton, [this] { session.removePicture(); });
    // Each device change refills the list of device dialogs on the Info tab.
    cap->OnChangeDevice = [this](capture::CaptureEngine&) { deviceChanged(); };
    common::onSignal(messages_, Camera1, &QAction::triggered, this,
                     [this] { session.configureCapture(); });
    common::onSignal(messages_, lbDialogs, &QListWidget::itemDoubleClicked, this,
                     [this] { openDeviceDialog(); });
}

void TForm1::showCamera(bool on)
{
    // An empty palette inherits the window's again.
    QPalette palette;
    if (on) {
        clearPicture();
        Label_Frame->clear(); // no still frame while the live video runs
        palette = Box_Bild->palette();
        palette.setColor(QPalette::Window, kCameraOnColour);
        // The steps stay enabled with the camera off: they walk the stored frames.
        bLeft->setEnabled(true);
        bRight->setEnabled(true);
    }
    Box_Bild->setPalette(palette);
    // The still panel is hidden while the live video runs and shown again when the camera goes
    // off.
    stillPanel->setVisible(!on);
    // The on and off buttons swap and Stop follows the camera. The step buttons are left as they
    // were when the camera goes off.
    cameraOnButton->setEnabled(!on);
    cameraOffButton->setEnabled(on);
    bStop->setEnabled(on);
}

void TForm1::showCameraBOffset(const QString& text)
{
    Label_KameraB->setText(text);
}

void TForm1::showStillFrame(const StillFrame& still)
{
    // Each part is applied only when present, so a frame with just a label changes the frame
    // number and leaves picture and panel as they were. shown_ keeps a copy of the image for
    // shownPicture.
    if (still.picture) {
        shown_ = *still.picture;
        stillImage->setPixmap(QPixmap::fromImage(shown_));
    }
    if (still.label)
        Label_Frame->setText(*still.label);
    if (still.panelUp)
        stillPanel->show();
}

void TForm1::releaseStillFrame()
{
    // Only the held image is dropped; stillImage keeps showing its pixmap until clearPicture.
    shown_ = QImage();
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

bool TForm1::chooseCaptureConfig(capture::TGraphConfig& config)
{
    return capture::ExecuteGraphConfig(platform_, config);
}

void TForm1::deviceChanged()
{
    // The session learns of the change before the list is rebuilt. The list gets one entry per
    // dialog kind the device offers, with the kind stored under Qt::UserRole for openDeviceDialog.
    session.captureDevicesChanged();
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
    // Nothing happens with an empty list or with no current entry.
    if (lbDialogs->count() == 0 || !item)
        return;
    cap->ShowDialog(capture::TCapDialog(item->data(Qt::UserRole).toInt()));
}

} // namespace jump
