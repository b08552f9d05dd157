/*
 * Opens an image file read-only, checks it, and hands it out in flash-sized blocks. Only a regular
 * file is kept, and a name ending in ".qbf" (any case) selects the headed format; any other name
 * is a raw image. Check rewinds, validates a qbf header against a byte sum over the file, and
 * rewinds again; Begin then rewinds and, for qbf, reads the start code and address, leaving the
 * file just past the header; ReadBlock then yields successive blocks. Every call returns 0, an
 * errno value, or kInvalid for a file that fails the format.
 */
#include "firmware/FpgaImage.h"

#include "firmware/FlashFrames.h"
#include "model/Frames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

// The descriptor is closed, so an image still open when the object goes does not keep the file
// open.
FpgaImage::~FpgaImage() {
    Close();
}

// Any earlier file is closed first, so after a failure fd_ is -1 while qbf_ and length_ keep their
// last values.
int FpgaImage::Open(const std::string& path) {
    Close();
    // Non-blocking, so that a named pipe given for an image cannot hold the program in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    // fstat on the opened descriptor: a directory gives EISDIR and any other non-regular file
    // EINVAL, and both close the descriptor again.
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno
                      : S_ISREG(info.st_mode) ? 0
                      : S_ISDIR(info.st_mode) ? EISDIR
                                              : EINVAL;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    // The name alone, not the content, decides whether the header rules apply.
    qbf_ = IsQbfName(path);
    length_ = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

void FpgaImage::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Repeats read until count bytes arrive or read returns 0 at end of file; EINTR is retried. A
// return of 0 with got below count therefore means the file ended early.
int FpgaImage::ReadFully(std::uint8_t* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd_, buffer + got, count - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

// lseek returns the new offset, so 0 means the rewind worked.
int FpgaImage::Rewind() {
    return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno;
}

// A raw file passes whenever it is non-empty. For qbf, the sum covers header bytes 0..11 (not
// 12..15, which hold the stored sum) plus every later byte bit-reversed, in 32-bit wrapping
// arithmetic. Blocks are read until a short one, so a body of exactly one full block takes a
// second read that returns 0 bytes.
int FpgaImage::Check() {
    if (!qbf_)
        return length_ > 0 ? Rewind() : kInvalid;
    if (length_ <= kHeaderSize)
        return kInvalid; // no header, or a header without an image
    std::uint8_t header[kHeaderSize];
    std::size_t got = 0;
    if (const int error = Rewind())
        return error;
    if (const int error = ReadFully(header, kHeaderSize, got))
        return error;
    // A file can shrink between fstat and this read, so a short header is still refused.
    if (got < kHeaderSize)
        return kInvalid;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 12; ++i)
        sum += header[i];
    std::uint8_t block[flash::kBlockSize];
    do {
        if (const int error = ReadFully(block, sizeof block, got))
            return error;
        for (std::size_t i = 0; i < got; ++i)
            sum += flash::ReverseBits(block[i]);
    } while (got == sizeof block);
    // Both the stored sum and the 16-bit magic at bytes 2..3 must match.
    if (sum != frames::Get32(header + 12) || frames::Get16(header + 2) != kMagic)
        return kInvalid;
    return Rewind();
}

// A raw file writes from address 0 with the default code; a qbf file takes its code from header
// bytes 0..1 and its address from bytes 4..7.
int FpgaImage::Begin(std::uint16_t& code, std::uint32_t& address) {
    code = flash::kWriteCode;
    address = 0;
    if (const int error = Rewind())
        return error;
    if (!qbf_)
        return 0;
    std::uint8_t header[kHeaderSize];
    std::size_t got = 0;
    if (const int error = ReadFully(header, kHeaderSize, got))
        return error;
    if (got < kHeaderSize)
        return EIO; // the file shrank since it was checked
    code = frames::Get16(header);
    address = frames::Get32(header + 4);
    return 0;
}

// The 0xFF fill pads a short last block; at end of file the call still returns 0 with an all-0xFF
// block, so the caller has to count bytes itself.
int FpgaImage::ReadBlock(std::uint8_t* block) {
    std::memset(block, 0xFF, flash::kBlockSize);
    std::size_t got = 0;
    if (const int error = ReadFully(block, flash::kBlockSize, got))
        return error;
    // Only raw files are bit-reversed here; the 0xFF padding is the same either way.
    if (!qbf_) {
        for (std::size_t i = 0; i < got; ++i)
            block[i] = flash::ReverseBits(block[i]);
    }
    return 0;
}

// The dot must come after the last slash, so "dir.qbf/image" is not qbf, and "image.qbf.bak" fails
// the compare.
bool FpgaImage::IsQbfName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return ::strcasecmp(path.c_str() + dot + 1, "qbf") == 0;
}

// Any value not listed here, including kInvalid, gives the generic "File Error.".
const char* FpgaImage::FileErrorText(int error) {
    switch (error) {
    case 0:
        return "No error occurred.";
    case ENOENT:
        return "The file could not be located.";
    case EACCES:
        return "The file could not be accessed.";
    case ENOTDIR:
    case ENAMETOOLONG:
        return "All or part of the path is invalid.";
    case EMFILE:
        return "The permitted number of open files was exceeded.";
    case ENOSPC:
        return "The disk is full.";
    default:
        return "File Error.";
    }
}

} // namespace orvane
