/*
 * Owns the analyzer's parts and joins them: it is the device link's listener and the observer of
 * both spectrum records. It updates the shared panels (acquisition, info, calibration) itself and
 * then forwards each notification to the optional views_ listener. Suspend releases the device and
 * completes once the link reports the release.
 */
#include "shell/AnalyzerSession.h"

#include <utility>

namespace orvane {

AnalyzerSession::AnalyzerSession(Poster& poster, const Clock& clock, Host& host, SettingsStore& settings)
    : log(clock, nullptr), identity(poster), link(spectra, log, poster, host, identity),
      writer(link.Messages()), reader(link.Messages(), &log), exporter(link.Messages()),
      saveOrExport(link.Messages(), writer, exporter), time(clock),
      logger(link, link.Messages(), poster, time),
      acquisition(spectra, link, identity, time, logger, log, link.Messages(), poster),
      calibration(link.Messages()),
      stabilizer(link.Messages(), StabilizerWindows::Link{[this] { return link.LinkOpen(); },
                                                          [this] { return link.Responding(); },
                                                          [this] { return link.LoggerRunning(); },
                                                          [this] { link.WriteParameters(); }}),
      commands(spectra, link, identity, acquisition, log, link.Messages()),
      fpga(link, link.Messages(), poster, clock, settings) {
    identity.SetActiveSpectrumSource([this] { return spectra.active; });
    link.SetListener(this);
    link.SetLoggerHooks(&logger);
    // The logger's ENABLE check reads the acquisition panel's real time, and its run-end times are
    // written back there and into the information pane.
    logger.SetPanelRealTime([this] { return acquisition.realTime; });
    logger.SetRunEndedTimes([this](double real, double live) {
        acquisition.realTime = real;
        acquisition.liveTime = live;
        info.ShowRunTimes(real, live);
    });
    logger.SetStartText([this](const std::string& text) { acquisition.startText = text; });
    fpga.SetRefreshPanels([this] { acquisition.Refresh(); });
    logger.SetSaver([this](CSpectrum& record, const std::string& path) { return writer.Save(record, path); });
    writer.SetCalibrationChecksHook([this] { calibration.ApplyCheckMarks(); });
    spectra.buffer.SetObserver(this);
    spectra.file.SetObserver(this);
    acquisition.SetReady();
    calibration.SetActive(spectra.active);
}

AnalyzerSession::~AnalyzerSession() {
    // Detaches from the link and both records so no notification reaches a destroyed session.
    link.SetListener(nullptr);
    spectra.buffer.SetObserver(nullptr);
    spectra.file.SetObserver(nullptr);
}

void AnalyzerSession::ShowRecord(CSpectrum& record) {
    spectra.Show(record);
}

bool AnalyzerSession::OpenSpectrum(const std::string& path) {
    // A path without '/' makes find_last_of return npos, and npos + 1 wraps to 0, so the whole
    // path becomes the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The file record is shown before loading and activated afterwards whatever Load returned; the
    // result only goes back to the caller.
    ShowRecord(spectra.file);
    const bool loaded = reader.Load(spectra.file, path, name);
    spectra.file.Activate();
    return loaded;
}

std::string AnalyzerSession::SpectrumCaption(const CSpectrum& record) const {
    return &record == &spectra.file ? record.Title() : link.BufferCaption();
}

void AnalyzerSession::OnConnectReset() {
    time.RequireChoice();
    acquisition.CancelWaits(); // a start stamped for the connection being dropped
    if (views_)
        views_->OnConnectReset();
}

void AnalyzerSession::OnPanelsReset() {
    if (views_)
        views_->OnPanelsReset();
}

void AnalyzerSession::OnConnected() {
    ShowRecord(spectra.buffer);
    if (views_)
        views_->OnConnected();
}

void AnalyzerSession::OnReleasing() {
    acquisition.CancelWaits();
    if (views_)
        views_->OnReleasing();
}

void AnalyzerSession::Suspend(std::function<void()> ready) {
    spectra.buffer.Image().SetSettled(false);
    identity.SetAutoPlatform(true);
    // With neither the port nor the link open there is nothing to release, and ready runs at once.
    if (!link.PortOpen() && !link.LinkOpen()) {
        ready();
        return;
    }
    // Otherwise ready waits for OnReleased; a second Suspend before then replaces it.
    suspendReady_ = std::move(ready);
    link.ReleaseDevice();
}

void AnalyzerSession::OnReleased() {
    if (views_)
        views_->OnReleased();
    // The callback is cleared before it is called, so a ready that suspends again stores a fresh
    // one.
    if (suspendReady_)
        std::exchange(suspendReady_, nullptr)();
}

void AnalyzerSession::OnRegistersRefreshed(bool loggerRunning) {
    acquisition.Refresh();
    info.UpdateTimesAndRates(spectra.active->Image());
    if (views_)
        views_->OnRegistersRefreshed(loggerRunning);
}

void AnalyzerSession::OnRegistersWritten() {
    if (views_)
        views_->OnRegistersWritten();
}

void AnalyzerSession::OnTraceCaptured(bool runButtonReset) {
    if (views_)
        views_->OnTraceCaptured(runButtonReset);
}

void AnalyzerSession::OnAutoUpdateChanged(bool on) {
    if (views_)
        views_->OnAutoUpdateChanged(on);
}

void AnalyzerSession::OnLoggerEnableCleared() {
    // The logger is switched off before the views hear of it, so no restart follows.
    logger.SwitchOff();
    if (views_)
        views_->OnLoggerEnableCleared();
}

void AnalyzerSession::OnLinkTick() {
    if (views_)
        views_->OnLinkTick();
}

void AnalyzerSession::OnActivated(CSpectrum& record) {
    // The active pointer follows any activation, not only those made through Spectra::Show.
    spectra.active = &record;
    if (onSpectrumCaption)
        onSpectrumCaption(SpectrumCaption(record));
    calibration.SetActive(&record);
    calibration.ReloadCalibration();
    acquisition.ShowSizes(record.HardSize(), record.SoftSize());
    // The period is derived for the new record before the acquisition panel and the times and
    // rates are refreshed.
    link.DerivePeriod();
    acquisition.Refresh();
    info.UpdateTimesAndRates(record.Image());
}

void AnalyzerSession::OnSizesChanged(CSpectrum& record) {
    acquisition.ShowSizes(record.HardSize(), record.SoftSize());
}

void AnalyzerSession::OnCalibrationReplaced(CSpectrum& record) {
    // A replaced calibration is reloaded into the panel for that record.
    calibration.SetActive(&record);
    calibration.ReloadCalibration();
}

} // namespace orvane
