/*
 * These tests cover loading and saving application settings to an ini file in a temporary program
 * folder. Loading without a file gives defaults. Values that cannot be parsed fall back to
 * defaults, or to the serial settings passed in. Saving rewrites only its own keys and keeps every
 * other section and line in place. The window geometry is saved separately into the form's own
 * section.
 */
#include "settings/AppSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using settings::AppSettings;
using settings::DisplayKind;
using settings::SerialSettings;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // The folder path ends in a slash, and the default database folder is formed by appending
    // "Save/" to it.
    QString dir() const { return folder_.path() + '/'; }
    QString path() const { return settings::settingsPath(dir()); }
    void write(const QByteArray& text)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // The temporary folder and the settings file in it are removed when each test ends.
    QTemporaryDir folder_;
};

} // namespace

TEST_F(SettingsFile, WithoutAFileEverySettingHasItsDefault)
{
    // Loading with no file must not create one, as the last check shows.
    const AppSettings s = settings::loadini(dir());
    EXPECT_EQ(s.DisplaySeconds, "30");
    EXPECT_EQ(s.DisplayTimerInterval_ms, 30000);
    EXPECT_EQ(s.DisplayKind, DisplayKind::Mechanical);
    EXPECT_EQ(s.SerialLine, SerialSettings{});
    EXPECT_EQ(s.SerialLine.CommPort, "COM3");
    EXPECT_EQ(s.SerialLine.BaudRate, 9600u);
    EXPECT_EQ(s.SerialLine.DataBits, 8);
    EXPECT_EQ(s.SerialLine.ParityType, 0);
    EXPECT_EQ(s.SerialLine.StopBits, 0);
    EXPECT_EQ(s.SerialLine.FlowControl, settings::flow::None);
    EXPECT_EQ(s.SkiLength, 0.0f);
    EXPECT_TRUE(s.MetresFirst);
    EXPECT_EQ(s.LanguageName, "Deutsch");
    EXPECT_EQ(s.DatabaseFolder, dir() + "Save/");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SettingsFile, ANewFileListsTheKeysInOrderAndReadsBackTheSame)
{
    AppSettings s;
    s.DisplaySeconds = "12";
    s.DisplayTimerInterval_ms = 12000;
    s.DisplayKind = DisplayKind::Led;
    // The aggregate order is port, baud rate, data bits, parity, stop bits, flow control, as the
    // written Databits=7, Parity=2, Stop=1 confirm.
    s.SerialLine = {"/dev/ttyUSB0", 19200, 7, 2, 1, settings::flow::RtsCts};
    s.SkiLength = 0.35f;
    s.MetresFirst = false;
    s.LanguageName = "English";
    s.DatabaseFolder = "/data/Wettkampf 2024/";
    ASSERT_TRUE(settings::saveini(dir(), s));
    // Keys come out in a fixed order. A LED display is stored as Art=0, metres-first false as
    // Meter=0, and the ski length of 0.35 m as 350.
    EXPECT_EQ(contents(),
              QByteArray("[Anzeige]\nZeit=12\nArt=0\nPort=/dev/ttyUSB0\nBaudrate=19200\n"
                         "Databits=7\nParity=2\nFlowcontrol=8196\nStop=1\nSkilength=350\n"
                         "Meter=0\n[Sprache]\nSprache=English\n"
                         "[Pfad]\nDatenbank=/data/Wettkampf 2024/\n"));
    const AppSettings back = settings::loadini(dir());
    EXPECT_EQ(back, s);
    // The length went through whole millimetres, so the float is compared with tolerance as well
    // as by equality.
    EXPECT_FLOAT_EQ(back.SkiLength, 0.35f);
}

TEST_F(SettingsFile, BadValuesTakeTheirDefaultsAndOddPortValuesAreKept)
{
    // The lowercase section name is still read. Baudrate, Databits=9, Parity=-1 and Stop=x are
    // rejected and take their values from `current`. The port name and flow value 123 are kept as
    // written.
    write("[anzeige]\nZeit=2,5\nArt=false\nMeter=true\nPort=COM12\nBaudrate=fast\nDatabits=9\n"
          "Parity=-1\nStop=x\nFlowcontrol=123\nSkilength=0.35\n[Sprache]\nSprache=\n");
    const SerialSettings current{"COM5", 4800, 7, 1, 2, settings::flow::XOnXOff};
    const AppSettings s = settings::loadini(dir(), current);
    EXPECT_EQ(s.DisplaySeconds, "2,5");
    // "2,5" is kept as text but cannot be read as seconds, so the interval falls back to 30000.
    EXPECT_EQ(s.DisplayTimerInterval_ms, 30000);
    EXPECT_EQ(s.DisplayKind, DisplayKind::Mechanical); // "false" is no integer: default
    EXPECT_TRUE(s.MetresFirst);
    EXPECT_EQ(s.SerialLine, (SerialSettings{"COM12", 4800, 7, 1, 2, 123}));
    // "0.35" is no whole number of millimetres, so the length falls back to 0.
    EXPECT_EQ(s.SkiLength, 0.0f);
    EXPECT_EQ(s.LanguageName, "");
    EXPECT_EQ(s.DatabaseFolder, dir() + "Save/");
}

