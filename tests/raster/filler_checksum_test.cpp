// Pixel-exact guard over every filler: a fixed, seeded set of polygons drawn
// with every listed mode word of both families, the colour buffer (and the
// depth buffer where the filler writes one) checksummed after each polygon.
// The checksums were recorded from the fillers as first written; any change
// to how a filler steps, rounds, clips or writes shows up here as a
// different checksum, so a rework of the span loops must leave them as they
// are. The raster sources are built without floating-point contraction
// (src/CMakeLists.txt), so the checksums are the same on every target.

#include "raster_fixture.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int W = 83;  // odd sizes: no power-of-two stride hides a row mix-up
constexpr int H = 61;

struct Polygon {
    std::vector<PolygonVertex> corners;
    uint32_t colour;
};

// Corner in pixels with random attributes.
PolygonVertex randomCorner(Random& rng, float x, float y, float nearest = 0.7f, float farthest = 12.0f)
{
    PolygonVertex v;
    v.x = x * 256.0f;
    v.y = y * 256.0f;
    v.texU = rng.uniform(-70000.0f, 140000.0f);
    v.texV = rng.uniform(-70000.0f, 140000.0f);
    v.envU = rng.uniform(-70000.0f, 140000.0f);
    v.envV = rng.uniform(-70000.0f, 140000.0f);
    v.shade = rng.uniform(0.0f, 65535.0f);
    v.depth = rng.uniform(nearest, farthest);
    return v;
}

