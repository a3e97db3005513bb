/*
 * Lays out the module in one pass: a 20-byte title, then a 30-byte header for each slot from 1 to
 * SAMPLE_SLOTS. Next come the order count, the restart value, a 128-entry order table, the
 * signature, every pattern cell as four bytes, and finally the raw sample bytes in slot order.
 * Lengths and loop points are stored as counts of two-byte words, so odd sizes lose their last
 * byte in the header.
 */
#include "mod_writer.h"

#include "notes.h"

#include <algorithm>
#include <cstring>

namespace {
void putText(std::vector<uint8_t>& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Writes big-endian, high byte first. Callers pass byte counts already halved.
void putWord(std::vector<uint8_t>& out, uint32_t words)
{
    out.push_back(uint8_t(words >> 8));
    out.push_back(uint8_t(words));
}
}  // namespace

std::vector<uint8_t> writeModule(const Song& song, const std::vector<SampleData>& samples)
{
    std::vector<uint8_t> out;
    putText(out, song.title, 20);
    for (int slot = 1; slot <= SAMPLE_SLOTS; ++slot) {
        const SampleData& s = samples[size_t(slot)];
        putText(out, s.name, 22);
        putWord(out, uint32_t(s.pcm.size() / 2));
        out.push_back(0);   // finetune
        out.push_back(uint8_t(s.pcm.empty() ? 0 : s.volume));
        if (s.loopLength > 0) {
            putWord(out, s.loopStart / 2);
            putWord(out, s.loopLength / 2);
        } else {
            putWord(out, 0);
            putWord(out, 1);   // the format's "no loop"
        }
    }
    out.push_back(uint8_t(song.orders.size()));
    out.push_back(uint8_t(song.restart));
    for (size_t i = 0; i < 128; ++i) out.push_back(i < song.orders.size() ? uint8_t(song.orders[i]) : 0);
    putText(out, "10CH", 4);
    for (const CompiledPattern& p : song.patterns) {
        for (const auto& row : p.rows) {
            for (const Cell& c : row) {
                // A cell splits the sample number across two nibbles. Byte 0 holds the sample's
                // high nibble and the period's high bits, byte 1 the period's low byte, byte 2 the
                // sample's low nibble and the effect number, and byte 3 the parameter. For
                // example, sample 0x13 with period 428 gives 0x11, 0xAC, 0x30 | fx. A note of -1
                // writes period 0.
                int period = c.note >= 0 ? PERIODS[c.note] : 0;
                out.push_back(uint8_t((c.sample & 0xF0) | (period >> 8)));
                out.push_back(uint8_t(period & 0xFF));
                out.push_back(uint8_t(((c.sample & 0x0F) << 4) | (c.hasFx ? c.fx : 0)));
                out.push_back(uint8_t(c.hasFx ? c.param : 0));
            }
        }
    }
    for (int slot = 1; slot <= SAMPLE_SLOTS; ++slot)
        for (int8_t b : samples[size_t(slot)].pcm) out.push_back(uint8_t(b));
    return out;
}
