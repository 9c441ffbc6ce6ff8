/*
 * Exercises the capture engine's graph life cycle on the scripted platform of the ScriptedCapture
 * fixture. ApplyConfig binds the devices, BuildGraph or StartPreview adds the downstream filters,
 * and TearDownGraph takes them out again. Failures are injected by operation name with
 * platform.fail. Each test then checks the error boxes shown, the filter names left in the graph
 * and the engine's state flags. The error-code formatting, the text dump of a graph and the folder
 * rules for capture files are tested too.
 */
#include "ScriptedCapture.h"

#include "capture/CapError.h"
#include "capture/GraphText.h"

#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace capture;

using CaptureGraph = ScriptedCapture;

// An unknown video source makes init fail with code 0 in the message and leaves no filter graph; a
// later StartPreview then fails without showing a second box.
TEST_F(CaptureGraph, WithoutVideoDeviceInitFailsWithCodeZero)
{
    TGraphConfig config = camConfig();
    config.VCapSource = "Nobody";
    engine->ApplyConfig(&config);
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_EQ(boxes.errors().front(), "Error 0.\r\nCan't create video capture filter - propably "
                                      "you havn't video capture device!");
    EXPECT_EQ(boxes.shown().front().caption, "DirectShow - Capture");
    EXPECT_EQ(engine->filterGraph(), nullptr);
    EXPECT_FALSE(engine->StartPreview());
    EXPECT_EQ(boxes.errors().size(), 1);
}

// Before ApplyConfig every operation returns false silently: no boxes are shown and no events are
// logged.
TEST_F(CaptureGraph, BeforeAnyConfigurationNothingRuns)
{
    EXPECT_FALSE(engine->StartPreview());
    EXPECT_FALSE(engine->BuildGraph());
    EXPECT_FALSE(engine->StopPreview());
    EXPECT_FALSE(engine->StopCapture());
    EXPECT_FALSE(engine->GrabBitmap());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CaptureGraph, FailuresOfInitShowTheirMessages)
{
    struct Case {
        const char* operation;
        HResult code;
        const char* message;
    };
    // Each case fails one platform call during init. The engine shows that step's message, with
    // the code formatted in where the text has a slot for it, and keeps no filter graph.
    const Case cases[] = {
        {"createGraphBuilder", hr::fail,
         "Can't init graph builder. Probably DirectShow is not installed!"},
        {"createFilterGraph", hr::fail, "Can't init graph. Probably DirectShow is not installed!"},
        {"setFilterGraph", hr::unexpected, "Can't set filter graph!"},
        {"addFilter:", 0x80040224, "Error 80040224: Can't add video capture filter into graph!"},
    };
    for (const Case& c : cases) {
        platform.clearFailures();
        boxes.clear();
        platform.fail(c.operation, c.code);
        TGraphConfig config = camConfig();
        engine->ApplyConfig(&config);
        ASSERT_FALSE(boxes.errors().isEmpty()) << c.operation;
        EXPECT_EQ(boxes.errors().front(), c.message) << c.operation;
        EXPECT_EQ(engine->filterGraph(), nullptr) << c.operation;
        EXPECT_FALSE(engine->Previewing());
    }
}

// A missing stream configuration interface is only reported: init goes on and preview starts, but
// no video modes are listed.
TEST_F(CaptureGraph, MissingStreamConfigIsReportedAndInitGoesOn)
{
    platform.fail("findStreamConfig", 0x80004002);
    apply(camConfig());
    EXPECT_EQ(boxes.errors(),
              QStringList({"Error 80004002: Can't find VCapture:IAMStreamConfig!"}));
    EXPECT_TRUE(engine->Previewing());
    EXPECT_EQ(engine->VideoModeCount(), 0);
}