// A convex polygon of n corners on an ellipse, clockwise on the screen.
Polygon ellipse(Random& rng, float cx, float cy, float rx, float ry, int n)
{
    Polygon p{{}, rng.next()};
    const float start = rng.uniform(0.0f, 6.2831853f);
    for (int i = 0; i < n; ++i) {
        const float a = start + 6.2831853f * (float(i) + rng.uniform(0.0f, 0.6f)) / float(n);
        p.corners.push_back(randomCorner(rng, cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return p;
}

Polygon triangle(Random& rng, float x0, float y0, float x1, float y1, float x2, float y2)
{
    return {{randomCorner(rng, x0, y0), randomCorner(rng, x1, y1), randomCorner(rng, x2, y2)}, rng.next()};
}

const std::vector<Polygon>& polygons()
{
    static const std::vector<Polygon> set = [] {
        Random rng{0xC0FFEE11u};
        std::vector<Polygon> p;
        // Large: most of the target, then beyond every side at once.
        p.push_back(triangle(rng, 3.3f, 2.7f, 79.6f, 9.1f, 30.2f, 58.4f));
        p.push_back(ellipse(rng, 41.0f, 30.0f, 70.0f, 55.0f, 5));
        // Clipped at one side each: left, right, top, bottom.
        p.push_back(triangle(rng, -20.4f, 10.2f, 30.7f, 20.9f, -5.1f, 50.3f));
        p.push_back(triangle(rng, 60.3f, 5.6f, 120.8f, 30.1f, 70.2f, 55.5f));
        p.push_back(triangle(rng, 20.1f, -25.3f, 60.9f, 15.4f, 10.6f, 30.2f));
        p.push_back(triangle(rng, 15.2f, 40.1f, 70.4f, 45.8f, 40.3f, 90.7f));
        // Wholly outside each side (nothing drawn).
        p.push_back(triangle(rng, -30.0f, 5.0f, -2.0f, 10.0f, -20.0f, 30.0f));
        p.push_back(triangle(rng, 90.0f, 5.0f, 120.0f, 10.0f, 95.0f, 30.0f));
        p.push_back(triangle(rng, 10.0f, -30.0f, 40.0f, -5.0f, 20.0f, -1.0f));
        p.push_back(triangle(rng, 10.0f, 70.0f, 40.0f, 62.0f, 20.0f, 90.0f));
        // Small ones.
        for (int i = 0; i < 10; ++i) {
            // One draw per statement, in the order the checksums were
            // recorded in: the order in which a call's arguments are worked
            // out is the compiler's choice (GCC and clang differ).
            const float x = rng.uniform(-2.0f, 82.0f), y = rng.uniform(-2.0f, 60.0f);
            const int n = 3 + int(rng.next() % 3);
            const float ry = rng.uniform(0.6f, 4.0f);
            const float rx = rng.uniform(0.6f, 4.0f);
            p.push_back(ellipse(rng, x, y, rx, ry, n));
        }
        // Slivers: long and thin across, down and along a diagonal.
        p.push_back(triangle(rng, 1.2f, 20.1f, 81.7f, 21.3f, 2.5f, 21.0f));
        p.push_back(triangle(rng, 40.1f, 0.4f, 41.3f, 60.6f, 40.6f, 59.9f));
        p.push_back(triangle(rng, 2.2f, 3.1f, 80.3f, 57.2f, 79.6f, 57.9f));
        // One row (9.4 .. 10.5 crosses only the boundary of row 10) and one
        // column (x within 37 .. 38).
        p.push_back({{randomCorner(rng, 5.3f, 9.4f), randomCorner(rng, 70.6f, 9.6f), randomCorner(rng, 40.2f, 10.5f)},
                     rng.next()});
        p.push_back({{randomCorner(rng, 37.2f, 4.1f), randomCorner(rng, 37.9f, 30.4f), randomCorner(rng, 37.1f, 50.8f)},
                     rng.next()});
        // Strong perspective: one corner very near, the others far; a
        // sliver whose depth runs 1:50 (segments reach behind the eye).
        {
            Polygon q = triangle(rng, 10.4f, 8.2f, 75.9f, 15.7f, 25.3f, 52.6f);
            q.corners[0].depth = 0.05f;
            q.corners[1].depth = 30.0f;
            q.corners[2].depth = 25.0f;
            p.push_back(q);
            Polygon s = triangle(rng, 1.6f, 30.2f, 81.2f, 33.9f, 3.4f, 36.1f);
            s.corners[0].depth = 40.0f;
            s.corners[1].depth = 0.8f;
            s.corners[2].depth = 40.0f;
            p.push_back(s);
        }
        // Corners at and past the near plane: the depth walks leave such
        // edges out and the fillers meet the rows an earlier polygon left.
        {
            Polygon q = triangle(rng, 12.5f, 6.3f, 66.8f, 22.2f, 28.1f, 47.7f);
            q.corners[1].depth = 0.0f;
            p.push_back(q);
            Polygon s = triangle(rng, 20.5f, 16.3f, 76.8f, 32.2f, 18.1f, 57.7f);
            s.corners[2].depth = -0.5f;
            p.push_back(s);
        }
        // Counter-clockwise: every row's left boundary right of its right one.
        p.push_back(triangle(rng, 10.0f, 10.0f, 30.0f, 50.0f, 60.0f, 12.0f));
        // Random convex polygons of 3 to 6 corners, some reaching outside.
        for (int i = 0; i < 14; ++i) {  // drawn in the recorded order, as above
            const int n = 3 + int(rng.next() % 4);
            const float ry = rng.uniform(3.0f, 30.0f);
            const float rx = rng.uniform(3.0f, 40.0f);
            const float y = rng.uniform(-10.0f, 71.0f);
            const float x = rng.uniform(-10.0f, 93.0f);
            p.push_back(ellipse(rng, x, y, rx, ry, n));
        }
        return p;
    }();
    return set;
}

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull;
    void add(const void* data, size_t size)
    {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ b[i]) * 0x100000001B3ull;
    }
};

struct Recorded {
    int bits;
    int mode;
    uint64_t colour;
    uint64_t depth;  // 0: the filler writes no depth
};

struct Drawn {
    Recorded checksums;
    int changed;  // target pixels that differ from the picture drawn over
};

// Recorded from the fillers as first written. A new table needs a reason of
// its own, shown by other means (a change meant to alter what a filler draws,
// checked against the exact values by interpolation_test.cpp and on the
// pictures), not just a new run: a run records whatever the fillers do now,
// faults included.
const Recorded RECORDED[] = {
    {32, 0x1, 0xcaf653e59ef4cae9ull, 0x0ull},
    {32, 0x2, 0xdd97e47c190b2c95ull, 0x0ull},
    {32, 0x4, 0x55f4e52e90bb4922ull, 0x0ull},
    {32, 0x8, 0xba42bbbc78eba4c0ull, 0x0ull},
    {32, 0x6, 0xf8cafac1c4fefd7aull, 0x0ull},
    {32, 0xc, 0x9471056ecce76b8eull, 0x0ull},
    {32, 0x10, 0x1f7d02c172b09c65ull, 0x0ull},
    {32, 0x41, 0x30084b71a9954407ull, 0x9efa9af49ea3f715ull},
    {32, 0xc1, 0x3c64dcf8b9d9196full, 0x83f70d3780e0c10eull},
    {32, 0x42, 0xa7ee4212f66018a5ull, 0x8a302280cfb8a0dbull},
    {32, 0x44, 0x34a0858c0aa6fd56ull, 0x1412f57c17d94a9cull},
    {32, 0x48, 0xfe6caf16825259baull, 0xca6eb8f8fadb7d8full},
    {32, 0x4c, 0x66830eac445cb04bull, 0x98dad14181b463c4ull},
    {32, 0x50, 0xccf5b3797453d8f9ull, 0xed6398a9b3ea8aa2ull},
    {32, 0x60, 0x6c7abdb12ba2326dull, 0x775ce29eb9f68dabull},
    {32, 0xe0, 0x8b9980b81adb3a02ull, 0x3e21859cba6673cfull},
    {32, 0xc4, 0x347962aca50d709bull, 0x250283e4a4b252aeull},
    {32, 0xc8, 0xe4bad8799b069327ull, 0x87a84597af9e7703ull},
    {32, 0xc6, 0x3bf8398cbaad3fb8ull, 0x2e000dff05dbf671ull},
    {32, 0xcc, 0xc25fb4b40160575cull, 0x9d12578a2bcc0696ull},
    {32, 0xd0, 0x27ccbc21e23bf4dull, 0xeac3672df4187576ull},
    {32, 0x204, 0x199eaa4c9a10d97eull, 0x0ull},
    {32, 0x208, 0x438b13bd0d73f430ull, 0x0ull},
    {32, 0x241, 0xc5aa4178590f1fddull, 0x21a24b8bd5e5909aull},
    {32, 0x2c1, 0xdfa8a85eb4ce73feull, 0x16e42e4b5884fa26ull},
    {32, 0x2c4, 0xf7a0a99802f31517ull, 0x45dcf6e488a2b9d6ull},
    {32, 0x2c8, 0xd3a484c3fbe93386ull, 0xee1e982ba5024fa7ull},
    {8, 0x1, 0x32b6835497019f7aull, 0x0ull},
    {8, 0x2, 0xe56e383f25bc6016ull, 0x0ull},
    {8, 0x4, 0x1aa5f6e2cf175d82ull, 0x0ull},
    {8, 0x8, 0x7373be491bba3198ull, 0x0ull},
    {8, 0x6, 0x692e7821e2ac0c40ull, 0x0ull},
    {8, 0xc, 0xf4bbc05374d131edull, 0x0ull},
    {8, 0x10, 0xdfd3700a815ca899ull, 0x0ull},
    {8, 0x41, 0x123ad7c597d256cfull, 0x9efa9af49ea3f715ull},
    {8, 0xc1, 0xbc2634832d1e3968ull, 0x83f70d3780e0c10eull},
    {8, 0x42, 0x220cc884a02a0b8aull, 0x8a302280cfb8a0dbull},
    {8, 0x44, 0xbea0eaa8001a23bcull, 0x1412f57c17d94a9cull},
    {8, 0x48, 0xce1742ac3831c7e9ull, 0xca6eb8f8fadb7d8full},
    {8, 0x4c, 0xdcddda992bd0da88ull, 0x98dad14181b463c4ull},
    {8, 0x50, 0xd2493671c719117cull, 0xed6398a9b3ea8aa2ull},
    {8, 0xc4, 0xe47e9969fd2cd900ull, 0x250283e4a4b252aeull},
    {8, 0xc8, 0xb08fe2a80c21a947ull, 0x87a84597af9e7703ull},
    {8, 0xc6, 0x4dbe8c8fc889027dull, 0x2e000dff05dbf671ull},
    {8, 0xcc, 0xa9b876fdb52f565bull, 0x9d12578a2bcc0696ull},
    {8, 0xd0, 0xd36d0665eaa31c35ull, 0xeac3672df4187576ull},
    {8, 0x20c, 0x8dcbe4314d96797cull, 0x0ull},
};

class FillerChecksums : public RasterTest {
protected:
    // Draws the whole set with one mode word; checksums of the buffers after
    // every polygon, chained.
    Drawn draw(int bits, int mode)
    {
        SetUp();
        std::memset(leftEdges, 0, sizeof leftEdges);
        std::memset(rightEdges, 0, sizeof rightEdges);
        Random rng{0x5EED0000u + uint32_t(mode)};
        // Textures: 32-bit words with a top byte, palette indexes with many
        // zeros (holes of the keyed filler), a height map, a screen picture.
        static std::vector<uint32_t> tex32a(65536), tex32b(65536), screen(W * H);
        static std::vector<uint8_t> tex8a(65536), tex8b(65536), heights(65536);
        Random t{0xBADC0DEu};
        for (auto& x : tex32a)
            x = t.next();
        for (auto& x : tex32b)
            x = t.next();
        for (auto& x : screen)
            x = t.next();
        for (auto& x : tex8a)
            x = (t.next() & 7) == 0 ? 0 : uint8_t(t.next());
        for (auto& x : tex8b)
            x = uint8_t(t.next());
        for (auto& x : heights)
            x = uint8_t(t.next());
        // Target: a seeded picture; depth: empty on the left half, seeded
        // 256/depth values (some nearer than anything drawn) on the right.
        depth.assign(size_t(W) * H, 0.0f);
        for (int y = 0; y < H; ++y)
            for (int x = W / 2; x < W; ++x)
                depth[size_t(y) * W + x] = rng.uniform(0.0f, 300.0f);
        if (bits == 32) {
            pixels.resize(size_t(W) * H);
            for (auto& p : pixels)
                p = rng.next();
            EXPECT_EQ(setRasterSize(W, H, 32), 0);
            EXPECT_EQ(setRasterTarget(pixels.data(), depth.data()), 0);
            setRasterTexture(asTexture((mode & MODE_SCREENMAP) ? screen.data() : tex32a.data()), 1);
            setRasterTexture(asTexture(tex32b.data()), 2);
        } else {
            bytes.resize(size_t(W) * H);
            for (auto& p : bytes)
                p = uint8_t(rng.next());
            EXPECT_EQ(setRasterSize(W, H, 8), 0);
            EXPECT_EQ(setRasterTarget(bytes.data(), depth.data()), 0);
            setRasterTexture(asTexture(tex8a.data()), 1);
            setRasterTexture(asTexture(tex8b.data()), 2);
        }
        setRasterTexture(asTexture(heights.data()), 3);
        EXPECT_EQ(setRenderMode(mode), 0);
        const std::vector<uint32_t> before32 = pixels;
        const std::vector<uint8_t> before8 = bytes;
        Hash colour, depthHash;
        for (const Polygon& p : polygons()) {
            drawPolygon(int(p.corners.size()), p.corners.data(), bits == 8 ? (p.colour & 255) : p.colour);
            if (bits == 32)
                colour.add(pixels.data(), pixels.size() * sizeof(uint32_t));
            else
                colour.add(bytes.data(), bytes.size());
            depthHash.add(depth.data(), depth.size() * sizeof(float));
        }
        int changed = 0;
        for (size_t i = 0; i < size_t(W) * H; ++i)
            changed += bits == 32 ? pixels[i] != before32[i] : bytes[i] != before8[i];
        return {{bits, mode, colour.value, (mode & MODE_ZBUFFER) ? depthHash.value : 0}, changed};
    }
};

// Every word each family lists.
const int WORDS32[] = {0x001, 0x002, 0x004, 0x008, 0x006, 0x00C, 0x010, 0x041, 0x0C1, 0x042,
                       0x044, 0x048, 0x04C, 0x050, 0x060, 0x0E0, 0x0C4, 0x0C8, 0x0C6, 0x0CC,
                       0x0D0, 0x204, 0x208, 0x241, 0x2C1, 0x2C4, 0x2C8};
const int WORDS8[] = {0x001, 0x002, 0x004, 0x008, 0x006, 0x00C, 0x010, 0x041, 0x0C1, 0x042,
                      0x044, 0x048, 0x04C, 0x050, 0x0C4, 0x0C8, 0x0C6, 0x0CC, 0x0D0, 0x20C};

TEST_F(FillerChecksums, EveryFillerDrawsTheRecordedPixelsAndDepths)
{
    std::vector<Drawn> actual;
    for (int mode : WORDS32)
        actual.push_back(draw(32, mode));
    for (int mode : WORDS8)
        actual.push_back(draw(8, mode));

    for (const Drawn& d : actual) {
        const Recorded& a = d.checksums;
        const Recorded* r = nullptr;
        for (const Recorded& e : RECORDED)
            if (e.bits == a.bits && e.mode == a.mode)
                r = &e;
        if (!r) {
            ADD_FAILURE() << a.bits << "-bit mode 0x" << std::hex << a.mode << ": no recorded checksums";
            continue;
        }
        EXPECT_TRUE(r->colour == a.colour && r->depth == a.depth)
            << a.bits << "-bit mode 0x" << std::hex << a.mode << ": not the recorded checksums (pixels "
            << (r->colour == a.colour ? "as recorded" : "differ") << ", depths "
            << (r->depth == a.depth ? "as recorded" : "differ") << ")";
    }

    // Every word drew over a good part of the target.
    for (const Drawn& d : actual)
        EXPECT_GT(d.changed, W * H / 4) << d.checksums.bits << "-bit mode 0x" << std::hex << d.checksums.mode;
}

}  // namespace
