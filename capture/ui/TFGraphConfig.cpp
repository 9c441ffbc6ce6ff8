/*
 * A settings dialog in which the user picks camera A, an optional camera B, a DV resolution and a
 * pixel format; every other config field has a control on a holder that is never shown. The
 * constructor builds both sets and FormCreate fills the device and compressor lists from the
 * platform. ExecuteGraphConfig loads a TGraphConfig into the controls, runs each click handler
 * once so enabled states match the loaded checks, shows the dialog modally and, only on OK, clears
 * the config and writes every control back. The handlers chain enabling: file and compressor
 * controls follow the capture switch, audio ones the audio switch.
 */
#include "capture/ui/TFGraphConfig.h"

#include "capture/DeviceLists.h"
#include "common/ui/NamedMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace capture {

namespace {

using common::named;

// The combo box comes back without a parent; callers that keep it off the layout must give it one.
QComboBox* dropDownList(const char* name, const QStringList& items = {})
{
    auto* combo = named(name, new QComboBox);
    combo->addItems(items);
    return combo;
}

// Selects the first item equal to `text`; no match leaves no selection.
void selectExactly(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Camera B's first entry: a picture of camera A alone.
const QString kNoCameraB = QStringLiteral("(none)");

} // namespace

TFGraphConfig::TFGraphConfig(MediaPlatform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform)
{
    setObjectName(QStringLiteral("FGraphConfig"));
    setWindowTitle(QStringLiteral("Settings"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    setFont(font);

    GroupBox1 = named("GroupBox1", new QGroupBox(QStringLiteral(" Video Source ")));
    Label1 = named("Label1", new QLabel(QStringLiteral("Camera")));
    cbVSources = dropDownList("cbVSources");
    Label9 = named("Label9", new QLabel(QStringLiteral("Kamera B")));
    // "(none)" stays at index 0 ahead of the cameras FormCreate appends; ExecuteGraphConfig reads
    // only an index above 0 as a camera B.
    cbVSourcesB = dropDownList("cbVSourcesB", {kNoCameraB});
    Label3 = named("Label3", new QLabel(QStringLiteral("Video Resolution")));
    // The chosen index is stored as Config.DVResolution unchanged, so these entries must keep
    // their order.
    cbDVResolution = dropDownList(
        "cbDVResolution", {QStringLiteral("dont worry"), QStringLiteral("Full"),
                           QStringLiteral("Half"), QStringLiteral("Quater"), QStringLiteral("DC")});
    Label4 = named("Label4", new QLabel(QStringLiteral("BitmapPixelFormat")));
    // The index is stored as Config.PixelFormat, so the order of these entries is what the stored
    // numbers mean.
    cbPixelFormat = dropDownList(
        "cbPixelFormat",
        {QStringLiteral("pfDevice"), QStringLiteral("pf1bit"), QStringLiteral("pf4bit"),
         QStringLiteral("pf8bit"), QStringLiteral("pf15bit"), QStringLiteral("pf16bit"),
         QStringLiteral("pf24bit"), QStringLiteral("pf32bit"), QStringLiteral("pfCustom")});
    Button1 = named("Button1", new QPushButton(QStringLiteral("OK")));
    Button1->setDefault(true);
    Button2 = named("Button2", new QPushButton(QStringLiteral("Cancel")));
    // Only an accepted dialog makes ExecuteGraphConfig write anything back; Cancel leaves the
    // config untouched.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* source = new QFormLayout(GroupBox1);
    source->addRow(Label1, cbVSources);
    source->addRow(Label9, cbVSourcesB);
    source->addRow(Label3, cbDVResolution);
    source->addRow(Label4, cbPixelFormat);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);

    // The controls of the fixed fields: children of a holder that is never shown.
    auto* hidden = named("HiddenControls", new QWidget(this));
    hidden->hide();
    // Each switch is parented to the hidden holder, so it is destroyed with the dialog without
    // ever appearing.
    const auto check = [hidden](const char* name, const char* caption) {
        auto* box = named(name, new QCheckBox(QString::fromLatin1(caption), hidden));
        return box;
    };
    cbWantPreview = check("cbWantPreview", "WantPreview");
    cbWantCapture = check("cbWantCapture", "WantCapture");
    cbWantBitmaps = check("cbWantBitmaps", "WantBitmaps");
    cbWantDVAudio = check("cbWantDVAudio", "WantDVAudio");
    cbWantAudio = check("cbWantAudio", "WantAudio");
    cbWantAudioPreview = check("cbWantAudioPreview", "WantAudioPreview");
    cbDoPreallocCaptureFile = check("cbDoPreallocCaptureFile", "PreallocCaptureFile");
    cbUseTempFile = check("cbUseTempFile", "UseTempFile");
    GroupBox2 = named("GroupBox2", new QGroupBox(QStringLiteral(" Compressors "), hidden));
    cbVComp = named("cbVComp", new QCheckBox(QStringLiteral("Video"), GroupBox2));
    cbVComps = dropDownList("cbVComps");
    // Reparenting places the combo in the hidden group; left without a parent it would be a
    // separate window not deleted with the dialog.
    cbVComps->setParent(GroupBox2);
    cbAComp = named("cbAComp", new QCheckBox(QStringLiteral("Audio"), GroupBox2));
    cbAComps = dropDownList("cbAComps");
    cbAComps->setParent(GroupBox2);
    cbASources = dropDownList("cbASources");
    cbASources->setParent(hidden);
    feCaptureFile = named("feCaptureFile", new QLineEdit(QStringLiteral("capture.avi"), hidden));
    Label6 = named("Label6", new QLabel(QStringLiteral("CaptureFileName"), hidden));
    feTempFile = named("feTempFile", new QLineEdit(QStringLiteral("captemp.avi"), hidden));
    Label5 = named("Label5", new QLabel(QStringLiteral("TempCaptureFileName"), hidden));
    sePreallocSize = named("sePreallocSize", new QSpinBox(hidden));
    sePreallocSize->setSingleStep(10);
    // The upper limit matches the clamp ExecuteGraphConfig applies before loading the stored size.
    sePreallocSize->setMaximum(10000);
    Label7 = named("Label7", new QLabel(QStringLiteral("Prealloc file size"), hidden));
    Label8 = named("Label8", new QLabel(QStringLiteral("Mb"), hidden));
    Label2 = named("Label2", new QLabel(QStringLiteral("Audio"), hidden));

    connect(cbWantPreview, &QCheckBox::clicked, this, &TFGraphConfig::cbWantPreviewClick);
    connect(cbWantAudio, &QCheckBox::clicked, this, &TFGraphConfig::cbWantAudioClick);
    connect(cbWantCapture, &QCheckBox::clicked, this, &TFGraphConfig::cbWantCaptureClick);
    connect(cbUseTempFile, &QCheckBox::clicked, this, &TFGraphConfig::cbUseTempFileClick);
    connect(cbVComp, &QCheckBox::clicked, this, &TFGraphConfig::cbVCompClick);
    connect(cbAComp, &QCheckBox::clicked, this, &TFGraphConfig::cbACompClick);
    connect(cbDoPreallocCaptureFile, &QCheckBox::clicked, this,
            &TFGraphConfig::cbDoPreallocCaptureFileClick);

    // The designed outer size includes a frame of about 8 x 27 pixels.
    resize(506, 159);
    // Runs last, once every list it fills exists.
    FormCreate();
}

void TFGraphConfig::FormCreate()
{
    // Camera B is offered the same list as camera A, so nothing stops both from naming one device.
    const QStringList cameras = VideoCaptureDevices(platform_, false);
    cbVSources->addItems(cameras);
    cbVSourcesB->addItems(cameras);
    cbASources->addItems(AudioCaptureDevices(platform_, false));
    cbVComps->addItems(VideoCompressors(platform_, false));
    cbAComps->addItems(AudioCompressors(platform_, false));
}

void TFGraphConfig::cbWantPreviewClick()
{
    const bool on = cbWantPreview->isChecked();
    cbWantBitmaps->setEnabled(on);
    cbWantAudioPreview->setEnabled(on);
}

void TFGraphConfig::cbWantAudioClick()
{
    const bool audio = cbWantAudio->isChecked();
    cbASources->setEnabled(audio);
    // The audio compressor controls need both audio and capture switched on.
    const bool audioCapture = cbWantCapture->isChecked() && audio;
    cbAComp->setEnabled(audioCapture);
    cbAComps->setEnabled(audioCapture);
}

void TFGraphConfig::cbWantCaptureClick()
{
    const bool on = cbWantCapture->isChecked();
    // This also enables the audio compressor controls whenever capture is on, whatever the audio
    // switch says; cbACompClick narrows cbAComps again afterwards.
    for (QWidget* control :
         std::initializer_list<QWidget*>{feCaptureFile, cbDoPreallocCaptureFile, cbUseTempFile,
                                         cbVComps, cbVComp, cbAComps, cbAComp})
        control->setEnabled(on);
}

void TFGraphConfig::cbUseTempFileClick()
{
    feTempFile->setEnabled(cbUseTempFile->isChecked());
}

void TFGraphConfig::cbVCompClick()
{
    cbVComps->setEnabled(cbWantCapture->isChecked() && cbVComp->isChecked());
}

void TFGraphConfig::cbACompClick()
{
    cbAComps->setEnabled(cbWantCapture->isChecked() && cbWantAudio->isChecked() &&
                         cbAComp->isChecked());
}

void TFGraphConfig::cbDoPreallocCaptureFileClick()
{
    sePreallocSize->setEnabled(cbDoPreallocCaptureFile->isChecked());
}

// Capture, DV audio, preallocation, temp file, audio and audio preview are forced off whatever
// Config holds, and since their switches are hidden they come back off on OK.
bool ExecuteGraphConfig(MediaPlatform& platform, TGraphConfig& Config)
{
    TFGraphConfig form(platform);
    form.cbWantPreview->setChecked(Config.WantPreview);
    form.cbWantCapture->setChecked(false);
    form.cbWantBitmaps->setChecked(Config.WantBitmaps);
    form.cbWantDVAudio->setChecked(false);
    form.cbDoPreallocCaptureFile->setChecked(false);
    form.cbUseTempFile->setChecked(false);
    form.cbWantAudio->setChecked(false);
    form.cbWantAudioPreview->setChecked(false);
    // Provisional: these two checks are overwritten below by whether the stored compressor name
    // was found.
    form.cbVComp->setChecked(true);
    form.cbAComp->setChecked(true);

    form.feCaptureFile->setText(Config.CaptureFileName);
    form.feTempFile->setText(Config.TempCaptureFileName);
    // The index loaded here is read back at 923; an index with no matching entry leaves the
    // selection unset and that field is not written.
    form.cbDVResolution->setCurrentIndex(Config.DVResolution);
    form.cbPixelFormat->setCurrentIndex(Config.PixelFormat);
    // Clamping in 32 bits keeps a large stored size from overflowing int and meets the spin box
    // maximum.
    form.sePreallocSize->setValue(int(std::min<std::uint32_t>(Config.PreallocFileSize, 10000)));

    selectExactly(form.cbVSources, Config.VCapSource);
    selectExactly(form.cbVSourcesB, Config.VCapSourceB);
    // A stored camera B that is empty or no longer listed falls back to "(none)".
    if (form.cbVSourcesB->currentIndex() < 0)
        form.cbVSourcesB->setCurrentIndex(0);
    selectExactly(form.cbASources, Config.ACapSource);
    selectExactly(form.cbVComps, Config.VComp);
    selectExactly(form.cbAComps, Config.AComp);
    // A compressor switch is on exactly when its stored name matched a listed compressor.
    form.cbVComp->setChecked(form.cbVComps->currentIndex() >= 0);
    form.cbAComp->setChecked(form.cbAComps->currentIndex() >= 0);

    // setChecked does not emit clicked, so each handler is called by hand; the order matters
    // because cbWantCaptureClick re-enables controls that cbACompClick then narrows.
    form.cbWantPreviewClick();
    form.cbWantAudioClick();
    form.cbWantCaptureClick();
    form.cbUseTempFileClick();
    form.cbVCompClick();
    form.cbACompClick();
    form.cbDoPreallocCaptureFileClick();

    if (form.exec() != QDialog::Accepted)
        return false;

    // Everything the dialog shows is assigned below; camera B and the compressors are written only
    // when chosen, and otherwise keep what Clear() left.
    Config.Clear();
    Config.WantPreview = form.cbWantPreview->isChecked();
    Config.WantCapture = form.cbWantCapture->isChecked();
    Config.WantBitmaps = form.cbWantBitmaps->isChecked();
    Config.WantDVAudio = form.cbWantDVAudio->isChecked();
    Config.DoPreallocFile = form.cbDoPreallocCaptureFile->isChecked();
    Config.UseTempFile = form.cbUseTempFile->isChecked();
    Config.WantAudio = form.cbWantAudio->isChecked();
    Config.WantAudioPreview = form.cbWantAudioPreview->isChecked();
    // Preallocation is always unchecked, yet the loaded size is still written back unchanged.
    Config.PreallocFileSize = std::uint32_t(form.sePreallocSize->value());
    Config.CaptureFileName = form.feCaptureFile->text();
    Config.TempCaptureFileName = form.feTempFile->text();
    if (form.cbDVResolution->currentIndex() >= 0)
        Config.DVResolution = std::uint8_t(form.cbDVResolution->currentIndex());
    if (form.cbPixelFormat->currentIndex() >= 0)
        Config.PixelFormat = std::uint8_t(form.cbPixelFormat->currentIndex());
    Config.VCapSource = form.cbVSources->currentText();
    // Index 0 is "(none)", so camera A alone leaves VCapSourceB as cleared.
    if (form.cbVSourcesB->currentIndex() > 0)
        Config.VCapSourceB = form.cbVSourcesB->currentText();
    // With no audio source selected, currentText() is empty and an empty name is stored.
    Config.ACapSource = form.cbASources->currentText();
    if (form.cbVComp->isChecked())
        Config.VComp = form.cbVComps->currentText();
    if (form.cbAComp->isChecked())
        Config.AComp = form.cbAComps->currentText();
    // Any earlier VCompState is dropped on every OK, even when the same compressor stays selected.
    Config.VCompState.clear();
    return true;
}

} // namespace capture
