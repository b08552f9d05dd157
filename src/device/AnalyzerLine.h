#pragma once

#include "device/CSerialMFC.h"

#include <cstdint>
#include <string>

namespace orvane {

// Opens the port as the analyzer's line: 8 data bits, no parity, one stop bit at the given rate, RTS/CTS
// handshake, non-blocking reads, and arriving data and line errors reported to the window. A port that
// does not open is left closed. Returns the status of the open.
std::int32_t OpenAnalyzerLine(CSerialMFC& port, const std::string& devicePath, SerialWindow* window,
                              std::uint32_t baud);

} // namespace orvane
