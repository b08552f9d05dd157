/*
 * Turns commands, mouse, key and scroll-bar input into changes of the record's view window and
 * cursor, the vertical scale, the drawing style and the ROI marks. The window's first channel and
 * width are stored in the record and can hold any value, so every reader goes through Width, First
 * and Last, which clamp them to the soft size. Marking runs through marker_, which ButtonDown or
 * StartKeyMarking starts, Extend grows as the cursor moves, and a button or key release ends;
 * marksVersion_ counts the changes. For drawing, NeedsFullRedraw compares a snapshot of everything
 * that shapes the image, ReduceAndSettle builds the columns while auto scaling settles, and
 * CommitFull stores that snapshot.
 */
#include "analysis/SpectrumPlot.h"

#include "analysis/DisplayCalibration.h"
#include "base/TextFormat.h"
#include "spectrum/CSpectrum.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Red goes in the low byte, green in the next one and blue in the third.
    return r | (g << 8) | (b << 16);
}

} // namespace

SpectrumPlot::SpectrumPlot(CSpectrum& record) : record_(record), columns_(std::make_unique<PlotColumns>()) {}

SpectrumPlot::~SpectrumPlot() = default;

DisplayColours SpectrumPlot::DefaultColours() {
    DisplayColours c;
    c.cursor = Rgb(255, 150, 60);
    c.spectrum = Rgb(240, 230, 0);
    c.background = Rgb(0, 0, 0);
    c.roi = Rgb(40, 110, 220);
    return c;
}

// The record's view fields may come from anywhere (a file, a size change); every use clamps them.
int SpectrumPlot::Width() const {
    // Soft size 1024 and a stored width of 5000 give 1024. A soft size of 0 still gives a width of
    // 1.
    return std::clamp(record_.ViewWidth(), 1, std::max(record_.SoftSize(), 1));
}

int SpectrumPlot::First() const {
    // The first channel is moved so that a full window fits: soft size 1024, width 256 and a
    // stored first of 900 give 768.
    return std::clamp(record_.FirstChannel(), 0, std::max(record_.SoftSize() - Width(), 0));
}

int SpectrumPlot::Last() const {
    return First() + Width() - 1;
}

void SpectrumPlot::Run(PlotCommand command) {
    switch (command) {
    case PlotCommand::Linear:
        scale_.SetLinear();
        break;
    case PlotCommand::Logarithmic:
        scale_.SetLogarithmic();
        break;
    case PlotCommand::AutoVertical:
        scale_.ToggleAuto();
        break;
    case PlotCommand::ExpandVertical:
        scale_.Step(-1);
        break;
    case PlotCommand::CompressVertical:
        scale_.Step(+1);
        break;
    case PlotCommand::ExpandAroundCursor:
        // Halves the width around the cursor; SetView keeps the result between kMinWidth and the
        // soft size.
        SetView(Width() / 2, true);
        break;
    case PlotCommand::CompressAroundCursor:
        SetView(Width() * 2, true);
        break;
    case PlotCommand::ExpandFromLeft:
        SetView(Width() / 2, false);
        break;
    case PlotCommand::CompressFromLeft:
        SetView(Width() * 2, false);
        break;
    case PlotCommand::FullSpectrum:
        SetView(record_.SoftSize(), true);
        break;
    }
}

bool SpectrumPlot::Checked(PlotCommand command) const {
    switch (command) {
    case PlotCommand::Linear:
        return scale_.Linear();
    case PlotCommand::Logarithmic:
        return !scale_.Linear();
    case PlotCommand::AutoVertical:
        return scale_.Auto();
    default:
        return false;
    }
}

void SpectrumPlot::SetView(int width, bool recentre) {
    const int soft = std::max(record_.SoftSize(), 1);
    // The soft-size bound is applied last, so it wins when the spectrum is narrower than
    // kMinWidth.
    width = std::min(std::max(width, kMinWidth), soft);
    int cursor = record_.Cursor();
    // Recentring puts the cursor in the middle; otherwise the left edge stays where it is stored.
    int first = recentre ? cursor - width / 2 : record_.FirstChannel();
    first = std::max(first, 0);
    int last = first + width - 1;
    // A window that runs past the end is moved back to end at the last channel. Soft size 1024,
    // width 256 and cursor 1000 with recentring give first 768, last 1023, and the cursor moves to
    // 895.
    if (last >= soft) {
        last = soft - 1;
        first = soft - width;
        if (recentre)
            cursor = soft - width / 2 - 1;
    }
    record_.SetView(first, last);
    // The cursor always ends up inside the new window.
    record_.SetCursor(std::clamp(cursor, first, last));
}

void SpectrumPlot::ScrollTo(int first) {
    const int width = Width();
    // The raw first channel is stored first, and SetView then clamps it: scrolling to -10 ends at
    // 0.
    record_.SetView(first, first + width - 1);
    SetView(width, false);
}

void SpectrumPlot::MoveCursor(int channel) {
    record_.SetCursor(std::clamp(channel, First(), Last()));
}