TEST_F(SettingsFile, DisplayTimesTheTimerCannotRunTakeThirtySeconds)
{
    // Zero, negative and too-large times all give 30000 ms, and surrounding blanks are trimmed, so
    // " 7 " gives 7000.
    const std::pair<const char*, int> cases[] = {
        {"45", 45000}, {"0", 30000}, {"-5", 30000}, {"3000000", 30000}, {" 7 ", 7000}};
    for (const auto& [text, interval] : cases) {
        write(QByteArray("[Anzeige]\nZeit=") + text + "\n");
        EXPECT_EQ(settings::loadini(dir()).DisplayTimerInterval_ms, interval) << text;
    }
}

TEST_F(SettingsFile, SavingKeepsOtherSectionsAndLines)
{
    // The saved file keeps [Graph] and [TForm1] as they were. Missing keys are appended after the
    // hand-written lines of [Anzeige], before its blank line. [Sprache] and [Pfad] are added at
    // the end, after [Unknown].
    const QByteArray others = "[Graph]\nConfig=Video=Test Pattern;Size=720x576\n\n"
                              "[TForm1]\nFlags=0\nNormPos=10,10,800,600\n\n";
    write(others + "[Anzeige]\nZeit=30\n; by hand\nExtra=keep\nMeter=1\n\n[Unknown]\nA=b\n");
    AppSettings s = settings::loadini(dir());
    s.SkiLength = 1.5f;
    ASSERT_TRUE(settings::saveini(dir(), s));
    // The explicit length keeps the leading control bytes. The geometry is written to [TForm1] as
    // Base64.
    ASSERT_TRUE(settings::saveWindowPlacement(dir(), QByteArray("\x01\x02geometry", 10)));
    EXPECT_EQ(contents(),
              others.left(others.indexOf("\n\n[TForm1]")) +
                  "\n\n[TForm1]\nFlags=0\nNormPos=10,10,800,600\nGeometry=AQJnZW9tZXRyeQ==\n\n"
                  "[Anzeige]\nZeit=30\n; by hand\nExtra=keep\nMeter=1\nArt=1\nPort=COM3\n"
                  "Baudrate=9600\nDatabits=8\nParity=0\nFlowcontrol=0\nStop=0\n"
                  "Skilength=1500\n\n[Unknown]\nA=b\n[Sprache]\nSprache=Deutsch\n"
                  "[Pfad]\nDatenbank=" +
                  dir().toUtf8() + "Save/\n");
    EXPECT_EQ(settings::loadWindowPlacement(dir()), QByteArray("\x01\x02geometry", 10));
    EXPECT_EQ(settings::loadini(dir()), s);
}

TEST_F(SettingsFile, SkiLengthIsStoredInRoundedMillimetres)
{
    // Metres are rounded to millimetres: 0.0016 becomes 1.6 mm and rounds to 2, and -0.2 becomes
    // -200. 1e30 is beyond any integer and is stored as 0.
    const std::pair<float, const char*> cases[] = {
        {0.35f, "350"}, {0.0016f, "2"}, {-0.2f, "-200"}, {1e30f, "0"}};
    for (const auto& [metres, stored] : cases) {
        AppSettings s;
        s.SkiLength = metres;
        ASSERT_TRUE(settings::saveini(dir(), s));
        EXPECT_TRUE(contents().contains(QByteArray("\nSkilength=") + stored + "\n")) << metres;
    }
}

TEST_F(SettingsFile, AnUnwritableFolderIsReported)
{
    // Saving into a missing folder returns false and creates no file.
    EXPECT_FALSE(settings::saveini(dir() + "missing/", AppSettings{}));
    EXPECT_FALSE(QFile::exists(path()));
}
