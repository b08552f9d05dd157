/*
 * Chooses the instrument platform from the top four bits of the platform register, or from a menu
 * command, and turns that choice into record settings and panel layout. Detect compares the
 * detected family with the active record's code and flag and posts a command only when they
 * differ. The queued command later resolves the active spectrum through the source callback, and
 * Apply sets the code, the amplifier step count and the layout, then calls the amplifier and
 * layout hooks. AboutHardware formats the hardware box from register fields and the stored
 * readings.
 */
#include "session/DeviceIdentity.h"

#include "model/ParameterMap.h"

#include <cmath>
#include <cstdio>

namespace orvane {

DeviceIdentity::DeviceIdentity(Poster& poster) : poster_(poster) {}

void DeviceIdentity::SetAmplifierHooks(std::function<bool()> inputModeState, std::function<void()> refresh) {
    amplifierInputMode_ = std::move(inputModeState);
    amplifierRefresh_ = std::move(refresh);
}

void DeviceIdentity::Queue(PlatformCommand command) {
    // The active spectrum is looked up when the task runs, not when it was queued. Without a
    // source, or when the source returns null, the command is dropped.
    poster_.Post([this, command] {
        if (CSpectrum* active = active_ ? active_() : nullptr)
            Apply(command, *active);
    });
}

void DeviceIdentity::Detect(CSpectrum& active) {
    const std::uint16_t r = active.Image().Get(reg::kPlatform);
    // For example, r = 0x3012 gives family 3, so Kiramo with SpFlag 1; any value up to 0x0FFF is
    // family 0, so Velusk. Families above 3 queue nothing.
    const int family = r >> 12;
    if (r <= 0x0FFF) {
        if (active.PlatformCode() != kPlatformVelusk)
            Queue(PlatformCommand::Velusk);
    } else if (family == 1) {
        if (active.PlatformCode() != kPlatformKiramo || active.SpFlag() != 0) {
            // The flag is set here, before the queued command runs, so a second detection in
            // between sees it already set.
            active.SetSpFlag(0);
            Queue(PlatformCommand::Kiramo);
        }
    } else if (family == 3) {
        if (active.PlatformCode() != kPlatformKiramo || active.SpFlag() == 0) {
            active.SetSpFlag(1);
            Queue(PlatformCommand::Kiramo);
        }
    } else if (family == 2) {
        if (active.PlatformCode() != kPlatformDravon)
            Queue(PlatformCommand::Dravon);
    }
    // Set even when nothing was queued; a queued non-Auto command later clears it again in Apply.
    autoPlatform_ = true;
}

void DeviceIdentity::Apply(PlatformCommand command, CSpectrum& active) {
    // Auto only re-enables detection: the platform, the layout and the hooks are left untouched.
    if (command == PlatformCommand::Auto) {
        autoPlatform_ = true;
        return;
    }
    autoPlatform_ = false;
    int steps = 4;
    if (command == PlatformCommand::Velusk) {
        active.SetPlatformCode(kPlatformVelusk);
        layout_ = PlatformLayout{true, "Detector Temp [C]", false};
    } else if (command == PlatformCommand::Dravon) {
        active.SetPlatformCode(kPlatformDravon);
        layout_ = PlatformLayout{false, "INPUT D [V]", true};
    } else {
        active.SetPlatformCode(kPlatformKiramo);
        // Kiramo uses 4 steps when the input-mode hook exists and returns true, and 32 otherwise;
        // Velusk and Dravon always use 4.
        steps = amplifierInputMode_ && amplifierInputMode_() ? 4 : 32;
        layout_ = PlatformLayout{false, "INPUT D [V]", true};
    }
    active.SetAmplifierPlatform(steps);
    // The amplifier panel then re-reads every register-18 setting at its next refresh.
    active.SetLastRegister18(static_cast<std::uint16_t>(active.LastRegister18() ^ 0x1F));
    if (amplifierRefresh_)
        amplifierRefresh_();
    if (layoutChanged_)
        layoutChanged_();
}

HardwareInfo AboutHardware(const CSpectrum& s, double periodUs) {
    const RegisterImage& image = s.Image();
    const int expA = image.Field(reg::kTimeConstants, 0, 4);
    const int expB = image.Field(reg::kTimeConstants, 4, 4);
    // Each time constant is 2^exponent sample periods: an exponent of 3 with a 0.5 us period gives
    // 4.0 us.
    const double tcA = std::ldexp(1.0, expA) * periodUs;
    const double tcB = std::ldexp(1.0, expB) * periodUs;
    const unsigned serial = s.GetReadings().serialNumber;
    // The firmware value is stored in hundredths, so 123 shows as 1.23, and the FPGA register in
    // tenths.
    const double firmware = s.GetReadings().firmwareVersion / 100.0;
    const double fpga = image.Get(reg::kFpgaVersion) / 10.0;
    // snprintf cuts the text at 255 characters and always terminates it.
    char text[256];
    // With a positive period, tcB <= periodUs holds only for exponent B = 0, and then input B is
    // reported as PHA instead of a second time constant.
    if (s.PlatformCode() == kPlatformKiramo && s.SpFlag() == 0 && tcB <= periodUs) {
        std::snprintf(text, sizeof text,
                      "Serial Number:\t%05u\nFirmware Version:\t%3.2f\nFPGA Version:\t%5.1f\nPrimary TC A "
                      "(5%%):\t%5.1fus\nInput B Mode:\tPHA",
                      serial, firmware, fpga, tcA);
    } else {
        std::snprintf(text, sizeof text,
                      "Serial Number:\t%05u\nFirmware Version:\t%3.2f\nFPGA Version:\t%5.1f\nPrimary TC A "
                      "(5%%):\t%5.1fus\nPrimary TC B (5%%):\t%5.1fus",
                      serial, firmware, fpga, tcA, tcB);
    }
    return HardwareInfo{ModelName(s.PlatformCode(), s.SpFlag(), image.Get(reg::kPlatform)), text};
}

} // namespace orvane
