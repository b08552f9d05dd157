/*
 * Backs a register debug panel that holds a local table of words, one of them selected and shown
 * as decimal text, hex text and one button per bit. Text or bit edits change the selected word;
 * with auto-write on, that word is put into the buffer spectrum's image and all registers are
 * written. Refresh copies bank 0 of the active spectrum into the table when auto-read is on or
 * Read asks for it. LoadFile and SaveFile move the table to and from a register file.
 */
#include "panels/RegisterDebugPanel.h"

#include "base/Host.h"
#include "spectrum/CSpectrum.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumFileText.h"

#include <algorithm>
#include <cstdio>

namespace orvane {

RegisterDebugPanel::RegisterDebugPanel(Host& host, FileIo& io) : host_(host), io_(io) {
    // Word i starts as 10 × i, so word 3 shows 30, until a read or load replaces the table.
    for (int i = 0; i < kRegisters; ++i)
        words_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(10 * i);
    Show(words_[0]);
}

int RegisterDebugPanel::ParseHex(const std::string& text) {
    unsigned value = 0;
    // Text that does not parse as hex returns -1, which Show clamps to 0: "1F" gives 31 and an
    // empty edit gives 0.
    return std::sscanf(text.c_str(), "%X", &value) == 1 ? static_cast<int>(value) : -1;
}

int RegisterDebugPanel::ParseDec(const std::string& text) {
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : -1;
}

void RegisterDebugPanel::Changed() {
    if (changed_)
        changed_();
}

// The value is clamped to 0..65535 and stored in the selected word, so every Show is also an edit
// of the table: 70000 becomes 65535. A bit button is pushed when its bit is clear.
void RegisterDebugPanel::Show(int value) {
    const auto v = static_cast<std::uint16_t>(std::clamp(value, 0, 65535));
    words_[static_cast<std::size_t>(selected_)] = v;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    decText_ = text;
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
    hexText_ = text;
    for (int k = 0; k < kBits; ++k) {
        const bool set = (v >> k) & 1u;
        bits_[static_cast<std::size_t>(k)] = BitButton{set ? "1" : "0", !set};
    }
}

void RegisterDebugPanel::Select(int index) {
    selected_ = std::clamp(index, 0, kRegisters - 1);
    Show(words_[static_cast<std::size_t>(selected_)]);
    Changed();
}

void RegisterDebugPanel::OnHexChanged(const std::string& text) {
    // Text changes reach the word only while this edit has focus; updates made while it is
    // unfocused are ignored.
    if (!hexFocus_)
        return;
    Show(ParseHex(text));
    Changed();
    if (autoWrite_)
        Write();
}

void RegisterDebugPanel::OnDecChanged(const std::string& text) {
    if (!decFocus_)
        return;
    Show(ParseDec(text));
    Changed();
    if (autoWrite_)
        Write();
}

void RegisterDebugPanel::OnBitClicked(int k) {
    BitButton& clicked = bits_[static_cast<std::size_t>(k & 15)];
    clicked.pushed = !clicked.pushed;
    int value = 0;
    // The word is rebuilt from every button, with an unpushed button counting as a 1 bit: toggling
    // button 0 of the value 4 gives 5.
    for (int i = 0; i < kBits; ++i) {
        if (!bits_[static_cast<std::size_t>(i)].pushed)
            value |= 1 << i;
    }
    Show(value);
    Changed();
    if (autoWrite_)
        Write();
}

void RegisterDebugPanel::Refresh(const CSpectrum& active) {
    // Only the first kRegisters words of bank 0 are copied, and only with auto-read on or during a
    // Read.
    if (!autoRead_ && !readRequest_)
        return;
    const auto& bank = active.Image().Bank0();
    std::copy(bank.begin(), bank.begin() + kRegisters, words_.begin());
    Show(words_[static_cast<std::size_t>(selected_)]);
    Changed();
}

void RegisterDebugPanel::Read(const CSpectrum& active) {
    // Raising readRequest_ around Refresh forces one copy whether auto-read is on or not.
    readRequest_ = true;
    Refresh(active);
    readRequest_ = false;
}

void RegisterDebugPanel::SetWriteTarget(CSpectrum* buffer, RegisterWriteLink* link) {
    buffer_ = buffer;
    link_ = link;
}

void RegisterDebugPanel::Write() {
    if (!buffer_)
        return;
    RegisterImage& image = buffer_->Image();
    image.SetSettled(false);
    // Without a connected instrument the image is left untouched and marked settled again.
    // Otherwise only the selected word goes into the buffer image, but the whole register set is
    // sent unless the logger runs.
    if (!link_ || !link_->InstrumentConnected()) {
        image.SetSettled(true);
        return;
    }
    image.Set(selected_, words_[static_cast<std::size_t>(selected_)]);
    if (!link_->LoggerRunning())
        link_->WriteAllRegisters();
}

bool RegisterDebugPanel::LoadFrom(const std::string& path) {
    if (!RegisterFile::Load(path, words_)) {
        host_.MessageBox(spectrum_text::kUnableToOpen, spectrum_text::kErrorCaption, MessageIcon::Stop,
                         MessageButtons::Ok);
        return false;
    }
    Show(words_[static_cast<std::size_t>(selected_)]);
    Changed();
    return true;
}

bool RegisterDebugPanel::SaveTo(const std::string& path) {
    const SafeWriteResult result = RegisterFile::Save(path, words_, io_);
    if (result == SafeWriteResult::Ok)
        return true;
    // CannotOpen shows the unable-to-open text; any other failure shows the error-writing text.
    host_.MessageBox(result == SafeWriteResult::CannotOpen ? spectrum_text::kUnableToOpen
                                                           : spectrum_text::kErrorWriting,
                     spectrum_text::kErrorCaption, MessageIcon::Stop, MessageButtons::Ok);
    return false;
}

void RegisterDebugPanel::LoadFile() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = "Load Register File";
    request.filters = {"Register Files (*.rgv)", "Orvane Spectrum (*.qxs)", "All Files (*)"};
    const std::optional<std::string> path = host_.ChooseFile(request);
    if (path && !path->empty())
        LoadFrom(*path);
}

void RegisterDebugPanel::SaveFile() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = "Save Register File";
    request.filters = {"Register Files (*.rgv)", "All Files (*)"};
    request.defaultExtension = "rgv";
    const std::optional<std::string> chosen = host_.ChooseFile(request);
    if (!chosen || chosen->empty())
        return;
    // The extension is added before the existence check, so the overwrite question concerns the
    // file that is actually written; any answer other than OK cancels the save.
    const std::string path = WithDefaultExtension(*chosen, "rgv");
    if (PathExists(path) &&
        host_.MessageBox(spectrum_text::kOverwriteQuestion, spectrum_text::kWarningCaption,
                         MessageIcon::Exclamation, MessageButtons::OkCancel) != kAnswerOk)
        return;
    SaveTo(path);
}

} // namespace orvane
