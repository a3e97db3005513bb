/*
 * Tests the IFF picture loader on pictures that the fixture helpers build in memory. It covers PBM
 * and ILBM bodies, stored and ByteRun1 data, planar-to-chunky conversion, the palette, and the
 * status texts left in pictureInfo. Loading takes two calls, as load does. First a probe with null
 * destinations fills pictureInfo and returns -1 for success or 0 for failure. Then a decode runs
 * into buffers sized by iffBodySize. Further tests check that the decode refuses data other than
 * what was probed, that searches stop at the data's end, and the memory and file entry points.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/asset_source.h"
#include "assets/iff_loader.h"
#include "assets/memory_source.h"
#include "picture_fixtures.h"

namespace {

Bytes greyCmap(int entries)
{
    Bytes c;
    for (int i = 0; i < entries; ++i)
        c.insert(c.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3)});
    return c;
}

// Stored body of PBM rows, padded to an even length.
Bytes storedPbmBody(int width, int height, uint8_t (*pixel)(int x, int y))
{
    Bytes b;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            b.push_back(pixel(x, y));
        if (width & 1)
            b.push_back(0xEE);
    }
    return b;
}

// Loads data as the texture loader does: probe, then decode.
struct Decoded {
    int32_t probe = 0;
    int32_t result = 0;
    std::string status;
    Bytes body;
    Bytes palette;
};

Decoded load(const Bytes& data)
{
    Decoded d;
    d.probe = iffLoadData(data.data(), data.size(), nullptr, nullptr);
    // A failed probe returns at once with its status; body and palette stay empty.
    if (d.probe == 0) {
        d.status = pictureInfo.status;
        return d;
    }
    // The 0xCD fill shows which bytes the decode left unwritten.
    d.body.assign(iffBodySize(), 0xCD);
    d.palette.assign(768, 0xCD);
    d.result = iffLoadData(data.data(), data.size(), d.body.data(), d.palette.data());
    d.status = pictureInfo.status;
    return d;
}

TEST(IffLoader, PbmDecodesOneBytePerPixel)
{
    const Bytes body = storedPbmBody(320, 240, [](int x, int y) { return uint8_t(x ^ y); });
    const Decoded d = load(iffPicture("PBM ", bmhdData(320, 240, 8, 0), greyCmap(256), body));
    ASSERT_EQ(d.result, -1);
    EXPECT_EQ(d.status, "Picture loaded ok.");
    EXPECT_EQ(pictureInfo.isPbm, 1);
    // 320 x 240 = 76800 bytes, one per pixel.
    ASSERT_EQ(d.body.size(), 76800u);
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 3)
            ASSERT_EQ(d.body[y * 320 + x], uint8_t(x ^ y));
    // The first two CMAP entries, (0, 0, 0) and (1, 2, 3), are copied into the palette unchanged.
    EXPECT_EQ(Bytes(d.palette.begin(), d.palette.begin() + 6), (Bytes{0, 0, 0, 1, 2, 3}));
}

TEST(IffLoader, OddWidthPbmRowsDropTheirPadByte)
{
    const Bytes body = storedPbmBody(3, 2, [](int x, int y) { return uint8_t(10 * y + x); });
    const Decoded d = load(iffPicture("PBM ", bmhdData(3, 2, 8, 0), greyCmap(4), body));
    ASSERT_EQ(d.result, -1);
    // Each row is stored as 4 bytes; the decoded body keeps 3 per row.
    EXPECT_EQ(d.body, (Bytes{0, 1, 2, 10, 11, 12}));
}

TEST(IffLoader, EightPlaneIlbmAndPlanarToChunky)
{
    // 320 x 200, 8 planes: 40 bytes per plane row. Pixel x of row y has
    // planes 0 and 3 set when x == y, all planes set in column 319.
    const int width = 320, height = 200, planes = 8, planeRow = 40;
    Bytes body;
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < planes; ++p)
            for (int b = 0; b < planeRow; ++b) {
                uint8_t v = 0;
                // Pixel y of a plane row is bit 7 - (y mod 8) of byte y / 8. Only planes 0 and 3
                // set it, which gives 1 + 8 = 9 on the diagonal.
                if ((p == 0 || p == 3) && y / 8 == b)
                    v |= uint8_t(0x80 >> (y & 7));
                // Bit 0 of the last byte is pixel 319, and it is set in all 8 planes, so its value
                // is 255.
                if (b == planeRow - 1)
                    v |= 1;
                body.push_back(v);
            }
    const Decoded d = load(iffPicture("ILBM", bmhdData(width, height, planes, 0), greyCmap(256), body));
    ASSERT_EQ(d.result, -1);
    EXPECT_EQ(pictureInfo.width, 320);
    EXPECT_EQ(pictureInfo.height, 200);
    EXPECT_EQ(pictureInfo.planes, 8);
    EXPECT_EQ(pictureInfo.isPbm, 0);
    // The decoded body is still planar: 8 planes x 40 bytes x 200 rows = 64000. planarToChunky
    // then makes one byte per pixel.
    ASSERT_EQ(d.body.size(), 64000u);
    Bytes chunky(64000, 0xCD);
    planarToChunky(d.body.data(), chunky.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int expected = x == 319 ? 255 : x == y ? 9 : 0;
            ASSERT_EQ(chunky[y * width + x], expected) << x << "," << y;
        }
}

TEST(IffLoader, PlaneBitsGivePixelBitsLeastSignificantFirst)
{
    // 16 x 1, 4 planes: pixel x has value x; bit 7 of a plane byte is the leftmost pixel.
    Bytes body;
    for (int p = 0; p < 4; ++p) {
        // Plane p holds bit p of every pixel; 0x8000 >> x puts pixel x in bit 15 - x of the
        // plane's word.
        uint16_t bits = 0;
        for (int x = 0; x < 16; ++x)
            if (x & (1 << p))
                bits |= uint16_t(0x8000 >> x);
        appendBigEndian(body, bits, 2);
    }
    const Decoded d = load(iffPicture("ILBM", bmhdData(16, 1, 4, 0), greyCmap(16), body));
    ASSERT_EQ(d.result, -1);
    Bytes chunky(16);
    planarToChunky(d.body.data(), chunky.data());
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(chunky[x], x);
}

TEST(IffLoader, ByteRun1RunsAndNoOp)
{
    // 0xFF 7: 7 twice; 0x80: nothing; 2 a b c: three literals; 0x81 9: 9 128 times (cut at the output end).
    const Bytes body = {0xFF, 7, 0x80, 0x02, 'a', 'b', 'c', 0x81, 9};
    // Compression 1 selects ByteRun1. 7, 7 and a, b, c fill 5 of the 8 bytes, so the run of 9 is
    // cut to 3.
    const Decoded d = load(iffPicture("PBM ", bmhdData(8, 1, 8, 1), greyCmap(2), body));
    ASSERT_EQ(d.result, -1);
    EXPECT_EQ(d.body, (Bytes{7, 7, 'a', 'b', 'c', 9, 9, 9}));
}

TEST(IffLoader, StoredBodyIsNotReadAsByteRun1)
{
    // As ByteRun1 these bytes would mean "repeat 5"; stored they are pixels.
    const Bytes body = {0xFE, 5, 0xFE, 5};
    // Compression 0: the four bytes are copied as they are.
    const Decoded d = load(iffPicture("PBM ", bmhdData(4, 1, 8, 0), greyCmap(2), body));
    ASSERT_EQ(d.result, -1);
    EXPECT_EQ(d.body, body);
}

TEST(IffLoader, ShortOrTruncatedBodyLeavesZeros)
{
    // A literal run claiming more bytes than the data holds, then the end.
    const Bytes body = {0x05, 1, 2};
    Bytes data = iffPicture("PBM ", bmhdData(6, 2, 8, 1), greyCmap(2), body);
    data.resize(data.size() - 1);  // drop the pad byte: the data ends inside the run
    const Decoded d = load(data);
    ASSERT_EQ(d.result, -1);
    // 6 x 2 = 12 bytes are wanted but only 1 and 2 exist. The rest reads 0, not the 0xCD the
    // buffer held before the decode.
    EXPECT_EQ(d.body, (Bytes{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(IffLoader, ShortCmapStillGivesAWholePalette)
{
    // 32 colours (96 bytes): the palette goes on with the bytes after the chunk,
    // and is zero where the data ends.
    const Bytes data = iffPicture("PBM ", bmhdData(2, 1, 8, 0), greyCmap(32), {4, 5});
    const Decoded d = load(data);
    ASSERT_EQ(d.result, -1);
    // Entry 31, at bytes 93 to 95, is the chunk's last: (31, 62, 93).
    EXPECT_EQ(d.palette[93], 31);
    EXPECT_EQ(d.palette[94], 62);
    EXPECT_EQ(d.palette[95], 93);
    // The BODY tag, its length 2 and its pixels 4 and 5 fill palette bytes 96 to 105.
    EXPECT_EQ(Bytes(d.palette.begin() + 96, d.palette.begin() + 106),
              (Bytes{'B', 'O', 'D', 'Y', 0, 0, 0, 2, 4, 5}));
    EXPECT_EQ(d.palette[106], 0);
    EXPECT_EQ(d.palette[767], 0);
}

TEST(IffLoader, IlbmRowsArePaddedToWordsAndMaskPlanesDropped)
{
    // 10 x 2, 2 planes, with a mask plane: each plane row is 2 bytes.
    Bytes body;
    for (int y = 0; y < 2; ++y) {
        appendBigEndian(body, y == 0 ? 0xFFC0 : 0x0000, 2);  // plane 0
        appendBigEndian(body, y == 0 ? 0x0000 : 0xFFC0, 2);  // plane 1
        appendBigEndian(body, 0xFFFF, 2);                    // mask
    }
    const Decoded d = load(iffPicture("ILBM", bmhdData(10, 2, 2, 0, 1), greyCmap(4), body));
    ASSERT_EQ(d.result, -1);
    // 2 planes x 2 bytes x 2 rows = 8: the mask's 2 bytes per row are not kept.
    EXPECT_EQ(iffBodySize(), 8u);
    Bytes chunky(20);
    planarToChunky(d.body.data(), chunky.data());
    // In row 0 only plane 0 is set across the first 10 pixels, giving 1; in row 1 only plane 1 is
    // set, giving 2.
    EXPECT_EQ(chunky, (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
}

TEST(IffLoader, ProbeFillsPictureInfoOnly)
{
    const Bytes data = iffPicture("ILBM", bmhdData(64, 32, 5, 1), greyCmap(32), {0x80});
    Bytes palette(768, 0xCD);
    // A null body makes this a probe even though a palette is passed; the palette stays untouched.
    EXPECT_EQ(iffLoadData(data.data(), data.size(), nullptr, palette.data()), -1);
    EXPECT_STREQ(pictureInfo.status, "Destination is NULL.");
    EXPECT_EQ(pictureInfo.width, 64);
    EXPECT_EQ(pictureInfo.height, 32);
    EXPECT_EQ(pictureInfo.planes, 5);
    EXPECT_EQ(pictureInfo.isPbm, 0);
    EXPECT_EQ(palette, Bytes(768, 0xCD));
}

// probeResult is what the first call returns; the decode's result is checked only when the probe
// succeeded.
struct StatusCase {
    const char* name;
    Bytes data;
    const char* status;
    int32_t probeResult;
};

// Builds a 16 x 1, one-plane ILBM without the named chunk; the FORM length covers whatever
// remains.
Bytes withoutChunk(const char* tag)
{
    Bytes inner;
    appendTag(inner, "ILBM");
    if (std::strcmp(tag, "BMHD") != 0)
        appendChunk(inner, "BMHD", bmhdData(16, 1, 1, 0));
    if (std::strcmp(tag, "CMAP") != 0)
        appendChunk(inner, "CMAP", greyCmap(2));
    if (std::strcmp(tag, "BODY") != 0)
        appendChunk(inner, "BODY", {0, 0});
    Bytes out;
    appendTag(out, "FORM");
    appendBigEndian(out, uint32_t(inner.size()), 4);
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// Puts the form type after offset bytes of filler and no FORM header; the cases show it is found
// at offset 17 but not at 18.
Bytes formTypeAt(size_t offset)
{
    Bytes data(offset, 'x');
    appendTag(data, "ILBM");
    appendChunk(data, "BMHD", bmhdData(16, 1, 1, 0));
    appendChunk(data, "CMAP", greyCmap(2));
    appendChunk(data, "BODY", {0, 0});
    return data;
}

TEST(IffLoader, StatusTextsAndResults)
{
    // Without CMAP or BODY the probe still returns -1, and the status shown comes from the failed
    // decode. Zero width, 16385 rows, 9, 24 or 0xF8 planes, and compression 2 each fail at the
    // probe.
    const StatusCase cases[] = {
        {"form type at offset 17", formTypeAt(17), "Picture loaded ok.", -1},
        {"form type at offset 18", formTypeAt(18), "Invalid picture.", 0},
        {"empty data", {}, "Invalid picture.", 0},
        {"no BMHD", withoutChunk("BMHD"), "BMHD not found.", 0},
        {"no CMAP", withoutChunk("CMAP"), "CMAP not found.", -1},
        {"no BODY", withoutChunk("BODY"), "BODY not found.", -1},
        {"zero width", iffPicture("ILBM", bmhdData(0, 1, 1, 0), greyCmap(2), {0}), "Invalid picture.", 0},
        {"too tall", iffPicture("PBM ", bmhdData(1, 16385, 8, 0), greyCmap(2), {0}), "Invalid picture.", 0},
        {"nine planes", iffPicture("ILBM", bmhdData(16, 1, 9, 0), greyCmap(2), {0}), "Invalid picture.", 0},
        {"24 planes", iffPicture("ILBM", bmhdData(16, 1, 24, 0), greyCmap(2), {0}), "Invalid picture.", 0},
        {"negative planes", iffPicture("ILBM", bmhdData(16, 1, 0xF8, 0), greyCmap(2), {0}), "Invalid picture.", 0},
        {"compression 2", iffPicture("ILBM", bmhdData(16, 1, 1, 2), greyCmap(2), {0}), "Invalid picture.", 0},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = load(c.data);
        EXPECT_EQ(d.probe, c.probeResult);
        EXPECT_EQ(d.status, c.status);
        if (c.probeResult != 0) {
            EXPECT_EQ(d.result, std::string(c.status) == "Picture loaded ok." ? -1 : 0);
        }
    }
    // A BMHD cut off before its compression byte cannot be read.
    Bytes cut = withoutChunk("CMAP");
    // 12 bytes for FORM, its length and its type, 8 for the BMHD header, and 10 of BMHD data: the
    // cut falls right before the compression byte.
    cut.resize(12 + 8 + 10);
    EXPECT_EQ(iffLoadData(cut.data(), cut.size(), nullptr, nullptr), 0);
    EXPECT_STREQ(pictureInfo.status, "Invalid picture.");
}

TEST(IffLoader, DecodeRefusesAPictureOtherThanTheProbedOne)
{
    const Bytes small = iffPicture("PBM ", bmhdData(2, 2, 8, 0), greyCmap(2), {1, 2, 3, 4});
    const Bytes large = iffPicture("PBM ", bmhdData(64, 64, 8, 0), greyCmap(2), Bytes(4096, 7));
    ASSERT_EQ(iffLoadData(small.data(), small.size(), nullptr, nullptr), -1);
    // The buffer fits the probed 2 x 2 picture plus 16, 20 bytes in all.
    Bytes body(iffBodySize() + 16, 0xCD), palette(768);
    EXPECT_EQ(iffLoadData(large.data(), large.size(), body.data(), palette.data()), 0);
    EXPECT_STREQ(pictureInfo.status, "Invalid picture.");
    // The decode writes none of the 20 bytes, and pictureInfo keeps the probed picture's width.
    EXPECT_EQ(body, Bytes(20, 0xCD));
    EXPECT_EQ(pictureInfo.width, 2);
}

TEST(IffLoader, SearchesStopAtTheEndOfTheData)
{
    // "BODY" split by the end of the block: the bytes after it are not looked at.
    Bytes data = withoutChunk("BODY");
    const size_t size = data.size();
    appendTag(data, "BODY");
    appendBigEndian(data, 2, 4);
    data.insert(data.end(), {0, 0});
    // With size + 2 the block ends after "BO". The probe still succeeds, but the decode cannot
    // find BODY.
    EXPECT_EQ(iffLoadData(data.data(), size + 2, nullptr, nullptr), -1);
    Bytes body(iffBodySize()), palette(768);
    EXPECT_EQ(iffLoadData(data.data(), size + 2, body.data(), palette.data()), 0);
    EXPECT_STREQ(pictureInfo.status, "BODY not found.");
}

TEST(IffLoader, MemoryVersionReadsOnlyItsBlock)
{
    const Bytes data = iffPicture("PBM ", bmhdData(2, 1, 8, 0), greyCmap(2), {5, 6});
    // Registering the block lets the memory loader know where the data ends.
    ScopedMemoryBlock block(data.data(), data.size());
    EXPECT_EQ(iffLoadMemory(data.data(), nullptr, nullptr), -1);
    Bytes body(2), palette(768);
    EXPECT_EQ(iffLoadMemory(data.data(), body.data(), palette.data()), -1);
    EXPECT_EQ(body, (Bytes{5, 6}));
    // Through the memory table.
    selectAssetSource(1);
    EXPECT_EQ(iffLoad(data.data(), body.data(), palette.data()), -1);
    selectAssetSource(0);
    // An address in no known block has no bytes to read.
    const Bytes stray = data;
    EXPECT_EQ(iffLoadMemory(stray.data(), nullptr, nullptr), 0);
    EXPECT_STREQ(pictureInfo.status, "Invalid picture.");
}

TEST(IffLoader, FileVersion)
{
    ScratchDir dir;
    // 0xFE, 4 is a ByteRun1 run of 257 - 254 = 3 copies of 4, which fills the whole 3 x 1 body.
    const Bytes data = iffPicture("PBM ", bmhdData(3, 1, 8, 1), greyCmap(2), {0xFE, 4});
    const std::string path = dir.file("pic.iff");
    writeFile(path, data);
    // Null destinations make this call a probe, which returns -1 with its own status.
    EXPECT_EQ(iffLoadFile(path.c_str(), nullptr, nullptr), -1);
    EXPECT_STREQ(pictureInfo.status, "Destination is NULL.");
    Bytes body(3), palette(768);
    EXPECT_EQ(iffLoadFile(path.c_str(), body.data(), palette.data()), -1);
    EXPECT_STREQ(pictureInfo.status, "Picture loaded ok.");
    EXPECT_EQ(body, (Bytes{4, 4, 4}));
    EXPECT_EQ(iffLoad(path.c_str(), body.data(), palette.data()), -1);  // the file table's slot

    EXPECT_EQ(iffLoadFile(dir.file("missing.iff").c_str(), nullptr, nullptr), 0);
    EXPECT_STREQ(pictureInfo.status, "File not found!");
    writeFile(dir.file("empty.iff"), {});
    // An empty file opens but holds no picture, so its status differs from that of a missing file.
    EXPECT_EQ(iffLoadFile(dir.file("empty.iff").c_str(), nullptr, nullptr), 0);
    EXPECT_STREQ(pictureInfo.status, "Invalid picture.");
}

}  // namespace
