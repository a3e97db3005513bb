// Properties every renderer must keep: shared edges tile without gaps or
// overlaps, interpolated values follow the exact ones, and no corner can
// make a filler touch memory outside its target, depth buffer or textures.

#include "raster_fixture.h"

#include "raster/edge_walkers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GUARD_POISON(p, n) __asan_poison_memory_region((p), (n))
#define GUARD_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define GUARD_POISON(p, n) ((void)(p), (void)(n))
#define GUARD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

using RasterProperties = RasterTest;

// --- Tiling ---------------------------------------------------------------

TEST_F(RasterProperties, TrianglesSharingEdgesTileARectangleExactlyOnce)
{
    constexpr int W = 64, H = 48;
    Random rng{0x9E3779B9u};
    for (int trial = 0; trial < 60; ++trial) {
        const float x0 = rng.position(-12, 30), x1 = rng.position(x0 + 3, 80);
        const float y0 = rng.position(-10, 20), y1 = rng.position(y0 + 3, 60);
        constexpr int COLS = 4, ROWS = 3;
        PolygonVertex grid[COLS + 1][ROWS + 1];
        for (int i = 0; i <= COLS; ++i)
            for (int j = 0; j <= ROWS; ++j) {
                const float cw = (x1 - x0) / COLS, ch = (y1 - y0) / ROWS;
                float x = i == 0 ? x0 : i == COLS ? x1 : x0 + cw * i;
                float y = j == 0 ? y0 : j == ROWS ? y1 : y0 + ch * j;
                if (i != 0 && i != COLS)
                    x = std::floor((x + rng.uniform(-0.3f, 0.3f) * cw) * 256.0f) / 256.0f;
                if (j != 0 && j != ROWS)
                    y = std::floor((y + rng.uniform(-0.3f, 0.3f) * ch) * 256.0f) / 256.0f;
                grid[i][j] = corner(x, y, rng.uniform(1.0f, 4.0f));
            }
        std::vector<std::array<PolygonVertex, 3>> triangles;
        for (int i = 0; i < COLS; ++i)
            for (int j = 0; j < ROWS; ++j) {
                const PolygonVertex a = grid[i][j], b = grid[i + 1][j], c = grid[i + 1][j + 1], d = grid[i][j + 1];
                if (rng.next() & 1) {
                    triangles.push_back({a, b, c});
                    triangles.push_back({a, c, d});
                } else {
                    triangles.push_back({a, b, d});
                    triangles.push_back({b, c, d});
                }
            }
        for (int mode : {MODE_FLAT, 0x0C1}) {  // linear and perspective edge walks
            SCOPED_TRACE(testing::Message() << "trial " << trial << " mode " << mode);
            target8(W, H, mode);
            std::vector<int> count(W * H, 0);
            for (const auto& t : triangles) {
                std::fill(bytes.begin(), bytes.end(), 0);
                clearDepthBuffer();
                drawPolygon(3, t.data(), 1);
                for (int p = 0; p < W * H; ++p)
                    count[p] += bytes[p];
            }
            const int left = int(std::floor(x0)), right = int(std::floor(x1));
            const int top = int(std::floor(y0)), bottom = int(std::floor(y1));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int expected = (x >= left && x < right && y >= top && y < bottom) ? 1 : 0;
                    ASSERT_EQ(count[y * W + x], expected) << "pixel " << x << "," << y;
                }
        }
    }
}

// --- Accuracy -------------------------------------------------------------

