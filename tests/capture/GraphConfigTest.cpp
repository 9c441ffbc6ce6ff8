/*
 * Tests TGraphConfig's text form: a comma list of Name=value items written by SaveToText and read
 * by LoadFromText. It also tests the comma-list split and join helpers and the hex conversions for
 * bytes and GUIDs. The checks cover defaults for a new configuration and for empty text, round
 * trips at full 32-bit width, bad and out-of-range values, reading of switches, Clear, the quoting
 * rules, and the optional camera B item.
 */
#include "capture/GraphConfig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace capture;

TEST(GraphConfigText, ClearedConfigurationHas26ItemsStartingWithWantBitmaps)
{
    TGraphConfig config;
    const QStringList items = fromCommaText(config.SaveToText());
    ASSERT_EQ(items.size(), 26);
    // A newly built configuration has its switches off, whereas LoadFromText of empty text turns
    // them on (see the next test).
    EXPECT_EQ(items.front(), "WantBitmaps=0");
    EXPECT_FALSE(items.contains("WantAudioPreview=0"));
    EXPECT_TRUE(items.contains("TempCaptureFileName=captemp.avi"));
    EXPECT_TRUE(items.contains("CaptureFileName=capture.avi"));
    EXPECT_TRUE(items.contains("DVResolution=1"));
    EXPECT_TRUE(items.contains("PixelFormat=6"));
    EXPECT_EQ(items.back(), "VCompState=");
}

TEST(GraphConfigText, EmptyTextGivesAllSwitchesOnAndDefaults)
{
    TGraphConfig config;
    // With no items in the text, every field takes its load default.
    config.LoadFromText(QString());
    for (bool on :
         {config.WantBitmaps, config.WantCapture, config.WantPreview, config.WantAudio,
          config.WantAudioPreview, config.WantDVAudio, config.DoPreallocFile, config.UseTempFile})
        EXPECT_TRUE(on);
    EXPECT_EQ(config.TempCaptureFileName, "captemp.avi");
    EXPECT_EQ(config.CaptureFileName, "capture.avi");
    EXPECT_EQ(config.DVResolution, 1);
    EXPECT_EQ(config.PixelFormat, 6);
    EXPECT_EQ(config.PreallocFileSize, 0u);
}

TEST(GraphConfigText, RoundTripKeepsEveryField)
{
    TGraphConfig config;
    config.VCapSource = "USB Video, Front (2)";
    config.ACapSource = "Mic \"A\"";
    config.VComp = "x264 H.264 Encoder";
    config.AComp = "";
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.PixelFormat = pf16bit;
    config.DVResolution = dvrQuater;
    config.CaptureFileName = "my capture.avi";
    config.PreallocFileSize = 20;
    config.VCapMode.SubType = subtype::yuy2;
    config.VCapMode.Width = 640;
    config.VCapMode.Height = 480;
    config.VCapMode.BitCount = 16;
    config.ACapMode.SubType = subtype::pcm;
    config.ACapMode.SampleRate = 44100;
    config.ACapMode.AvgByteRate = 176400;
    config.ACapMode.SampleSize = 16;
    config.ACapMode.Channels = 2;
    // Compressor state may hold zero and 0xFF bytes; it travels as hex.
    config.VCompState = QByteArray("\x01\xAB\x00\xFF", 4);

    const QString text = config.SaveToText();
    EXPECT_TRUE(text.contains("\"VCapSource=USB Video, Front (2)\""));
    // The item is quoted because of its blank, and each quote inside it is doubled.
    EXPECT_TRUE(text.contains("\"ACapSource=Mic \"\"A\"\"\""));
    // GUIDs are written as 32 hex digits with Data1 low byte first, as the hex test below shows.
    EXPECT_TRUE(text.contains("VCapModeMediaSubType=5955593200001000800000AA00389B71"));

    TGraphConfig loaded;
    loaded.LoadFromText(text);
    EXPECT_EQ(loaded.SaveToText(), text);
    EXPECT_EQ(loaded.VCapSource, config.VCapSource);
    EXPECT_EQ(loaded.ACapSource, config.ACapSource);
    EXPECT_EQ(loaded.CaptureFileName, "my capture.avi");
    EXPECT_EQ(loaded.VCapMode, config.VCapMode);
    EXPECT_EQ(loaded.ACapMode, config.ACapMode);
    EXPECT_EQ(loaded.VCompState, config.VCompState);
    // Switches never set keep the off value they had when built.
    EXPECT_FALSE(loaded.WantCapture);
    EXPECT_TRUE(loaded.WantPreview);
}

TEST(GraphConfigText, EveryFieldKeepsItsWholeWidthThroughTheText)
{
    TGraphConfig config;
    config.PreallocFileSize = 0xFFFFFFFFu;
    config.ACapMode.SampleRate = 0x80000000u;
    config.ACapMode.AvgByteRate = 0xFFFFFFFEu;
    config.ACapMode.SampleSize = 1;
    config.ACapMode.Channels = 0x7FFFFFFFu;
    config.VCapMode.Width = std::numeric_limits<std::int32_t>::min();
    config.VCapMode.Height = std::numeric_limits<std::int32_t>::max();
    config.VCapMode.BitCount = -1;
    const QString text = config.SaveToText();
    // Unsigned fields are written as unsigned decimals, not as negative numbers.
    EXPECT_TRUE(text.contains("PreallocFileSize=4294967295,")) << text.toStdString();

    TGraphConfig loaded;
    loaded.LoadFromText(text);
    EXPECT_EQ(loaded.PreallocFileSize, config.PreallocFileSize);
    EXPECT_EQ(loaded.ACapMode, config.ACapMode);
    EXPECT_EQ(loaded.VCapMode, config.VCapMode);

    // A signed text of the same bits reads alike; beyond 32 bits is no number.
    loaded.LoadFromText("PreallocFileSize=-1,ACapModeChannels=4294967296");
    EXPECT_EQ(loaded.PreallocFileSize, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.ACapMode.Channels, 0u);
}

