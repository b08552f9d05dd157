#pragma once

#include "support/SimulatedSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvane::test {

// The acquisition panel and the logger of a whole session, against the simulated instrument.
struct AcquisitionBench : SimulatedSession {
    using SimulatedSession::SimulatedSession;
    bool RunUntil(const std::function<bool()>& done, int steps = 3000) { return Run(done, steps); }
    // Lets fake time pass with the link working, nothing else happening.
    void RunFor(int ms) {
        Run([] { return false; }, ms / 20);
    }
    // Connected, a series of runs of `seconds` armed in `folder` and started.
    void StartSeries(const std::string& folder, int runs, int seconds) {
        Connect();
        panel.OnPresetText(std::to_string(seconds));
        session.logger.folder = folder + "/";
        session.logger.base = "run";
        session.logger.runs = runs;
        session.logger.ClickEnable(true);
        ASSERT_TRUE(session.logger.enabled);
        panel.Start();
    }
    // Whether the instrument counts time: a run was started since it was last cleared.
    bool InstrumentCounting() { return Instrument(56) != 0 || Instrument(57) != 0; }

    Spectra& spectra = session.spectra;
    DeviceLink& link = session.link;
    TimeSourceState& time = session.time;
    SpectrumLogger& logger = session.logger;
    AcquisitionPanel& panel = session.acquisition;
    OutputLog& log = session.log;
};

} // namespace orvane::test
