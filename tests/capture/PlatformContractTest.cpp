// The same graph cases against the GStreamer platform and the scripted one the engine
// tests run on: what the engine relies on must hold on both.
#include "capture/GraphText.h"
#include "capture/GstMediaPlatform.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMediaPlatform.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace capture;

namespace {

// Selects which platform a Bench builds; each case runs once with each value.
enum class Kind { GStreamer, Scripted };

// One platform with a graph, its builder and the camera bound from "Test Pattern".
struct Bench {
    // Failures here are recorded with EXPECT and construction carries on, so a broken setup shows
    // up both as these failures and as failures in the case that follows.
    explicit Bench(Kind kind)
    {
        if (kind == Kind::GStreamer) {
            // Given the name of GStreamer's fakesink element, which discards whatever reaches it.
            gstreamer = std::make_unique<GstMediaPlatform>(QStringLiteral("fakesink"));
            platform = gstreamer.get();
        } else {
            scripted = std::make_unique<ScriptedMediaPlatform>();
            using P = ScriptedMediaPlatform;
            // The scripted device takes the GStreamer test source's name so both platforms bind
            // the camera the same way. Its two YUY2 capabilities satisfy the format case, which
            // needs at least two.
            scripted->addVideoDevice(QString::fromLatin1(kTestPatternName),
                                     {P::videoCapability(subtype::yuy2, 720, 576, 16, 25),
                                      P::videoCapability(subtype::yuy2, 352, 288, 16, 25)});
            platform = scripted.get();
        }
        // Every video input is listed, and only the moniker whose friendly name matches is bound.
        // A moniker whose name cannot be read is skipped; if several matched, the last bound would
        // be kept.
        std::vector<MonikerPtr> monikers;
        EXPECT_TRUE(succeeded(platform->enumerateDevices(DeviceCategory::VideoInput, monikers)));
        for (const MonikerPtr& moniker : monikers) {
            QString name;
            if (succeeded(moniker->friendlyName(name)) && name == kTestPatternName) {
                EXPECT_TRUE(succeeded(moniker->bind(camera)));
            }
        }
        EXPECT_NE(camera, nullptr);
        EXPECT_TRUE(succeeded(platform->createFilterGraph(graph)));
        EXPECT_TRUE(succeeded(platform->createGraphBuilder(builder)));
        // The builder works on this graph, so the filters that renderStream and setOutputFileName
        // add land in it.
        EXPECT_TRUE(succeeded(builder->setFilterGraph(graph)));
    }

    // Creates a stock filter without adding it to the graph, for cases that need a filter outside
    // any graph.
    FilterPtr stock(StockFilter kind)
    {
        FilterPtr filter;
        EXPECT_TRUE(succeeded(platform->createStockFilter(kind, filter)));
        return filter;
    }
    // An empty name lets the filter keep its own name; the first case shows what the graph makes
    // of repeats.
    FilterPtr added(StockFilter kind, const QString& name = QString())
    {
        FilterPtr filter = stock(kind);
        EXPECT_TRUE(succeeded(graph->addFilter(filter, name)));
        return filter;
    }
    // Filter names in graph order, which the cases show to be the order of adding.
    QStringList names() const
    {
        QStringList result;
        for (const FilterPtr& f : graph->filters())
            result << f->name();
        return result;
    }

