/*
 * Applies the main window's stored settings and saves them again. Each Load or Restore method
 * reads one item from settings_ and applies it to window_ through QtThemes, QtWindowLayout or
 * QtWindowPlacement. It returns false when nothing was stored or the item did not apply. theme_
 * holds the current theme so ApplyTheme and SaveAll need not read settings again. It holds a
 * stored value only once LoadTheme or ChooseTheme has run.
 */
#include "shell/ui/MainWindowSettings.h"

#include "shell/ui/QtThemes.h"
#include "shell/ui/QtWindowLayout.h"
#include "shell/ui/QtWindowPlacement.h"

#include <QMainWindow>

namespace orvane {

int MainWindowSettings::LoadTheme() {
    theme_ = settings_.LoadTheme();
    return theme_;
}

void MainWindowSettings::ApplyTheme() const {
    QtThemes::Apply(theme_);
}

// The theme is applied before it is saved, so the window shows the choice even if saving it fails.
void MainWindowSettings::ChooseTheme(int theme) {
    theme_ = theme;
    QtThemes::Apply(theme_);
    settings_.SaveTheme(theme_);
}

bool MainWindowSettings::LoadToolbarState() {
    const auto bytes = settings_.LoadToolbarState();
    return bytes && QtWindowLayout::RestoreToolbarState(window_, *bytes);
}

// Writes the current layout as the default only when no default is stored or the stored one was
// saved for another set of panes. It returns false when the stored default still matches, and
// otherwise returns what StoreDefaultLayout reports.
bool MainWindowSettings::KeepFactoryLayout() {
    const auto stored = settings_.LoadDefaultLayout();
    if (stored && QtWindowLayout::IsCurrentLayout(window_, *stored))
        return false;
    return settings_.StoreDefaultLayout(QtWindowLayout::SaveLayout(window_));
}

bool MainWindowSettings::LoadWindowPlacement() {
    const auto placement = settings_.LoadWindowPlacement();
    if (!placement)
        return false;
    QtWindowPlacement::Apply(window_, *placement);
    return true;
}

bool MainWindowSettings::RestoreLayout() {
    const auto bytes = settings_.LoadLayout();
    return bytes && QtWindowLayout::RestoreLayout(window_, *bytes);
}

bool MainWindowSettings::RestoreDefaultLayout() {
    const auto bytes = settings_.LoadDefaultLayout();
    return bytes && QtWindowLayout::RestoreLayout(window_, *bytes);
}

void MainWindowSettings::SaveAll(const DisplayColours& bufferColours, const DisplayColours& fileColours,
                                 int ioSpeed, const CSpectrum& buffer) {
    // One shutdown record gathers the window's live toolbar, placement and layout state with the
    // caller's colours and speed, so everything is written in one call.
    SettingsPersistence::ShutdownState state;
    state.toolbarState = QtWindowLayout::SaveToolbarState(window_);
    state.placement = QtWindowPlacement::Capture(window_);
    state.layout = QtWindowLayout::SaveLayout(window_);
    state.bufferColours = bufferColours;
    state.fileColours = fileColours;
    state.ioSpeed = ioSpeed;
    state.theme = theme_;
    settings_.SaveAll(state, buffer);
}

} // namespace orvane
