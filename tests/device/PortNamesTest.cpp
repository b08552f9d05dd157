/*
 * Checks how port names and device paths are read from list texts, how missing names in an
 * enumerated port list are filled in, and how ComPortSettings handles one dialog's edits. Open,
 * the Choose calls and the public index fields change the working state; Accept keeps it. Cancel
 * returns to what BeginEdit saw, and a Cancel with no edit open does nothing. In each SSerInfo
 * here, the first field is the device path, the second the port name, the third the friendly name
 * and the fifth the description.
 */
#include "device/PortNames.h"
#include "device/ComPortSettings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PortNames, NameAndPathFromListTexts) {
    // The simulated entry's device file does not contain its name, so a path ending in pts/7 can
    // only come from looking SIM0 up in this list.
    const std::vector<SSerInfo> ports = {
        {"/dev/pts/7", "SIM0", "Orvane Simulated Instrument (SIM0)", false, ""},
        {"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, ""}};
    // Each case gives a list text, the name PortNameFromText must return and the path
    // DevicePathFromText must build against ports. SIM0 is found in the list, names absent from it
    // get /dev/ put before them, and the empty text gives /dev/ alone.
    struct Case {
        const char* text;
        const char* name;
        const char* path;
    } cases[] = {
        {"FT232R USB UART (ttyUSB0)", "ttyUSB0", "/dev/ttyUSB0"},
        {"Orvane Simulated Instrument (SIM0)(FAST)->SN: 04711", "SIM0", "/dev/pts/7"},
        {"Orvane Simulated Instrument (SIM0)(NORMAL)->SN: 00042", "SIM0", "/dev/pts/7"},
        {"ttyACM3", "ttyACM3", "/dev/ttyACM3"},           // no parentheses: the whole text
        {"Odd (a) thing (ttyS4)", "ttyS4", "/dev/ttyS4"}, // the last parentheses
        {"", "", "/dev/"},
    };
    // The speed suffix and serial number after SIM0's parentheses must not be taken as the name.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's text to any failure inside the loop.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PortNameFromText(c.text), c.name);
        EXPECT_EQ(DevicePathFromText(c.text, ports), c.path);
    }
}

TEST(PortNames, MissingNamesAreCompleted) {
    // The first entry has no friendly name, the second ends in its name in parentheses, and the
    // third has parentheses that do not close the text.
    std::vector<SSerInfo> ports = {{"/dev/ttyACM0", "ttyACM0", "", true, ""},
                                   {"/dev/ttyUSB1", "ttyUSB1", "USB Serial Port (ttyUSB1)", true, ""},
                                   {"/dev/x", "x", "A (b) c", false, ""}};
    CompletePortNames(ports);
    // An empty friendly name is filled with the port name, and the description is then that name
    // too.
    EXPECT_EQ(ports[0].friendlyName, "ttyACM0");
    EXPECT_EQ(ports[0].description, "ttyACM0");
    // The trailing " (ttyUSB1)" is cut off together with the space before it.
    EXPECT_EQ(ports[1].description, "USB Serial Port");
    EXPECT_EQ(ports[2].description, "A (b) c"); // the ")" is not the last character
}

TEST(ComPortSettings, NormalSpeedHandsBack460800AndIndex1) {
    ComPortSettings settings;
    // Speed 7 is outside the known speeds, and Speed() reads 1 afterwards.
    settings.Open({{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R USB UART"}}, 7);
    EXPECT_EQ(settings.Speed(), 1); // clamped
    // Choosing FAST and then NORMAL shows that only the last choice counts when Accept stores it.
    settings.ChooseSpeed(ComPortSettings::kFast);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.ChoosePort(0);
    settings.Accept();
    // NORMAL gives baud 460800 at baud list index 1 and also sets the handshake index to 1, which
    // SetPortLine does not mention.
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.BaudIndex(), 1);
    EXPECT_EQ(settings.DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(settings.SetPortLine(), "Set port: /dev/ttyUSB0; NORMAL SPEED");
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
    // The first edit opens, chooses and accepts, so NORMAL, port 0 and handshake 2 become the
    // stored state.
    ComPortSettings settings;
    settings.BeginEdit();
    settings.Open(first, ComPortSettings::kFast);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.ChoosePort(0);
    settings.handshakeIndex = 2;
    settings.Accept();

    // The second edit enumerates a two-port list and changes the speed, the port and two indexes,
    // and then it is cancelled.
    settings.BeginEdit();
    settings.Open(second, ComPortSettings::kNormal);
    settings.ChooseSpeed(ComPortSettings::kFast);
    settings.ChoosePort(1);
    settings.parityIndex = 3;
    settings.handshakeIndex = 0;
    settings.Cancel();
    EXPECT_EQ(settings.Speed(), ComPortSettings::kNormal);
    EXPECT_EQ(settings.PortIndex(), 0);
    // One port left shows that Cancel also brings back the list the first Open enumerated.
    EXPECT_EQ(settings.Ports().size(), 1u);
    EXPECT_EQ(settings.DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.parityIndex, 0);
    EXPECT_EQ(settings.handshakeIndex, 2);

    settings.Cancel(); // nothing open: nothing to undo
    EXPECT_EQ(settings.PortIndex(), 0);
    // After a fresh BeginEdit, the first Cancel undoes ChoosePort(5) and the second finds nothing
    // to undo.
    settings.BeginEdit();
    settings.ChoosePort(5);
    settings.Cancel();
    settings.Cancel();
    EXPECT_EQ(settings.PortIndex(), 0);
}

} // namespace
} // namespace orvane