TEST_F(CaptureGraph, AudioWantedWithoutAudioDevice)
{
    TGraphConfig config = camConfig();
    config.WantAudio = true;
    config.WantDVAudio = true;
    apply(config);
    // The two audio messages come in the order of the init steps.
    EXPECT_EQ(boxes.errors(), QStringList({"Can't create audio capture filter!",
                                           "Can't find ACapture:IAMStreamConfig!"}));
    // Without an audio filter the graph cannot be built, silently.
    boxes.clear();
    EXPECT_FALSE(engine->StartPreview());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureGraph, FailuresOfBuildShowTheirMessagesAndLeaveNothingDownstream)
{
    struct Case {
        const char* operation;
        bool capture;
        const char* message;
    };
    // Each case fails one build step, and afterwards only the capture filter may remain; both
    // SmartTee steps share one message.
    const Case cases[] = {
        {"createStockFilter:SmartTee", false, "Can't add SmartTee"},
        {"renderStream:MySmartTee", false, "Can't add SmartTee"},
        {"setOutputFileName", true, "Can't set capture file!"},
        {"renderStream:mux", true, "Can't render video capture stream!"},
        {"renderStream:renderer", false, "Can't render preview stream!"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        platform.clearFailures();
        apply(camConfig(c.capture));
        ASSERT_TRUE(engine->Previewing());
        // Tearing down first forces StartPreview to build again, so it runs into the injected
        // failure.
        engine->TearDownGraph();
        platform.fail(c.operation, hr::fail, 1);
        EXPECT_FALSE(engine->StartPreview()) << c.operation;
        EXPECT_EQ(boxes.errors(), QStringList({c.message})) << c.operation;
        EXPECT_FALSE(engine->GraphBuilt());
        EXPECT_EQ(platform.filterNames(), QStringList({"Cam"})) << c.operation;
        // The control stays usable: the next start builds the whole graph.
        EXPECT_TRUE(engine->StartPreview()) << c.operation;
    }
}

TEST_F(CaptureGraph, GrabberThatCannotConnectIsLeftOut)
{
    // The grabber that cannot connect is reported but preview goes on without it, so GrabBitmap
    // fails and no frame can be delivered.
    platform.fail("renderStream:MyBitmapGrabber", 0x80040217);
    apply(camConfig());
    EXPECT_EQ(boxes.errors(),
              QStringList({"Can't install SampleGrabber. Probably wrong color depth used?"}));
    EXPECT_TRUE(engine->Previewing());
    EXPECT_FALSE(engine->GrabBitmap());
    EXPECT_FALSE(platform.deliverFrame("x"));
}

TEST_F(CaptureGraph, BuildTwiceBuildsOnce)
{
    apply(camConfig(true));
    const QStringList filters = platform.filterNames();
    // A capture build adds these six filters, in this order.
    EXPECT_EQ(filters, QStringList({"Cam", "MySmartTee", "AVI Mux", "File Writer",
                                    "MyBitmapGrabber", "Video Renderer"}));
    // Every renderStream now fails, so a second BuildGraph that returns true and leaves the same
    // filters cannot have rendered again.
    platform.fail("renderStream", hr::fail);
    EXPECT_TRUE(engine->BuildGraph());
    EXPECT_EQ(platform.filterNames(), filters);
}

TEST_F(CaptureGraph, CaptureNeedsAFileName)
{
    TGraphConfig config = camConfig(true);
    engine->ApplyConfig(&config);
    engine->TearDownGraph();
    // The file is created after teardown, because teardown deletes the temporary file; the last
    // check shows that the failed build leaves it in place.
    QFile existing(config.TempCaptureFileName);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    engine->SetTempCaptureFileName(QString());
    boxes.clear();
    EXPECT_FALSE(engine->BuildGraph());
    EXPECT_EQ(boxes.errors(), QStringList({"Capture filename required!"}));
    EXPECT_TRUE(QFile::exists(config.TempCaptureFileName));
}

TEST_F(CaptureGraph, PreallocationAsksForTheWholeSize)
{
    TGraphConfig config = camConfig(true);
    config.DoPreallocFile = true;
    config.PreallocFileSize = 3000;
    apply(config);
    // PreallocFileSize counts megabytes: 3000 asks for 3000 * 1048576 bytes.
    EXPECT_EQ(platform.lastPreallocBytes(), 3000LL * 1048576);
    EXPECT_TRUE(engine->Previewing());

    engine->TearDownGraph();
    platform.fail("allocCapFile", hr::fail);
    boxes.clear();
    EXPECT_FALSE(engine->StartPreview());
    EXPECT_EQ(boxes.errors(), QStringList({"Can't allocate space for capture file! Disk full?"}));
}

TEST_F(CaptureGraph, FrameRateSetterAndUse)
{
    // Values from 1 to 50 are kept, and values outside that range give 25; the -1 after 12.5 shows
    // it is not the previous value that stays.
    for (const auto& [value, kept] : {std::pair{0.5, 25.0},
                                      {60.0, 25.0},
                                      {1.0, 1.0},
                                      {50.0, 50.0},
                                      {12.5, 12.5},
                                      {-1.0, 25.0}}) {
        engine->SetFrameRate(value);
        EXPECT_EQ(engine->FrameRate(), kept) << value;
    }
    apply(camConfig());
    engine->TearDownGraph();
    engine->UseFrameRate = true;
    engine->SetFrameRate(10);
    EXPECT_TRUE(engine->StartPreview());
    EXPECT_TRUE(boxes.errors().isEmpty());
    const auto& device = platform.devices(DeviceCategory::VideoInput).front();
    // The time per frame is in 100-nanosecond units: 10,000,000 / 10 fps = 1,000,000.
    EXPECT_EQ(device.currentFormat.avgTimePerFrame, 1000000);

    engine->TearDownGraph();
    // A failing setFormat leaves preview working but shows two messages, one of them carrying the
    // formatted code.
    platform.fail("setFormat", 0x80040200);
    EXPECT_TRUE(engine->StartPreview());
    EXPECT_EQ(boxes.errors(), QStringList({"80040200: can't set preview frame rate!",
                                           "Cannot set frame rate for capture!"}));
}

TEST_F(CaptureGraph, DVDeviceWithAudioBuildsSplitterAndDecoder)
{
    platform.addDVDevice("DV Cam");
    TGraphConfig config = camConfig(true);
    config.VCapSource = "DV Cam";
    config.WantAudio = true;
    config.WantDVAudio = true;
    config.WantAudioPreview = true;
    config.DVResolution = dvrHalf;
    apply(config);
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('|').toStdString();
    EXPECT_TRUE(engine->Previewing());
    EXPECT_EQ(platform.filterNames(),
              QStringList({"DV Cam", "MyDVDecoder", "MyDVSplitter", "MySmartTee", "MyInfTee",
                           "Audio Renderer", "AVI Mux", "File Writer", "MyBitmapGrabber",
                           "Video Renderer"}));
    EXPECT_EQ(platform.lastDVResolution(), 1001);
    // The multiplexer has a video and an audio input.
    EXPECT_EQ(platform.streamControlCalls(),
              QStringList({"stop Input 01", "stop Input 02", "stop+1 Capture"}));

    // Changing the size while built tears the graph down.
    engine->SetDVResolution(dvrDC);
    EXPECT_FALSE(engine->GraphBuilt());
    EXPECT_EQ(platform.filterNames(), QStringList({"DV Cam"}));
}

TEST_F(CaptureGraph, DVDecoderThatCannotBeMadeEndsInit)
{
    platform.addDVDevice("DV Cam");
    // Without a DV decoder, init ends with one message and no filter graph.
    platform.fail("createStockFilter:DVDecoder", hr::fail);
    TGraphConfig config = camConfig();
    config.VCapSource = "DV Cam";
    engine->ApplyConfig(&config);
    EXPECT_EQ(boxes.errors(), QStringList({"Can't add DV Decoder"}));
    EXPECT_EQ(engine->filterGraph(), nullptr);
}

TEST_F(CaptureGraph, TearDownRemovesTheTemporaryFile)
{
    TGraphConfig config = camConfig(true);
    apply(config);
    // The test creates the temporary file after the build, so its removal below comes from
    // TearDownGraph.
    QFile temp(config.TempCaptureFileName);
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.close();
    engine->TearDownGraph();
    EXPECT_FALSE(QFile::exists(config.TempCaptureFileName));
    EXPECT_FALSE(engine->Previewing());
    EXPECT_EQ(log, QStringList({"StopPreview"}));
}

TEST(CapError, FormatsTheCodeAsUnsignedHex)
{
    // %x is replaced by the code in upper-case hex, with no prefix and no padding; 0 gives 0, and
    // a text without %x is returned unchanged.
    EXPECT_EQ(formatCapError("Error %x: Cannot run graph!", 0x80004005),
              "Error 80004005: Cannot run graph!");
    EXPECT_EQ(formatCapError("Error %x.", 0), "Error 0.");
    EXPECT_EQ(formatCapError("%x: x", 0x8000FFFF), "8000FFFF: x");
    EXPECT_EQ(formatCapError("no code", 5), "no code");
}

TEST_F(CaptureGraph, MasterStreamFailureIsShown)
{
    platform.addAudioDevice("Mic", {Platform::audioCapability(subtype::pcm, 44100, 16, 2, 176400)});
    // With an audio device in a capture graph, a failing setMasterStream is reported, MasterStream
    // stays -1 and preview still runs.
    platform.fail("setMasterStream", hr::fail);
    TGraphConfig config = camConfig(true);
    config.WantAudio = true;
    config.ACapSource = "Mic";
    apply(config);
    EXPECT_EQ(boxes.errors(), QStringList({"SetMasterStream failed!"}));
    EXPECT_EQ(engine->MasterStream(), -1);
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(CaptureGraph, GraphToTextListsFiltersPinsAndConnections)
{
    // With no graph the dump is empty.
    EXPECT_EQ(GraphToText(engine->filterGraph()), "");
    TGraphConfig config = camConfig();
    config.WantBitmaps = false;
    apply(config);
    // Each filter starts with blank lines, a dashed rule and its name, followed by one line per
    // pin: --> with the downstream filter.pin, <-- with the upstream one, and a bare --> for an
    // output that has no connection.
    const QString line = "\r\n\r\n--------------------------------------\r\n Filter : ";
    EXPECT_EQ(GraphToText(engine->filterGraph()),
              line + "Cam\r\n\r\n-->\tMySmartTee.Input" + //
                  line +
                  "MySmartTee\r\n\r\n<--\tCam.Capture\r\n-->\t\r\n-->\tVideo Renderer.Input" +
                  line + "Video Renderer\r\n\r\n<--\tMySmartTee.Preview");
}

TEST_F(CaptureGraph, CaptureFilesStayInTheProgramFolderAndOnlyRegularFilesAreReplaced)
{
    testing_support::TemporaryProgramDir other;
    const QString own = dir.folder(); // the engine's
    // Only the file name is kept, and it is placed in the program folder: ../ parts, absolute
    // paths, other existing folders and device paths all end up as own + name.
    EXPECT_EQ(captureFilePath(own, "captemp.avi"), own + "captemp.avi");
    EXPECT_EQ(captureFilePath(own, "../escape.avi"), own + "escape.avi");
    EXPECT_EQ(captureFilePath(own, "/no-such-folder-talvoro/captemp.avi"), own + "captemp.avi")
        << "an old name into a folder that is gone";
    EXPECT_EQ(captureFilePath(own, other.filePath("chosen.avi")), own + "chosen.avi")
        << "another folder that exists is not written either";
    EXPECT_EQ(ownCaptureFileName(other.filePath("chosen.avi")), "chosen.avi");
    EXPECT_EQ(captureFilePath(own, "/dev/null"), own + "null");

    const QString target = other.filePath("target.bin");
    testing_support::writeBytes(target, "keep");
    ASSERT_TRUE(QFile::link(target, own + "link.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(own + "fifo.avi").constData(), 0644), 0);
    ASSERT_TRUE(QDir(own).mkdir("folder.avi"));
    // Each name is taken by something other than a regular file in the program folder: a symlink
    // to a file elsewhere, a FIFO and a directory. Applying must refuse to build instead of
    // writing through any of them.
    for (const QString& name : {QString("link.avi"), QString("fifo.avi"), QString("folder.avi")}) {
        SCOPED_TRACE(name.toStdString());
        TGraphConfig config = camConfig(true);
        config.TempCaptureFileName = name;
        boxes.clear();
        engine->ApplyConfig(&config);
        EXPECT_FALSE(engine->GraphBuilt());
        ASSERT_EQ(boxes.errors().size(), 1);
        EXPECT_TRUE(boxes.errors().front().contains("not a regular file"))
            << boxes.errors().front().toStdString();
        engine->TearDownGraph();
    }
    // Nothing was followed or replaced: the link target keeps its bytes, each special file keeps
    // its type, and so does /dev/null.
    EXPECT_EQ(testing_support::readBytes(target), "keep");
    EXPECT_TRUE(QFileInfo(own + "link.avi").isSymLink());
    struct stat st {};
    EXPECT_TRUE(::stat(QFile::encodeName(own + "fifo.avi").constData(), &st) == 0 &&
                S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(own + "folder.avi").isDir());
    EXPECT_TRUE(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
}

TEST_F(CaptureGraph, CameraBIsComposedBelowCameraAAndItsFailuresLeaveCameraA)
{
    // A second camera puts both capture filters into a compositor ahead of the smart tee.
    platform.addVideoDevice("Cam B", {Platform::videoCapability(subtype::yuy2, 1280, 720, 16, 30)});
    TGraphConfig config = camConfig();
    config.VCapSourceB = "Cam B";
    apply(config);
    ASSERT_TRUE(engine->Previewing()) << boxes.errors().join('|').toStdString();
    EXPECT_EQ(platform.filterNames().mid(0, 4),
              QStringList({"Cam", "Cam B", "MyCompositor", "MySmartTee"}));
    EXPECT_EQ(engine->VideoDeviceBName(), "Cam B");

    // A compositor that cannot be made: the message, and both cameras stay bound.
    engine->TearDownGraph();
    platform.fail("createStockFilter:Compositor", hr::fail, 1);
    EXPECT_FALSE(engine->StartPreview());
    EXPECT_EQ(boxes.errors(),
              QStringList({"Error 80004005: Can't compose camera A and camera B!"}));
    EXPECT_EQ(platform.filterNames(), QStringList({"Cam", "Cam B"}));
    // The following start builds the whole graph, compositor included.
    EXPECT_TRUE(engine->StartPreview());

    // Camera B that will not bind: the device message, then camera A alone.
    boxes.clear();
    // Setting bindResult on the last video device, Cam B, makes its bind fail; that code is what
    // appears in the message.
    platform.devices(DeviceCategory::VideoInput).back().bindResult = hr::noDevice;
    apply(config);
    EXPECT_EQ(boxes.errors(), QStringList({"Error 80070015.\r\nCan't create video capture filter "
                                           "- propably you havn't video capture device!"}));
    EXPECT_TRUE(engine->Previewing());
    EXPECT_FALSE(platform.filterNames().contains("MyCompositor"));
    EXPECT_TRUE(engine->VideoDeviceBName().isEmpty());
}
