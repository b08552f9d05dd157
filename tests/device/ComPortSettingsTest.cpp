/*
 * Drives ComPortSettings the way a port dialog would. Open hands it the enumerated ports and a
 * speed index. ChooseSpeed and ChoosePort change the selection, and the public index fields are
 * set directly. Accept or Cancel ends the edit, and the tests then read the derived baud text,
 * baud index, device path and set-port line.
 */
#include "device/ComPortSettings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ComPortSettings, NormalSpeedHandsBack460800AndIndex1) {
    ComPortSettings settings;
    // Speed index 7 is out of range and is clamped to 1.
    settings.Open({{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R USB UART"}}, 7);
    EXPECT_EQ(settings.Speed(), 1); // clamped
    settings.ChooseSpeed(ComPortSettings::kFast);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.ChoosePort(0);
    settings.Accept();
    // Normal speed maps to 460800 at baud index 1, and the set-port line names the path and the
    // speed in capitals.
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.BaudIndex(), 1);
    EXPECT_EQ(settings.DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(settings.SetPortLine(), "Set port: /dev/ttyUSB0; NORMAL SPEED");
    // handshakeIndex is 1 though the test never sets it.
    EXPECT_EQ(settings.handshakeIndex, 1);
}

// Cancel undoes everything the dialog changed since it opened, the list it enumerated included; a later
// Cancel goes back to what the last OK stored.
TEST(ComPortSettings, CancelRestoresWhatTheDialogFound) {
    const std::vector<SSerInfo> first = {
        {"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R"}};
    const std::vector<SSerInfo> second = {
        {"/dev/ttyS0", "ttyS0", "Serial (ttyS0)", true, "Serial"},
        {"/dev/ttyUSB1", "ttyUSB1", "FT232R USB UART (ttyUSB1)", true, "FT232R"}};
    ComPortSettings settings;
    // BeginEdit marks the state a later Cancel rolls back to.
    settings.BeginEdit();
    settings.Open(first, ComPortSettings::kFast);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.ChoosePort(0);
    settings.handshakeIndex = 2;
    settings.Accept();

    settings.BeginEdit();
    settings.Open(second, ComPortSettings::kNormal);
    settings.ChooseSpeed(ComPortSettings::kFast);
    settings.ChoosePort(1);
    settings.parityIndex = 3;
    settings.handshakeIndex = 0;
    // Cancel brings back the speed, the port index, the one-entry list and the parity and
    // handshake values of the first round.
    settings.Cancel();
    EXPECT_EQ(settings.Speed(), ComPortSettings::kNormal);
    EXPECT_EQ(settings.PortIndex(), 0);
    EXPECT_EQ(settings.Ports().size(), 1u);
    EXPECT_EQ(settings.DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.parityIndex, 0);
    EXPECT_EQ(settings.handshakeIndex, 2);

    settings.Cancel(); // nothing open: nothing to undo
    EXPECT_EQ(settings.PortIndex(), 0);
    settings.BeginEdit();
    // Index 5 does not exist in the one-entry list; it must not survive the Cancel.
    settings.ChoosePort(5);
    settings.Cancel();
    settings.Cancel();
    EXPECT_EQ(settings.PortIndex(), 0);
}

} // namespace
} // namespace orvane
