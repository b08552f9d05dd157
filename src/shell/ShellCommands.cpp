/*
 * Carries out the main frame's session commands on the references handed in at construction: the
 * spectra pair, the device link, the identity, the acquisition panel, the log and the host that
 * shows message boxes. The port commands turn a speed choice into ioSpeed_, give the link the port
 * and its baud, and add a line to the log. The copy commands move registers or calibration between
 * the buffer and file spectra. View() reads the live buffer and link state each time it is called,
 * so the enabled state of commands follows the session rather than flags kept here.
 */
#include "shell/ShellCommands.h"

#include "device/PortNames.h"
#include "model/ParameterMap.h"

namespace orvane {

ShellCommands::ShellCommands(Spectra& spectra, DeviceLink& link, DeviceIdentity& identity,
                             AcquisitionPanel& acquisition, OutputLog& log, Host& host)
    : spectra_(spectra), link_(link), identity_(identity), acquisition_(acquisition), log_(log), host_(host) {
}

const std::vector<ShellCommands::PlatformEntry>& ShellCommands::PlatformMenu() {
    // Built once, on the first call, and returned by reference, so the menu and its check marks
    // read the same list in the same order.
    static const std::vector<PlatformEntry> entries = {{"Auto", PlatformCommand::Auto},
                                                       {"Velusk", PlatformCommand::Velusk},
                                                       {"Kiramo", PlatformCommand::Kiramo},
                                                       {"Dravon", PlatformCommand::Dravon}};
    return entries;
}

SessionView ShellCommands::View() const {
    SessionView v;
    v.bufferActive = spectra_.BufferActive();
    v.linkOpen = link_.LinkOpen();
    v.loggerRunning = link_.LoggerRunning();
    // Whether the device runs is read from bit 0 of the buffer image's control register, not asked
    // of the link.
    v.deviceRunning = spectra_.buffer.Image().Bit(reg::kControl, 0);
    return v;
}

void ShellCommands::AcceptPortSettings(const ComPortSettings& settings) {
    // The dialog's normal speed becomes 1 and any other speed becomes 0; BaudOf takes that index.
    ioSpeed_ = settings.Speed() == ComPortSettings::kNormal ? 1 : 0;
    link_.SetPort(settings.DevicePath(), settings.PortName(), ComPortSettings::BaudOf(ioSpeed_));
    log_.AddLine(settings.SetPortLine());
}

void ShellCommands::UsePort(const std::string& devicePath, int speed) {
    ioSpeed_ = speed == ComPortSettings::kNormal ? 1 : 0;
    link_.SetPort(devicePath, devicePath, ComPortSettings::BaudOf(ioSpeed_));
    log_.AddLine(ComPortSettings::SetPortLine(devicePath, ioSpeed_));
}

void ShellCommands::PrepareAutoConnect() {
    link_.SetEventsMuted(false);
    spectra_.buffer.Image().SetSettled(false);
}

void ShellCommands::AcceptFoundPort(const PortFinder& finder) {
    // Same mapping as the dialog's: a fast choice is 0 and otherwise 1, giving 921600 or 460800
    // baud below.
    ioSpeed_ = finder.ChosenFast() ? 0 : 1;
    const std::string& path = finder.ChosenDevicePath();
    const int selected = finder.Selected();
    // When no listed entry is selected (for example -1), or the index lies past the list, the
    // shown name falls back to the device path.
    const bool valid = selected >= 0 && selected < static_cast<int>(finder.Found().size());
    const std::string name =
        valid ? PortNameFromText(finder.Found()[static_cast<std::size_t>(selected)]) : path;
    link_.SetPort(path, name, ioSpeed_ == 0 ? 921600 : 460800);
    log_.AddLine(path);
    // Called after SetPort, so the connection uses the port and baud just set.
    link_.ConnectDevice();
}

void ShellCommands::About() {
    host_.MessageBox("Orvane-MCA, Version 8.50", "About Orvane-MCA", MessageIcon::Program,
                     MessageButtons::Ok);
}

void ShellCommands::CopyRegistersBufferToFile() {
    spectra_.file.CopyRegistersFrom(spectra_.buffer);
    spectra_.file.Activate();
}

void ShellCommands::CopyRegistersFileToBuffer() {
    // Without a responding device nothing is copied and the user is told to connect first.
    if (!link_.Responding()) {
        host_.MessageBox(
            "The transfer was aborted!\nPlease, connect the hardware\nand execute the transfer again.",
            "Info", MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    // Any answer but OK, including Cancel or closing the box, leaves both spectra as they were.
    if (host_.MessageBox(
            "This operation cannot be undone.\n All current hardware settings will be lost.\n DO YOU "
            "WANT TO CONTINUE?",
            "Warning", MessageIcon::Stop, MessageButtons::OkCancel) != kAnswerOk)
        return;
    // The buffer image is marked unsettled before its registers are overwritten by the file's.
    spectra_.buffer.Image().SetSettled(false);
    spectra_.buffer.CopyRegistersFrom(spectra_.file);
    // The copied register 18 may select the other input, and with it another calibration.
    spectra_.buffer.Activate();
    // The copied registers are sent to the device only while the spectrum logger is not running.
    if (!link_.LoggerRunning())
        link_.WriteAllRegisters();
}

void ShellCommands::CopyCalibrationBufferToFile() {
    // The second argument says whether the destination is the active record: here the file
    // spectrum.
    spectra_.file.CopyCalibrationFrom(spectra_.buffer, spectra_.active == &spectra_.file);
}

void ShellCommands::CopyCalibrationFileToBuffer() {
    spectra_.buffer.CopyCalibrationFrom(spectra_.file, spectra_.active == &spectra_.buffer);
}

void ShellCommands::ChooseSoftSize(int position) {
    const auto& sizes = AcquisitionPanel::SoftSizes();
    // A position outside the SOFT list, negative or too large, is ignored.
    if (position < 0 || position >= static_cast<int>(sizes.size()))
        return;
    acquisition_.OnSoftSize(sizes[static_cast<std::size_t>(position)]);
}

void ShellCommands::ChoosePlatform(PlatformCommand command) {
    // With no active record the command does nothing.
    if (spectra_.active)
        identity_.Apply(command, *spectra_.active);
}

bool ShellCommands::PlatformChecked(PlatformCommand command) const {
    // With no active record the code is kPlatformUnknown, so none of the three platform entries is
    // checked, while Auto's check still comes from the identity.
    const int platform = spectra_.active ? spectra_.active->PlatformCode() : kPlatformUnknown;
    switch (command) {
    case PlatformCommand::Auto:
        return identity_.AutoPlatform();
    case PlatformCommand::Velusk:
        return platform == kPlatformVelusk;
    case PlatformCommand::Kiramo:
        return platform == kPlatformKiramo;
    case PlatformCommand::Dravon:
        return platform == kPlatformDravon;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

} // namespace orvane
