#include <gtest/gtest.h>

#include <cmath>

#include "fx/zoom.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int TEXTURE_BYTES = 256 * 256 * 4;

std::vector<unsigned char> flatTexture(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<unsigned char> texture(TEXTURE_BYTES);
    for (int i = 0; i < TEXTURE_BYTES; i += 4) {
        texture[i] = b;
        texture[i + 1] = g;
        texture[i + 2] = r;
        texture[i + 3] = 0;
    }
    return texture;
}

class Zoom : public ::testing::Test {
protected:
    void SetUp() override { setZoomSize(W, H); }

    std::vector<uint32_t> draw(int t, double exponent = 5.0)
    {
        const unsigned char* list[3] = {textures[0].data(), textures[1].data(), textures[2].data()};
        std::vector<uint32_t> frame(W * H + 16, 0xDEADBEEF);
        drawTextureZoom(frame.data(), t, exponent, list);
        return frame;
    }

    // The plain definition: each pixel's texture positions worked out on their own.
    std::vector<uint32_t> reference(int t, double exponent = 5.0)
    {
        const int ph = ((t % 768) + 768) % 768, w = t & 255;
        const unsigned char* from = textures[ph / 256].data();
        const unsigned char* to = textures[(ph / 256 + 1) % 3].data();
        const double a0 = std::cos(t * 0.01953125) + 1.2 * M_PI;
        const double zoom = 256 / (std::pow(w, exponent) / (std::pow(256, exponent) / 256) + 1);
        const double a1 = a0 - 5 * M_PI / 13;
        const double p0u = 128.5 + std::cos(a0) * zoom, p0v = 128.5 + std::sin(a0) * zoom;
        const double p1u = 128.5 - std::cos(a1) * zoom, p1v = 128.5 - std::sin(a1) * zoom;
        const double p2u = 128.5 + std::cos(a1) * zoom, p2v = 128.5 + std::sin(a1) * zoom;
        const int32_t du = int32_t((p1u - p0u) * 65536 / W), dv = int32_t((p1v - p0v) * 65536 / W);
        std::vector<uint32_t> frame(W * H + 16, 0xDEADBEEF);
        for (int y = 0; y < H; ++y) {
            const int32_t u0 = int32_t((p0u + (p2u - p0u) * y / H) * 65536);
            const int32_t v0 = int32_t((p0v + (p2v - p0v) * y / H) * 65536);
            for (int x = 0; x < W; ++x) {
                const uint32_t u = uint32_t(u0) + uint32_t(x) * uint32_t(du);
                const uint32_t v = uint32_t(v0) + uint32_t(x) * uint32_t(dv);
                const unsigned char* a = from + 4 * (((v >> 16) & 255) * 256 + ((u >> 16) & 255));
                const unsigned char* b = to + 4 * (((v >> 8) & 255) * 256 + ((u >> 8) & 255));
                uint32_t p = 0;
                for (int c = 0; c < 3; ++c)
                    p |= uint32_t(a[c] * (255 - w) / 255 + b[c] * w / 255) << (8 * c);
                frame[y * W + x] = p;
            }
        }
        return frame;
    }

    std::vector<unsigned char> textures[3] = {flatTexture(200, 10, 30), flatTexture(20, 220, 40),
                                              flatTexture(60, 70, 240)};
};

uint32_t only(const std::vector<uint32_t>& frame)
{
    for (int i = 1; i < W * H; ++i)
        if (frame[i] != frame[0])
            return 0xFFFFFFFF;
    return frame[0];
}

}  // namespace

