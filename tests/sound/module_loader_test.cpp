// pt_takemod and loadAndStartModule: header fields, note decoding, the
// signature table, sample registration, and images that lie about their size.

#include <gtest/gtest.h>

#include "module_builder.h"
#include "sound/module.h"
#include "sound/period_table.h"
#include "sound/player.h"
#include "voice_recorder.h"

namespace {

// noteForPeriod maps a stored period to an index into the finetune-0 row of the period table.
// Exact entries give their note (856 gives 24, 428 gives 36). Anything above the top entry 3424,
// up to 4095, still gives 0. Periods below 28, and 0, give NO_NOTE. A period between two entries,
// such as 850 between 856 and 808, takes the higher note (25).
TEST(ModuleLoader, DecodesNotesFromPeriods)
{
    struct Case {
        unsigned period;
        int note;
    } cases[] = {
        {856, 24}, {428, 36}, {113, 59}, {3424, 0}, {4095, 0}, {28, 83},
        {27, NO_NOTE}, {0, NO_NOTE},
        {850, 25},  // between 856 and 808: the higher note
        {857, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(noteForPeriod(c.period), c.note) << c.period;
}

// Ten channels give the signature "10CH" and patterns of 10 x 64 rows x 4 bytes = 2560 bytes.
// Volume 65 is held to 64, finetune 0x1F keeps only its low nibble 15, and restart 127 falls back
// to 0.
TEST(ModuleLoader, ReadsHeaderFieldsWithTheirLimits)
{
    RecordVoices record;
    ModuleBuilder b(10);
    b.sample(1, std::vector<int8_t>(100, 1), 65, 0x1F, 10, 2)  // volume over 64, finetune high nibble
        .sample(2, std::vector<int8_t>(200, 2), 64, 9, 20, 40)
        .sample(4, std::vector<int8_t>(10, 4), 0, 0, 0, 0)
        .orders({0, 1, 2})
        .restart(127)
        .cell(0, 0, 3, {24, 2, 0xC, 0x20});
    std::vector<uint8_t> image = b.build();
    // imageSize() excludes the builder's trailing zero padding, so the loader sees exactly the
    // image.
    ASSERT_EQ(pt_takemod(image.data(), b.imageSize()), 1);
    const LoadedModule& m = loadedModule;
    EXPECT_EQ(m.channelCount, 10);
    EXPECT_EQ(m.songLength, 3);
    EXPECT_EQ(m.restartPosition, 0u);  // 127 is above 126
    // Orders {0, 1, 2} make pattern 2 the highest.
    EXPECT_EQ(m.highestPattern, 2);
    EXPECT_EQ(m.samples[1].volume, 64u);
    EXPECT_EQ(m.samples[1].finetune, 15);
    EXPECT_EQ(m.samples[2].finetune, 9);
    EXPECT_EQ(m.samples[2].length, 200u);
    EXPECT_EQ(m.samples[2].repeatStart, 20u);
    EXPECT_EQ(m.samples[2].repeatLength, 40u);
    EXPECT_EQ(m.samples[3].length, 0u);

    // The cell was rewritten in place.
    const PatternCell& cell = m.patternStart[0][3];
    // Row 0 channel 3 is cell index 3, since a row holds channelCount cells.
    EXPECT_EQ(cell.instrument, 2);
    EXPECT_EQ(cell.note, 24);
    EXPECT_EQ(cell.command, 0xC);
    EXPECT_EQ(cell.parameter, 0x20);
    // Index 4 is row 0 channel 4, which was never set and so holds period 0.
    EXPECT_EQ(m.patternStart[0][4].note, NO_NOTE);
    // Pattern 1 begins one 2560-byte pattern after the 1084-byte header.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m.patternStart[1]) - image.data(), 1084 + 10 * 256);

    // Samples 1, 2, 4 registered in order, with their data after the patterns;
    // a repeat of 2 bytes is no loop; sample 3 (empty) takes no bytes.
    ASSERT_EQ(voiceUploads.size(), 3u);
    // Three patterns follow the header. Sample data begins after them, so sample 2 starts at +100
    // and sample 4 at +300, since the empty sample 3 adds nothing.
    const uint8_t* sampleData = image.data() + 1084 + 3 * 10 * 256;
    EXPECT_EQ(voiceUploads[0].sample, 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(voiceUploads[0].data), sampleData);
    // A repeat length of 2 bytes does not count as a loop.
    EXPECT_EQ(voiceUploads[0].loop, 0u);
    EXPECT_EQ(voiceUploads[1].sample, 2);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(voiceUploads[1].data), sampleData + 100);
    EXPECT_EQ(voiceUploads[1].repeatStart, 20u);
    // The repeat end is the start plus the length: 20 + 40 = 60.
    EXPECT_EQ(voiceUploads[1].repeatEnd, 60u);
    EXPECT_EQ(voiceUploads[1].loop, 1u);
    EXPECT_EQ(voiceUploads[2].sample, 4);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(voiceUploads[2].data), sampleData + 300);
    EXPECT_EQ(callsFor("channels", 0), std::vector<int64_t>{10});
}

// Restart 126 is the highest value kept. A 4-byte repeat at offset 0 is a loop ending at byte 4.
TEST(ModuleLoader, RestartAndRepeatBoundaries)
{
    RecordVoices record;
    ModuleBuilder b;
    b.sample(1, std::vector<int8_t>(100), 64, 0, 0, 4).restart(126);
    std::vector<uint8_t> image = b.build();
    ASSERT_EQ(pt_takemod(image.data(), b.imageSize()), 1);
    EXPECT_EQ(loadedModule.restartPosition, 126u);
    ASSERT_EQ(voiceUploads.size(), 1u);
    EXPECT_EQ(voiceUploads[0].loop, 1u);  // 4 bytes loop
    EXPECT_EQ(voiceUploads[0].repeatEnd, 4u);
}

// Order 5 lies past the song length but still sizes the pattern data: 6 patterns of 1024 bytes
// before the sample.
TEST(ModuleLoader, UnplayedOrderEntriesCountForTheHighestPattern)
{
    RecordVoices record;
    ModuleBuilder b;
    b.sample(1, std::vector<int8_t>(8, 7)).orders({0, 1}).unplayedOrders({5});
    std::vector<uint8_t> image = b.build();
    ASSERT_EQ(pt_takemod(image.data(), b.imageSize()), 1);
    EXPECT_EQ(loadedModule.songLength, 2);
    EXPECT_EQ(loadedModule.highestPattern, 5);
    ASSERT_EQ(voiceUploads.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(voiceUploads[0].data), image.data() + 1084 + 6 * 1024);
    EXPECT_EQ(voiceUploads[0].data[0], 7);
}

// Only these exact, case-sensitive signatures are accepted, so "m.k." fails. Rejected cases are
// built with 4 channels.
TEST(ModuleLoader, SignatureTable)
{
    struct Case {
        const char* signature;
        int channels;
    } cases[] = {
        {"2CHN", 2}, {"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"FLT8", 8}, {"OCTA", 8},
        {"6CHN", 6}, {"10CH", 10}, {"16CH", 16}, {"32CH", 32}, {"STOP", 0}, {"XYZW", 0}, {"m.k.", 0},
    };
    for (const Case& c : cases) {
        RecordVoices record;
        ModuleBuilder b(c.channels ? c.channels : 4, c.signature);
        b.orders({0}).songLength(7);
        std::vector<uint8_t> image = b.build();
        // Clearing moduleError means a passing check can only come from this load's message.
        moduleError = "";
        int result = pt_takemod(image.data(), b.imageSize());
        EXPECT_EQ(result, c.channels ? 1 : 0) << c.signature;
        if (c.channels) {
            EXPECT_EQ(loadedModule.channelCount, c.channels) << c.signature;
        } else {
            EXPECT_STREQ(moduleError, "pt_takemod error: unknown module type!");
            EXPECT_EQ(loadedModule.songLength, 7);  // what was read before the signature stays
            EXPECT_TRUE(voiceCalls.empty());
        }
    }
}

// Every rejection must leave the bytes unchanged and make no voice calls, so size checks have to
// come before cells are rewritten in place.
TEST(ModuleLoader, RejectsTruncatedImagesWithoutTouchingThem)
{
    ModuleBuilder b(4);
    b.sample(1, std::vector<int8_t>(300, 3)).orders({0, 2}).cell(0, 0, 0, {24, 1, 0, 0});
    const std::vector<uint8_t> original = b.build();
    const size_t full = b.imageSize();
    struct Case {
        size_t size;
        const char* error;
    } cases[] = {
        {0, "pt_takemod error: module header truncated!"},
        {1083, "pt_takemod error: module header truncated!"},
        {1084 + 3 * 1024 - 1, "pt_takemod error: pattern data truncated!"},
        {full - 1, "pt_takemod error: sample data truncated!"},
    };
    for (const Case& c : cases) {
        RecordVoices record;
        std::vector<uint8_t> image = original;
        EXPECT_EQ(pt_takemod(image.data(), c.size), 0) << c.size;
        EXPECT_STREQ(moduleError, c.error) << c.size;
        EXPECT_EQ(image, original) << "rejected image was changed, size " << c.size;
        EXPECT_TRUE(voiceCalls.empty());
    }
    RecordVoices record;
    std::vector<uint8_t> image = original;
    // The same image at full size still loads after the failed attempts.
    EXPECT_EQ(pt_takemod(image.data(), full), 1);
}

// Song length 200 is held to 128 and instrument 0x51 (81) becomes 0, while 31 is kept. Sample 1's
// loop end 80 + 60 = 140 is cut to the sample's length 100 and still loops. Sample 2's loop starts
// at the end, so it does not loop.
TEST(ModuleLoader, HostileFieldsAreLimited)
{
    RecordVoices record;
    ModuleBuilder b(4);
    b.sample(1, std::vector<int8_t>(100), 64, 0, 80, 60)   // loop reaching past the end
        .sample(2, std::vector<int8_t>(100), 64, 0, 100, 8)  // loop starting at the end
        .songLength(200)
        .cell(0, 0, 0, {24, 0x51, 0, 0})   // instrument 81
        .cell(0, 0, 1, {24, 31, 0, 0});
    std::vector<uint8_t> image = b.build();
    ASSERT_EQ(pt_takemod(image.data(), b.imageSize()), 1);
    EXPECT_EQ(loadedModule.songLength, 128);
    EXPECT_EQ(loadedModule.patternStart[0][0].instrument, 0);
    EXPECT_EQ(loadedModule.patternStart[0][1].instrument, 31);
    ASSERT_EQ(voiceUploads.size(), 2u);
    EXPECT_EQ(voiceUploads[0].repeatStart, 80u);
    EXPECT_EQ(voiceUploads[0].repeatEnd, 100u);
    EXPECT_EQ(voiceUploads[0].loop, 1u);
    EXPECT_EQ(voiceUploads[1].loop, 0u);
    EXPECT_LE(voiceUploads[1].repeatEnd, 100u);
}

// Before the first tick the position reads as -37 in unsigned form. The next line states the same
// number as a plain constant.
TEST(ModuleLoader, LoadAndStartModule)
{
    RecordVoices record;
    ModuleBuilder b;
    b.sample(1, std::vector<int8_t>(8));
    std::vector<uint8_t> image = b.build();
    ASSERT_EQ(loadAndStartModule(image.data(), b.imageSize()), 1);
    EXPECT_TRUE(player.ready);
    EXPECT_EQ(playerPosition(), uint32_t(-37));
    EXPECT_EQ(playerPosition(), 4294967259u);

    // A failed load leaves the position at 0 and the player idle: ticks do nothing.
    std::vector<uint8_t> bad(2000, 0);
    EXPECT_EQ(loadAndStartModule(bad.data(), bad.size()), 0);
    EXPECT_FALSE(player.ready);
    EXPECT_EQ(playerPosition(), 0u);
    // Calls are cleared so that only the following tick and counter update are checked.
    voiceCalls.clear();
    playerTick();
    updateInstrumentTicks();
    EXPECT_TRUE(voiceCalls.empty());
    EXPECT_EQ(playerPosition(), 0u);
}

}  // namespace
