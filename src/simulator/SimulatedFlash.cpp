/*
 * Simulates flash memory behind three frame codes. Answer takes mutex_ and routes each frame to
 * the write, read or configure handler. Each handler checks the frame's size and range and returns
 * 0 for no reply. Memory is sparse: pages_ maps page numbers to pages created on first write and
 * filled with 0xFF, so unwritten bytes read as erased. The Locked helpers expect mutex_ to be held
 * already, while Byte, SetByte and Configurations take it themselves.
 */
#include "simulator/SimulatedFlash.h"

#include "firmware/FlashFrames.h"
#include "model/Frames.h"

#include <cstring>

namespace orvane {

using frames::Checksum;
using frames::Get16;
using frames::Get32;
using frames::Put16;

bool SimulatedFlash::Handles(const std::uint8_t* frame) {
    const std::uint16_t code = Get16(frame);
    return code == flash::kWriteCode || code == flash::kReadCode || code == flash::kConfigureCode;
}

std::size_t SimulatedFlash::Answer(const std::uint8_t* frame, std::size_t size, std::uint8_t* reply) {
    std::lock_guard lock(mutex_);
    switch (Get16(frame)) {
    case flash::kWriteCode:
        return AnswerWrite(frame, size, reply);
    case flash::kReadCode:
        return AnswerRead(frame, size, reply);
    case flash::kConfigureCode:
        return AnswerConfigure(frame, size, reply);
    default:
        return 0;
    }
}

bool SimulatedFlash::Fits(std::uint32_t address, std::size_t count) {
    // Written so it cannot overflow: count is checked against kCapacity - address rather than
    // adding the two. For example, address 0xFFFFFFF0 with count 32 would wrap the sum, but it
    // fails the first test instead.
    return address <= kCapacity && count <= kCapacity - address;
}

std::size_t SimulatedFlash::AnswerWrite(const std::uint8_t* frame, std::size_t size, std::uint8_t* reply) {
    const std::uint32_t address = Get32(frame + 4);
    // A write always covers one whole block, so the frame must be exactly the write frame size and
    // the whole block must fit.
    if (size != flash::kWriteFrameSize || !Fits(address, flash::kBlockSize))
        return 0;
    for (std::size_t i = 0; i < flash::kBlockSize; ++i)
        SetByteLocked(address + static_cast<std::uint32_t>(i), frame[flash::kBodyOffset + i]);
    std::memcpy(reply, frame, 8); // code and address echo
    // The reply keeps the echoed code and address, replaces the length field, and ends with a
    // checksum over those eight bytes.
    Put16(reply + 2, flash::kWriteReplySize);
    reply[8] = Checksum(reply, 8);
    return flash::kWriteReplySize;
}

std::size_t SimulatedFlash::AnswerRead(const std::uint8_t* frame, std::size_t size, std::uint8_t* reply) {
    const std::uint32_t address = Get32(frame + 4);
    const std::size_t count = Get16(frame + 8);
    // count may be anything up to one block, including zero, which gives a reply with no data.
    if (size != flash::kReadFrameSize || count > flash::kBlockSize || !Fits(address, count))
        return 0;
    // Header, count data bytes and one checksum byte. For example, a 16-byte read gives
    // kReadDataOffset + 17.
    const std::size_t length = flash::kReadDataOffset + count + 1;
    std::memcpy(reply, frame, 10); // code, address and byte count echo
    Put16(reply + 2, static_cast<std::uint16_t>(length));
    for (std::size_t i = 0; i < count; ++i)
        reply[flash::kReadDataOffset + i] = ByteLocked(address + static_cast<std::uint32_t>(i));
    reply[length - 1] = Checksum(reply, length - 1);
    return length;
}

std::size_t SimulatedFlash::AnswerConfigure(const std::uint8_t* frame, std::size_t size,
                                            std::uint8_t* reply) {
    // Only a frame carrying the expected key is answered and counted. Its reply is a copy of the
    // frame's first kConfigureReplySize bytes.
    if (size != flash::kConfigureFrameSize || std::memcmp(frame + 4, flash::kConfigureKey, 4) != 0)
        return 0;
    ++configurations_;
    std::memcpy(reply, frame, flash::kConfigureReplySize);
    return flash::kConfigureReplySize;
}

std::uint8_t SimulatedFlash::ByteLocked(std::uint32_t address) const {
    const auto it = pages_.find(address / kPageSize);
    // Pages never written read as 0xFF. Addresses beyond capacity also read 0xFF, because no page
    // is ever created there.
    return it == pages_.end() ? 0xFF : it->second[address % kPageSize];
}

void SimulatedFlash::SetByteLocked(std::uint32_t address, std::uint8_t value) {
    auto [it, created] = pages_.try_emplace(address / kPageSize);
    // A new page starts fully erased, so its other bytes still read 0xFF after one byte is set.
    if (created)
        it->second.fill(0xFF);
    it->second[address % kPageSize] = value;
}

std::uint8_t SimulatedFlash::Byte(std::uint32_t address) const {
    std::lock_guard lock(mutex_);
    return ByteLocked(address);
}

void SimulatedFlash::SetByte(std::uint32_t address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    // Addresses beyond capacity are ignored, while Byte accepts any address.
    if (address < kCapacity)
        SetByteLocked(address, value);
}

unsigned SimulatedFlash::Configurations() const {
    std::lock_guard lock(mutex_);
    return configurations_;
}

} // namespace orvane
