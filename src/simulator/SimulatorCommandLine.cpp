/*
 * Turns command-line arguments into SimulatorOptions and then serves a PtySimulator until SIGINT
 * or SIGTERM arrives or the simulator reports itself unplugged. One table of numeric options
 * drives both the help text and the parsing, so a row added there is documented and accepted at
 * once. Main switches pacing on before parsing, Parse fills the options left to right and stops at
 * the first error or help request, and Run starts the simulator, prints its device path, then
 * polls a signal flag until it stops the simulator.
 */
#include "simulator/SimulatorCommandLine.h"

#include "base/SystemClock.h"
#include "simulator/PtySimulator.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <unistd.h>

namespace orvane {

namespace {

// One numeric option: the flag as typed, the help text printed after it, the setter that stores
// the parsed value, and the inclusive upper bound Parse checks before calling the setter, which
// keeps every narrowing cast in the setters in range (65535 fits the uint16_t serial number, 32767
// the int16_t firmware version).
struct NumericOption {
    const char* name;
    const char* help;
    std::function<void(SimulatorOptions&, unsigned long)> set;
    unsigned long max;
};

// Built once on first call, and returned by reference, so the pointer Parse keeps to a matching
// row stays valid.
const std::vector<NumericOption>& NumericOptions() {
    static const std::vector<NumericOption> options = {
        {"--serial", "N       serial number reported in the status block",
         [](SimulatorOptions& o, unsigned long v) { o.serialNumber = static_cast<std::uint16_t>(v); }, 65535},
        {"--firmware", "N     firmware version x 100 (205 is 2.05)",
         [](SimulatorOptions& o, unsigned long v) { o.firmwareVersion = static_cast<std::int16_t>(v); },
         32767},
        {"--register15", "N   register 15: platform in bits 12..15, clock code in bits 2..3",
         [](SimulatorOptions& o, unsigned long v) { o.register15 = static_cast<std::uint16_t>(v); }, 65535},
        {"--corrupt-every", "N  give every Nth reply a wrong checksum",
         [](SimulatorOptions& o, unsigned long v) { o.corruptChecksumEvery = static_cast<unsigned>(v); },
         1u << 30},
        {"--wrong-echo-every", "N  give every Nth reply a wrong address echo",
         [](SimulatorOptions& o, unsigned long v) { o.wrongEchoEvery = static_cast<unsigned>(v); }, 1u << 30},
        {"--split", "N        write every reply in N pieces",
         [](SimulatorOptions& o, unsigned long v) { o.splitPieces = static_cast<unsigned>(v); }, 65536},
        {"--split-delay", "MS   pause between the pieces (default 2)",
         [](SimulatorOptions& o, unsigned long v) { o.splitDelayMs = static_cast<unsigned>(v); }, 10000},
        {"--stray-after", "N    send N stray bytes after every reply",
         [](SimulatorOptions& o, unsigned long v) { o.strayAfterReply = static_cast<unsigned>(v); }, 256},
        {"--stray-every", "MS   send stray bytes whenever the line was idle this long",
         [](SimulatorOptions& o, unsigned long v) { o.strayEveryMs = static_cast<unsigned>(v); }, 60000},
        {"--silent-after", "N   answer nothing once N replies went out (0: never answer)",
         [](SimulatorOptions& o, unsigned long v) { o.silentAfter = static_cast<int>(v); }, 1u << 30},
        {"--unplug-after", "N   close the line once N replies went out",
         [](SimulatorOptions& o, unsigned long v) { o.unplugAfter = static_cast<int>(v); }, 1u << 30},
        {"--line-rate", "BAUD  pace replies at this rate, not at the one the host set",
         [](SimulatorOptions& o, unsigned long v) {
             // Setting a line rate also turns pacing on, so the order of arguments matters:
             // "--full-speed --line-rate 9600" ends up paced, while "--line-rate 9600
             // --full-speed" ends up unpaced with lineRate still stored.
             o.paced = true;
             o.lineRate = static_cast<std::uint32_t>(v);
         },
         4000000},
        {"--packet", "BYTES   hand paced replies over in packets of this size (default 512)",
         [](SimulatorOptions& o, unsigned long v) { o.packetBytes = v; }, 65536},
    };
    return options;
}

// Written only by OnSignal and read by the polling loop in Run; volatile sig_atomic_t is the type
// a signal handler may store to.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

} // namespace

// The two fixed options come first, then one line per table row in table order, then --help.
void SimulatorCommandLine::PrintHelp(std::ostream& out, const std::string& program) {
    out << "Usage: " << program << " [OPTIONS]\n"
        << "Serves a simulated Orvane instrument on a pseudo-terminal. The first line printed is the\n"
        << "device path to open; the instrument answers until interrupted. Like hardware, it answers at\n"
        << "the speed the host set on the line, in the packets of a USB serial bridge.\n\n"
        << "Options:\n"
        << "  --link PATH        also make PATH a symbolic link to the device\n"
        << "  --full-speed       answer as fast as the pseudo-terminal goes (tests, benchmarks)\n";
    for (const NumericOption& o : NumericOptions())
        out << "  " << o.name << " " << o.help << "\n";
    out << "  --help             show this text\n"
        << "Numbers may be decimal or 0x-hexadecimal.\n";
}

// Returns 0 on success or when help was asked for, and 2 after writing a message to err; options
// may already be partly changed when it fails. Arguments after --help are not looked at.
int SimulatorCommandLine::Parse(const std::vector<std::string>& args, SimulatorOptions& options, bool& help,
                                std::ostream& err) {
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return 0;
        }
        if (arg == "--full-speed") {
            options.paced = false;
            continue;
        }
        // Every argument other than --help, -h and --full-speed takes the next one as its value,
        // so an unknown flag at the end is reported together with the missing-value case.
        if (i + 1 >= args.size()) {
            err << "unknown option or missing value: " << arg << "\n";
            return 2;
        }
        // The pre-increment consumes the value so the loop resumes at the next flag.
        const std::string& value = args[++i];
        if (arg == "--link") {
            options.link = value;
            continue;
        }
        const NumericOption* match = nullptr;
        for (const NumericOption& o : NumericOptions()) {
            if (arg == o.name)
                match = &o;
        }
        // Base 0 accepts decimal, 0x-hexadecimal and also leading-zero octal: "0x10" and "16" both
        // give 16, while "010" gives 8. errno is cleared first so only an ERANGE from this call
        // counts.
        char* end = nullptr;
        errno = 0;
        const unsigned long number = std::strtoul(value.c_str(), &end, 0);
        if (match == nullptr) {
            err << "unknown option: " << arg << "\n";
            return 2;
        }
        // Rejects an empty value, trailing text ("12ms"), overflow, a leading minus (strtoul would
        // wrap "-1" to the largest unsigned long) and anything above the row's bound, such as
        // "--serial 70000". A value with leading spaces passes the minus check, but strtoul skips
        // the spaces and the result is still range-checked.
        if (value.empty() || *end != '\0' || errno != 0 || value[0] == '-' || number > match->max) {
            err << "bad value for " << arg << ": " << value << "\n";
            return 2;
        }
        match->set(options, number);
    }
    return 0;
}

