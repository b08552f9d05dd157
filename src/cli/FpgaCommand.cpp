/*
 * Runs the FPGA upload, verify or configure exchange from the command line. The action is checked
 * first, then the number of IMAGE arguments, then the port options. A serial port, its callback
 * window, a real-time event loop and the exchange are then built on the stack. The window forwards
 * each serial event to the exchange, a listener prints every progress line as it is added, and the
 * loop runs until the exchange is idle or the port stops listening; the exit code follows the
 * exchange's outcome.
 */
#include "cli/FpgaCommand.h"

#include "base/EventLoop.h"
#include "base/MemorySettingsStore.h"
#include "cli/CliArguments.h"
#include "cli/CliHost.h"
#include "device/AnalyzerLine.h"
#include "device/CSerialMFC.h"
#include "device/CallbackSerialWindow.h"
#include "device/SerialStatus.h"
#include "firmware/FpgaExchange.h"

#include <cstring>

namespace orvane {

namespace {

constexpr const char* kUsage =
    "Usage: orvane fpga (upload|verify|config) --port PATH [IMAGE] [--speed fast|normal]";

class LinePrinter : public ProgressList::Listener {
public:
    explicit LinePrinter(std::ostream& out) : out_(out) {}
    // Flushing each line shows progress while a long upload is still running.
    void OnLineAdded(const std::string& text) override { out_ << text << "\n" << std::flush; }
    // Nothing already printed is withdrawn when the list drops its oldest line.
    void OnOldestRemoved() override {}

private:
    std::ostream& out_;
};

int BadArguments(const std::string& why, std::ostream& err) {
    err << "orvane fpga: " << why << "\n" << kUsage << "\n";
    return 2;
}

bool OpenPort(CSerialMFC& port, CallbackSerialWindow& window, const PortArguments& args, std::ostream& err) {
    const std::int32_t status = OpenAnalyzerLine(port, args.port, &window, args.baud);
    if (status != serial::kSuccess) {
        // Positive statuses below 200 are printed as system error text; any other value is shown
        // as its number.
        err << "Unable to open COM-port " << args.port << ": "
            << (status > 0 && status < 200 ? std::strerror(status) : "status " + std::to_string(status))
            << "\n";
        return false;
    }
    // A break, then a purge of both queues, so the exchange starts on an empty line.
    port.Break();
    port.Purge();
    return true;
}

bool Succeeded(const FpgaExchange& exchange, bool verify) {
    // Verify also fails when the exchange finished but counted differences; upload and config
    // depend on the outcome alone.
    return exchange.LastOutcome() == FpgaExchange::Outcome::Done && !(verify && exchange.VerifyErrors() > 0);
}

} // namespace

int RunFpgaCommand(const std::vector<std::string>& args, const Clock& clock, std::ostream& out,
                   std::ostream& err) {
    const CliArguments parsed(args, {}, {"--port", "--speed"});
    if (!parsed.Ok())
        return BadArguments(parsed.Error(), err);
    const std::vector<std::string>& positional = parsed.Positional();
    // A missing action becomes the empty string and fails the test below.
    const std::string action = positional.empty() ? "" : positional[0];
    const bool withImage = action == "upload" || action == "verify";
    if (!withImage && action != "config")
        return BadArguments("the action must be upload, verify or config", err);
    // upload and verify need exactly one IMAGE after the action, config none.
    if (positional.size() != (withImage ? 2u : 1u))
        return BadArguments(withImage ? "one IMAGE file is needed" : "config takes no IMAGE", err);
    PortArguments portArgs;
    std::string error;
    if (!parsed.Port(portArgs, error))
        return BadArguments(error, err);

    EventLoop loop(clock);
    CliHost host("orvane fpga", err);
    MemorySettingsStore settings;
    CSerialMFC port;
    FpgaExchange exchange(port, loop, host, settings);
    // The lambda holds the exchange by reference; the exchange is declared first, so it outlives
    // the window.
    CallbackSerialWindow window(loop, [&exchange](std::uint32_t param) { exchange.OnSerialEvent(param); });
    LinePrinter printer(out);
    exchange.Progress().SetListener(&printer);
    // A port that does not open returns before exchange.Open, so nothing is sent.
    if (!OpenPort(port, window, portArgs, err))
        return 1;

    exchange.Open();
    if (withImage)
        exchange.SetImagePath(positional[1]);
    if (action == "upload")
        exchange.Upload();
    else if (action == "verify")
        exchange.Verify();
    else
        exchange.Configure();
    // An upload takes as long as its blocks take; every reply that does not come ends it within 2.3 s.
    while (exchange.Busy() && port.IsListening())
        loop.RunUntil([&] { return !exchange.Busy() || !port.IsListening(); }, 1000);
    // Still busy here means the loop stopped because the port stopped listening.
    const bool hungUp = exchange.Busy();
    // The exchange is closed before the port on both the hang-up and the normal path.
    exchange.Close();
    port.ClosePort();
    if (hungUp) {
        err << "orvane fpga: the line hung up: " << portArgs.port << "\n";
        return 1;
    }
    return Succeeded(exchange, action == "verify") ? 0 : 1;
}

} // namespace orvane
