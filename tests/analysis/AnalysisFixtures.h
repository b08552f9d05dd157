#pragma once

#include "spectrum/CSpectrum.h"
#include "support/ScriptedHost.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test {

// A shown record with the given sizes, soft counts from `counts` (soft channel, count) and the soft
// channels first..last of each ROI marked.
inline std::unique_ptr<CSpectrum> MakeSpectrum(int hard, int soft,
                                               const std::vector<std::pair<int, std::uint32_t>>& counts,
                                               std::initializer_list<std::pair<int, int>> rois) {
    auto s = std::make_unique<CSpectrum>(true);
    s->SetShown(true);
    s->SetSizes(hard, soft);
    const int f = s->BinningFactor();
    for (const auto& [channel, count] : counts)
        s->HardCounts()[static_cast<std::size_t>(channel * f)] = count;
    for (const auto& [first, last] : rois)
        for (int h = first * f; h < (last + 1) * f; ++h)
            s->HardMarks()[static_cast<std::size_t>(h)] = 1;
    s->Fold();
    s->RebuildSoftMarks();
    s->SetNeedsRefresh(true);
    return s;
}

// Soft channels with their counts.
using Counts = std::vector<std::pair<int, std::uint32_t>>;

// `level` counts in each of the channels first..last.
inline Counts Flat(int first, int last, std::uint32_t level) {
    Counts c;
    for (int k = first; k <= last; ++k)
        c.emplace_back(k, level);
    return c;
}

// A triangle of height `height` falling by `step` per channel, added to whatever `base` holds there.
inline Counts Triangle(Counts base, int apex, std::uint32_t height, std::uint32_t step) {
    for (int k = -static_cast<int>(height / step); k <= static_cast<int>(height / step); ++k) {
        const auto add = height - step * static_cast<std::uint32_t>(std::abs(k));
        bool found = false;
        for (auto& [channel, count] : base)
            if (channel == apex + k) {
                count += add;
                found = true;
            }
        if (!found)
            base.emplace_back(apex + k, add);
    }
    return base;
}

} // namespace orvane::test
