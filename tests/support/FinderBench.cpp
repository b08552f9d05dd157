/*
 * Wires a port-finder bench onto one fake loop. The constructor builds the log, identity, link,
 * finder and pump in member order. Each added instrument becomes a simulated line that the pump
 * watches and a listed port that the finder enumerates.
 */
#include "support/FinderBench.h"

#include "support/LogMessages.h"

namespace orvane::test {

FinderBench::FinderBench()
    : log(loop, nullptr), identity(loop), link(spectra, log, loop, host, identity),
      finder(link, ports, log, loop), pump(loop, link) {}

FinderBench::~FinderBench() {
    // Members are destroyed in reverse order, lines first, so the link's port is closed before any
    // line it may have open goes away.
    link.Port().ClosePort();
}

void FinderBench::AddInstrument(std::uint16_t serial, const std::string& name, SimulatorOptions options) {
    options.serialNumber = serial;
    AddLine(name, "Orvane Simulated Instrument (" + name + ")", options);
}

void FinderBench::AddLine(const std::string& name, const std::string& description,
                          const SimulatorOptions& options) {
    lines.push_back(std::make_unique<SimulatedLine>(loop, options));
    pump.Watch(*lines.back());
    AddPort(lines.back()->Path(), name, description);
}

void FinderBench::AddPort(const std::string& path, const std::string& name, const std::string& description) {
    ports.ports.push_back({path, name, description, false, ""});
}

std::vector<std::string> FinderBench::Messages() const {
    return LogMessages(log);
}

} // namespace orvane::test
