#pragma once

#include "device/SSerInfo.h"

#include <string>
#include <vector>

namespace orvane::test {

// Exactly the ports a test lists, never a real serial port, and the failure it sets for the listing.
struct ListedPorts : PortEnumerator {
    std::vector<SSerInfo> Enumerate(std::string& error) override {
        error = failure;
        return ports;
    }
    std::vector<SSerInfo> ports;
    std::string failure;
};

} // namespace orvane::test
