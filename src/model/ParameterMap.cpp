/*
 * Converts between the values the program shows and the raw register words of a RegisterImage:
 * thresholds, gain normalization, fine and coarse gain codes, start-stamp words, run times and
 * rates, derived shaper timing and the I/O bits of registers 75 and 76. Free functions that take a
 * const image only read it; the Set functions change only the bits they name.
 */
#include "model/ParameterMap.h"

#include "model/Readings.h"

#include <algorithm>
#include <cmath>

namespace orvane {

// Binning and factor below 1 count as 1. Example: T 100, B 2, G 12 gives 2400.
std::uint32_t EncodeThreshold(int threshold, int binning, std::uint32_t factor) {
    if (threshold <= 0)
        return kAutomaticThreshold;
    const std::uint64_t value = static_cast<std::uint64_t>(threshold) *
                                static_cast<std::uint64_t>(std::max(binning, 1)) *
                                std::max<std::uint64_t>(factor, 1);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0x7FFFFFFFu));
}

// Any value with the top bit set, automatic included, decodes to 0. Example: 2400 with B 2, G 12
// gives 200, then 100.
int DecodeThreshold(std::uint32_t value, int binning, std::uint32_t factor) {
    if (static_cast<std::int32_t>(value) < 0)
        return 0;
    const std::uint64_t t = std::min<std::uint64_t>(value / std::max<std::uint32_t>(factor, 1), 8192);
    const int soft = static_cast<int>(t / static_cast<std::uint64_t>(std::max(binning, 1)));
    return soft == 0 ? 1 : soft;
}

// Unlike DecodeThreshold, no cap at 8192 and no raising of 0 to 1.
std::uint32_t EstimatedThreshold(std::uint32_t value, int binning, std::uint32_t factor) {
    const std::uint64_t divisor =
        static_cast<std::uint64_t>(std::max(binning, 1)) * std::max<std::uint32_t>(factor, 1);
    return static_cast<std::uint32_t>(value / divisor);
}

std::uint32_t NormalizationFactor(const RegisterImage& image) {
    // Bits 14 and 15 of register 21 are masked out: low 1 and high 0xC002 give 2 × 65536 + 1 =
    // 131073.
    const std::uint32_t factor = image.Get(reg::kNormLow) + 65536u * (image.Get(reg::kNormHigh) & 0x3FFFu);
    return factor == 0 ? 1 : factor;
}

void SetNormalizationFactor(RegisterImage& image, std::uint32_t factor) {
    // After the cap, factor >> 16 is at most 0x3FFF, so it fits the 14-bit field.
    factor = std::min<std::uint32_t>(factor, 0x3FFFFFFFu);
    image.Set(reg::kNormLow, static_cast<std::uint16_t>(factor));
    image.SetField(reg::kNormHigh, 0, 14, factor >> 16);
}

std::uint32_t FastFactor(const RegisterImage& image, std::uint32_t normalization, std::uint32_t previous) {
    const std::uint16_t slowRise = image.Get(reg::kSlowRise);
    std::uint64_t factor = previous;
    if (slowRise != 0)
        factor = static_cast<std::uint64_t>(image.Get(reg::kFastRise)) * normalization / slowRise;
    return factor == 0 ? 1 : static_cast<std::uint32_t>(std::min<std::uint64_t>(factor, 0xFFFFFFFFu));
}

// F is clamped first; F 0 gives 65520 and F 4095 gives 0.
std::uint16_t FineGainRegister(int fine) {
    return static_cast<std::uint16_t>((4095 - std::clamp(fine, 0, 4095)) * 16);
}

int FineGainFromRegister(std::uint16_t value) {
    // The division drops the low four bits, so 65535 reads as F 0.
    return std::clamp(4095 - value / 16, 0, 4095);
}

double FineGainFactor(int fine) {
    return 1.0 + fine * 0.2 / 4095.0;
}

int CoarseGainSteps(bool inputB, int platformCode, bool unknownAsKiramo) {
    const bool kiramo =
        platformCode == kPlatformKiramo || (unknownAsKiramo && platformCode == kPlatformUnknown);
    return !inputB && kiramo ? 32 : 4;
}