void SpectrumPlot::NextStyle() {
    // Steps through the four styles and wraps back to the first.
    style_ = static_cast<DrawingStyle>((static_cast<int>(style_) + 1) % 4);
}

void SpectrumPlot::SetClientRect(int left, int top, int right, int bottom) {
    geometry_ = PlotGeometry::FromClient(left, top, right, bottom);
}

int SpectrumPlot::ChannelAt(int x) const {
    return geometry_.ChannelAt(x, First(), Width());
}

int SpectrumPlot::CursorX() const {
    return geometry_.ChannelX(std::clamp(record_.Cursor(), First(), Last()), First(), Width());
}

int SpectrumPlot::PenWidth() const {
    if (style_ != DrawingStyle::Dots)
        return 1;
    // Only dots scale with zoom: one pixel per channel's worth of width, from 1 to 20 pixels.
    return std::clamp(geometry_.ChannelPixels(Width()), 1, 20);
}

void SpectrumPlot::ButtonDown(int x, bool left) {
    // Read before this button's flag is set, so the test sees only the button that was already
    // down.
    const bool otherHeld = left ? rightHeld_ : leftHeld_;
    (left ? leftHeld_ : rightHeld_) = true;
    pointerHidden_ = true;
    outside_ = 0;
    MoveCursor(ChannelAt(x));
    if (otherHeld) {
        // Left then right marks, right then left erases.
        marker_.Start(record_, left ? RoiMarker::Action::Erase : RoiMarker::Action::Mark, record_.Cursor());
        // Tells the drawing side that the marks have changed.
        ++marksVersion_;
    }
}

void SpectrumPlot::ButtonUp(bool left) {
    (left ? leftHeld_ : rightHeld_) = false;
    // Releasing either button ends marking, even while the other one is still held.
    marker_.End();
    pointerHidden_ = false;
}

void SpectrumPlot::LeftButtonDown(int x) {
    ButtonDown(x, true);
}

void SpectrumPlot::RightButtonDown(int x) {
    ButtonDown(x, false);
}

void SpectrumPlot::LeftButtonUp() {
    ButtonUp(true);
}

void SpectrumPlot::RightButtonUp() {
    ButtonUp(false);
}

void SpectrumPlot::Extend() {
    // ExtendTo reports whether any mark changed, and the counter moves only then.
    if (marker_.ExtendTo(record_, record_.Cursor(), mode_))
        ++marksVersion_;
}

void SpectrumPlot::OutsideMove(int direction) {
    const int width = Width();
    // Narrow windows scroll one channel per move. Wider ones scroll a 64th of the width, which is
    // 16 channels for a width of 1024.
    const int step = width < 128 ? 1 : width / 64;
    ScrollTo(First() + direction * step);
    // After scrolling, the cursor sits on the edge of the window on the side the pointer left.
    record_.SetCursor(direction < 0 ? First() : Last());
}

void SpectrumPlot::MouseMove(int x) {
    if (!leftHeld_ && !rightHeld_)
        return;
    // -1 is left of the plot area, 1 is at or right of its right edge, and 0 is inside.
    const int side = x < geometry_.left ? -1 : (x >= geometry_.right ? 1 : 0);
    if (side == 0) {
        outside_ = 0;
        MoveCursor(ChannelAt(x));
        Extend();
        return;
    }
    // Leaving the plot stops marking, so scrolling does not mark the channels it passes.
    marker_.End();
    // Only a move further out than the previous one scrolls, so holding the mouse still does not.
    const bool further = outside_ != side || (side < 0 ? x < outsideX_ : x > outsideX_);
    outside_ = side;
    if (further) {
        outsideX_ = x;
        OutsideMove(side);
    }
}

// A double-click stands for the second press: the button is down until its release arrives.
void SpectrumPlot::LeftDoubleClick() {
    leftHeld_ = true;
    // The button counts as held, so a drag after the double-click moves the cursor until the
    // release.
    Run(PlotCommand::ExpandAroundCursor);
}

void SpectrumPlot::RightDoubleClick() {
    rightHeld_ = true;
    Run(PlotCommand::CompressAroundCursor);
}

void SpectrumPlot::Wheel(int steps) {
    scale_.Step(steps);
}

void SpectrumPlot::StartKeyMarking(bool shift, bool ctrl) {
    // Marking starts only once per key hold, and only with Shift (mark) or Ctrl (erase).
    if (marker_.Active() || (!shift && !ctrl))
        return;
    marker_.Start(record_, shift ? RoiMarker::Action::Mark : RoiMarker::Action::Erase, record_.Cursor());
    ++marksVersion_;
}

void SpectrumPlot::StepCursor(int direction) {
    // Held keys speed up: the step is 1 for the first 16 repeats, 2 for the next 16, and at most
    // 16 once repeat_ is capped at 255.
    const int step = repeat_ / 16 + 1;
    repeat_ = std::min(repeat_ + 1, 255);
    const int target = record_.Cursor() + direction * step;
    if (target < First() || target > Last())
        ScrollTo(First() + direction * step);
    MoveCursor(target);
}

