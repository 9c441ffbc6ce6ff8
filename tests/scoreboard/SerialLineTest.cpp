/*
 * These tests exercise SerialLine on its own: how port names map to device paths, what a port that
 * cannot open does, and how settings changes act on an open port. Pseudo-terminals stand in for
 * the devices, and their received bytes show which port a write reached.
 */
#include "scoreboard/SerialLine.h"

#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

using scoreboard::SerialLine;
using scoreboard::SerialSettings;
using testing_support::PseudoTerminal;

namespace {

TEST(SerialLine, ComPortsAreTheSerialDevicesOtherNamesAreUsedAsTheyAre)
{
    // COMn maps to /dev/ttyS(n-1), with the prefix matched in any case. COM0 and names with
    // trailing text are passed through unchanged.
    EXPECT_EQ(scoreboard::devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(scoreboard::devicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(scoreboard::devicePath("com12"), "/dev/ttyS11");
    EXPECT_EQ(scoreboard::devicePath("COM0"), "COM0");
    EXPECT_EQ(scoreboard::devicePath("COM3x"), "COM3x");
    EXPECT_EQ(scoreboard::devicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST(SerialLine, APortThatWillNotOpenStaysClosedAndLosesItsBytesSilently)
{
    SerialLine line;
    SerialSettings settings;
    settings.CommPort = "/dev/no-such-port";
    line.configure(settings);
    line.open();
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(line.lastOpenError().isEmpty());
    // A closed line refuses data and never reports a send in progress, so the wait that follows
    // has nothing to wait for.
    EXPECT_FALSE(line.SendData("0P`"));
    EXPECT_FALSE(line.SendInProgress());
    line.WaitSendDone(1000); // returns at once

    // Four data bits: no Linux driver takes them, so the line stays closed.
    PseudoTerminal pty;
    settings.CommPort = pty.slavePath();
    // Reconfiguring an unopened line with a value the driver rejects leaves open() failing.
    settings.DataBits = 4;
    line.configure(settings);
    line.open();
    EXPECT_FALSE(line.isOpen());
}

TEST(SerialLine, SettingsActOnAnOpenPortAndANewNameReopensIt)
{
    PseudoTerminal first;
    PseudoTerminal second;
    SerialLine line;
    SerialSettings settings;
    settings.CommPort = first.slavePath();
    line.configure(settings);
    line.open();
    ASSERT_TRUE(line.isOpen());
    line.open(); // already open: nothing happens

    // A value the driver rejects keeps the previous one in force; the port stays usable.
    settings.BaudRate = 19200;
    settings.ParityType = 2;
    settings.DataBits = 4;
    settings.FlowControl = scoreboard::flow::XOnXOff;
    // On an open port the settings take effect at once. settings() returns the values asked for,
    // including the rejected data bits, while the driver keeps its previous value for those.
    line.configure(settings);
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.settings(), settings);
    const termios t = first.lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    // (A pseudo-terminal always keeps 8 bits without parity, so those are not seen here.)
    EXPECT_TRUE(t.c_iflag & IXON) << "XOn/XOff";
    ASSERT_TRUE(line.SendData("ab"));
    ASSERT_TRUE(first.waitForBytes(2));

    settings.CommPort = second.slavePath();
    // A new port name closes the old port and reopens on the new one. That reopen fails with 4
    // data bits, and after the data bits are fixed, open() has to be called explicitly.
    line.configure(settings);
    EXPECT_FALSE(line.isOpen()) << "4 data bits: the reopened port stays closed";
    settings.DataBits = 8;
    line.configure(settings);
    line.open();
    ASSERT_TRUE(line.isOpen());
    ASSERT_TRUE(line.SendData("cd"));
    ASSERT_TRUE(second.waitForBytes(2));
    // The first terminal got only "ab", so the later write went only to the second port.
    EXPECT_EQ(first.received(), QByteArray("ab"));
    EXPECT_EQ(second.received(), QByteArray("cd"));
}

} // namespace