std::vector<double> CoarseGainList(int steps) {
    std::vector<double> gains(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i)
        gains[static_cast<std::size_t>(i)] =
            steps == 32 ? std::pow(2.0, i / 4.0) : std::pow(std::sqrt(2.0), i);
    return gains;
}

std::uint16_t CoarseGainCode(int steps, int position) {
    if (steps != 32)
        return static_cast<std::uint16_t>(position & 3);
    // Only position bits 0..2 are permuted: position 1 gives code 4, position 2 code 1, position 4
    // code 2, position 5 code 6.
    const unsigned i = static_cast<unsigned>(position) & 31u;
    // Position bit 0 drives code bit 2, bit 1 code bit 0, bit 2 code bit 1; bits 3 and 4 stay.
    return static_cast<std::uint16_t>(((i & 1u) << 2) | ((i >> 1) & 1u) | (((i >> 2) & 1u) << 1) |
                                      (i & 0x18u));
}

int CoarseGainPosition(int steps, std::uint16_t register18) {
    // The mask is 3 for 4 steps and 31 for 32, so register 18 bits above it are ignored; 0x0004
    // with 32 steps finds position 1.
    const unsigned mask = static_cast<unsigned>(steps - 1);
    int found = 0;
    for (int i = 0; i < steps; ++i) {
        if ((CoarseGainCode(steps, i) & mask) == (register18 & mask))
            found = i;
    }
    return found;
}

// Year − 2000 in bits 9..15, month in 5..8, day in 0..4; there is no range check, so an oversized
// field spills into the next. 2024-03-15 gives 12399.
std::uint16_t EncodeDateWord(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 2000) << 9) | (month << 5) | day);
}

