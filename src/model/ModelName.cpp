/*
 * Maps the platform code, SP flag and register 15 to the model name the program shows.
 */
#include "model/ModelName.h"

#include "model/Readings.h"

namespace orvane {

std::string ModelName(int platformCode, int spFlag, std::uint16_t register15) {
    if (platformCode == kPlatformVelusk)
        return "Velusk";
    if (platformCode == kPlatformDravon)
        return "Dravon";
    // Any code other than the three known ones also reads as plain "Kiramo".
    if (platformCode != kPlatformKiramo)
        return "Kiramo";
    // Bits 2..3 of register 15 equal to 2 mark the second generation; 0x0008 gives (8 >> 2) & 3 =
    // 2.
    const bool second = ((register15 >> 2) & 3) == 2;
    if (spFlag)
        return second ? "Kiramo-II-SP" : "Kiramo-SP";
    return second ? "Kiramo-II" : "Kiramo";
}

} // namespace orvane
