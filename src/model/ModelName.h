#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// "Velusk", "Kiramo", "Kiramo-II", "Kiramo-SP", "Kiramo-II-SP" or "Dravon".
std::string ModelName(int platformCode, int spFlag, std::uint16_t register15);

} // namespace orvane
