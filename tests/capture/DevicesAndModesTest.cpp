/*
 * Tests the device lists built from the platform's devices, and the video and audio mode handling
 * of the capture engine. VideoCaptureDevices, AudioCaptureDevices and VideoCompressors turn the
 * scripted devices into display names. They keep a list that is refilled only when it is empty or
 * a refresh is asked for. The engine's mode getters and its Select and Match calls work on the
 * capabilities of the bound devices, and ReadConfig hands back what ApplyConfig set.
 */
#include "ScriptedCapture.h"

#include "capture/DeviceLists.h"

using namespace capture;

using DeviceLists = ScriptedCapture;

TEST_F(DeviceLists, SameNamesAreNumberedAndBlankNamesSkipped)
{
    platform.addVideoDevice("Cam", {});
    platform.addVideoDevice("   ", {});
    platform.addVideoDevice(" Cam\t", {});
    platform.addVideoDevice("Broken", {}).nameResult = hr::fail;
    platform.addVideoDevice("Cam", {});
    platform.addDevice(DeviceCategory::AudioInput, "Line In");
    // The fixture already has one Cam. The blank name and the device whose name cannot be read are
    // left out, and names that are equal after trimming are numbered in order: Cam, Cam (2), Cam
    // (3), Cam (4).
    EXPECT_EQ(VideoCaptureDevices(platform, true),
              QStringList({"Cam", "Cam (2)", "Cam (3)", "Cam (4)"}));
    EXPECT_EQ(AudioCaptureDevices(platform, false), QStringList({"Line In"}));
    EXPECT_TRUE(VideoCompressors(platform, false).isEmpty());

    // The entry keeps the name as reported; lookups go by display name, case-sensitive.
    const DeviceList& list = platform.deviceList(DeviceCategory::VideoInput);
    // Since two entries were skipped, list[2] is the third Cam, the one reported as " Cam\t", and
    // it answers to "Cam (3)".
    EXPECT_EQ(list[2].FriendlyName, " Cam\t");
    EXPECT_EQ(FindDeviceByName(list, "Cam (3)"), list[2].Moniker);
    EXPECT_EQ(FindDeviceByName(list, "cam"), nullptr);
}

TEST_F(DeviceLists, ListIsFilledOnlyWhenEmptyOrRefreshed)
{
    // The first call fills the list, and a call without refresh ignores the device added
    // afterwards.
    EXPECT_EQ(VideoCaptureDevices(platform, false), QStringList({"Cam"}));
    platform.addVideoDevice("Second", {});
    EXPECT_EQ(VideoCaptureDevices(platform, false), QStringList({"Cam"}));
    EXPECT_EQ(VideoCaptureDevices(platform, true), QStringList({"Cam", "Second"}));
    platform.fail("enumerateDevices", hr::fail);
    // A refresh whose enumeration fails yields an empty list.
    EXPECT_TRUE(VideoCaptureDevices(platform, true).isEmpty());
}

TEST_F(DeviceLists, DeviceNameFollowsTheMonikerAcrossRefills)
{
    apply(camConfig());
    EXPECT_EQ(engine->VideoDeviceName(), "Cam");
    // A refill replaces the entries: the name lookup refills and looks again.
    VideoCaptureDevices(platform, true);
    EXPECT_EQ(engine->VideoDeviceName(), "");
    EXPECT_EQ(engine->AudioDeviceName(), "");
}

TEST(VideoModes, NamesAndSameness)
{
    TVCapMode a{mediatype::video, subtype::yuy2, 640, 480, 16, 25, 0, 0};
    TVCapMode b{mediatype::interleaved, subtype::yuy2, 640, 480, 16, 30, 1, 60};
    // These two modes differ in major type and in the last three fields, and still count as the
    // same; the bit count, however, does count.
    EXPECT_TRUE(SameVideoMode(a, b));
    b.BitCount = 24;
    EXPECT_FALSE(SameVideoMode(a, b));
    EXPECT_EQ(VideoModeName(a), "640x480x16b (YUY2)");
    EXPECT_EQ(VideoModeName({{}, subtype::rgb24, 720, 576, 24}), "720x576x24b (RGB24)");
    // The MJPG mode is named without a subtype suffix, and an empty mode gives 0x0x0b.
    EXPECT_EQ(VideoModeName({{}, subtype::mjpg, 1280, 720, 24}), "1280x720x24b");
    EXPECT_EQ(VideoModeName({}), "0x0x0b");
}

