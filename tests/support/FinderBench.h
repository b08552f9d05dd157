#pragma once

#include "session/PortFinder.h"
#include "support/FakeLoop.h"
#include "support/LinkPump.h"
#include "support/ListedPorts.h"
#include "support/PtyFixture.h"
#include "support/ScriptedHost.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// The port finder on the analyzer's link, over exactly the ports the test lists (never a real serial
// port): simulated instruments on pseudo-terminals and whatever other paths the test adds.
class FinderBench {
public:
    FinderBench();
    ~FinderBench();

    // A simulated instrument listed as "Orvane Simulated Instrument (name)".
    void AddInstrument(std::uint16_t serial, const std::string& name, SimulatorOptions options = {});
    // A listed port that is no simulated instrument, or one with its own description.
    void AddPort(const std::string& path, const std::string& name, const std::string& description);
    // A simulated instrument listed under the given name and description.
    void AddLine(const std::string& name, const std::string& description, const SimulatorOptions& options);

    // Fake time in 100 ms steps, never ahead of an instrument's reply, until done() holds.
    bool Run(const std::function<bool()>& done, int steps = 3000) { return pump.Run(done, steps, 100); }
    void Step() { pump.Step(100); }

    std::vector<std::string> Messages() const;

    FakeLoop loop;
    OutputLog log;
    ScriptedHost host;
    Spectra spectra;
    DeviceIdentity identity;
    DeviceLink link;
    ListedPorts ports;
    PortFinder finder;
    LinkPump pump;
    std::vector<std::unique_ptr<SimulatedLine>> lines;
};

} // namespace orvane::test
