// pt_takemod: reads a MOD image in place. Every length the header implies is
// checked against the image's size before anything is decoded, so a rejected
// image is left untouched and nothing past its end is ever read.

#include <cstring>

#include "sound/module.h"
#include "sound/period_table.h"
#include "sound/voice_control.h"

// Searched in order by channelsForSignature, which compares only the first four characters; the
// final entry's channel count of 0 stops the search, so any unlisted signature yields 0.
const ModuleSignature MODULE_SIGNATURES[] = {
    {"2CHN", 2},  {"4CHN", 4},  {"M.K.", 4},  {"M!K!", 4},  {"FLT4", 4},  {"FLT8", 8},
    {"OCTA", 8},  {"6CHN", 6},  {"8CHN", 8},  {"10CH", 10}, {"12CH", 12}, {"14CH", 14},
    {"16CH", 16}, {"18CH", 18}, {"20CH", 20}, {"22CH", 22}, {"24CH", 24}, {"26CH", 26},
    {"28CH", 28}, {"30CH", 30}, {"32CH", 32}, {"STOP", 0},
};

LoadedModule loadedModule;
const char* moduleError = "";

namespace {

constexpr size_t TITLE_SIZE = 20;
constexpr size_t SAMPLE_HEADER_SIZE = 30;
constexpr size_t SAMPLE_NAME_SIZE = 22;
constexpr int HEADER_SAMPLES = 31;

// Reads a big-endian word: bytes 0x01 0x02 give 258.
uint16_t readU16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

int channelsForSignature(const uint8_t* signature)
{
    const ModuleSignature* entry = MODULE_SIGNATURES;
    while (entry->channels != 0 && std::memcmp(entry->text, signature, 4) != 0)
        ++entry;
    return entry->channels;
}

// Rewrites one raw cell into a PatternCell.
void decodeCell(uint8_t* cell)
{
    // The 12-bit period comes from the low nibble of byte 0 and all of byte 1, and the instrument
    // from the high nibbles of bytes 0 and 2. Bytes 0x11 0xAC 0x2F give period 428, instrument 18
    // and command 15. Byte 3, the parameter, stays where PatternCell expects it.
    unsigned period = unsigned((cell[0] & 0x0F) << 8) | cell[1];
    unsigned instrument = (cell[0] & 0xF0) | (cell[2] >> 4);
    unsigned command = cell[2] & 0x0F;
    // Only a malformed image names an instrument above 31: it names none.
    cell[0] = uint8_t(instrument < MODULE_SAMPLES ? instrument : 0);
    cell[1] = noteForPeriod(period);
    cell[2] = uint8_t(command);
}

int fail(const char* text)
{
    moduleError = text;
    return 0;
}

}  // namespace

// Scans the finetune-0 row from index 0 and returns the first index whose entry the period reaches
// or exceeds.
uint8_t noteForPeriod(unsigned period)
{
    for (int j = 0; j < NOTE_COUNT; ++j)
        if (period >= PERIOD_TABLE[0][j])
            return uint8_t(j);
    return NO_NOTE;
}