TEST(AudioModes, NamesAndSameness)
{
    TACapMode pcm{mediatype::audio, subtype::pcm, 44100, 16, 2, 176400};
    EXPECT_EQ(AudioModeName(pcm), "44100Hzx16bx2");
    // For compressed audio the name shows the bit rate: 16000 bytes/s * 8 = 128 kBits/s.
    TACapMode mp3{mediatype::audio, fourCCGuid(0x55), 48000, 0, 2, 16000};
    EXPECT_EQ(AudioModeName(mp3), "128kBits/s, 48000Hz, 2");

    // For PCM the byte rate is not compared but the sample size is; for compressed audio it is the
    // other way round.
    TACapMode other = pcm;
    other.AvgByteRate = 1; // ignored for PCM
    EXPECT_TRUE(SameAudioMode(pcm, other));
    other.SampleSize = 8;
    EXPECT_FALSE(SameAudioMode(pcm, other));
    TACapMode mp3b = mp3;
    mp3b.SampleSize = 16; // ignored for compressed audio
    EXPECT_TRUE(SameAudioMode(mp3, mp3b));
    mp3b.AvgByteRate = 24000;
    EXPECT_FALSE(SameAudioMode(mp3, mp3b));
}

using EngineModes = ScriptedCapture;

TEST_F(EngineModes, ModesComeFromTheCapabilities)
{
    apply(camConfig());
    // camConfig's camera has three capabilities, and indices outside 0 to 2 give a default
    // TVCapMode.
    ASSERT_EQ(engine->VideoModeCount(), 3);
    const TVCapMode second = engine->GetVideoMode(1);
    EXPECT_EQ(VideoModeName(second), "320x240x16b (YUY2)");
    EXPECT_NEAR(second.FrameRate, 30, 0.001);
    EXPECT_DOUBLE_EQ(second.MinFrameRate, 1);
    EXPECT_DOUBLE_EQ(second.MaxFrameRate, 50);
    EXPECT_EQ(engine->GetVideoMode(3), TVCapMode{});
    EXPECT_EQ(engine->GetVideoMode(-1), TVCapMode{});
    // The current mode carries no frame rates.
    const TVCapMode current = engine->GetCurrentVideoMode();
    EXPECT_EQ(VideoModeName(current), "640x480x16b (YUY2)");
    EXPECT_EQ(current.FrameRate, 0);
    EXPECT_EQ(engine->CurrentVideoModeIndex(), 0);
}