// Exact values of a triangle at a screen point: screen-linear or
// perspective-correct (attribute / depth and 1 / depth screen-linear).
struct Reference {
    PolygonVertex v[3];
    double area;
    void weights(double x, double y, double w[3]) const
    {
        for (int i = 0; i < 3; ++i) {
            const PolygonVertex& a = v[(i + 1) % 3];
            const PolygonVertex& b = v[(i + 2) % 3];
            w[i] = ((b.x - a.x) / 256.0 * (y - a.y / 256.0) - (b.y - a.y) / 256.0 * (x - a.x / 256.0)) / area;
        }
    }
    double value(int k, double x, double y, bool perspective) const
    {
        double w[3];
        weights(x, y, w);
        double num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const double d = perspective ? v[i].depth : 1.0;
            num += w[i] * vertexAttribute(v[i], k) / d;
            den += w[i] / d;
        }
        return num / den;
    }
    // 256/depth, linear in screen space.
    double inverseDepth(double x, double y) const
    {
        double w[3];
        weights(x, y, w);
        return 256.0 * (w[0] / v[0].depth + w[1] / v[1].depth + w[2] / v[2].depth);
    }
};

double wrapped(double difference, double period)
{
    difference = std::fmod(difference, period);
    if (difference > period / 2)
        difference -= period;
    if (difference < -period / 2)
        difference += period;
    return difference;
}

TEST_F(RasterProperties, InterpolatedValuesStayWithinAboutAPixelStepOfTheExactOnes)
{
    constexpr int W = 320, H = 240;
    // What a pixel shows: a shade (texture white, colour white) or a texel
    // whose green and blue are its column and row.
    enum Observed { SHADE, COORDINATES };
    const struct {
        int mode;
        Observed observed;
        bool perspective;
    } cases[] = {
        {0x002, SHADE, false},       {0x042, SHADE, false},      {0x006, SHADE, false},
        {0x004, COORDINATES, false}, {0x044, COORDINATES, false}, {0x0C4, COORDINATES, true},
        {0x0C6, SHADE, true},
    };
    const uint32_t UNDRAWN = 0xFF000000;  // every drawn pixel has a top byte of 0
    std::vector<uint32_t> white(65536, 0xFFFFFF), coordinates(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u)
            coordinates[v * 256 + u] = uint32_t(u << 8 | v);

    Random rng{12345};
    for (const auto& c : cases) {
        double worst = 0;  // error beyond the quantum, in pixel steps
        double worstDepth = 0;
        int checked = 0;
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode << std::dec << " trial " << trial);
            target32(W, H, c.mode, UNDRAWN);
            setRasterTexture(asTexture((c.observed == SHADE ? white : coordinates).data()), 1);
            Reference ref;
            bool shaped = false;
            do {
                for (auto& v : ref.v)
                    v = corner(rng.position(10, 310), rng.position(10, 230), rng.uniform(1.0f, 2.0f),
                               rng.uniform(0, 65535), rng.uniform(-20000, 80000), rng.uniform(-20000, 80000));
                ref.area = ((ref.v[1].x - ref.v[0].x) * (ref.v[2].y - ref.v[0].y) -
                            (ref.v[2].x - ref.v[0].x) * (ref.v[1].y - ref.v[0].y)) / 65536.0;
                if (ref.area < 0)
                    std::swap(ref.v[1], ref.v[2]), ref.area = -ref.area;
                // Well-shaped: on slivers the perspective fillers' last,
                // shorter segment extrapolates 16 pixels past a span's end.
                double longest = 0;
                for (int i = 0; i < 3; ++i)
                    longest = std::max(longest, std::hypot(ref.v[i].x - ref.v[(i + 1) % 3].x,
                                                           ref.v[i].y - ref.v[(i + 1) % 3].y) / 256.0);
                shaped = ref.area >= 0.15 * longest * longest;
            } while (ref.area < 400 || !shaped);
            drawPolygon(3, ref.v, 0xFFFFFF);
            // 8.8 gradients are whole 1/256 texels per pixel: their truncation
            // adds up to 1/256 texel per pixel walked along a span.
            double spanWidth = 0;
            for (int i = 0; i < 3; ++i)
                spanWidth = std::max(spanWidth, std::abs(ref.v[i].x - ref.v[(i + 1) % 3].x) / 256.0);
            const double gradientError = c.mode == 0x004 ? spanWidth / 256.0 : 0.0;

            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const uint32_t p = at(x, y);
                    if (p == UNDRAWN)
                        continue;
                    const double cx = x + 0.5, cy = y + 0.5;
                    auto step = [&](int k) {
                        return std::abs(ref.value(k, cx + 1, cy, c.perspective) - ref.value(k, cx, cy, c.perspective)) +
                               std::abs(ref.value(k, cx, cy + 1, c.perspective) - ref.value(k, cx, cy, c.perspective));
                    };
                    if (c.observed == SHADE) {
                        // The shade's high byte s shows as (255 s) >> 8 = s - 1
                        // (s >= 1), and the shade lies in s .. s + 1.
                        const double seen = (p & 255) + 1.5;
                        const double exact = ref.value(6, cx, cy, c.perspective) / 256.0;
                        const double s = step(6) / 256.0;
                        const double beyond = std::max(0.0, std::abs(seen - exact) - 1.0) / std::max(s, 1e-3);
                        worst = std::max(worst, beyond);
                        ASSERT_LE(std::abs(seen - exact), 1.0 + 2.0 * s) << x << "," << y;
                    } else {
                        const double su = step(2) / 256.0, sv = step(3) / 256.0;
                        const double du = wrapped(((p >> 8) & 255) + 0.5 - ref.value(2, cx, cy, c.perspective) / 256.0, 256);
                        const double dv = wrapped((p & 255) + 0.5 - ref.value(3, cx, cy, c.perspective) / 256.0, 256);
                        const double quantum = 0.5 + gradientError;
                        worst = std::max(worst, std::max(0.0, std::abs(du) - quantum) / std::max(su, 1e-3));
                        worst = std::max(worst, std::max(0.0, std::abs(dv) - quantum) / std::max(sv, 1e-3));
                        ASSERT_LE(std::abs(du), quantum + 2.0 * su) << x << "," << y;
                        ASSERT_LE(std::abs(dv), quantum + 2.0 * sv) << x << "," << y;
                    }
                    if (!(c.mode & MODE_ZBUFFER)) {
                        ++checked;
                        continue;
                    }
                    const double z = ref.inverseDepth(cx, cy);
                    const double zs = std::abs(ref.inverseDepth(cx + 1, cy) - z) + std::abs(ref.inverseDepth(cx, cy + 1) - z);
                    worstDepth = std::max(worstDepth, std::abs(depth[y * W + x] - z) / std::max(zs, 1e-6));
                    ASSERT_LE(std::abs(depth[y * W + x] - z), 2.0 * zs + 1e-3) << x << "," << y;
                    ++checked;
                }
        }
        EXPECT_GT(checked, 10000);
        std::printf("mode 0x%03X: worst error beyond the quantum %.2f pixel steps, depth %.2f steps\n", c.mode,
                    worst, worstDepth);
    }
}

