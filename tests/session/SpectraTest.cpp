#include "session/Spectra.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Whoever hears of an activation while a record is being shown already sees that record as the active
// one, and counts that arrived while it was hidden are folded when it comes into view.
TEST(Spectra, ShowingARecordMakesItActiveFirstAndFoldsWhatArrivedHidden) {
    Spectra spectra;
    struct Activations : SpectrumObserver {
        Spectra* spectra;
        std::vector<const CSpectrum*> activeWhenHeard;
        void OnActivated(CSpectrum&) override { activeWhenHeard.push_back(spectra->active); }
    } heard;
    heard.spectra = &spectra;
    spectra.buffer.SetObserver(&heard);
    spectra.file.SetObserver(&heard);
    spectra.file.SetShown(false);
    heard.activeWhenHeard.clear();
    spectra.file.HardCounts()[0] = 3;
    spectra.file.FoldBlock(0, 1); // hidden: not folded
    ASSERT_EQ(spectra.file.SoftCounts()[0], 0u);

    spectra.Show(spectra.file);
    EXPECT_EQ(spectra.active, &spectra.file);
    EXPECT_TRUE(spectra.file.Shown());
    EXPECT_FALSE(spectra.buffer.Shown());
    EXPECT_EQ(spectra.file.SoftCounts()[0], 3u);
    ASSERT_FALSE(heard.activeWhenHeard.empty());
    for (const CSpectrum* active : heard.activeWhenHeard)
        EXPECT_EQ(active, &spectra.file);

    spectra.Show(spectra.buffer);
    EXPECT_EQ(spectra.active, &spectra.buffer);
    EXPECT_TRUE(spectra.buffer.Shown());
    EXPECT_FALSE(spectra.file.Shown());
    spectra.buffer.SetObserver(nullptr);
    spectra.file.SetObserver(nullptr);
}

} // namespace
} // namespace orvane
