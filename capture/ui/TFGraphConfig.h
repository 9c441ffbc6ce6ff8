#pragma once

#include "capture/GraphConfig.h"
#include "capture/MediaPlatform.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace capture {

// The capture settings dialog: camera, camera B, DV decoding size and the grabber's pixel
// format. The
// controls of the other configuration fields exist but stay hidden; the
// dialog sets them to fixed values, so a configuration confirmed here never captures,
// records audio, uses a temporary file or preallocates one.
class TFGraphConfig : public QDialog {
    Q_OBJECT
public:
    // Lists the devices of `platform`.
    explicit TFGraphConfig(MediaPlatform& platform, QWidget* parent = nullptr);

    void FormCreate();
    void cbWantPreviewClick();
    void cbWantAudioClick();
    void cbWantCaptureClick();
    void cbUseTempFileClick();
    void cbVCompClick();
    void cbACompClick();
    void cbDoPreallocCaptureFileClick();

    // Shown.
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* cbVSources;
    QLabel* Label9;
    QComboBox* cbVSourcesB; // camera B: none first, then the video capture devices
    QLabel* Label3;
    QComboBox* cbDVResolution;
    QLabel* Label4;
    QComboBox* cbPixelFormat;
    QPushButton* Button1;
    QPushButton* Button2;

    // Hidden.
    QCheckBox* cbWantPreview;
    QCheckBox* cbWantCapture;
    QCheckBox* cbWantBitmaps;
    QCheckBox* cbWantDVAudio;
    QCheckBox* cbWantAudio;
    QCheckBox* cbWantAudioPreview;
    QCheckBox* cbDoPreallocCaptureFile;
    QCheckBox* cbUseTempFile;
    QGroupBox* GroupBox2;
    QCheckBox* cbVComp;
    QComboBox* cbVComps;
    QCheckBox* cbAComp;
    QComboBox* cbAComps;
    QComboBox* cbASources;
    QLineEdit* feCaptureFile;
    QLabel* Label6;
    QLineEdit* feTempFile;
    QLabel* Label5;
    QSpinBox* sePreallocSize;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label2;

private:
    MediaPlatform& platform_;
};

// Shows the dialog for `Config` over the devices of `platform`; true when the user confirmed
// with OK, and only then is `Config` changed.
bool ExecuteGraphConfig(MediaPlatform& platform, TGraphConfig& Config);

} // namespace capture