// --- Memory safety --------------------------------------------------------

// A buffer of n elements between two poisoned (under ASan) guard zones whose
// contents are checked afterwards too.
template <typename T>
struct Guarded {
    static constexpr size_t GUARD = 1024;
    std::unique_ptr<T[]> store;
    size_t n;
    explicit Guarded(size_t count, T fill) : store(new T[count + 2 * GUARD]), n(count)
    {
        for (size_t i = 0; i < count + 2 * GUARD; ++i)
            store[i] = (i >= GUARD && i < GUARD + count) ? fill : T(0x5A);
        GUARD_POISON(store.get(), GUARD * sizeof(T));
        GUARD_POISON(store.get() + GUARD + n, GUARD * sizeof(T));
    }
    ~Guarded()
    {
        GUARD_UNPOISON(store.get(), GUARD * sizeof(T));
        GUARD_UNPOISON(store.get() + GUARD + n, GUARD * sizeof(T));
    }
    T* data() { return store.get() + GUARD; }
    bool guardsIntact()
    {
        GUARD_UNPOISON(store.get(), GUARD * sizeof(T));
        GUARD_UNPOISON(store.get() + GUARD + n, GUARD * sizeof(T));
        bool intact = true;
        for (size_t i = 0; i < GUARD; ++i)
            intact = intact && store[i] == T(0x5A) && store[GUARD + n + i] == T(0x5A);
        GUARD_POISON(store.get(), GUARD * sizeof(T));
        GUARD_POISON(store.get() + GUARD + n, GUARD * sizeof(T));
        return intact;
    }
};

