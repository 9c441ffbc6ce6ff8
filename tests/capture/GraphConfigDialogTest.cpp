/*
 * Runs the settings dialog through ExecuteGraphConfig on a scripted platform that has the base
 * fixture's camera "Cam", plus "Cam 2", a microphone and compressors. Each test starts the modal
 * dialog, acts on the shown form from a zero-delay timer, closes it, and then checks what the
 * configuration holds. The tests cover the captions, lists and hidden fields, Cancel leaving the
 * configuration untouched, and OK turning capture, audio and file switches off and clearing the
 * modes. They also cover names missing from the lists, the handlers that enable controls, and the
 * choice of camera B.
 */
#include "ScriptedCapture.h"

#include "capture/DeviceLists.h"
#include "capture/ui/TFGraphConfig.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace capture;

// The dialog over the engine's device lists: two cameras, a microphone and compressors.
class GraphConfigDialog : public ScriptedCapture {
protected:
    // The extra devices join the base fixture's camera.
    GraphConfigDialog()
    {
        platform.addVideoDevice("Cam 2", {});
        platform.addDevice(DeviceCategory::AudioInput, "Mic");
        platform.addDevice(DeviceCategory::VideoCompressor, "MJPEG Compressor");
        platform.addDevice(DeviceCategory::VideoCompressor, "Cinepak");
        platform.addDevice(DeviceCategory::AudioCompressor, "PCM");
        // Cleared after the devices are added, so the dialog builds its lists from the platform as
        // it now stands.
        ClearDeviceLists(platform);
    }

    // Runs the dialog on `config`; `during` sees the shown form and closes it.
    bool run(TGraphConfig& config, const std::function<void(TFGraphConfig&)>& during)
    {
        bool ran = false;
        // A zero-delay timer fires only once ExecuteGraphConfig's modal loop is running, so by
        // then the form is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TFGraphConfig*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ran = true;
            during(*form);
        });
        const bool result = ExecuteGraphConfig(platform, config);
        // Shows that the form really appeared and the callback ran.
        EXPECT_TRUE(ran);
        return result;
    }
    // Button1 confirms the form; run then returns true.
    static void ok(TFGraphConfig& form) { form.Button1->click(); }

    // A configuration with every switch on, modes, compressor state and a camera.
    static TGraphConfig everythingOn()
    {
        TGraphConfig config;
        // Loading empty text turns every switch on and sets the defaults, and the fields below
        // then differ from those defaults.
        config.LoadFromText(QString());
        config.VCapSource = "Cam 2";
        config.ACapSource = "Mic";
        config.VComp = "Cinepak";
        config.AComp = "PCM";
        config.VCapMode.Width = 320;
        config.VCapMode.Height = 240;
        config.ACapMode.Channels = 2;
        config.VCompState = "state";
        config.DVResolution = dvrHalf;
        config.PixelFormat = pf16bit;
        config.CaptureFileName = "run.avi";
        config.TempCaptureFileName = "tmp.avi";
        config.PreallocFileSize = 40;
        return config;
    }
};

