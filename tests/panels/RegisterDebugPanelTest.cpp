/*
 * Tests a panel that edits a copy of 128 sixteen-bit register words: its starting values, hex and
 * decimal entry, the sixteen bit buttons, reading from a spectrum's register image, and writing
 * back. Edits count only when the matching field has focus, and each accepted edit is shown again
 * in the other field and in the bit captions. Writes go through a RegisterWriteLink, faked here so
 * a test can switch connection and logging and count full-register writes.
 */
#include "panels/RegisterDebugPanel.h"
#include "spectrum/CSpectrum.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ScriptedHost;

// Stands in for the instrument side of a write: the two flags decide whether the panel may send,
// and writes counts the calls to WriteAllRegisters.
struct FakeLink : RegisterWriteLink {
    bool connected = true, logging = false;
    int writes = 0;
    bool InstrumentConnected() const override { return connected; }
    bool LoggerRunning() const override { return logging; }
    void WriteAllRegisters() override { ++writes; }
};

// Reads bit 15 down to bit 0, so the string is the word in binary with the most significant bit
// first; 1000 gives "0000001111101000".
std::string BitCaptions(const RegisterDebugPanel& p) {
    std::string captions;
    for (int k = 15; k >= 0; --k)
        captions += p.Bit(k).caption;
    return captions;
}

TEST(RegisterDebugPanel, StartState) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    // A fresh panel holds 10 * i in word i, so word 100 holds 1000, which is 0x3E8.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(p.GetWords()[i], 10 * i);
    EXPECT_EQ(p.Selected(), 0);
    EXPECT_TRUE(p.AutoRead());
    EXPECT_FALSE(p.AutoWrite());
    EXPECT_FALSE(p.ReadRequest());
    EXPECT_EQ(p.HexText(), "0");
    EXPECT_EQ(p.DecText(), "0");
    EXPECT_EQ(RegisterDebugPanel::SelectorEntry(127), "127");
    p.Select(100);
    EXPECT_EQ(p.DecText(), "1000");
    EXPECT_EQ(p.HexText(), "3E8");
    EXPECT_EQ(BitCaptions(p), "0000001111101000");
}

TEST(RegisterDebugPanel, Typing1FInHexWithRegister5Selected) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    p.Select(5);
    p.SetHexFocus(true);
    // 0x1F is 31, which sets bits 0 to 4.
    p.OnHexChanged("1F");
    EXPECT_EQ(p.DecText(), "31");
    EXPECT_EQ(p.HexText(), "1F");
    EXPECT_EQ(p.GetWords()[5], 31);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(p.Bit(k).caption, k < 5 ? "1" : "0") << k;
        // A button reads pushed exactly when its bit is 0, the inverse of its caption.
        EXPECT_EQ(p.Bit(k).pushed, k >= 5) << k;
    }
}

TEST(RegisterDebugPanel, EditsActOnlyWithTheFocusAndClampTheirValues) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    p.Select(3);
    // Neither field has focus yet, so word 3 must keep its starting 30.
    p.OnHexChanged("FF");
    p.OnDecChanged("12");
    EXPECT_EQ(p.GetWords()[3], 30) << "no focus, no effect";
    // Text that doesn't parse gives 0, out-of-range values clamp to 0..65535 ("10000" hex is
    // 65536, so it gives 65535), "0x10" in hex gives 16, and "  42x" in decimal keeps its leading
    // 42.
    struct Case {
        bool hex;
        const char* text;
        int value;
    } cases[] = {
        {true, "zz", 0},         {true, "", 0},        {true, "0x10", 16},      {true, "ffff", 65535},
        {true, "10000", 65535},  {true, "-1", 0},      {false, "-1", 0},        {false, "abc", 0},
        {false, "70000", 65535}, {false, "  42x", 42}, {false, "65535", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exactly one field has focus per case, so only the matching handler takes effect.
        p.SetHexFocus(c.hex);
        p.SetDecFocus(!c.hex);
        if (c.hex)
            p.OnHexChanged(c.text);
        else
            p.OnDecChanged(c.text);
        EXPECT_EQ(p.GetWords()[3], c.value);
        // The decimal text is rewritten with the stored, clamped value, not left as typed.
        EXPECT_EQ(p.DecText(), std::to_string(c.value));
    }
}