int pt_takemod(uint8_t* image, size_t size)
{
    // Every header read below relies on these 1084 bytes being present.
    if (image == nullptr || size < MODULE_HEADER_SIZE)
        return fail("pt_takemod error: module header truncated!");
    LoadedModule& m = loadedModule;
    const uint8_t* cursor = image + TITLE_SIZE;

    m.samples[0] = ModuleSample{};
    // Each 30-byte header skips the 22-byte name, then holds the length, finetune, volume, repeat
    // start and repeat length. The three word counts are doubled into bytes, so a length word of
    // 0x1000 means 8192 bytes.
    for (int s = 1; s <= HEADER_SAMPLES; ++s) {
        const uint8_t* h = cursor + SAMPLE_NAME_SIZE;
        ModuleSample& sample = m.samples[s];
        sample.length = uint32_t(readU16(h)) * 2;
        sample.finetune = uint8_t(h[2] & 15);
        sample.volume = h[3] > 64 ? 64 : h[3];
        sample.repeatStart = uint32_t(readU16(h + 4)) * 2;
        sample.repeatLength = uint32_t(readU16(h + 6)) * 2;
        // A loop reaching past the sample is cut at its end; one starting at or
        // past the end is no loop.
        if (sample.repeatStart >= sample.length)
            sample.repeatStart = sample.repeatLength = 0;
        else if (sample.repeatLength > sample.length - sample.repeatStart)
            sample.repeatLength = sample.length - sample.repeatStart;
        cursor += SAMPLE_HEADER_SIZE;
    }
    // A restart position above 126 falls back to order 0.
    m.songLength = cursor[0] > ORDER_LIST_LENGTH ? ORDER_LIST_LENGTH : cursor[0];
    m.restartPosition = cursor[1] > 126 ? 0 : cursor[1];
    cursor += 2;
    std::memcpy(m.orderList, cursor, ORDER_LIST_LENGTH);
    cursor += ORDER_LIST_LENGTH;

    // The cursor is now at 20 + 31 × 30 + 2 + 128 = 1080, so the signature ends exactly at
    // MODULE_HEADER_SIZE.
    m.channelCount = channelsForSignature(cursor);
    if (m.channelCount == 0)
        return fail("pt_takemod error: unknown module type!");
    cursor += 4;

    m.highestPattern = 0;
    // All 128 entries count, not only the first songLength, so every pattern the list names is
    // decoded and its size checked.
    for (uint8_t pattern : m.orderList)
        if (pattern > m.highestPattern)
            m.highestPattern = pattern;

    // With 4 channels a pattern is 4 × 64 × 4 = 1024 bytes, and a highest pattern of 9 needs
    // 10240.
    const size_t patternSize = size_t(m.channelCount) * PATTERN_ROWS * sizeof(PatternCell);
    const size_t patternBytes = (size_t(m.highestPattern) + 1) * patternSize;
    size_t sampleBytes = 0;
    for (int s = 1; s <= HEADER_SAMPLES; ++s)
        sampleBytes += m.samples[s].length;
    // Size is at least the header size here, so the subtraction cannot wrap, and comparing
    // remainders avoids adding up a sum that could overflow.
    if (size - MODULE_HEADER_SIZE < patternBytes)
        return fail("pt_takemod error: pattern data truncated!");
    if (size - MODULE_HEADER_SIZE - patternBytes < sampleBytes)
        return fail("pt_takemod error: sample data truncated!");

    uint8_t* patterns = image + MODULE_HEADER_SIZE;
    for (int p = 0; p <= m.highestPattern; ++p) {
        m.patternStart[p] = reinterpret_cast<PatternCell*>(patterns);
        for (size_t offset = 0; offset < patternSize; offset += sizeof(PatternCell))
            decodeCell(patterns + offset);
        patterns += patternSize;
    }
    // Entries past the highest pattern are cleared so no pointer from an earlier load remains.
    for (int p = m.highestPattern + 1; p < 256; ++p)
        m.patternStart[p] = nullptr;

    const uint8_t* sampleData = patterns;
    // Sample data follows the patterns in header order, and an empty sample takes no bytes. Only a
    // repeat longer than one word, 2 bytes, is passed as a loop.
    for (int s = 1; s <= HEADER_SAMPLES; ++s) {
        const ModuleSample& sample = m.samples[s];
        if (sample.length == 0)
            continue;
        activeVoiceControl->uploadSample(s, reinterpret_cast<const int8_t*>(sampleData), sample.length,
                                         sample.repeatStart, sample.repeatStart + sample.repeatLength,
                                         sample.repeatLength > 2 ? 1 : 0);
        sampleData += sample.length;
    }
    // The channel count is registered only after every sample has been uploaded.
    activeVoiceControl->setChannelCount(m.channelCount);
    return 1;
}