TEST(GraphConfigText, BadValuesTakeTheirDefaults)
{
    struct Case {
        const char* text;
        int dvResolution;
        int pixelFormat;
        unsigned prealloc;
    };
    // Values 7 and 9 are out of range, so the defaults 1 and 6 apply. 258 and 264 reduce modulo
    // 256 to the valid 2 and 8. Names match regardless of case. -1 also falls back to the default.
    const Case cases[] = {
        {"DVResolution=7,PixelFormat=9,PreallocFileSize=abc", 1, 6, 0},
        {"DVResolution=258,PixelFormat=264", 2, 8, 0}, // modulo 256
        {"dvresolution=3,PIXELFORMAT=0,PreallocFileSize=12", 3, 0, 12},
        {"DVResolution=-1,PixelFormat=x", 1, 6, 0},
    };
    for (const Case& c : cases) {
        TGraphConfig config;
        config.LoadFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(config.DVResolution, c.dvResolution) << c.text;
        EXPECT_EQ(config.PixelFormat, c.pixelFormat) << c.text;
        EXPECT_EQ(config.PreallocFileSize, c.prealloc) << c.text;
    }
}

TEST(GraphConfigText, SwitchesReadAsPositiveNumbers)
{
    TGraphConfig config;
    // Only numbers above zero turn a switch on, so 0 and -3 are off and 2 is on.
    config.LoadFromText("WantCapture=0,WantPreview=-3,WantAudio=2,WantBitmaps=yes");
    EXPECT_FALSE(config.WantCapture);
    EXPECT_FALSE(config.WantPreview);
    EXPECT_TRUE(config.WantAudio);
    EXPECT_TRUE(config.WantBitmaps); // not a number: the default
}

TEST(GraphConfigText, ClearKeepsCompressorState)
{
    TGraphConfig config;
    config.VCompState = "abc";
    config.VCapSource = "Cam";
    // Clear empties the names but leaves the compressor state alone.
    config.Clear();
    EXPECT_EQ(config.VCompState, "abc");
    EXPECT_TRUE(config.VCapSource.isEmpty());
}

TEST(CommaText, SplitsLikeTheStringListsOfTheFormLibrary)
{
    struct Case {
        QString text;
        QStringList items;
    };
    // Blanks split items as commas do unless they are quoted; a trailing comma adds an empty item;
    // an unclosed quote takes the rest of the text.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"  a , b  ", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a,", {"a", ""}},
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromCommaText(c.text), c.items) << c.text.toStdString();
}

TEST(CommaText, QuotesItemsWithBlanksQuotesOrCommas)
{
    // Items with blanks, tabs, commas or quotes get quoted and have their quotes doubled; an empty
    // item stays bare.
    EXPECT_EQ(toCommaText({"a", "b c", "d,e", "f\"g", "", "h\ti"}),
              "a,\"b c\",\"d,e\",\"f\"\"g\",,\"h\ti\"");
}

TEST(HexEncoding, BytesAndGuids)
{
    EXPECT_EQ(BinToHex(QByteArray("\x00\x0F\xA0\xFF", 4)), "000FA0FF");
    // Odd-length text reads as if a 0 were put in front: "ABC" gives 0x0A, 0xBC.
    EXPECT_EQ(HexToBin("ABC"), QByteArray("\x0A\xBC", 2));
    EXPECT_EQ(HexToBin("abcd"), QByteArray("\xAB\xCD", 2));
    // The first bad pair ends the conversion; the rest stays zero.
    EXPECT_EQ(HexToBin("01zz02"), QByteArray("\x01\x00\x00", 3));
    EXPECT_EQ(HexToBin(""), QByteArray());
    EXPECT_EQ(GuidToHex(subtype::yuy2), "5955593200001000800000AA00389B71");
    EXPECT_EQ(HexToGuid("5955593200001000800000AA00389B71"), subtype::yuy2);
    // Text too short for the whole GUID fills Data1 only and leaves the rest zero.
    EXPECT_EQ(HexToGuid("59555932"), (Guid{0x32595559, 0, 0, {}}));
    EXPECT_EQ(HexToGuid(GuidToHex(subtype::rgb24)), subtype::rgb24);
}

// Camera B gets its own item, after all others and only when there is one: a text written
// before it existed reads and writes back to the byte.
TEST(GraphConfigText, CameraBIsAnItemOfItsOwnOnlyWhenSet)
{
    TGraphConfig config;
    config.VCapSource = "USB Video";
    const QString withoutB = config.SaveToText();
    EXPECT_FALSE(withoutB.contains("VCapSourceB"));

    config.VCapSourceB = "USB Video, Rear (2)";
    const QString withB = config.SaveToText();
    // Camera B is appended after every other item, as a quoted item of its own.
    EXPECT_EQ(withB, withoutB + ",\"VCapSourceB=USB Video, Rear (2)\"");
    TGraphConfig loaded;
    loaded.LoadFromText(withB);
    EXPECT_EQ(loaded.VCapSource, "USB Video");
    EXPECT_EQ(loaded.VCapSourceB, "USB Video, Rear (2)");
    EXPECT_EQ(loaded.SaveToText(), withB);

    // Loading text without the item empties a camera B that an earlier load had set.
    loaded.LoadFromText(withoutB);
    EXPECT_TRUE(loaded.VCapSourceB.isEmpty());
    EXPECT_EQ(loaded.SaveToText(), withoutB);
}