TEST(RegisterDebugPanel, BitButtonsRecomputeTheWord) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    p.Select(1); // 10 = 0b1010
    // A click toggles the bit: 0x000A with bit 15 set is 0x800A, 32778 in decimal.
    p.OnBitClicked(15);
    EXPECT_EQ(p.GetWords()[1], 0x800A);
    EXPECT_EQ(p.HexText(), "800A");
    EXPECT_EQ(p.DecText(), "32778");
    EXPECT_EQ(p.Bit(15).caption, "1");
    EXPECT_FALSE(p.Bit(15).pushed);
    // Bit 1 was set, so this click clears it: 0x800A becomes 0x8008.
    p.OnBitClicked(1);
    EXPECT_EQ(p.GetWords()[1], 0x8008);
    EXPECT_EQ(BitCaptions(p), "1000000000001000");
}

TEST(RegisterDebugPanel, ReadAndAutoRead) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    CSpectrum active(true);
    // Word k of the image gets 500 + k, so the selected word 7 reads 507.
    for (int k = 0; k < 128; ++k)
        active.Image().Set(k, static_cast<std::uint16_t>(500 + k));
    p.Select(7);
    // AUTO READ is on from the start, so Refresh copies the whole image into the panel.
    p.Refresh(active);
    EXPECT_EQ(p.GetWords()[0], 500);
    EXPECT_EQ(p.DecText(), "507");
    active.Image().Set(7, 1);
    p.SetAutoRead(false);
    p.Refresh(active);
    EXPECT_EQ(p.GetWords()[7], 507) << "without AUTO READ a read-back leaves the copy";
    p.Read(active);
    EXPECT_EQ(p.GetWords()[7], 1) << "READ copies regardless";
    EXPECT_FALSE(p.ReadRequest());
}

TEST(RegisterDebugPanel, WriteGoesToTheBufferSpectrumAndTheInstrument) {
    ScriptedHost host;
    RegisterDebugPanel p(host);
    CSpectrum buffer(true);
    FakeLink link;
    // Write puts words into this spectrum's register image and sends them through this link.
    p.SetWriteTarget(&buffer, &link);
    p.Select(40);
    // Only word 40 (400) is stored; the image is marked unsettled, and because the link is
    // connected and not logging, WriteAllRegisters is called once.
    p.Write();
    EXPECT_EQ(buffer.Image().Get(40), 400);
    EXPECT_EQ(buffer.Image().Get(41), 0) << "only the selected register changes";
    EXPECT_EQ(link.writes, 1);
    EXPECT_FALSE(buffer.Image().Settled()) << "settled again when the write is sent";

    // While the logger runs, the word still goes into the image but nothing is sent.
    link.logging = true;
    p.Select(41);
    p.Write();
    EXPECT_EQ(buffer.Image().Get(41), 410);
    EXPECT_EQ(link.writes, 1) << "no write while the logger runs";

    // With the link disconnected, Write leaves the image untouched: word 42 stays 0 and the image
    // reads settled.
    link.connected = false;
    p.Select(42);
    p.Write();
    EXPECT_EQ(buffer.Image().Get(42), 0);
    EXPECT_TRUE(buffer.Image().Settled());

    link.connected = true;
    link.logging = false;
    // With AUTO WRITE on, each accepted edit writes at once: typing 7 stores 7, and clicking bit 4
    // makes 7 | 16 = 23. The two edits raise the write count from 1 to 3.
    p.SetAutoWrite(true);
    p.SetDecFocus(true);
    p.OnDecChanged("7");
    EXPECT_EQ(buffer.Image().Get(42), 7);
    p.OnBitClicked(4);
    EXPECT_EQ(buffer.Image().Get(42), 23);
    EXPECT_EQ(link.writes, 3);
}

} // namespace
} // namespace orvane
