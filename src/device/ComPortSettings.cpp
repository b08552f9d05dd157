/*
 * Holds the Port dialog's state: fixed option lists built once as function-local statics, a port
 * list, a port index and a speed kept at kFast or kNormal. BeginEdit snapshots the whole object
 * and Cancel copies the snapshot back. Accept drops it and derives the device path and baud text.
 * The speed doubles as the index into BaudTexts, so 0 gives "921600" and 1 gives "460800".
 */
#include "device/ComPortSettings.h"

#include "device/PortNames.h"

#include <algorithm>

namespace orvane {

const std::vector<std::string>& ComPortSettings::BaudTexts() {
    static const std::vector<std::string> texts = {"921600", "460800"};
    return texts;
}
const std::vector<std::string>& ComPortSettings::DataBitTexts() {
    static const std::vector<std::string> texts = {"8", "7", "6", "5", "4"};
    return texts;
}
const std::vector<std::string>& ComPortSettings::ParityTexts() {
    static const std::vector<std::string> texts = {"None", "Even", "Odd", "Mark", "Space"};
    return texts;
}
const std::vector<std::string>& ComPortSettings::StopBitTexts() {
    static const std::vector<std::string> texts = {"1", "1.5", "2"};
    return texts;
}
const std::vector<std::string>& ComPortSettings::HandshakeTexts() {
    static const std::vector<std::string> texts = {"OFF", "CTS/RTS", "DSR/DTR"};
    return texts;
}

void ComPortSettings::Open(const std::vector<SSerInfo>& ports, int speed) {
    ports_ = ports;
    // Example: 5 becomes 1 and -3 becomes 0.
    speed_ = std::clamp(speed, 0, 1);
}

void ComPortSettings::ChooseSpeed(int speed) {
    speed_ = std::clamp(speed, 0, 1);
}

void ComPortSettings::BeginEdit() {
    // Cleared first so the copy holds no snapshot of its own; snapshots never chain.
    beforeEdit_.reset();
    beforeEdit_ = std::make_shared<const ComPortSettings>(*this);
}

void ComPortSettings::Cancel() {
    // Without an earlier BeginEdit, nothing changes.
    if (const auto before = beforeEdit_)
        *this = *before; // the copy was taken without an edit of its own, so none is kept
}

void ComPortSettings::Accept() {
    beforeEdit_.reset();
    const bool valid = portIndex_ >= 0 && portIndex_ < static_cast<int>(ports_.size());
    // An index outside the list gives empty text to DevicePathFromText.
    const std::string text = valid ? ports_[static_cast<std::size_t>(portIndex_)].friendlyName : "";
    devicePath_ = DevicePathFromText(text, ports_);
    // speed_ is always 0 or 1 here, kept so by Open and ChooseSpeed, so the index stays within the
    // list.
    baudText_ = BaudTexts()[static_cast<std::size_t>(speed_)];
}

std::string ComPortSettings::PortName() const {
    for (const SSerInfo& p : ports_) {
        if (p.devicePath == devicePath_)
            return p.portName;
    }
    // A path not in the list is returned as the name itself.
    return devicePath_;
}

std::string ComPortSettings::SetPortLine(const std::string& devicePath, int speed) {
    // Any speed other than kNormal is written as FAST.
    return "Set port: " + devicePath + (speed == kNormal ? "; NORMAL SPEED" : "; FAST SPEED");
}

} // namespace orvane
