/*
 * Tests for the shell's command rules and command handlers, run over a simulated session that no
 * instrument answers. The first test is a table: each row gives a session view of four flags and
 * the enabled state expected for every hardware and panel command. The other tests use the Shell
 * fixture, which names the session's parts so a test can set spectra, panels and link directly.
 * They then read the host's recorded message boxes, the log lines and the link's port settings.
 */
#include "shell/ShellCommands.h"
#include "support/SimulatedSession.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Reading the rows from top to bottom: with the first flag false, only the panel's Start and Time
// Stamp buttons can be on. Once the link is open, Connect gives way to Disconnect. A running
// device swaps Start for Stop. A running logger also turns Stop off on both the menu and the
// panel.
TEST(CommandRules, HardwareCommandsFollowTheShownRecordAndTheLink) {
    struct Case {
        SessionView view;
        // Expected results in column order; AutoConnect has no column of its own and is checked
        // against `connect`.
        bool connect, disconnect, port, start, stop, erase, panelStart, panelStop, timeStamp;
    } cases[] = {
        // file spectrum shown: every hardware command off, the panel's own buttons still follow the link
        {{false, true, false, false}, false, false, false, false, false, false, true, false, true},
        {{false, false, false, false}, false, false, false, false, false, false, false, false, true},
        {{true, false, false, false}, true, false, true, false, false, true, false, false, true},
        {{true, true, false, false}, false, true, true, true, false, true, true, false, true},
        {{true, true, false, true}, false, true, true, false, true, true, false, true, false},
        {{true, true, true, true}, false, true, true, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Prints the four flags of the row, so a failing expectation names the case it came from.
        SCOPED_TRACE(testing::Message() << c.view.bufferActive << c.view.linkOpen << c.view.loggerRunning
                                        << c.view.deviceRunning);
        EXPECT_EQ(CommandEnabled(Command::Connect, c.view), c.connect);
        EXPECT_EQ(CommandEnabled(Command::AutoConnect, c.view), c.connect);
        EXPECT_EQ(CommandEnabled(Command::Disconnect, c.view), c.disconnect);
        EXPECT_EQ(CommandEnabled(Command::Port, c.view), c.port);
        EXPECT_EQ(CommandEnabled(Command::Start, c.view), c.start);
        EXPECT_EQ(CommandEnabled(Command::Stop, c.view), c.stop);
        EXPECT_EQ(CommandEnabled(Command::Erase, c.view), c.erase);
        EXPECT_EQ(CommandEnabled(Command::PanelStart, c.view), c.panelStart);
        EXPECT_EQ(CommandEnabled(Command::PanelStop, c.view), c.panelStop);
        EXPECT_EQ(CommandEnabled(Command::PanelTimeStamp, c.view), c.timeStamp);
    }
}

// The commands of a whole session; no instrument needs to answer here.
struct Shell : test::SimulatedSession {
    // Each alias binds once, at construction, to the member of the simulated session it names.
    Spectra& spectra = session.spectra;
    DeviceLink& link = session.link;
    AcquisitionPanel& acquisition = session.acquisition;
    ShellCommands& commands = session.commands;
    OutputLog& log = session.log;
};

// The link is never opened, so copying file registers into the buffer is refused with an Info box
// and buffer register 30 keeps 0. The copy the other way needs no instrument and carries register
// 31 into the file.
TEST(ShellCommands, CopyRegistersFileToBufferNeedsAnInstrument) {
    Shell s;
    s.spectra.file.Image().Set(30, 999);
    s.commands.CopyRegistersFileToBuffer();
    ASSERT_EQ(s.host.boxes.size(), 1u);
    EXPECT_EQ(s.host.boxes[0].caption, "Info");
    EXPECT_EQ(s.host.boxes[0].text,
              "The transfer was aborted!\nPlease, connect the hardware\nand execute the transfer again.");
    EXPECT_EQ(s.spectra.buffer.Image().Get(30), 0);
    s.spectra.buffer.Image().Set(31, 77);
    s.spectra.file.SetShown(true);
    s.commands.CopyRegistersBufferToFile();
    EXPECT_EQ(s.spectra.file.Image().Get(31), 77);
}

// The About box is a message of the host like any other, so it is answered without a window.
TEST(ShellCommands, AboutShowsTheVersionWithTheProgramIcon) {
    Shell s;
    s.commands.About();
    ASSERT_EQ(s.host.boxes.size(), 1u);
    EXPECT_EQ(s.host.boxes[0].text, "Orvane-MCA, Version 8.50");
    EXPECT_EQ(s.host.boxes[0].caption, "About Orvane-MCA");
    EXPECT_EQ(s.host.boxes[0].icon, MessageIcon::Program);
    EXPECT_EQ(s.host.boxes[0].buttons, MessageButtons::Ok);
}

// Menu position 8 is the 780 entry. With the hard size at 512 the soft size is held to 512, and
// the check moves to position 9, the 512 entry.
TEST(ShellCommands, SoftSize780WithHardSize512Selects512) {
    Shell s;
    s.spectra.buffer.SetShown(true);
    s.acquisition.hardSize = 512;
    s.commands.ChooseSoftSize(8); // "780"
    EXPECT_EQ(s.acquisition.softSize, 512);
    EXPECT_EQ(s.commands.CheckedSoftSize(), 9);
}

// The settings dialog is opened on one port, set to normal speed and accepted before the shell
// applies it. Normal speed gives I/O speed 1 and 460800 baud, and the link keeps the port's short
// name rather than its device path.
TEST(ShellCommands, PortSettingsAreLoggedAndUsed) {
    Shell s;
    ComPortSettings settings;
    settings.Open({{"/dev/ttyUSB3", "ttyUSB3", "FT232R USB UART (ttyUSB3)", true, ""}}, 0);
    settings.ChooseSpeed(ComPortSettings::kNormal);
    settings.Accept();
    s.commands.AcceptPortSettings(settings);
    EXPECT_EQ(s.commands.IoSpeed(), 1);
    EXPECT_EQ(s.link.Baud(), 460800u);
    EXPECT_EQ(s.link.PortName(), "ttyUSB3");
    // `Prefix({})` measures the time prefix of a log line, so only the message after it is
    // compared.
    EXPECT_EQ(s.log.Lines().back().text.substr(OutputLog::Prefix({}).size()),
              "Set port: /dev/ttyUSB3; NORMAL SPEED");
}

TEST(ShellCommands, PlatformMenuChecksFollowTheActiveRecord) {
    Shell s;
    s.commands.ChoosePlatform(PlatformCommand::Dravon);
    EXPECT_TRUE(s.commands.PlatformChecked(PlatformCommand::Dravon));
    EXPECT_FALSE(s.commands.PlatformChecked(PlatformCommand::Auto));
    s.commands.ChoosePlatform(PlatformCommand::Auto);
    EXPECT_TRUE(s.commands.PlatformChecked(PlatformCommand::Auto));
}

// Every entry of the Platform menu is there once, in menu order, and choosing a model checks that model
// alone; Auto is checked beside the model it found.
TEST(ShellCommands, ThePlatformMenuChecksWhatWasChosen) {
    // Auto is skipped in the loop because it stays checked beside the model it found, so it never
    // stands alone. It is checked on its own at the end.
    Shell s;
    const auto& menu = ShellCommands::PlatformMenu();
    std::vector<std::string> captions;
    for (const auto& entry : menu)
        captions.push_back(entry.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Auto", "Velusk", "Kiramo", "Dravon"}));
    for (const auto& chosen : menu) {
        if (chosen.command == PlatformCommand::Auto)
            continue;
        s.commands.ChoosePlatform(chosen.command);
        for (const auto& entry : menu)
            EXPECT_EQ(s.commands.PlatformChecked(entry.command), entry.command == chosen.command)
                << chosen.caption << " chosen, " << entry.caption;
    }
    s.commands.ChoosePlatform(PlatformCommand::Auto);
    EXPECT_TRUE(s.commands.PlatformChecked(PlatformCommand::Auto));
}

} // namespace
} // namespace orvane
