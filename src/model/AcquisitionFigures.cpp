/*
 * Computes a record's run figures from its register image alone: the sample period from the clock
 * code in register 15, then real and live time, dead-time percentage, and the start text and
 * label.
 */
#include "model/AcquisitionFigures.h"

#include "model/ParameterMap.h"
#include "model/SamplePeriod.h"

#include <cstdio>

namespace orvane {

// Bit 10 is tested first, so an image with both bits set is labelled UTC.
std::string StartLabel(const RegisterImage& image) {
    if (image.Bit(reg::kControl, 10))
        return "START TIME: UTC";
    if (image.Bit(reg::kControl, 11))
        return "START TIME: SYSTEM";
    return "START TIME: LOCAL";
}

std::string StartText(const RegisterImage& image) {
    const std::uint16_t date = image.Get(reg::kStartDate);
    // A date word below 512 has a zero year field, which means the run has not started.
    if (!RunStarted(date))
        return "WAITING FOR START";
    const StartStamp s = DecodeStamp(date, image.Get(reg::kStartTime));
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d", s.day, s.month, s.year, s.hour,
                  s.minute, s.second);
    return text;
}

AcquisitionFigures ComputeAcquisitionFigures(const RegisterImage& image) {
    // NanosecondsFor gives nanoseconds; dividing by 1000 gives the microseconds the time helpers
    // expect.
    const double periodUs =
        SamplePeriod::NanosecondsFor(SamplePeriod::ClockCodeOf(image.Get(reg::kPlatform))) / 1000.0;
    AcquisitionFigures f;
    f.realSeconds = RealTimeSeconds(image, periodUs);
    f.liveSeconds = LiveTimeSeconds(image, periodUs);
    f.deadPercent = DeadTimePercent(f.realSeconds, f.liveSeconds);
    f.startText = StartText(image);
    f.startLabel = StartLabel(image);
    return f;
}

} // namespace orvane