float wildNumber(Random& rng)
{
    static const float MAGNITUDES[] = {1.0f, 300.0f, 1e4f, 1e6f, 1e9f, 1e20f, 3e38f};
    switch (rng.next() % 16) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    case 3: return 0.0f;
    default: break;
    }
    const float m = MAGNITUDES[rng.next() % 7];
    return rng.uniform(-m, m);
}

TEST_F(RasterProperties, CornersFarOutsideNeverTouchMemoryOutsideTargetDepthBufferOrTextures)
{
    const int modes[] = {0x001, 0x002, 0x004, 0x008, 0x006, 0x00C, 0x010, 0x041, 0x0C1, 0x042, 0x044, 0x048,
                         0x04C, 0x050, 0x060, 0x0E0, 0x0C4, 0x0C8, 0x0C6, 0x0CC, 0x0D0, 0x204, 0x208, 0x20C,
                         0x241, 0x2C1, 0x2C4, 0x2C8};
    const struct {
        int width, height;
        int polygons;
    } sizes[] = {{1, 1, 60}, {7, 5, 150}, {64, 48, 150}, {640, 480, 8}};
    // Textures of exactly 256 x 256 texels: any read past them is outside.
    std::vector<uint32_t> tex1(65536, 0x808080), tex2(65536, 0x404040);
    std::vector<uint8_t> heights(65536);
    for (int i = 0; i < 65536; ++i)
        heights[i] = uint8_t(i * 7);
    Random rng{777};
    for (const auto& size : sizes)
        for (int bits : {32, 8})
            for (int mode : modes) {
                SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << mode << std::dec << " bits " << bits
                                                << " size " << size.width << "x" << size.height);
                const size_t n = size_t(size.width) * size.height;
                Guarded<uint32_t> target32(n, 0);
                Guarded<uint8_t> target8(n, 0);
                Guarded<float> depthBuffer(n, 0.0f);
                std::vector<uint32_t> screen(n, 0x102030);  // the screen map's picture is target-sized
                ASSERT_EQ(setRasterSize(size.width, size.height, bits), 0);
                ASSERT_EQ(setRasterTarget(bits == 32 ? static_cast<void*>(target32.data()) : target8.data(),
                                          depthBuffer.data()), 0);
                setRenderMode(mode);
                setRasterTexture(asTexture((mode & MODE_SCREENMAP) ? screen.data() : tex1.data()), 1);
                setRasterTexture(asTexture(bits == 8 ? static_cast<void*>(heights.data()) : tex2.data()), 2);
                setRasterTexture(asTexture(heights.data()), 3);
                for (int i = 0; i < size.polygons; ++i) {
                    PolygonVertex v[8];
                    const int count = 3 + int(rng.next() % 6);
                    const bool near = rng.next() % 3 == 0;  // around the target, to reach the clipping
                    for (int k = 0; k < count; ++k) {
                        float* f = &v[k].x;
                        for (int a = 0; a < 8; ++a)
                            f[a] = wildNumber(rng);
                        if (near) {
                            v[k].x = rng.uniform(-2.0f, 3.0f) * float(size.width) * 256.0f;
                            v[k].y = rng.uniform(-2.0f, 3.0f) * float(size.height) * 256.0f;
                            v[k].depth = rng.uniform(0.01f, 10.0f);
                        }
                    }
                    if (rng.next() % 8 == 0)
                        clearDepthBuffer();
                    drawPolygon(count, v, rng.next());
                }
                EXPECT_TRUE(target32.guardsIntact());
                EXPECT_TRUE(target8.guardsIntact());
                EXPECT_TRUE(depthBuffer.guardsIntact());
            }
}

}  // namespace
