/*
 * Turns a record's hard or soft counts into a CSV text or a CHN binary image and writes it through
 * WriteFileSafely, showing a message box on failure. Both export entry points first raise the
 * record's sizes to at least kMinSize, then format and write. The CHN header takes its times
 * directly from the real-time and live-time registers in 20 ms units, and its date and time come
 * from the decoded start stamp.
 */
#include "spectrum/SpectrumExporter.h"

#include "base/Host.h"
#include "model/AcquisitionFigures.h"
#include "model/ParameterMap.h"
#include "model/SamplePeriod.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumFileText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orvane {

namespace {

// AssignSizes then also clamps soft to hard and recomputes the factor: hard 300, soft 200 become
// 512 and 512 with factor 1.
void ClampSizes(CSpectrum& record) {
    record.AssignSizes(std::clamp(record.HardSize(), CSpectrum::kMinSize, CSpectrum::kChannels),
                       std::clamp(record.SoftSize(), CSpectrum::kMinSize, CSpectrum::kChannels));
}

// " UTC", " SYSTEM" or " LOCAL": the label after its first ":" (the whole label when it has none).
std::string LabelKind(const std::string& label) {
    const std::size_t colon = label.find(':');
    return colon == std::string::npos ? label : label.substr(colon + 1);
}

// Least significant byte first: 0x1234 in 2 bytes gives 0x34 then 0x12; bits above the requested
// bytes are dropped.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A time in units of 20 ms, truncated, counted exactly from the registers: the signed count of 10 ms
// ticks and the fraction in units of 16 samples of the record's own clock. Seconds as a double would
// lose a unit now and then (2.32 × 50 is 115.99999...).
std::int32_t TwentyMsUnits(const RegisterImage& image, int countRegister, int fractionRegister) {
    const int clockCode = SamplePeriod::ClockCodeOf(image.Get(reg::kPlatform));
    // 16 samples of 12.5, 10, 8 or 6.25 ns are a whole number of nanoseconds.
    const auto fractionNs = std::llround(SamplePeriod::NanosecondsFor(clockCode) * 16.0);
    // A 10 ms tick is 10,000,000 ns. Count 232 with fraction 0 gives 2,320,000,000 ns, and
    // division by 20,000,000 gives exactly 116; integer division truncates toward zero for
    // negative counts.
    const std::int64_t ns = std::int64_t{static_cast<std::int32_t>(image.Pair(countRegister))} * 10'000'000 +
                            std::int64_t{image.Get(fractionRegister)} * fractionNs;
    // Within the field for every register value: |ns| < 2^31 × 10^7 + 2^16 × 200.
    return static_cast<std::int32_t>(ns / 20'000'000);
}

// printf into exactly `width` bytes of the header.
template <typename... Args>
void PutText(std::string& out, std::size_t width, const char* format, Args... args) {
    // width must not exceed the 32-byte buffer; formatted text longer than width is cut to width.
    char text[32];
    std::snprintf(text, sizeof text, format, args...);
    out.append(text, width);
}

} // namespace

SpectrumExporter::SpectrumExporter(Host& host, FileIo& io) : host_(host), io_(io) {}

const char* SpectrumExporter::MonthName(int month) {
    static const char* const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return month >= 1 && month <= 12 ? names[month - 1] : "???";
}

