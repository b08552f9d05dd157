/*
 * Converts a CalibrationSet to and from its 360-byte persisted layout and looks up unit names.
 * Every field is written and read byte by byte, low byte first, so the bytes do not depend on the
 * host's byte order. Doubles go through their 64-bit pattern and ints through their 32-bit
 * unsigned pattern, so negative use flags and non-finite values both round-trip unchanged.
 */
#include "model/CalibrationSet.h"

#include <cstring>

namespace orvane {

namespace {

// memcpy takes the double's bit pattern without type punning; the shifts then store it low byte
// first.
void PutDouble(std::uint8_t* p, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double GetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void PutInt(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Layout: a, b, c at 0, 8, 16; sixteen channel doubles from 24 to 152, sixteen energies to 280,
// sixteen use ints to 344, then useAll, count, units and enabled ending at 360.
constexpr std::size_t kChannels = 24, kEnergies = 152, kUse = 280, kUseAll = 344, kCount = 348, kUnits = 352,
                      kEnabled = 356;

} // namespace

std::array<std::uint8_t, CalibrationSet::kBytes> CalibrationSet::Serialize() const {
    std::array<std::uint8_t, kBytes> out{};
    PutDouble(&out[0], a);
    PutDouble(&out[8], b);
    PutDouble(&out[16], c);
    // All sixteen slots are stored, not only the first kMaxPoints, so unused slots also
    // round-trip.
    for (int i = 0; i < kSlots; ++i) {
        PutDouble(&out[kChannels + 8 * i], channel[i]);
        PutDouble(&out[kEnergies + 8 * i], energy[i]);
        PutInt(&out[kUse + 4 * i], use[i]);
    }
    PutInt(&out[kUseAll], useAll);
    PutInt(&out[kCount], count);
    PutInt(&out[kUnits], units);
    PutInt(&out[kEnabled], enabled);
    return out;
}

// A short buffer returns false before anything is written, leaving out unchanged; bytes past 360
// are ignored.
bool CalibrationSet::Parse(const std::uint8_t* bytes, std::size_t size, CalibrationSet& out) {
    if (size < kBytes)
        return false;
    out.a = GetDouble(bytes);
    out.b = GetDouble(bytes + 8);
    out.c = GetDouble(bytes + 16);
    for (int i = 0; i < kSlots; ++i) {
        out.channel[i] = GetDouble(bytes + kChannels + 8 * i);
        out.energy[i] = GetDouble(bytes + kEnergies + 8 * i);
        out.use[i] = GetInt(bytes + kUse + 4 * i);
    }
    out.useAll = GetInt(bytes + kUseAll);
    out.count = GetInt(bytes + kCount);
    out.units = GetInt(bytes + kUnits);
    out.enabled = GetInt(bytes + kEnabled);
    return true;
}

const std::vector<std::string>& CalibrationUnitNames() {
    static const std::vector<std::string> names = {"chn", " eV", "keV", "MeV", "Volt", "Arb"};
    return names;
}

// A negative index or one of 6 or more gives "chn".
std::string CalibrationUnitName(int index) {
    const auto& names = CalibrationUnitNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                : names[0];
}

} // namespace orvane