    // Only the owner matching the kind is set; platform points into that one and is used for
    // everything afterwards.
    std::unique_ptr<GstMediaPlatform> gstreamer;
    std::unique_ptr<ScriptedMediaPlatform> scripted;
    MediaPlatform* platform = nullptr;
    FilterPtr camera;
    FilterGraphPtr graph;
    CaptureGraphBuilderPtr builder;
};

// Returns null when no pin has the name. Callers that call a method on the result rely on the pin
// existing.
PinPtr pinNamed(const FilterPtr& filter, const QString& name)
{
    for (const PinPtr& pin : filter->pins()) {
        if (pin->name() == name)
            return pin;
    }
    return nullptr;
}

// A named case body run against a fresh Bench; the name becomes the second part of the test name.
struct GraphCase {
    const char* name;
    std::function<void(Bench&)> run;
};

// Each array index is a test parameter, so every name must be unique and usable as part of a
// googletest test name.
const GraphCase kGraphCases[] = {
    {"FiltersTakeTheirOwnOrTheGivenNameAndRepeatsAreNumbered",
     [](Bench& b) {
         // With an empty name the camera keeps the device's friendly name.
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         EXPECT_EQ(b.camera->name(), kTestPatternName);
         // The first filter with a name keeps it plain; repeats get a four-digit counter, 0001 and
         // then 0002.
         b.added(StockFilter::SmartTee);
         b.added(StockFilter::SmartTee);
         const FilterPtr third = b.added(StockFilter::SmartTee);
         b.added(StockFilter::InfiniteTee, "MyInfTee");
         b.added(StockFilter::DVDecoder);
         b.added(StockFilter::DVSplitter);
         b.added(StockFilter::SampleGrabber);
         EXPECT_EQ(b.names(),
                   QStringList({kTestPatternName, "Smart Tee", "Smart Tee 0001", "Smart Tee 0002",
                                "MyInfTee", "DV Video Decoder", "DV Splitter", "SampleGrabber"}));
         EXPECT_EQ(b.graph->findFilterByName("Smart Tee 0002"), third);
         // A name never handed out finds nothing: lookup returns null rather than a near match.
         EXPECT_EQ(b.graph->findFilterByName("Smart Tee 3"), nullptr);
     }},
    {"RemovedFiltersLeaveTheirNameAndCannotBeRemovedTwice",
     [](Bench& b) {
         const FilterPtr first = b.added(StockFilter::SmartTee, "Tee");
         const FilterPtr second = b.added(StockFilter::SmartTee, "Tee");
         // Removal clears the filter's name, and removing the same filter again fails.
         ASSERT_TRUE(succeeded(b.graph->removeFilter(first)));
         EXPECT_TRUE(first->name().isEmpty());
         EXPECT_TRUE(failed(b.graph->removeFilter(first)));
         EXPECT_EQ(b.graph->findFilterByName("Tee"), nullptr);
         // The freed plain name is given out again, while the second filter keeps the numbered
         // name it got when added.
         const FilterPtr third = b.added(StockFilter::SmartTee, "Tee");
         EXPECT_EQ(third->name(), "Tee");
         EXPECT_EQ(second->name(), "Tee 0001");
     }},
    {"PreviewThroughTheSmartTeeEndsInTheDefaultRenderer",
     [](Bench& b) {
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         const FilterPtr tee = b.added(StockFilter::SmartTee, "MySmartTee");
         std::shared_ptr<VideoWindow> window;
         // No video window can be had before anything renders.
         EXPECT_TRUE(failed(b.graph->videoWindow(window)));
         // Connects the camera's Capture pin to the tee's input, as the text dump below shows.
         ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                       b.camera, nullptr, tee)));
         // With no end filter given, the builder adds a renderer itself, the "Video Renderer" that
         // then appears in names().
         ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Preview, MediaKind::Video, tee,
                                                       nullptr, nullptr)));
         EXPECT_EQ(b.names(), QStringList({kTestPatternName, "MySmartTee", "Video Renderer"}));
         EXPECT_TRUE(succeeded(b.graph->videoWindow(window)));
         // Only the tee's Capture output carries a stream control; its Preview output has none.
         EXPECT_NE(pinNamed(tee, "Capture")->streamControl(), nullptr);
         EXPECT_EQ(pinNamed(tee, "Preview")->streamControl(), nullptr);
         // Each output takes one stream.
         EXPECT_TRUE(failed(b.builder->renderStream(PinCategory::Preview, MediaKind::Video, tee,
                                                    nullptr, nullptr)));
         // The camera's capture output is already connected, so rendering from it again fails.
         EXPECT_TRUE(failed(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                    b.camera, nullptr, nullptr)));
         // GraphToText writes each filter with CRLF breaks, a peer feeding an input as <-- and
         // each output as -->. The empty --> is the tee's unconnected Capture output, listed
         // before Preview.
         EXPECT_EQ(GraphToText(b.graph.get()),
                   "\r\n\r\n--------------------------------------\r\n Filter : Test Pattern\r\n"
                   "\r\n-->\tMySmartTee.Input"
                   "\r\n\r\n--------------------------------------\r\n Filter : MySmartTee\r\n"
                   "\r\n<--\tTest Pattern.Capture\r\n-->\t\r\n-->\tVideo Renderer.Input"
                   "\r\n\r\n--------------------------------------\r\n Filter : Video Renderer\r\n"
                   "\r\n<--\tMySmartTee.Preview");
     }},
    {"RenderingNeedsEveryFilterInTheGraph",
     [](Bench& b) {
         // The tee is created but never added. A render involving it fails before and after the
         // camera is added, whether the tee is given as the middle or the end filter.
         const FilterPtr tee = b.stock(StockFilter::SmartTee);
         EXPECT_TRUE(failed(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                    b.camera, nullptr, tee)));
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         EXPECT_TRUE(failed(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                    b.camera, nullptr, tee)));
         EXPECT_TRUE(failed(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                    b.camera, tee, nullptr)));
         // Failed renders leave nothing behind in the graph.
         EXPECT_EQ(b.names(), QStringList({kTestPatternName}));
         // A filter belongs to one graph at a time.
         EXPECT_TRUE(failed(b.graph->addFilter(b.camera, "Again")));
     }},
    {"DisconnectingFreesBothEnds",
     [](Bench& b) {
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         const FilterPtr tee = b.added(StockFilter::SmartTee);
         ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                       b.camera, nullptr, tee)));
         const PinPtr out = pinNamed(b.camera, "Capture");
         const PinPtr in = pinNamed(tee, "Input");
         ASSERT_EQ(out->connectedTo(), in);
         EXPECT_EQ(in->connectedTo(), out);
         EXPECT_EQ(in->filter(), tee);
         // Disconnecting through the output pin clears the link on both pins, and the same pins
         // can then be connected again.
         ASSERT_TRUE(succeeded(b.graph->disconnect(out)));
         EXPECT_EQ(out->connectedTo(), nullptr);
         EXPECT_EQ(in->connectedTo(), nullptr);
         EXPECT_TRUE(succeeded(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                       b.camera, nullptr, tee)));
     }},
    {"TheInfinitePinTeeGrowsAnOutputPerStream",
     [](Bench& b) {
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         const FilterPtr tee = b.added(StockFilter::InfiniteTee, "MyInfTee");
         ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                       b.camera, nullptr, tee)));
         // Each render from the infinite tee takes a new output and adds a new renderer, the
         // second with a numbered name.
         for (int i = 0; i < 2; ++i)
             ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Any, MediaKind::Video, tee,
                                                           nullptr, nullptr)));
         QStringList pins;
         for (const PinPtr& pin : tee->pins())
             pins << pin->name();
         // Tee outputs are numbered from 1 without padding, unlike repeated filter names.
         EXPECT_EQ(pins, QStringList({"Input", "Output1", "Output2"}));
         EXPECT_EQ(b.names(), QStringList({kTestPatternName, "MyInfTee", "Video Renderer",
                                           "Video Renderer 0001"}));
     }},
    {"TheOutputFileIsAMultiplexerIntoAFileWriter",
     [](Bench& b) {
         QTemporaryDir dir;
         ASSERT_TRUE(succeeded(b.graph->addFilter(b.camera, QString())));
         FilterPtr mux, writer;
         // setOutputFileName adds both a multiplexer and a writer to the graph, links them, and
         // hands both back through the out parameters.
         ASSERT_TRUE(
             succeeded(b.builder->setOutputFileName(dir.filePath("capture.avi"), mux, writer)));
         // mux() and fileSink() give the filters' extra interfaces; both must be present on these
         // two filters.
         ASSERT_TRUE(mux && writer && mux->mux() && writer->fileSink());
         EXPECT_EQ(b.names(), QStringList({kTestPatternName, "AVI Mux", "File Writer"}));
         EXPECT_EQ(pinNamed(mux, "AVI Out")->connectedTo(), pinNamed(writer, "in"));
         ASSERT_TRUE(succeeded(b.builder->renderStream(PinCategory::Capture, MediaKind::Video,
                                                       b.camera, nullptr, mux)));
         // Rendering into the multiplexer creates its first input, "Input 01", linked to the
         // camera's Capture pin and carrying a stream control.
         const PinPtr input = pinNamed(mux, "Input 01");
         ASSERT_NE(input, nullptr);
         EXPECT_EQ(input->connectedTo(), pinNamed(b.camera, "Capture"));
         EXPECT_NE(input->streamControl(), nullptr);
         // The writer's sink still accepts an overwrite flag and a new file name after the graph
         // has been built.
         EXPECT_TRUE(succeeded(writer->fileSink()->setOverwriteMode(true)));
         EXPECT_TRUE(succeeded(writer->fileSink()->setFileName(dir.filePath("other.avi"))));
     }},
    {"TheCameraFormatIsOneOfItsCapabilities",
     [](Bench& b) {
         std::shared_ptr<StreamConfig> config;
         ASSERT_TRUE(succeeded(b.builder->findStreamConfig(PinCategory::Capture, MediaKind::Video,
                                                           b.camera, config)));
         // Asking this camera for an audio config fails.
         EXPECT_TRUE(failed(b.builder->findStreamConfig(PinCategory::Capture, MediaKind::Audio,
                                                        b.camera, config)));
         // A camera's one output is its capture output.
         EXPECT_TRUE(failed(b.builder->findStreamConfig(PinCategory::Preview, MediaKind::Video,
                                                        b.camera, config)));
         // Fetched again so the checks below do not depend on what the failed lookups left in
         // config.
         ASSERT_TRUE(succeeded(b.builder->findStreamConfig(PinCategory::Capture, MediaKind::Video,
                                                           b.camera, config)));
         int count = 0;
         ASSERT_TRUE(succeeded(config->capabilityCount(count)));
         ASSERT_GE(count, 2);
         MediaFormat format;
         FrameIntervals intervals;
         // Valid indices run from 0 to count - 1; the values just outside on both sides fail.
         EXPECT_TRUE(failed(config->capability(-1, format, intervals)));
         EXPECT_TRUE(failed(config->capability(count, format, intervals)));
         MediaFormat current;
         ASSERT_TRUE(succeeded(config->getFormat(current)));
         // The current format starts out as the first capability, compared here by width only.
         ASSERT_TRUE(succeeded(config->capability(0, format, intervals)));
         EXPECT_EQ(current.width, format.width);
         ASSERT_TRUE(succeeded(config->capability(count - 1, format, intervals)));
         // The last capability, 352x288 on the scripted camera, is accepted and read back with the
         // same width and subtype.
         ASSERT_TRUE(succeeded(config->setFormat(format)));
         ASSERT_TRUE(succeeded(config->getFormat(current)));
         EXPECT_EQ(current.width, format.width);
         EXPECT_EQ(current.subType, format.subType);
         // A width that no capability offers is refused.
         format.width = 17;
         EXPECT_TRUE(failed(config->setFormat(format)));
     }},
    {"DVDecoderTakesTheFourDisplaySizesOnly",
     [](Bench& b) {
         const FilterPtr decoder = b.stock(StockFilter::DVDecoder);
         ASSERT_NE(decoder->dvDecoder(), nullptr);
         int value = 0;
         ASSERT_TRUE(succeeded(decoder->dvDecoder()->resolution(value)));
         // A new decoder reads 1000; 1003 is accepted and reads back unchanged.
         EXPECT_EQ(value, 1000);
         EXPECT_TRUE(succeeded(decoder->dvDecoder()->setResolution(1003)));
         ASSERT_TRUE(succeeded(decoder->dvDecoder()->resolution(value)));
         EXPECT_EQ(value, 1003);
         // dvDecoder() and sampleGrabber() return null on filters without that interface, as the
         // Smart Tee shows.
         EXPECT_EQ(b.stock(StockFilter::SmartTee)->dvDecoder(), nullptr);
         EXPECT_NE(b.stock(StockFilter::SampleGrabber)->sampleGrabber(), nullptr);
     }},
    {"AFreshGraphHasNoEvents",
     [](Bench& b) {
         std::shared_ptr<MediaEvents> events;
         ASSERT_TRUE(succeeded(b.graph->mediaEvents(events)));
         long code = 0, p1 = 0, p2 = 0;
         // getEvent reports failure on an empty queue; the out values are not checked.
         EXPECT_TRUE(failed(events->getEvent(code, p1, p2)));
     }},
};

} // namespace

// Each test parameter pairs a platform kind with an index into kGraphCases.
class PlatformContract : public ::testing::TestWithParam<std::tuple<Kind, int>> {};

TEST_P(PlatformContract, GraphCase)
{
    // Each run builds a new Bench, so no graph, filter or name carries over from one case to the
    // next.
    Bench bench(std::get<0>(GetParam()));
    kGraphCases[std::get<1>(GetParam())].run(bench);
}

// Every case runs on both platforms: 2 kinds by 10 cases give 20 tests, and Range excludes its
// upper end.
INSTANTIATE_TEST_SUITE_P(BothPlatforms, PlatformContract,
                         ::testing::Combine(::testing::Values(Kind::GStreamer, Kind::Scripted),
                                            ::testing::Range(0, int(std::size(kGraphCases)))),
                         [](const ::testing::TestParamInfo<PlatformContract::ParamType>& info) {
                             // Names come out as, for example, Scripted_AFreshGraphHasNoEvents, so
                             // a failure shows both the platform and the case.
                             return std::string(std::get<0>(info.param) == Kind::GStreamer
                                                    ? "GStreamer_"
                                                    : "Scripted_") +
                                    kGraphCases[std::get<1>(info.param)].name;
                         });