// Returns 1 when the pseudo-terminal cannot be created, reporting Start's error code through
// strerror, and 0 after a normal stop.
int SimulatorCommandLine::Run(const SimulatorOptions& options, std::ostream& out, std::ostream& err) {
    PtySimulator simulator(SystemClock::Instance(), options);
    if (const int error = simulator.Start()) {
        err << "cannot create the pseudo-terminal: " << std::strerror(error) << "\n";
        return 1;
    }
    // std::endl flushes, so a process reading this output sees the device path as soon as the
    // simulator serves it.
    out << simulator.DevicePath() << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Polls every 50 ms, so a signal or an unplug ends the loop within about that long.
    while (!gStop && !simulator.Unplugged())
        ::usleep(50 * 1000);
    simulator.Stop();
    return 0;
}

// Pacing is set before parsing, so the command line serves paced replies unless --full-speed is
// given, whatever SimulatorOptions defaults to. A parse failure returns Parse's status after a
// hint line.
int SimulatorCommandLine::Main(const std::string& program, const std::vector<std::string>& args,
                               std::ostream& out, std::ostream& err) {
    SimulatorOptions options;
    options.paced = true;
    bool help = false;
    if (const int status = Parse(args, options, help, err)) {
        err << "Try '" << program << " --help'.\n";
        return status;
    }
    if (help) {
        PrintHelp(out, program);
        return 0;
    }
    return Run(options, out, err);
}

} // namespace orvane
