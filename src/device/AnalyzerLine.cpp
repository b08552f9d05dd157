/*
 * Opens a serial device for the analyzer and, only after a successful open, applies its line
 * settings; the settings calls' own statuses are not checked, and only the open's status is
 * returned.
 */
#include "device/AnalyzerLine.h"

#include "device/SerialStatus.h"

namespace orvane {

std::int32_t OpenAnalyzerLine(CSerialMFC& port, const std::string& devicePath, SerialWindow* window,
                              std::uint32_t baud) {
    const std::int32_t status = port.OpenForWindow(devicePath, window, 0, 0, 2000, 2000);
    if (status != serial::kSuccess) {
        port.ClosePort();
        return status;
    }
    port.SetLineFormat(baud, 8, serial::kParityNone, serial::kStopOne);
    port.SetEventMask(serial::kEventReceived | serial::kEventLineError);
    port.SetReadMode(serial::kReadNonBlocking);
    port.SetFlowControl(serial::kFlowRtsCts);
    return status;
}

} // namespace orvane