TEST_F(EngineModes, SelectingAModeTearsDownAndFires)
{
    apply(camConfig());
    ASSERT_TRUE(engine->Previewing());
    // Selecting mode 2 while previewing stops the preview, fires ChangeVCapMode and leaves the
    // graph down until it is rebuilt; an index past the end returns false.
    EXPECT_TRUE(engine->SelectVideoMode(2));
    EXPECT_EQ(log, QStringList({"StopPreview", "ChangeVCapMode"}));
    EXPECT_FALSE(engine->GraphBuilt());
    EXPECT_EQ(engine->CurrentVideoModeIndex(), 2);
    EXPECT_FALSE(engine->SelectVideoMode(7));

    // MatchVideoMode ignores frame rates and selects the first mode that is the same.
    TVCapMode wanted = engine->GetVideoMode(1);
    wanted.FrameRate = 12;
    EXPECT_TRUE(engine->MatchVideoMode(wanted));
    EXPECT_EQ(engine->CurrentVideoModeIndex(), 1);
    EXPECT_FALSE(engine->MatchVideoMode({{}, subtype::rgb32, 1, 1, 32}));

    // A stored mode is matched when the configuration is applied.
    TGraphConfig config = camConfig();
    config.VCapMode = engine->GetVideoMode(2);
    apply(config);
    EXPECT_EQ(engine->CurrentVideoModeIndex(), 2);
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(EngineModes, DVDeviceHasTheFourDecodingSizes)
{
    platform.addDVDevice("DV Cam");
    TGraphConfig config = camConfig();
    config.VCapSource = "DV Cam";
    config.DVResolution = dvrDontWorry;
    apply(config);
    ASSERT_TRUE(engine->IsDVDevice());
    // A DV device lists four decoding sizes instead of capabilities; they carry no media types,
    // and full size is 720 wide.
    EXPECT_EQ(engine->VideoModeCount(), 4);
    const TVCapMode half = engine->GetVideoMode(1);
    EXPECT_EQ(half.Width, 360);
    EXPECT_EQ(half.Height, 288);
    EXPECT_EQ(half.BitCount, 24);
    EXPECT_TRUE(half.MajorType.isNull());
    EXPECT_TRUE(half.SubType.isNull());
    EXPECT_EQ(engine->GetCurrentVideoMode().Width, 720);

    // Selecting stores the size for the next build, without an event.
    EXPECT_FALSE(engine->SelectVideoMode(2));
    EXPECT_FALSE(log.contains("ChangeVCapMode"));
    EXPECT_EQ(engine->DVResolution(), dvrQuater);
    // SelectVideoMode returned false but stored dvrQuater; this start applies it, so mode 2 is now
    // current and 180 wide.
    EXPECT_TRUE(engine->StartPreview());
    EXPECT_EQ(platform.lastDVResolution(), 1002);
    EXPECT_EQ(engine->GetCurrentVideoMode().Width, 180);
    EXPECT_EQ(engine->CurrentVideoModeIndex(), 2);
}

TEST_F(EngineModes, AudioModesAndTheirSelection)
{
    platform.addAudioDevice("Mic", {Platform::audioCapability(subtype::pcm, 44100, 16, 2, 176400),
                                    Platform::audioCapability(subtype::pcm, 22050, 8, 1, 22050)});
    TGraphConfig config = camConfig();
    config.WantAudio = true;
    config.ACapSource = "Mic";
    apply(config);
    ASSERT_EQ(engine->AudioModeCount(), 2);
    EXPECT_EQ(AudioModeName(engine->GetAudioMode(1)), "22050Hzx8bx1");
    EXPECT_EQ(AudioModeName(engine->GetCurrentAudioMode()), "44100Hzx16bx2");
    ASSERT_TRUE(engine->Previewing());
    // Unlike a video mode, selecting an audio mode keeps the preview running.
    EXPECT_TRUE(engine->SelectAudioMode(1));
    EXPECT_EQ(AudioModeName(engine->GetCurrentAudioMode()), "22050Hzx8bx1");
    EXPECT_TRUE(engine->Previewing());
    EXPECT_FALSE(engine->SelectAudioMode(5));
    EXPECT_TRUE(engine->MatchAudioMode(engine->GetAudioMode(0)));
    EXPECT_EQ(engine->AudioDeviceName(), "Mic");

    TGraphConfig read;
    // ReadConfig returns the device names, the current modes and the audio flag.
    engine->ReadConfig(&read);
    EXPECT_EQ(read.ACapSource, "Mic");
    EXPECT_EQ(AudioModeName(read.ACapMode), "44100Hzx16bx2");
    EXPECT_EQ(read.VCapSource, "Cam");
    EXPECT_TRUE(read.WantAudio);
    EXPECT_TRUE(boxes.errors().isEmpty());
}

TEST_F(EngineModes, ReadConfigRoundTripsThroughApply)
{
    TGraphConfig config = camConfig();
    config.PixelFormat = pf16bit;
    config.DVResolution = dvrHalf;
    config.PreallocFileSize = 3;
    apply(config);
    engine->SelectVideoMode(1);
    TGraphConfig read;
    engine->ReadConfig(&read);
    EXPECT_EQ(read.PixelFormat, pf16bit);
    EXPECT_EQ(read.DVResolution, dvrHalf);
    EXPECT_EQ(read.PreallocFileSize, 3u);
    EXPECT_EQ(VideoModeName(read.VCapMode), "320x240x16b (YUY2)");
    EXPECT_EQ(read.CaptureFileName, "capture.avi") << "kept relative to the program folder";
    EXPECT_FALSE(read.WantAudio);
    // Both calls take nullptr, and the test only requires that they return.
    engine->ApplyConfig(nullptr);
    engine->ReadConfig(nullptr);
}
