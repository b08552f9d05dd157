#pragma once

#include "model/CalibrationSet.h"

#include <initializer_list>
#include <utility>

namespace orvane::test {

// Puts the points (channel, energy) into the set in the order given, every one in use.
inline void SetPoints(CalibrationSet& cal, std::initializer_list<std::pair<double, double>> points) {
    cal.count = 0;
    for (const auto& [channel, energy] : points) {
        cal.channel[cal.count] = channel;
        cal.energy[cal.count] = energy;
        cal.use[cal.count] = 1;
        ++cal.count;
    }
}

} // namespace orvane::test
