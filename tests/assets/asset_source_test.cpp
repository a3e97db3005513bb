/*
 * Tests the asset source tables. They check the switch between the file table (0) and the memory
 * table (1), and that both tables read the same bytes alike through openAsset, readValues,
 * readByte, seekAsset and tellAsset. A parameterised fixture writes the sample bytes to a scratch
 * file, or registers them as a memory block, and then selects the matching table. Other tests
 * cover the memory block registry: a block's bounds, unknown addresses, its capacity and the
 * embedded assets. TearDown selects table 0 again, so no test leaves the memory table active for
 * the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "assets/asset_source.h"
#include "assets/memory_source.h"
#include "embedded_assets.h"
#include "picture_fixtures.h"

namespace {

struct AssetSourceTest : ::testing::Test {
    void TearDown() override { selectAssetSource(0); }
};

TEST_F(AssetSourceTest, SelectSwitchesOnlyForZeroAndOne)
{
    // Table 0 is expected at the start, either as the default or because the previous test's
    // teardown selected it.
    EXPECT_EQ(currentAssetSource, &FILE_ASSET_SOURCE);
    EXPECT_EQ(selectAssetSource(1), 1);
    EXPECT_EQ(currentAssetSource, &MEMORY_ASSET_SOURCE);
    // A value other than 0 or 1 is returned as given and leaves the current table as it was.
    EXPECT_EQ(selectAssetSource(2), 2);
    EXPECT_EQ(currentAssetSource, &MEMORY_ASSET_SOURCE);
    EXPECT_EQ(selectAssetSource(-1), -1);
    EXPECT_EQ(currentAssetSource, &MEMORY_ASSET_SOURCE);
    EXPECT_EQ(selectAssetSource(0), 0);
    EXPECT_EQ(currentAssetSource, &FILE_ASSET_SOURCE);
    EXPECT_EQ(selectAssetSource(2), 2);
    EXPECT_EQ(currentAssetSource, &FILE_ASSET_SOURCE);
}

// The same bytes read through both tables behave alike inside the data.
const Bytes SAMPLE = {0x34, 0x12, 1, 0, 0, 0, 0, 0, 0, 1, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x7F};

// Runs each test once per table: parameter 0 opens a scratch file by its path, parameter 1 opens a
// registered block by its address.
struct BothTables : AssetSourceTest, ::testing::WithParamInterface<int> {
    ScratchDir dir;
    std::string path;
    std::unique_ptr<ScopedMemoryBlock> block;
    const void* source = nullptr;

    void SetUp() override
    {
        if (GetParam() == 0) {
            path = dir.file("sample.bin");
            writeFile(path, SAMPLE);
            source = path.c_str();
        } else {
            // Kept in the fixture so that the registration lasts through the whole test; the
            // memory table opens only addresses inside a registered block.
            block = std::make_unique<ScopedMemoryBlock>(SAMPLE.data(), SAMPLE.size());
            ASSERT_TRUE(block->registered());
            source = SAMPLE.data();
        }
        selectAssetSource(GetParam());
    }
};

TEST_P(BothTables, ReadValuesAssemblesLittleEndianElements)
{
    AssetHandle h = openAsset(source, "rb");
    ASSERT_NE(h, nullptr);
    uint16_t word = 0;
    // Bytes 34 12 give 0x1234. Then 01 00 00 00 gives 1 and 00 00 00 01 gives 0x01000000 =
    // 16777216, assembled little-endian by readValues itself.
    EXPECT_EQ(readValues(&word, 2, 1, h), 1);
    EXPECT_EQ(word, 0x1234);
    uint32_t longs[2] = {};
    EXPECT_EQ(readValues(longs, 4, 2, h), 2);
    EXPECT_EQ(longs[0], 1u);
    EXPECT_EQ(longs[1], 16777216u);
    // Size 3 consumes three bytes per element and stores nothing.
    uint8_t untouched[6];
    std::memset(untouched, 0x55, sizeof untouched);
    EXPECT_EQ(readValues(untouched, 3, 1, h), 1);
    for (uint8_t b : untouched)
        EXPECT_EQ(b, 0x55);
    // 2 + 8 + 3 bytes have been consumed, so the cursor is at 13 and the next byte is SAMPLE[13],
    // 0xDD.
    EXPECT_EQ(tellAsset(h), 13u);
    uint8_t byte = 0;
    EXPECT_EQ(readValues(&byte, 1, 1, h), 1);
    EXPECT_EQ(byte, 0xDD);
    // Other sizes too: five bytes consumed, nothing stored.
    seekAsset(h, 10, 0);
    uint32_t wide[2] = {0x99999999u, 0x99999999u};
    EXPECT_EQ(readValues(wide, 5, 1, h), 1);
    EXPECT_EQ(wide[0], 0x99999999u);
    EXPECT_EQ(wide[1], 0x99999999u);
    // 10 + 5 = 15: the five-byte element moved the cursor although nothing was stored.
    EXPECT_EQ(tellAsset(h), 15u);
    closeAsset(h);
}

TEST_P(BothTables, SeekAndTell)
{
    AssetHandle h = openAsset(source, "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(readByte(h), 0x34);
    // Whence works as in fseek: 0 counts from the start, 1 from the cursor and 2 from the end.
    seekAsset(h, 2, 1);  // skips two bytes
    EXPECT_EQ(tellAsset(h), 3u);
    EXPECT_EQ(readByte(h), 0);
    // After the read at 3 the cursor is at 4; moving back 2 gives offset 2, which holds 1.
    seekAsset(h, -2, 1);
    EXPECT_EQ(readByte(h), 1);
    seekAsset(h, 0, 0);  // back to the start
    EXPECT_EQ(readByte(h), 0x34);
    seekAsset(h, 5, 0);
    seekAsset(h, 0, 2);
    // The file table measures from the end; the memory table adds the offset.
    EXPECT_EQ(tellAsset(h), GetParam() == 0 ? SAMPLE.size() : 5u);
    closeAsset(h);
}

TEST_P(BothTables, ReadingPastTheEndGivesMinusOneAndStays)
{
    AssetHandle h = openAsset(source, "rb");
    ASSERT_NE(h, nullptr);
    // Offset 15 is the last of the 16 bytes.
    seekAsset(h, static_cast<int32_t>(SAMPLE.size()) - 1, 0);
    EXPECT_EQ(readByte(h), 0x7F);
    EXPECT_EQ(readByte(h), -1);
    EXPECT_EQ(readByte(h), -1);
    // Failed reads leave the cursor at the size, 16, and never beyond it.
    EXPECT_EQ(tellAsset(h), SAMPLE.size());
    // The -1 enters the element's sum: 0x7F then -1 << 8.
    seekAsset(h, -1, 1);
    uint16_t word = 0;
    readValues(&word, 2, 1, h);
    EXPECT_EQ(word, 0xFF7F);
    closeAsset(h);
}

// Names the two instances File and Memory in the test output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, BothTables, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "File" : "Memory"; });

TEST_F(AssetSourceTest, MemoryCursorIsBoundedByItsBlockNotByTheBytesAfterIt)
{
    // The asset is the first 4 bytes of a larger buffer: the rest is not its.
    const uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ScopedMemoryBlock block(buffer, 4);
    selectAssetSource(1);
    AssetHandle h = openAsset(buffer, "rb");
    ASSERT_NE(h, nullptr);
    uint32_t value = 0;
    readValues(&value, 4, 1, h);
    EXPECT_EQ(value, 0x04030201u);
    // Byte 5 lies right after the 4-byte block, so this read fails although the buffer goes on.
    EXPECT_EQ(readByte(h), -1);
    closeAsset(h);
    // An address inside the block opens a cursor up to the block's end.
    h = openAsset(buffer + 2, "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(readByte(h), 3);
    EXPECT_EQ(readByte(h), 4);
    EXPECT_EQ(readByte(h), -1);
    closeAsset(h);
}

TEST_F(AssetSourceTest, UnknownAddressesAndMissingFilesDoNotOpen)
{
    const uint8_t stray[4] = {0, 0, 0, 0};
    size_t extent = 0;
    // stray was never registered, so the registry gives it no extent.
    EXPECT_FALSE(memoryBlockExtent(stray, &extent));
    selectAssetSource(1);
    EXPECT_EQ(openAsset(stray, "rb"), nullptr);
    EXPECT_EQ(openAsset(nullptr, "rb"), nullptr);
    selectAssetSource(0);
    EXPECT_EQ(openAsset("/nonexistent/picture.iff", "rb"), nullptr);
}

TEST_F(AssetSourceTest, RegistryForgetsBlocksAndHoldsALimitedNumber)
{
    // Static, so the addresses stay valid and distinct; the array has one block more than the
    // registry can hold.
    static uint8_t blocks[MEMORY_BLOCK_LIMIT + 1][2];
    size_t extent = 0;
    for (int i = 0; i < MEMORY_BLOCK_LIMIT; ++i)
        ASSERT_TRUE(registerMemoryBlock(blocks[i], 2));
    EXPECT_FALSE(registerMemoryBlock(blocks[MEMORY_BLOCK_LIMIT], 2));
    // blocks[5] + 1 lies inside a 2-byte block, so the extent from that address is 1 byte.
    EXPECT_TRUE(memoryBlockExtent(blocks[5] + 1, &extent));
    EXPECT_EQ(extent, 1u);
    for (int i = 0; i < MEMORY_BLOCK_LIMIT; ++i)
        unregisterMemoryBlock(blocks[i]);
    // Once it is unregistered, the same block is unknown again.
    EXPECT_FALSE(memoryBlockExtent(blocks[5], &extent));
}

TEST_F(AssetSourceTest, EmbeddedAssetsAreKnownWithTheirSizes)
{
    // The registry must know each embedded asset's address with exactly its listed size; a failure
    // prints the asset's name.
    for (size_t i = 0; i < EMBEDDED_ASSET_COUNT; ++i) {
        size_t extent = 0;
        ASSERT_TRUE(memoryBlockExtent(EMBEDDED_ASSETS[i].data, &extent)) << EMBEDDED_ASSETS[i].name;
        EXPECT_EQ(extent, EMBEDDED_ASSETS[i].size) << EMBEDDED_ASSETS[i].name;
    }
}

}  // namespace
