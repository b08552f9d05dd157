#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test {

// A fresh temporary folder to write image files into.
class ImageFolder : public TempDir {
public:
    // Writes a file into the folder and returns its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
};

// The byte with its bits in reverse order, as the flash holds an image byte.
std::uint8_t Reversed(std::uint8_t b);

// Image bytes that differ from block to block and from their bit-reversed selves.
std::vector<std::uint8_t> ImageBytes(std::size_t count, std::uint8_t seed = 1);

// A qbf file: the header (code, magic, address, a further word, checksum + checksumError) and the image.
struct QbfHeader {
    std::uint16_t code = 210;
    std::uint16_t magic = 0x4E4D;
    std::uint32_t address = 0;
    std::uint32_t word8 = 0x12345678;
    std::int64_t checksumError = 0;
};
std::vector<std::uint8_t> QbfFile(const std::vector<std::uint8_t>& image, const QbfHeader& header = {});

} // namespace orvane::test
