/*
 * Tests the chunk reader over in-memory asset data built with ChunkWriter. The cases cover chunk
 * searches bounded by a byte budget, chunk lengths that cannot fit the data, header reads when the
 * id does not match, primitive reads at the end of the data, name reading, and sources that fail
 * to open. Every search moves the stream's shared position, so the tests seek back to 0 between
 * calls and check both the returned length and where the position ends up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scene3d/chunk_reader.h"
#include "scene_fixtures.h"

namespace {

// Runs body on an open stream over data (memory source).
template <typename F>
void withStream(const std::vector<uint8_t>& data, F body)
{
    // The stream's size must equal the byte count of data. The stream is closed after body runs,
    // even when body's expectations failed.
    fixture::withMemorySource(data, [&](const void* address) {
        ChunkStream s;
        EXPECT_TRUE(openChunkStream(s, address));
        EXPECT_EQ(s.size, data.size());
        body(s);
        closeChunkStream(s);
        return 0;
    });
}

// Each chunk is a 6-byte header (2-byte id, 4-byte length) plus a 4-byte payload, so each has
// length 10. The first spans bytes 0 to 9 and the second 10 to 19, 20 bytes in all.
std::vector<uint8_t> twoChunksOfTen()
{
    ChunkWriter w;
    w.begin(0x1111).u32(0).end();
    w.begin(0x2222).u32(0).end();
    return w.bytes();
}

}  // namespace

TEST(ChunkReader, FindChunkBudgetStopsAtExactlyZero)
{
    const auto data = twoChunksOfTen();
    ASSERT_EQ(data.size(), 20u);
    withStream(data, [](ChunkStream& s) {
        // The second chunk brings the budget of 20 to exactly 0: not examined.
        EXPECT_EQ(findChunk(s, 0x2222, 20), 0u);
        seekStream(s, 0);
        // Budget 21 minus the first chunk's 10 leaves 11, so the second chunk is examined. Its
        // length 10 is returned, and the position stops after its header at 10 + 6.
        EXPECT_EQ(findChunk(s, 0x2222, 21), 10u);
        EXPECT_EQ(s.position, 16u);  // just after its header
        seekStream(s, 0);
        EXPECT_EQ(findChunk(s, 0x1111, 20), 10u);
        seekStream(s, 0);
        EXPECT_EQ(findChunk(s, 0x3333, 1000), 0u);  // runs out of data, not budget
        seekStream(s, 0);
        // With the same budget of 20, findChunkBefore reaches the second chunk where findChunk
        // does not. With budget 10, the first chunk uses it all.
        EXPECT_EQ(findChunkBefore(s, 0x2222, 20), 10u);
        seekStream(s, 0);
        EXPECT_EQ(findChunkBefore(s, 0x2222, 10), 0u);
    });
}

TEST(ChunkReader, LengthsOutsideTheAssetEndTheScan)
{
    // Each length is one that no real chunk at byte 0 can have: longer than the data, shorter than
    // the 6-byte header itself, or with the top bit set.
    struct Case {
        const char* what;
        uint32_t length;
    };
    for (Case c : {Case{"past the end", 1000}, Case{"zero", 0}, Case{"below a header", 5},
                   Case{"negative as i32", 0xFFFFFFF0u}}) {
        ChunkWriter w;
        // The first header is written by hand so its length field stays c.length instead of being
        // patched. A valid 0x2222 chunk follows, and the scan must stop at the bad length instead
        // of skipping to it.
        w.u16(0x1111).u32(c.length).u32(0);
        w.begin(0x2222).end();
        withStream(w.bytes(), [&](ChunkStream& s) {
            EXPECT_EQ(findChunk(s, 0x2222, 1 << 30), 0u) << c.what;
            seekStream(s, 0);
            EXPECT_EQ(expectChunk(s, 0x1111), 0u) << c.what;
            seekStream(s, 0);
            EXPECT_EQ(findChunkBefore(s, 0x2222, 100), 0u) << c.what;
        });
    }
}

TEST(ChunkReader, ExpectChunkReadsOnlyTheIdOnMismatch)
{
    const auto data = twoChunksOfTen();
    withStream(data, [](ChunkStream& s) {
        // On a mismatch only the 2-byte id is consumed. On a match the 4-byte length is read too,
        // giving position 6.
        EXPECT_EQ(expectChunk(s, 0x2222), 0u);
        EXPECT_EQ(s.position, 2u);
        seekStream(s, 0);
        EXPECT_EQ(expectChunk(s, 0x1111), 10u);
        EXPECT_EQ(s.position, 6u);
    });
}

TEST(ChunkReader, ReadsStopAtTheEndOfTheAsset)
{
    ChunkWriter w;
    w.u16(0x1234).u8(0xAB);
    withStream(w.bytes(), [](ChunkStream& s) {
        uint16_t v16 = 0;
        EXPECT_TRUE(readU16(s, v16));
        EXPECT_EQ(v16, 0x1234);
        uint32_t v32 = 7;
        // Only one byte remains, so the 4-byte read fails, sets its output to 0 and leaves the
        // position at 2.
        EXPECT_FALSE(readU32(s, v32));
        EXPECT_EQ(v32, 0u);
        EXPECT_EQ(s.position, 2u);
        EXPECT_EQ(readStreamByte(s), 0xAB);
        // -1 marks the end of the data, which keeps it apart from any byte value such as 0xAB.
        EXPECT_EQ(readStreamByte(s), -1);
        EXPECT_FALSE(seekStream(s, 4));
        EXPECT_FALSE(skipStream(s, 1));
    });
}

TEST(ChunkReader, NamesEndAtZeroTabLineFeedOrTheEnd)
{
    ChunkWriter w;
    // Bytes: "lipputanko" and a 0, then "Sphere\tnext" unterminated, a lone 0, nineteen letters
    // and a carriage return, and "tail" at the very end.
    w.str("lipputanko").raw("Sphere\tnext").str("").raw("ABCDEFGHIJKLMNOPQRS\r").raw("tail");
    withStream(w.bytes(), [](ChunkStream& s) {
        char name[10];
        std::memset(name, '#', sizeof name);
        readChunkString(s, name, 10);
        // Ten characters: stored without a terminator.
        EXPECT_EQ(std::string(name, 10), "lipputanko");
        EXPECT_EQ(s.position, 11u);  // the 0 was read too

        char shortName[16];
        std::memset(shortName, '#', sizeof shortName);
        readChunkString(s, shortName, 16);
        EXPECT_STREQ(shortName, "Sphere");
        EXPECT_EQ(readStreamByte(s), '\t');  // left for the next read
        // The name "next" ends at the 0 written by str(""), and that 0 is consumed.
        readChunkString(s, shortName, 16);
        EXPECT_STREQ(shortName, "next");

        char material[16];
        readChunkString(s, material, 16);  // 19 characters ended by a carriage return
        EXPECT_EQ(std::string(material, 16), "ABCDEFGHIJKLMNOP");
        // The three letters past the buffer's 16 are read and dropped, and the carriage return is
        // left for the next read.
        EXPECT_EQ(readStreamByte(s), '\r');

        char tail[16];
        std::memset(tail, '#', sizeof tail);
        readChunkString(s, tail, 16);  // the end of the data ends the name
        EXPECT_STREQ(tail, "tail");
    });
}

TEST(ChunkReader, UnknownAddressesAndMissingFilesDoNotOpen)
{
    ChunkStream s;
    uint8_t unregistered[16] = {};
    // With source 1 selected, an address never registered as memory data is refused. With source
    // 0, a path to a missing file is refused.
    selectAssetSource(1);
    EXPECT_FALSE(openChunkStream(s, unregistered));
    selectAssetSource(0);
    EXPECT_FALSE(openChunkStream(s, "/nonexistent/scene.3ds"));
}
