#pragma once

#include "analysis/CalibrationModel.h"
#include "cli/CliHost.h"
#include "spectrum/CSpectrum.h"

#include <string>

namespace orvane {

// The one record of a file subcommand: treated as the shown, active buffer spectrum, loaded as "Open
// Spectrum" loads a file, with the platform then established from its register 15 as the refresh after
// the load does. Every activation reloads the working calibration from the stored one, as the window's
// calibration panel does.
class CliSpectrum : private SpectrumObserver {
public:
    explicit CliSpectrum(CliHost& host);
    ~CliSpectrum() override;

    // False (the message already on standard error through the host) when the file cannot be opened.
    bool Load(const std::string& path);

    CSpectrum& Record() { return record_; }

    // One of the soft sizes the analyzer offers.
    static bool IsOfferedSoftSize(int size);

private:
    void OnActivated(CSpectrum&) override { calibration_.ReloadCalibration(); }

    CliHost& host_;
    CSpectrum record_;
    CalibrationModel calibration_;
};

} // namespace orvane
