/*
 * Keeps the Events log. Each line gets a local-time prefix from the clock and a width of its
 * measured size plus 10, measured through the width function or by character count when none is
 * set. Past 200 lines the oldest line goes. The extent is the widest kept line, and it is
 * rescanned only when a removed line may have been that widest one. The listener hears each append
 * before any removal, and AddLine reports the extent only when it differs from its value before
 * the call.
 */
#include "base/OutputLog.h"

#include <algorithm>
#include <cstdio>

namespace orvane {

namespace {
const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
}

OutputLog::OutputLog(const Clock& clock, WidthFunction width) : clock_(clock), width_(std::move(width)) {
    AddLine("Start Application");
}

std::string OutputLog::Prefix(const LocalDateTime& t) {
    // This keeps the table index in range: a month of 0 shows JAN and a month of 13 shows DEC.
    const int month = std::clamp(t.month, 1, 12);
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%s-%02d@%02d:%02d:%02d>> ", t.day, kMonths[month - 1],
                  t.year % 100, t.hour, t.minute, t.second);
    return text;
}

void OutputLog::AddLine(const std::string& message) {
    Line line{Prefix(clock_.LocalNow()) + message, 0};
    // With no width function, the 21-character prefix plus "Start Application" (17 characters)
    // measures 38, so the stored width is 48.
    line.width = (width_ ? width_(line.text) : static_cast<int>(line.text.size())) + 10;
    const int before = extent_;
    extent_ = std::max(extent_, line.width);
    lines_.push_back(line);
    if (listener_)
        listener_->OnLineAppended(lines_.back().text);
    if (lines_.size() > kMaxLines)
        RemoveOldest();
    // The extent is compared after any removal, so a new line that is as wide as the dropped one
    // sends no extent change.
    if (listener_ && extent_ != before)
        listener_->OnExtentChanged(extent_);
}

void OutputLog::SetWidthFunction(WidthFunction width) {
    width_ = std::move(width);
    extent_ = 0;
    for (Line& line : lines_) {
        line.width = (width_ ? width_(line.text) : static_cast<int>(line.text.size())) + 10;
        extent_ = std::max(extent_, line.width);
    }
    if (listener_)
        listener_->OnExtentChanged(extent_);
}

void OutputLog::RemoveOldest() {
    const int removed = lines_.front().width;
    lines_.pop_front();
    if (listener_)
        listener_->OnOldestRemoved();
    // A removed line narrower than the extent cannot have set it; an equal width may have, so the
    // remaining lines are measured again.
    if (removed < extent_)
        return;
    extent_ = 0;
    for (const Line& line : lines_)
        extent_ = std::max(extent_, line.width);
}

} // namespace orvane
