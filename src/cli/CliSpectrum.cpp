/*
 * Loads one spectrum file into a standalone record, then runs platform detection on it with a
 * poster that queues work locally, so the detection's deferred work has run before Load returns.
 * The constructor makes the record the calibration model's active spectrum and registers this
 * object as the record's observer.
 */
#include "cli/CliSpectrum.h"

#include "session/DeviceIdentity.h"
#include "spectrum/SpectrumFileReader.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace orvane {

namespace {

// Runs posted work when asked; enough for the platform command the detection queues.
class QueuePoster : public Poster {
public:
    void Post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    // The delay is ignored: the task joins the queue and runs on the next RunAll, and since the id
    // is 0 and Cancel does nothing, it cannot be withdrawn.
    TimerId PostAfter(std::int64_t, std::function<void()> task) override {
        Post(std::move(task));
        return 0;
    }
    void Cancel(TimerId) override {}
    // Tasks posted while running are appended and run in the same call.
    void RunAll() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

private:
    std::deque<std::function<void()>> tasks_;
};

// "/data/run.qxs" gives "run.qxs"; a path without '/' is returned whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CliSpectrum::CliSpectrum(CliHost& host) : host_(host), record_(true), calibration_(host) {
    calibration_.SetActive(&record_);
    record_.SetObserver(this);
    record_.SetShown(true);
}

CliSpectrum::~CliSpectrum() {
    record_.SetObserver(nullptr);
}

bool CliSpectrum::Load(const std::string& path) {
    SpectrumFileReader reader(host_);
    if (!reader.Load(record_, path, FileNameOf(path)))
        return false;
    QueuePoster poster;
    DeviceIdentity identity(poster);
    identity.SetActiveSpectrumSource([this] { return &record_; });
    identity.Detect(record_);
    poster.RunAll();
    return true;
}

bool CliSpectrum::IsOfferedSoftSize(int size) {
    const auto& offered = CSpectrum::kOfferedSoftSizes;
    return std::find(offered.begin(), offered.end(), size) != offered.end();
}

} // namespace orvane
