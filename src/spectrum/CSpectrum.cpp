/*
 * Keeps a spectrum's hard counts and folds them into soft counts by an integer binning factor,
 * hardSize / softSize, with ROI marks mirrored between the two resolutions. SetSizes is the entry
 * point for size changes: it assigns the sizes, resets the view, folds and rebuilds soft marks,
 * then calls Activate, and the observer hears of size, factor, activation and calibration changes.
 * Folding, view resets and activation happen only while the record is shown; a hidden record keeps
 * its old sizes in SetSizes.
 */
#include "spectrum/CSpectrum.h"

#include <algorithm>

namespace orvane {

CSpectrum::CSpectrum(bool isBuffer) : buffer_(isBuffer) {
    ResetToCreation();
}

// Leaves the buffer role, shown and refresh flags, observer and amplifier platform as they are.
void CSpectrum::ResetToCreation() {
    counts_.fill(0);
    softCounts_.fill(0);
    hardMarks_.fill(0);
    softMarks_.fill(0);
    hardSize_ = softSize_ = kChannels;
    binning_ = 1;
    image_.ResetToCreation();
    readings_ = Readings{};
    platformCode_ = kPlatformUnknown;
    spFlag_ = 0;
    inputBFlag_ = 0;
    lastRegister18_ = 0xFFFF;
    tag_ = "Orvane-MCA spectrum";
    title_ = "(Not Loaded)";
    stored_.fill(CalibrationSet{});
    working_.fill(CalibrationSet{});
    peak_ = PeakFigures{};
    ResetView();
}

// The soft size is clamped to the hard size after the hard size is clamped, so the factor is at
// least 1. With the offered sizes, hard 16384 and soft 5461 give factor 3 (remainder 1), soft 3276
// gives 5 (remainder 4), and soft 780 gives 21 (remainder 4).
void CSpectrum::AssignSizes(int hardSize, int softSize) {
    hardSize_ = std::clamp(hardSize, 1, kChannels);
    softSize_ = std::clamp(softSize, 1, hardSize_);
    binning_ = std::max(1, hardSize_ / softSize_);
}

// The view spans every soft channel with the cursor in the middle, for example 256 of 512.
void CSpectrum::ResetView() {
    width_ = softSize_;
    first_ = 0;
    last_ = softSize_ - 1;
    cursor_ = softSize_ / 2;
}

void CSpectrum::SetView(int first, int last) {
    first_ = first;
    last_ = last;
    width_ = last - first + 1;
}

// The old factor is taken first so a factor change can be reported after the marks are rebuilt.
// The larger of the two requested sizes becomes the hard size, so a soft size above the hard size
// raises it. Fold runs on every call while shown, even with unchanged sizes.
void CSpectrum::SetSizes(int hardSize, int softSize, bool treatAsChanged) {
    const int oldFactor = binning_;
    if (shown_) {
        if (treatAsChanged || hardSize != hardSize_ || softSize != softSize_) {
            AssignSizes(std::max(hardSize, softSize), softSize);
            ResetView();
            if (observer_)
                observer_->OnSizesChanged(*this);
        }
        Fold();
    }
    RebuildSoftMarks();
    // An automatic threshold (0) must stay automatic: thresholds follow only a real change of factor.
    if (binning_ != oldFactor && observer_)
        observer_->OnBinningFactorChanged(*this, oldFactor, binning_);
    Activate();
}

namespace {

// The partial bin after the last full one belongs to the last displayed channel when it is no wider
// than a bin; a wider remainder is not displayed at all.
bool PartialBinMerged(int hard, int soft, int factor) {
    // With hard 16384, soft 5461 and factor 3 the remainder is 1, so channel 16383 joins soft
    // channel 5460; a remainder of 0 leaves nothing to merge.
    const int remainder = hard - soft * factor;
    return remainder >= 1 && remainder <= factor;
}

// The displayed channel that holds hard channel h, or -1 when none does.
int SoftChannelOf(int h, int hard, int soft, int factor) {
    if (h < 0 || h >= hard)
        return -1;
    const int k = h / factor;
    if (k < soft)
        return k;
    // Example: h 16383 with factor 3 gives k 5461, equal to soft, and the merged remainder maps it
    // to soft channel 5460.
    return k == soft && PartialBinMerged(hard, soft, factor) ? soft - 1 : -1;
}

} // namespace

// Sums hard channels begin up to end, unsigned, so a total past 2^32 wraps. For k 5460 with factor
// 3: begin 16380, end 16383, extended to 16384 because the remainder is merged.
std::uint32_t CSpectrum::FoldedValue(int k) const {
    const int f = binning_;
    const int begin = k * f;
    int end = std::min(begin + f, hardSize_);
    if (k == softSize_ - 1 && PartialBinMerged(hardSize_, softSize_, f))
        end = hardSize_;
    std::uint32_t sum = 0;
    for (int h = begin; h < end; ++h)
        sum += counts_[static_cast<std::size_t>(h)];
    return sum;
}

// Only entries below the soft size are written; those above keep earlier values.
void CSpectrum::Fold() {
    for (int k = 0; k < softSize_; ++k)
        softCounts_[static_cast<std::size_t>(k)] = FoldedValue(k);
}

// Refolds only the soft channels covering hard channels [first, first + count); the end is
// computed in 64 bits so first + count cannot overflow int.
void CSpectrum::FoldBlock(int first, int count) {
    if (!shown_ || count <= 0)
        return;
    const int begin = std::max(first, 0);
    const auto end = std::min<std::int64_t>(std::int64_t{first} + count, hardSize_);
    if (begin >= end)
        return;
    const int kFirst = SoftChannelOf(begin, hardSize_, softSize_, binning_);
    if (kFirst < 0)
        return; // the whole block lies past what is displayed
    // A block that runs past the displayed channels touches every one from its start to the last.
    const int kLast = SoftChannelOf(static_cast<int>(end - 1), hardSize_, softSize_, binning_);
    // When the block's last channel lies in an undisplayed remainder, kLast is -1 and every soft
    // channel from kFirst to the end is refolded.
    for (int k = kFirst; k <= (kLast < 0 ? softSize_ - 1 : kLast); ++k)
        softCounts_[static_cast<std::size_t>(k)] = FoldedValue(k);
}

// A soft channel is marked only when every hard channel of its full bin is marked; hard channels
// in a merged remainder do not count. Entries past the soft size are cleared.
void CSpectrum::RebuildSoftMarks() {
    const int f = binning_;
    for (int k = 0; k < softSize_; ++k) {
        const int begin = k * f;
        bool all = begin + f <= kChannels;
        for (int h = begin; all && h < begin + f; ++h)
            all = hardMarks_[static_cast<std::size_t>(h)] != 0;
        softMarks_[static_cast<std::size_t>(k)] = all ? 1 : 0;
    }
    std::fill(softMarks_.begin() + softSize_, softMarks_.end(), 0);
}

// Writes exactly the k-th bin of binning_ hard channels; a merged remainder's hard marks are left
// as they were.
void CSpectrum::SetSoftMark(int k, bool marked) {
    if (k < 0 || k >= softSize_)
        return;
    const std::uint8_t value = marked ? 1 : 0;
    softMarks_[static_cast<std::size_t>(k)] = value;
    const int begin = k * binning_;
    const int end = std::min(begin + binning_, kChannels);
    std::fill(hardMarks_.begin() + begin, hardMarks_.begin() + end, value);
}

void CSpectrum::Activate() {
    if (!shown_)
        return;
    // The complement never equals register 18's current value, e.g. 0x4000 is stored as 0xBFFF.
    lastRegister18_ = static_cast<std::uint16_t>(~image_.Get(18));
    refresh_ = true;
    if (observer_)
        observer_->OnActivated(*this);
}

// Activate returns early when hidden, so hiding only sets the flags.
void CSpectrum::SetShown(bool shown) {
    shown_ = shown;
    refresh_ = true;
    Activate();
}

// Copies all hard marks and derives soft marks with this record's own factor, which may differ
// from the source's.
void CSpectrum::CopyRoiFrom(const CSpectrum& source) {
    hardMarks_ = source.hardMarks_;
    RebuildSoftMarks();
}

// Copies from the source's selected input into this record's selected input, so input A's
// calibration can land in input B.
void CSpectrum::CopyCalibrationFrom(const CSpectrum& source, bool destinationIsActive) {
    const int from = source.SelectedInput();
    const int to = SelectedInput();
    stored_[Input(to)] = source.stored_[Input(from)];
    working_[Input(to)] = source.working_[Input(from)];
    if (destinationIsActive) {
        refresh_ = true;
        if (observer_)
            observer_->OnCalibrationReplaced(*this);
    }
}

// Copies the first kRegisters entries of bank 0.
void CSpectrum::CopyRegistersFrom(const CSpectrum& source) {
    std::copy(source.image_.Bank0().begin(), source.image_.Bank0().begin() + RegisterImage::kRegisters,
              image_.Bank0().begin());
}

} // namespace orvane