// Seconds are halved, so 13:45:31 encodes as 28079 and decodes with 30 seconds.
std::uint16_t EncodeTimeWord(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

StartStamp DecodeStamp(std::uint16_t date, std::uint16_t time) {
    return StartStamp{date / 512 + 2000, (date >> 5) & 15, date & 31,
                      time >> 11,        (time >> 5) & 63, (time & 31) * 2};
}

namespace {
// The signed 32-bit pair counts 10 ms units and the fraction register counts 16 sample periods:
// count 150 with fraction 0 gives 1.5 s.
double TimeSeconds(const RegisterImage& image, int countRegister, int fractionRegister, double periodUs) {
    const auto count = static_cast<std::int32_t>(image.Pair(countRegister));
    return count * 0.01 + image.Get(fractionRegister) * 16.0 * periodUs * 1e-6;
}

// A window is 2048 sample periods: 1000 counts in one window at 0.05 µs give 9,765,625 per second;
// no windows give 0.
double Rate(std::uint16_t counts, std::uint16_t windows, double periodUs) {
    if (windows == 0)
        return 0.0;
    return counts / (windows * 2048.0 * periodUs * 1e-6);
}
} // namespace

double RealTimeSeconds(const RegisterImage& image, double periodUs) {
    return TimeSeconds(image, reg::kRealTime, reg::kRealFraction, periodUs);
}

double LiveTimeSeconds(const RegisterImage& image, double periodUs) {
    return TimeSeconds(image, reg::kLiveTime, reg::kLiveFraction, periodUs);
}

// Real 10 and live 9 give 10 %; live above real gives 0 rather than a negative value.
double DeadTimePercent(double real, double live) {
    if (real == 0.0)
        return 0.0;
    const double dead = (real - live) * 100.0 / real;
    return dead < 0.0 ? 0.0 : dead;
}

double RateA(const RegisterImage& image, double periodUs) {
    return Rate(image.Get(reg::kCountsA), image.Get(reg::kWindowsA), periodUs);
}

double RateB(const RegisterImage& image, double periodUs) {
    return Rate(image.Get(reg::kCountsB), image.Get(reg::kWindowsB), periodUs);
}

void DeriveShaperTiming(RegisterImage& image) {
    // 16-bit unsigned arithmetic, as the instrument expects these words.
    const std::uint16_t rs = image.Get(reg::kSlowRise), fs = image.Get(reg::kSlowFlat);
    const std::uint16_t rf = image.Get(reg::kFastRise), ff = image.Get(reg::kFastFlat);
    // Values are computed in int and masked to 16 bits, so a negative result wraps: rs 2 makes
    // register 33 0xFFFE.
    auto word = [](long v) { return static_cast<std::uint16_t>(v & 0xFFFF); };
    image.Set(32, word(rs / 32 + fs + rs));
    image.Set(33, word(rs - 4));
    image.Set(38, word(2 * rs));
    image.Set(39, word(rs / 10 + 4));
    image.Set(40, word(rf / 10 + 4));
    image.Set(41, word(2 * (rs + fs - rf) + rs / 16 - ff));
}

namespace {
struct DriveBits {
    int enable, openDrain, inverted;
};
// Bit positions in Output order Rout, S, T; the indexes come straight from the enum.
constexpr DriveBits kDriveBits[3] = {{14, 7, 10}, {13, 6, 9}, {12, 5, 8}};
constexpr int kOutputFunctionBit[3] = {4, 2, 0};
} // namespace

int DriveOf(const RegisterImage& image, Output output) {
    const DriveBits& b = kDriveBits[static_cast<int>(output)];
    const std::uint16_t r = image.Get(reg::kIoFunctions);
    // With the enable bit clear the other two bits are ignored.
    if (!((r >> b.enable) & 1u))
        return kDriveDisabled;
    const bool openDrain = (r >> b.openDrain) & 1u;
    const bool inverted = (r >> b.inverted) & 1u;
    if (inverted)
        return openDrain ? kDriveInvOpenDrain : kDriveInvPushPull;
    return openDrain ? kDriveOpenDrain : kDrivePushPull;
}

// Disabled clears all three bits, since it is neither an open-drain nor an inverted selection.
void SetDrive(RegisterImage& image, Output output, int selection) {
    const DriveBits& b = kDriveBits[static_cast<int>(output)];
    const bool enable = selection != kDriveDisabled;
    image.SetBit(reg::kIoFunctions, b.enable, enable);
    image.SetBit(reg::kIoFunctions, b.openDrain,
                 selection == kDriveOpenDrain || selection == kDriveInvOpenDrain);
    image.SetBit(reg::kIoFunctions, b.inverted,
                 selection == kDriveInvPushPull || selection == kDriveInvOpenDrain);
}

const std::vector<std::string>& DriveNames() {
    static const std::vector<std::string> names = {"DISABLED", "PUSH-PULL", "OPEN_DRAIN", "INV PUSH-PULL",
                                                   "INV OPEN DRAIN"};
    return names;
}

int DinFunctionOf(const RegisterImage& image) {
    // With bit 4 clear, bit 3 is ignored.
    if (!image.Bit(reg::kIoFunctions, 4))
        return kDinSlowAdc;
    return image.Bit(reg::kIoFunctions, 3) ? kDinInvCoincidence : kDinCoincidence;
}

void SetDinFunction(RegisterImage& image, int function) {
    image.SetBit(reg::kIoFunctions, 4, function != kDinSlowAdc);
    image.SetBit(reg::kIoFunctions, 3, function == kDinInvCoincidence);
}

int RinFunctionOf(const RegisterImage& image) {
    if (!image.Bit(reg::kIoFunctions, 15))
        return kRinNone;
    return image.Bit(reg::kIoFunctions, 11) ? kRinInvCoincidence : kRinCoincidence;
}

void SetRinFunction(RegisterImage& image, int function) {
    image.SetBit(reg::kIoFunctions, 15, function != kRinNone);
    image.SetBit(reg::kIoFunctions, 11, function == kRinInvCoincidence);
}

// Each output owns a 2-bit field, so the result is 0..3.
int OutputFunctionOf(const RegisterImage& image, Output output) {
    return image.Field(reg::kOutputFunctions, kOutputFunctionBit[static_cast<int>(output)], 2);
}

void SetOutputFunction(RegisterImage& image, Output output, int function) {
    image.SetField(reg::kOutputFunctions, kOutputFunctionBit[static_cast<int>(output)], 2,
                   static_cast<unsigned>(function));
}

} // namespace orvane
