#include "device/ComPortSettings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ComPortSettings, NormalSpeedHandsBack460800AndIndex1) {
    ComPortSettings settings;
    settings.Open({{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R USB UART"}}, 7);
    EXPECT_EQ(settings.Speed(), 1); // clamped
    settings.ChooseSpeed(ComPortSettings::kFast);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.ChoosePort(0);
    settings.Accept();
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.BaudIndex(), 1);
    EXPECT_EQ(settings.DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(settings.SetPortLine(), "Set port: /dev/ttyUSB0; NORMAL SPEED");
    EXPECT_EQ(settings.handshakeIndex, 1);
}

} // namespace
} // namespace orvane
