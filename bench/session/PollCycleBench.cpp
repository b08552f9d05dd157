// A full poll cycle of a 16384-channel spectrum (eight chunks and two register reads) against the
// simulated instrument running as its own process, so the process CPU time here is the host's alone.
//
//   orvane_poll_bench [PACED-OPTIONS [FULL-SPEED-OPTIONS]]
//
// The options go to orvane-sim for the paced runs (default: none, the instrument paces at the rate the host
// sets) and for the full-speed run (default --full-speed). The paced runs are repeated, since the machine's
// load moves each of them a little.
#include "base/EventLoop.h"
#include "base/SystemClock.h"
#include "session/DeviceLink.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace orvane;

struct NoHost : Host {
    int MessageBox(const std::string& text, const std::string&, MessageIcon, MessageButtons) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return kAnswerOk;
    }
};

// A register refresh ends every half cycle; the time of the latest one is kept, so a measurement runs
// from one refresh to another over whole cycles.
struct Counter : DeviceLinkListener {
    long refreshes = 0;
    std::chrono::steady_clock::time_point last;
    void OnRegistersRefreshed(bool) override {
        ++refreshes;
        last = std::chrono::steady_clock::now();
    }
};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// orvane-sim as a child process, ended by its process id.
class Simulator {
public:
    explicit Simulator(const std::string& options) {
        const std::string command = std::string("exec ") + ORVANE_SIM_PATH + " " + options;
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256] = {};
        if (output_ && fgets(line, sizeof line, output_)) {
            line[std::strcspn(line, "\n")] = '\0';
            path_ = line;
        }
    }
    ~Simulator() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            fclose(output_);
    }
    const std::string& Path() const { return path_; }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string path_;
};

struct Result {
    double cycles = 0, seconds = 0, cpu = 0;
};

Result Measure(const std::string& options, double seconds) {
    const Simulator simulator(options);
    SystemClock& clock = SystemClock::Instance();
    EventLoop loop(clock);
    OutputLog log(clock, nullptr);
    NoHost host;
    Spectra spectra;
    DeviceIdentity identity(loop);
    DeviceLink link(spectra, log, loop, host, identity);
    Counter counter;
    link.SetListener(&counter);
    spectra.buffer.SetShown(true);
    link.SetPort(simulator.Path(), "SIM", 921600);
    link.ConnectDevice();
    std::function<void()> tick = [&] {
        link.OnLinkTimer();
        loop.PostAfter(200, tick);
    };
    loop.PostAfter(200, tick);
    loop.RunUntil([&] { return counter.refreshes >= 3; }, 10000); // past the first, shorter group
    const long startRefreshes = counter.refreshes;
    const double startCpu = CpuSeconds();
    const auto start = counter.last;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    loop.RunUntil(
        [&] {
            return std::chrono::steady_clock::now() >= until && (counter.refreshes - startRefreshes) % 2 == 0;
        },
        static_cast<std::int64_t>(seconds * 1000) + 10000);
    Result r;
    r.seconds = std::chrono::duration<double>(counter.last - start).count();
    r.cpu = CpuSeconds() - startCpu;
    r.cycles = (counter.refreshes - startRefreshes) / 2.0; // a refresh after every fourth chunk
    link.Port().ClosePort();
    return r;
}

double LoadAverage() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

} // namespace

int main(int argc, char** argv) {
    const std::string pacedOptions = argc > 1 ? argv[1] : "";
    const std::string fullSpeedOptions = argc > 2 ? argv[2] : "--full-speed";
    // Bytes on the wire per cycle: eight chunks of 2050 channels (the last 2034), two register reads,
    // and the ten 11-byte commands.
    const double wireBytes = 7 * (2050 * 4 + 25) + (2034 * 4 + 25) + 2 * (254 + 25) + 10 * 11;
    const double lineBytesPerSecond = 921600.0 / 10.0;

    const Result fast = Measure(fullSpeedOptions, 3.0);
    std::printf("full speed: %.1f cycles/s, host CPU %.3f ms per cycle, %.1f x the 921600-baud line rate "
                "(load average %.1f)\n",
                fast.cycles / fast.seconds, fast.cpu / fast.cycles * 1000.0,
                fast.cycles * wireBytes / fast.seconds / lineBytesPerSecond, LoadAverage());

    const double wire = wireBytes / lineBytesPerSecond;
    for (int run = 1; run <= 3; ++run) {
        const Result paced = Measure(pacedOptions, 6.0);
        const double cycle = paced.seconds / paced.cycles;
        std::printf("paced at 921600 baud, run %d: cycle %.4f s, wire time %.4f s, line efficiency %.1f %%, "
                    "host CPU %.2f ms per cycle (load average %.1f)\n",
                    run, cycle, wire, wire / cycle * 100.0, paced.cpu / paced.cycles * 1000.0, LoadAverage());
    }
    return 0;
}