// The start text is split at its first space into date and time; with no space the time field is
// empty. The tag goes through c_str, so it ends at any embedded NUL.
std::string SpectrumExporter::FormatCsv(const CSpectrum& s, bool hardSize) {
    const int n = hardSize ? s.HardSize() : s.SoftSize();
    const auto& counts = hardSize ? s.HardCounts() : s.SoftCounts();
    const AcquisitionFigures figures = ComputeAcquisitionFigures(s.Image());
    const std::string kind = LabelKind(figures.startLabel);
    const std::size_t space = figures.startText.find(' ');
    const std::string date = figures.startText.substr(0, space);
    const std::string time = space == std::string::npos ? "" : figures.startText.substr(space + 1);

    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 14 + 512);
    out += "Exported Spectrum\n";
    out += "Date [dd/mm/yyyy]," + kind + "," + date + "\n";
    out += "Time [hh:mm:ss]," + kind + "," + time + "\n";
    out += "TAG," + std::string(s.Tag().c_str()) + "\n";
    char line[400];
    std::snprintf(line, sizeof line, "Real Time[s], %10.4f\n", figures.realSeconds);
    out += line;
    std::snprintf(line, sizeof line, "Live Time[s], %10.4f\n\n", figures.liveSeconds);
    out += line;
    out += "Channel, Counts\n";
    char digits[16];
    // to_chars writes without locale effects; 16 bytes hold any channel index or 32-bit count.
    for (int i = 0; i < n; ++i) {
        char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
        out += ", ";
        end = std::to_chars(digits, digits + sizeof digits, counts[static_cast<std::size_t>(i)]).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
        out.push_back('\n');
    }
    return out;
}

// The header is 32 bytes, followed by 4 little-endian bytes per channel, which matches the
// reserve.
std::string SpectrumExporter::FormatChn(const CSpectrum& s, bool hardSize) {
    const int n = hardSize ? s.HardSize() : s.SoftSize();
    const auto& counts = hardSize ? s.HardCounts() : s.SoftCounts();
    const StartStamp stamp = DecodeStamp(s.Image().Get(reg::kStartDate), s.Image().Get(reg::kStartTime));

    std::string out;
    out.reserve(32 + 4 * static_cast<std::size_t>(n));
    // -1 as uint16_t is 0xFFFF, written as two 0xFF bytes.
    PutLe(out, static_cast<std::uint16_t>(-1), 2); // file type
    PutLe(out, 1, 2);                              // MCA number
    PutLe(out, 0, 2);                              // segment
    PutText(out, 2, "%02d", stamp.second);
    PutLe(out, static_cast<std::uint32_t>(TwentyMsUnits(s.Image(), reg::kRealTime, reg::kRealFraction)), 4);
    PutLe(out, static_cast<std::uint32_t>(TwentyMsUnits(s.Image(), reg::kLiveTime, reg::kLiveFraction)), 4);
    PutText(out, 2, "%02d", stamp.day);
    out += MonthName(stamp.month);
    char year[16];
    std::snprintf(year, sizeof year, "%04d", stamp.year);
    // Keeps the last two digits of the at least four-digit year.
    out.append(year + std::strlen(year) - 2, 2);
    out += "1";
    PutText(out, 4, "%02d%02d", stamp.hour, stamp.minute);
    PutLe(out, 0, 2); // first channel
    // The largest size, 16384, fits the 16-bit field.
    PutLe(out, static_cast<std::uint16_t>(n), 2);
    for (int i = 0; i < n; ++i)
        PutLe(out, counts[static_cast<std::size_t>(i)], 4);
    return out;
}

// Returns true on Ok; a CannotOpen result shows the caller's message, and any other failure shows
// the general write error.
bool SpectrumExporter::Write(const std::string& path, const std::string& bytes, const char* openFailure) {
    const SafeWriteResult result = WriteFileSafely(path, bytes, io_);
    if (result == SafeWriteResult::Ok)
        return true;
    host_.MessageBox(result == SafeWriteResult::CannotOpen ? openFailure : spectrum_text::kErrorWriting,
                     spectrum_text::kErrorCaption, MessageIcon::Stop, MessageButtons::Ok);
    return false;
}

bool SpectrumExporter::ExportCsv(CSpectrum& record, const std::string& path, bool hardSize) {
    ClampSizes(record);
    // Only the message for a file that cannot be opened differs between the CSV and CHN exports.
    return Write(path, FormatCsv(record, hardSize), spectrum_text::kUnableToSave);
}

bool SpectrumExporter::ExportChn(CSpectrum& record, const std::string& path, bool hardSize) {
    ClampSizes(record);
    return Write(path, FormatChn(record, hardSize), spectrum_text::kUnableToExport);
}

} // namespace orvane