TEST_F(GraphConfigDialog, ShowsItsCaptionsAndListsAndHidesTheFixedFields)
{
    TGraphConfig config = everythingOn();
    run(config, [](TFGraphConfig& form) {
        EXPECT_EQ(form.windowTitle(), "Settings");
        EXPECT_EQ(form.font().pixelSize(), 13);
        EXPECT_EQ(form.GroupBox1->title(), " Video Source ");
        EXPECT_EQ(form.Label1->text(), "Camera");
        EXPECT_EQ(form.Label3->text(), "Video Resolution");
        EXPECT_EQ(form.Label4->text(), "BitmapPixelFormat");
        const auto items = [](QComboBox* combo) {
            QStringList list;
            for (int i = 0; i < combo->count(); ++i)
                list << combo->itemText(i);
            return list;
        };
        EXPECT_EQ(items(form.cbVSources), QStringList({"Cam", "Cam 2"}));
        // The list order follows the DV resolution values, so dvrHalf shows as "Half".
        EXPECT_EQ(items(form.cbDVResolution),
                  QStringList({"dont worry", "Full", "Half", "Quater", "DC"}));
        // Item index equals the pixel format value, which is why setCurrentIndex(pf32bit) further
        // down stores pf32bit.
        EXPECT_EQ(items(form.cbPixelFormat),
                  QStringList({"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit",
                               "pf24bit", "pf32bit", "pfCustom"}));
        EXPECT_EQ(items(form.cbASources), QStringList({"Mic"}));
        EXPECT_EQ(items(form.cbVComps), QStringList({"MJPEG Compressor", "Cinepak"}));
        EXPECT_EQ(form.cbVSources->currentText(), "Cam 2");
        EXPECT_EQ(form.cbDVResolution->currentText(), "Half");
        EXPECT_EQ(form.cbPixelFormat->currentText(), "pf16bit");
        EXPECT_TRUE(form.Button1->isDefault());
        EXPECT_EQ(form.Button2->text(), "Cancel");
        for (QWidget* shown :
             std::initializer_list<QWidget*>{form.cbVSources, form.cbDVResolution,
                                             form.cbPixelFormat, form.Button1, form.Button2})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        // These controls exist on the form but are hidden.
        for (const char* name : {"cbWantPreview",
                                 "cbWantCapture",
                                 "cbWantBitmaps",
                                 "cbWantDVAudio",
                                 "cbWantAudio",
                                 "cbWantAudioPreview",
                                 "cbDoPreallocCaptureFile",
                                 "cbUseTempFile",
                                 "GroupBox2",
                                 "cbVComp",
                                 "cbVComps",
                                 "cbAComp",
                                 "cbAComps",
                                 "cbASources",
                                 "feCaptureFile",
                                 "feTempFile",
                                 "sePreallocSize",
                                 "Label2",
                                 "Label5",
                                 "Label6",
                                 "Label7",
                                 "Label8"}) {
            auto* widget = form.findChild<QWidget*>(name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_FALSE(widget->isVisible()) << name;
        }
        // The hidden preallocation box is still set up to step by 10 up to 10000.
        EXPECT_EQ(form.sePreallocSize->singleStep(), 10);
        EXPECT_EQ(form.sePreallocSize->maximum(), 10000);
        form.Button2->click();
    });
}

TEST_F(GraphConfigDialog, CancelChangesNothing)
{
    TGraphConfig config = everythingOn();
    // A snapshot of the whole text form, so any changed field shows.
    const QString before = config.SaveToText();
    EXPECT_FALSE(run(config, [](TFGraphConfig& form) {
        // A change made on the form before cancelling must not reach the configuration.
        form.cbVSources->setCurrentIndex(0);
        form.reject();
    }));
    EXPECT_EQ(config.SaveToText(), before);
    EXPECT_EQ(config.VCapMode.Width, 320);
    EXPECT_EQ(config.VCompState, "state");
}

TEST_F(GraphConfigDialog, OkSwitchesCaptureAudioAndFilesOffAndClearsTheModes)
{
    TGraphConfig config = everythingOn();
    config.WantPreview = true;
    config.WantBitmaps = false;
    // OK leaves the preview and bitmap switches as given but turns every other switch off.
    ASSERT_TRUE(run(config, ok));
    EXPECT_TRUE(config.WantPreview);
    EXPECT_FALSE(config.WantBitmaps);
    EXPECT_FALSE(config.WantCapture);
    EXPECT_FALSE(config.WantAudio);
    EXPECT_FALSE(config.WantDVAudio);
    EXPECT_FALSE(config.WantAudioPreview);
    EXPECT_FALSE(config.UseTempFile);
    EXPECT_FALSE(config.DoPreallocFile);
    // The size is kept even though preallocation is turned off.
    EXPECT_EQ(config.PreallocFileSize, 40u);
    EXPECT_EQ(config.VCapMode.Width, 0);
    EXPECT_EQ(config.VCapMode.Height, 0);
    EXPECT_EQ(config.ACapMode.Channels, 0u);
    // Capture modes and compressor state are cleared, while names, DV resolution, pixel format and
    // file names stay.
    EXPECT_TRUE(config.VCompState.isEmpty());
    EXPECT_EQ(config.VCapSource, "Cam 2");
    EXPECT_EQ(config.ACapSource, "Mic");
    EXPECT_EQ(config.VComp, "Cinepak");
    EXPECT_EQ(config.AComp, "PCM");
    EXPECT_EQ(config.DVResolution, dvrHalf);
    EXPECT_EQ(config.PixelFormat, pf16bit);
    EXPECT_EQ(config.CaptureFileName, "run.avi");
    EXPECT_EQ(config.TempCaptureFileName, "tmp.avi");
}

TEST_F(GraphConfigDialog, NamesNotInTheListsComeBackEmptyAndTheUsersChoiceIsKept)
{
    TGraphConfig config = everythingOn();
    config.VCapSource = "Unplugged";
    // Differs from the listed "Cinepak" only by case.
    config.VComp = "cinepak"; // names match exactly or not at all
    config.AComp = "Gone";
    // 9 is past the five DV items, so nothing is selected, and on OK the unselected list comes
    // back as dvrFull.
    config.DVResolution = 9;
    ASSERT_TRUE(run(config, [](TFGraphConfig& form) {
        // Index -1: a stored name that is not in the list selects nothing.
        EXPECT_EQ(form.cbVSources->currentIndex(), -1);
        EXPECT_EQ(form.cbDVResolution->currentIndex(), -1);
        EXPECT_FALSE(form.cbVComp->isChecked());
        form.cbPixelFormat->setCurrentIndex(pf32bit);
        ok(form);
    }));
    // Each unselected list gives an empty name on OK.
    EXPECT_EQ(config.VCapSource, "");
    EXPECT_EQ(config.VComp, "");
    EXPECT_EQ(config.AComp, "");
    EXPECT_EQ(config.DVResolution, dvrFull);
    EXPECT_EQ(config.PixelFormat, pf32bit);

    // The second run starts from the emptied source, and picking item 0 stores "Cam".
    ASSERT_TRUE(run(config, [](TFGraphConfig& form) {
        form.cbVSources->setCurrentIndex(0);
        ok(form);
    }));
    EXPECT_EQ(config.VCapSource, "Cam");
}

TEST_F(GraphConfigDialog, HandlersEnableTheControlsTheirSwitchesGovern)
{
    TGraphConfig config = everythingOn();
    // With preview off, the bitmap switch that depends on it starts disabled.
    config.WantPreview = false;
    run(config, [](TFGraphConfig& form) {
        // As shown: capture, audio, temporary file and preallocation off.
        for (QWidget* off : std::initializer_list<QWidget*>{
                 form.cbWantBitmaps, form.cbWantAudioPreview, form.cbASources, form.cbAComps,
                 form.feCaptureFile, form.cbVComps, form.cbVComp, form.feTempFile,
                 form.sePreallocSize})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();

        form.cbWantPreview->click();
        EXPECT_TRUE(form.cbWantBitmaps->isEnabled());
        form.cbWantCapture->click();
        EXPECT_TRUE(form.feCaptureFile->isEnabled());
        EXPECT_TRUE(form.cbVComps->isEnabled());
        // Turning capture on enables the audio compressor list even though audio is off.
        EXPECT_TRUE(form.cbAComps->isEnabled()); // until a handler that knows audio runs
        form.cbVComp->click();                   // unchecks: the list goes with it
        EXPECT_FALSE(form.cbVComps->isEnabled());
        // Called directly, this handler checks the audio switch, which is off, and disables the
        // list.
        form.cbACompClick();
        EXPECT_FALSE(form.cbAComps->isEnabled()); // no audio
        form.cbWantAudio->click();
        EXPECT_TRUE(form.cbASources->isEnabled());
        EXPECT_TRUE(form.cbAComps->isEnabled());
        form.cbUseTempFile->click();
        EXPECT_TRUE(form.feTempFile->isEnabled());
        form.cbDoPreallocCaptureFile->click();
        EXPECT_TRUE(form.sePreallocSize->isEnabled());
        form.Button2->click();
    });
}

// "Kamera B" lists none first, then the cameras; none leaves camera A alone.
TEST_F(GraphConfigDialog, CameraBIsNoneOrOneOfTheCameras)
{
    // Camera B's list is "(none)" at index 0 followed by the cameras, so index 2 is "Cam 2". A
    // stored name not in the list shows "(none)" and confirms as empty, and choosing index 0
    // clears a stored camera.
    const struct {
        const char* stored;
        const char* shown;
        int choose; // -1 keeps what is shown
        const char* confirmed;
    } cases[] = {
        {"", "(none)", -1, ""}, {"Cam", "Cam", -1, "Cam"},  {"Gone Cam", "(none)", -1, ""},
        {"Cam", "Cam", 0, ""},  {"", "(none)", 2, "Cam 2"},
    };
    for (const auto& c : cases) {
        TGraphConfig config = everythingOn();
        config.VCapSourceB = c.stored;
        ASSERT_TRUE(run(config, [&](TFGraphConfig& form) {
            EXPECT_EQ(form.Label9->text(), "Kamera B");
            // "(none)" plus the two cameras.
            EXPECT_EQ(form.cbVSourcesB->count(), 3);
            EXPECT_EQ(form.cbVSourcesB->itemText(0), "(none)");
            EXPECT_EQ(form.cbVSourcesB->currentText(), c.shown) << c.stored;
            if (c.choose >= 0)
                form.cbVSourcesB->setCurrentIndex(c.choose);
            ok(form);
        }));
        EXPECT_EQ(config.VCapSourceB, c.confirmed) << c.stored << " " << c.choose;
        // Camera A keeps "Cam 2" whatever happens to B.
        EXPECT_EQ(config.VCapSource, "Cam 2");
    }
}