TEST_F(Zoom, ChoosesAndMixesTheTextures)
{
    EXPECT_EQ(only(draw(0)), 0x00C80A1Eu);  // texture 1 alone
    EXPECT_EQ(only(draw(256)), 0x0014DC28u);  // texture 2 alone
    EXPECT_EQ(only(draw(512)), 0x003C46F0u);  // texture 3 alone
    EXPECT_EQ(only(draw(768)), 0x00C80A1Eu);  // round again to texture 1
    // t = 128: 127/255 of texture 1 and 128/255 of texture 2, each rounded down.
    const uint32_t r = 200 * 127 / 255 + 20 * 128 / 255, g = 10 * 127 / 255 + 220 * 128 / 255,
                   b = 30 * 127 / 255 + 40 * 128 / 255;
    EXPECT_EQ(only(draw(128)), r << 16 | g << 8 | b);
    // t = 700: from texture 3 to texture 1.
    const int w = 700 & 255;
    EXPECT_EQ(only(draw(700)), uint32_t(60 * (255 - w) / 255 + 200 * w / 255) << 16 |
                                   uint32_t(70 * (255 - w) / 255 + 10 * w / 255) << 8 |
                                   uint32_t(240 * (255 - w) / 255 + 30 * w / 255));
    // Nothing beyond the W x H pixels is written.
    const auto frame = draw(300);
    for (int i = W * H; i < W * H + 16; ++i)
        EXPECT_EQ(frame[i], 0xDEADBEEFu);
}

TEST_F(Zoom, AFewTexelsWorkedByHand)
{
    // Each texel holds its own position: blue u, green v; red tells the
    // textures apart (0x10, 0x20, 0x30).
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) {
                unsigned char* texel = &textures[k][size_t(4 * (v * 256 + u))];
                texel[0] = uint8_t(u);
                texel[1] = uint8_t(v);
                texel[2] = uint8_t(0x10 * (k + 1));
            }
    // Worked with python3 from the geometry: the screen's top-left corner lies
    // at 128.5 + zoom (cos a0, sin a0) with a0 = cos(t / 51.2) + 1.2 pi, its
    // top-right and bottom-left corners at 128.5 -+ zoom (cos a1, sin a1) with
    // a1 = a0 - 5 pi / 13, and zoom = 256 / (w^5 / 256^4 + 1), w = t mod 256.
    struct Case {
        int x, y, u, v;
    };
    // t = 0: a0 = 4.7699, zoom 256, all of texture 1. Pixel (0, 0) lies at
    // (143.22, -127.08), which wraps to texel (143, 128).
    const Case start[] = {{0, 0, 143, 128}, {160, 0, 252, 52},     // (252.73, 52.91)
                          {100, 200, 4, 111}, {300, 50, 40, 241}}; // (4.61, 111.40), (296.80, 241.89)
    auto frame = draw(0);
    for (const Case& c : start)
        EXPECT_EQ(frame[size_t(c.y * W + c.x)], 0x100000u | uint32_t(c.v) << 8 | uint32_t(c.u))
            << c.x << "," << c.y;
    // t = 255: a0 = 4.0348, zoom 1.0157, all of texture 2 read 256 times finer:
    // pixel (0, 10) lies at (127.8495, 127.7548), in 1/256 texels (32729.48,
    // 32705.22): texel (32729 mod 256, 32705 mod 256) = (217, 193).
    const Case end[] = {{0, 10, 217, 193}, {0, 50, 203, 240},  // (32715.44, 32752.41)
                        {2, 80, 195, 20}};                     // (32707.48, 32788.57)
    frame = draw(255);
    for (const Case& c : end)
        EXPECT_EQ(frame[size_t(c.y * W + c.x)], 0x200000u | uint32_t(c.v) << 8 | uint32_t(c.u))
            << c.x << "," << c.y;
}

TEST_F(Zoom, MatchesThePlainDefinition)
{
    textures[0] = randomBytes(TEXTURE_BYTES, 31);
    textures[1] = randomBytes(TEXTURE_BYTES, 32);
    textures[2] = randomBytes(TEXTURE_BYTES, 33);
    for (int t : {0, 1, 77, 128, 255, 256, 300, 511, 512, 767, 768, 76800, 76800 - 255, 12345})
        ASSERT_EQ(draw(t), reference(t)) << "t " << t;
    ASSERT_EQ(draw(200, 2.0), reference(200, 2.0));
}

TEST_F(Zoom, SmallerSizesAndTheLimit)
{
    textures[0] = randomBytes(TEXTURE_BYTES, 34);
    setZoomSize(100, 50);
    const auto frame = draw(40);
    for (int i = 100 * 50; i < W * H + 16; ++i)
        ASSERT_EQ(frame[i], 0xDEADBEEFu) << i;
    setZoomSize(5000, 5000);  // held to the frame
    const auto whole = draw(40);
    setZoomSize(W, H);
    EXPECT_EQ(whole, draw(40));
}
