/*
 * Checks the JPEG loader's file and memory entry points. Decoded pixels must equal djpeg's output
 * with red and blue swapped, and bad, truncated, unsupported or oversized input must return 0.
 * Memory decoding needs the data registered as a ScopedMemoryBlock; decodeMemory selects asset
 * source 1 around the calls. jpegInfo comes first, and jpegDecode's buffer is sized from the byte
 * count it returns. Buffers are pre-filled with 0xCD so unwritten or overwritten bytes show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/asset_source.h"
#include "assets/jpeg_loader.h"
#include "assets/memory_source.h"
#include "jpeg_fixtures.h"
#include "picture_fixtures.h"

namespace {

// JPEG data in a heap block of exactly its size, known to the memory table
// (so that any read past its end is caught by the address sanitizer).
struct EmbeddedJpeg {
    std::unique_ptr<uint8_t[]> data;
    size_t size;
    // Declared after data, so it is destroyed first and the block leaves the memory table before
    // its bytes are freed.
    std::unique_ptr<ScopedMemoryBlock> block;

    // An empty input still gets a one-byte allocation, so there is a real address to register with
    // size 0.
    explicit EmbeddedJpeg(const Bytes& bytes) : data(new uint8_t[bytes.size() ? bytes.size() : 1]), size(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), data.get());
        block = std::make_unique<ScopedMemoryBlock>(data.get(), size);
    }
};

// Decodes through the memory table as the texture loader does.
struct MemoryDecode {
    int32_t infoResult = 0;
    JpegInfo info = {};
    int32_t decodeResult = 0;
    Bytes pixels;
};

// Leaves decodeResult at 0 when info fails. On both paths it switches back to asset source 0
// before the embedded copy is freed.
MemoryDecode decodeMemory(const Bytes& jpeg)
{
    EmbeddedJpeg embedded(jpeg);
    MemoryDecode d;
    selectAssetSource(1);
    d.infoResult = jpegInfo(embedded.data.get(), &d.info);
    if (d.infoResult != 0) {
        // The buffer is exactly the byte count info reported, and 0xCD marks bytes the decoder
        // never wrote.
        d.pixels.assign(size_t(d.infoResult), 0xCD);
        d.decodeResult = jpegDecode(embedded.data.get(), d.pixels.data());
    }
    selectAssetSource(0);
    return d;
}

// The pixels djpeg writes for the file, in the decoder's order (B, G, R for colour).
Bytes djpegPixels(const std::string& jpegPath, const std::string& pnmPath, Pnm* pnm)
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(run("djpeg -pnm -outfile " + pnmPath + " " + jpegPath));
    EXPECT_TRUE(readPnm(pnmPath, pnm));
    Bytes out = pnm->pixels;
    // Swaps bytes 0 and 2 of each triple, e.g. (10, 20, 30) becomes (30, 20, 10); grey output is
    // left as it is.
    if (pnm->channels == 3)
        for (size_t i = 0; i + 2 < out.size(); i += 3)
            std::swap(out[i], out[i + 2]);
    return out;
}

struct CjpegCase {
    const char* name;
    int width;
    int height;
    const char* options;
};

struct DjpegCrossCheck : ::testing::TestWithParam<CjpegCase> {};

TEST_P(DjpegCrossCheck, FileAndMemoryDecodingEqualDjpeg)
{
    const CjpegCase c = GetParam();
    ScratchDir dir;
    writePpm(dir.file("source.ppm"), gradientPicture(c.width, c.height));
    const std::string jpegPath = dir.file("picture.jpg");
    ASSERT_TRUE(run(std::string("cjpeg ") + c.options + " -outfile " + jpegPath + " " + dir.file("source.ppm")));
    Pnm reference;
    const Bytes expected = djpegPixels(jpegPath, dir.file("reference.pnm"), &reference);

    JpegInfo info = {};
    // Returns the decoded byte count, e.g. 166 * 182 * 3 = 90636 for the first case. The component
    // count must match the channels djpeg wrote.
    const int32_t bytes = jpegInfoFile(jpegPath.c_str(), &info);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.components, reference.channels);
    ASSERT_EQ(bytes, c.width * c.height * reference.channels);
    Bytes fromFile(size_t(bytes), 0xCD);
    // Decoding returns 1 on success.
    EXPECT_EQ(jpegDecodeFile(jpegPath.c_str(), fromFile.data()), 1);
    EXPECT_TRUE(fromFile == expected);

    // The same file bytes, decoded from memory, must give the same count and the same pixels.
    const MemoryDecode fromMemory = decodeMemory(readFile(jpegPath));
    EXPECT_EQ(fromMemory.infoResult, bytes);
    EXPECT_EQ(fromMemory.decodeResult, 1);
    EXPECT_TRUE(fromMemory.pixels == expected);
}

// Cases cover baseline, 4:4:4 sampling at an odd size, progressive, restart markers, greyscale and
// a wide picture.
INSTANTIATE_TEST_SUITE_P(
    Cjpeg, DjpegCrossCheck,
    ::testing::Values(CjpegCase{"baseline_166x182", 166, 182, "-quality 85"},
                      CjpegCase{"sampling_444_odd", 37, 23, "-quality 95 -sample 1x1"},
                      CjpegCase{"progressive", 64, 48, "-progressive"},
                      CjpegCase{"restart_markers", 80, 80, "-restart 1"},
                      CjpegCase{"greyscale", 33, 17, "-grayscale"},
                      CjpegCase{"large_1200x40", 1200, 40, "-quality 50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegLoader, PureRedIsStoredAsZeroZero255)
{
    Bytes red;
    for (int i = 0; i < 16 * 16; ++i)
        red.insert(red.end(), {255, 0, 0});
    ScratchDir dir;
    writePpm(dir.file("red.ppm"), Pnm{16, 16, 3, red});
    // Stored as RGB at full quality: a flat block comes back exactly.
    ASSERT_TRUE(run("cjpeg -rgb -quality 100 -outfile " + dir.file("red.jpg") + " " + dir.file("red.ppm")));
    const MemoryDecode d = decodeMemory(readFile(dir.file("red.jpg")));
    ASSERT_EQ(d.decodeResult, 1);
    // A pure red source comes back as 0, 0, 255 because the loader stores B, G, R; both the first
    // and the last pixel are checked.
    EXPECT_EQ(Bytes(d.pixels.begin(), d.pixels.begin() + 3), (Bytes{0, 0, 255}));
    EXPECT_EQ(Bytes(d.pixels.end() - 3, d.pixels.end()), (Bytes{0, 0, 255}));
}

// The file entry points report a missing file on stderr with its path and return 0.
TEST(JpegLoader, MissingFilePrintsCantOpen)
{
    JpegInfo info;
    uint8_t buffer[4];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(jpegInfoFile("/nonexistent/texture.jpg", &info), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "can't open /nonexistent/texture.jpg\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(jpegDecodeFile("/nonexistent/texture.jpg", buffer), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "can't open /nonexistent/texture.jpg\n");
}

TEST(JpegLoader, NoInfoRecordOrNoBufferDoesNothing)
{
    ::testing::internal::CaptureStderr();
    // Given a null info record or null data, the calls return 0 without printing anything, not
    // even the can't-open message for the missing file.
    EXPECT_EQ(jpegInfoFile("/nonexistent/texture.jpg", nullptr), 0);
    EXPECT_EQ(jpegInfoMemory(nullptr, nullptr), 0);
    EXPECT_EQ(jpegDecodeMemory(nullptr, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(JpegLoader, CorruptDataFailsWithLibjpegsMessage)
{
    // An IFF header is not JPEG: info fails and libjpeg's own message reaches stderr.
    const Bytes notJpeg = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'P', 'B', 'M', ' '};
    ::testing::internal::CaptureStderr();
    const MemoryDecode d = decodeMemory(notJpeg);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.infoResult, 0);
    EXPECT_NE(message.find("Not a JPEG file"), std::string::npos) << message;

    ::testing::internal::CaptureStderr();
    // Empty data also gives 0; its message is captured and dropped.
    EXPECT_EQ(decodeMemory({}).infoResult, 0);
    ::testing::internal::GetCapturedStderr();

    // A damaged quantisation table marker: libjpeg gives up on the header.
    Bytes jpeg = compressJpeg(8, 8, 3, Bytes(192, 100));
    // Finds the quantisation table marker; i + 4 skips the two marker bytes and the two length
    // bytes to reach the precision and table byte.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) {
            jpeg[i + 4] = 0x7F;  // precision 7, table 15
            break;
        }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(decodeMemory(jpeg).infoResult, 0);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

TEST(JpegLoader, TruncatedDataEndsWithAFakeEndMarkerNotAReadPastIt)
{
    const Pnm picture = gradientPicture(64, 64);
    const Bytes jpeg = compressJpeg(64, 64, 3, picture.pixels);
    // Cut in the middle of the entropy-coded data: the header is whole.
    const Bytes cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2));
    ::testing::internal::CaptureStderr();
    const MemoryDecode d = decodeMemory(cut);
    const std::string message = ::testing::internal::GetCapturedStderr();
    // Info still reports the full 64 * 64 * 3 = 12288 bytes and decode succeeds, with libjpeg
    // warning about the premature end.
    EXPECT_EQ(d.infoResult, 64 * 64 * 3);
    EXPECT_EQ(d.decodeResult, 1);
    EXPECT_NE(message.find("Premature end of JPEG file"), std::string::npos) << message;
    // Cut inside the header: no picture.
    ::testing::internal::CaptureStderr();
    // 30 bytes end inside the header, so no size can be read.
    EXPECT_EQ(decodeMemory(Bytes(jpeg.begin(), jpeg.begin() + 30)).infoResult, 0);
    ::testing::internal::GetCapturedStderr();
}

TEST(JpegLoader, OnlyOneOrThreeComponentsAreAccepted)
{
    // Four components are refused by info.
    const Bytes cmyk = compressJpeg(8, 4, 4, Bytes(8 * 4 * 4, 77));
    ::testing::internal::CaptureStderr();
    const MemoryDecode d = decodeMemory(cmyk);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.infoResult, 0);
    // Decoding it with a buffer sized for some other picture writes nothing.
    EmbeddedJpeg embedded(cmyk);
    Bytes buffer(16, 0xCD);
    // Without a successful info for this data, the decode refuses and all 16 bytes stay 0xCD.
    EXPECT_EQ(jpegDecodeMemory(embedded.data.get(), buffer.data()), 0);
    EXPECT_EQ(buffer, Bytes(16, 0xCD));
}

TEST(JpegLoader, DecodeRefusesAPictureOtherThanTheOneInfoDescribed)
{
    EmbeddedJpeg small(compressJpeg(4, 4, 3, Bytes(48, 10)));
    EmbeddedJpeg large(compressJpeg(64, 64, 3, Bytes(64 * 64 * 3, 10)));
    JpegInfo info;
    // Info describes the 4 x 4 picture: 4 * 4 * 3 = 48 bytes.
    ASSERT_EQ(jpegInfoMemory(small.data.get(), &info), 48);
    Bytes buffer(48 + 16, 0xCD);
    // The 64 x 64 picture needs 12288 bytes, so decoding it after the small picture's info is
    // refused. The 48 bytes plus 16 guard bytes stay 0xCD.
    EXPECT_EQ(jpegDecodeMemory(large.data.get(), buffer.data()), 0);
    EXPECT_EQ(buffer, Bytes(64, 0xCD));
    // The refusal does not clear what info recorded, so the described picture still decodes.
    EXPECT_EQ(jpegDecodeMemory(small.data.get(), buffer.data()), 1);
}

TEST(JpegLoader, OversizedPicturesAreRefused)
{
    // A grey row one pixel wider than JPEG_SIDE_LIMIT is refused. At exactly the limit, info
    // returns limit * 1 * 1 bytes.
    EmbeddedJpeg wide(compressJpeg(JPEG_SIDE_LIMIT + 1, 1, 1, Bytes(JPEG_SIDE_LIMIT + 1, 0)));
    JpegInfo info;
    EXPECT_EQ(jpegInfoMemory(wide.data.get(), &info), 0);
    EmbeddedJpeg limit(compressJpeg(JPEG_SIDE_LIMIT, 1, 1, Bytes(JPEG_SIDE_LIMIT, 0)));
    EXPECT_EQ(jpegInfoMemory(limit.data.get(), &info), JPEG_SIDE_LIMIT);
}

TEST(JpegLoader, UnknownAddressReadsNothing)
{
    const Bytes jpeg = compressJpeg(4, 4, 3, Bytes(48, 10));
    JpegInfo info;
    ::testing::internal::CaptureStderr();
    // The vector's buffer is never registered as a ScopedMemoryBlock, so the loader gets no bytes
    // from it and libjpeg reports empty input.
    EXPECT_EQ(jpegInfoMemory(jpeg.data(), &info), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Empty input file"), std::string::npos);
}

}  // namespace
