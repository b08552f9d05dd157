#pragma once

#include "spectrum/CSpectrum.h"

namespace orvane {

// The analyzer's two records and which of them is shown: the buffer spectrum receives the instrument's
// data, the file spectrum holds an opened file, the active one is what panels show and commands act on.
struct Spectra {
    CSpectrum buffer{true};
    CSpectrum file{false};
    CSpectrum* active = &buffer;

    bool BufferActive() const { return active == &buffer; }

    // Shows a record (making it the active one) and hides the other. The active reference moves first, so
    // whoever hears of the activation already sees the new record; counts stored while the record was
    // hidden were not folded.
    void Show(CSpectrum& record) {
        active = &record;
        (&record == &buffer ? file : buffer).SetShown(false);
        record.SetShown(true);
        record.Fold();
    }
};

} // namespace orvane