void SpectrumPlot::KeyDown(PlotKey key, bool shift, bool ctrl) {
    switch (key) {
    case PlotKey::Left:
    case PlotKey::Right:
        StartKeyMarking(shift, ctrl);
        StepCursor(key == PlotKey::Left ? -1 : 1);
        // Extended after the move, so the mark reaches the new cursor channel.
        if (shift || ctrl)
            Extend();
        break;
    case PlotKey::Up:
        scale_.Step(-1);
        break;
    case PlotKey::Down:
        scale_.Step(+1);
        break;
    case PlotKey::Home:
        Run(PlotCommand::FullSpectrum);
        break;
    case PlotKey::ZoomIn:
        Run(PlotCommand::ExpandAroundCursor);
        break;
    case PlotKey::ZoomOut:
        Run(PlotCommand::CompressAroundCursor);
        break;
    case PlotKey::NextStyle:
        NextStyle();
        break;
    }
}

void SpectrumPlot::KeyUp() {
    // Ends the key speed-up and any marking started by a key.
    repeat_ = 0;
    marker_.End();
}

ScrollRange SpectrumPlot::Horizontal() const {
    const int width = Width();
    // The position runs from 0 to the last first channel that still fits a full window, and the
    // page is the window width.
    return {0, std::max(record_.SoftSize() - width, 0), width, First()};
}

ScrollRange SpectrumPlot::Vertical() const {
    return {0, scale_.MaxIndex(), 1, scale_.Index()};
}

void SpectrumPlot::HorizontalScroll(ScrollAction action, int thumb) {
    const int width = Width();
    switch (action) {
    case ScrollAction::LineBack:
        // A line is a 16th of the width, 64 channels at width 1024. Under a width of 16, the step
        // is 0.
        ScrollTo(First() - (width >> 4));
        break;
    case ScrollAction::LineForward:
        ScrollTo(First() + (width >> 4));
        break;
    case ScrollAction::PageBack:
        // A page moves half a window.
        ScrollTo(First() - width / 2);
        break;
    case ScrollAction::PageForward:
        ScrollTo(First() + width / 2);
        break;
    case ScrollAction::Thumb:
        ScrollTo(thumb);
        break;
    }
}

void SpectrumPlot::VerticalScroll(ScrollAction action, int thumb) {
    switch (action) {
    case ScrollAction::LineBack:
    case ScrollAction::PageBack:
        scale_.Step(-1);
        break;
    case ScrollAction::LineForward:
    case ScrollAction::PageForward:
        scale_.Step(+1);
        break;
    case ScrollAction::Thumb:
        // SetIndex clamps the thumb and turns auto scaling off.
        scale_.SetIndex(thumb);
        break;
    }
}

AxisLabels SpectrumPlot::Labels() const {
    const int first = First();
    const int centre = first + Width() / 2;
    const int last = Last();
    const DisplayCalibration cal = DisplayCalibration::Of(record_);
    // Calibrated axes show energies with two decimals; otherwise they show channel numbers.
    if (cal.calibrated)
        return {Format("%-9.2f ", cal.Energy(first)), Format("%9.2f ", cal.Energy(centre)),
                Format("%9.2f ", cal.Energy(last))};
    return {Format("%-6d ", first), Format("%6d ", centre), Format("%6d ", last)};
}

std::string SpectrumPlot::CursorStatusText() const {
    const int cursor = record_.Cursor();
    const bool inside = cursor >= 0 && cursor < record_.SoftSize();
    const std::uint32_t count = inside ? record_.SoftCounts()[static_cast<std::size_t>(cursor)] : 0u;
    return Format("CURSOR: %-6d  COUNTS: %-10lu", cursor, static_cast<unsigned long>(count));
}

SpectrumPlot::DrawnState SpectrumPlot::Current() const {
    // The cursor is not part of the snapshot, so moving it alone does not force a full redraw.
    return {geometry_, Width(), record_.SoftSize(), style_, colours_, scale_.Linear(), scale_.Index()};
}

bool SpectrumPlot::NeedsFullRedraw() const {
    // A full redraw is needed before the first commit and whenever anything in the snapshot has
    // changed.
    return !drawnValid_ || !(drawn_ == Current());
}

bool SpectrumPlot::Reduce() {
    // The columns yield their topmost y, and the scale may change its index from that value.
    const std::int64_t minY = columns_->Reduce(record_, geometry_, First(), Width(), scale_);
    return scale_.Adjust(minY, geometry_);
}

bool SpectrumPlot::ReduceAndSettle() {
    // Each round at least halves or doubles the height, so eight rounds settle any count.
    bool changed = false;
    // Stops at the first round that leaves the scale unchanged, and reports whether any round
    // changed it.
    for (int round = 0; round < 8 && Reduce(); ++round)
        changed = true;
    return changed;
}

void SpectrumPlot::CommitFull() {
    // Called after a full draw, so the next NeedsFullRedraw compares against what was actually
    // drawn.
    columns_->Commit();
    drawn_ = Current();
    drawnValid_ = true;
}

} // namespace orvane
