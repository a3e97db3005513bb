// Properties every renderer must keep: shared edges tile without gaps or
// overlaps, and no corner can make a filler touch memory outside its target,
// depth buffer or textures. (Interpolated values against the exact ones:
// interpolation_test.cpp.)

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
    // A fixed seed, so a failing trial number always rebuilds the same rectangle and grid.
    Random rng{0x9E3779B9u};
    for (int trial = 0; trial < 60; ++trial) {
        // Each rectangle spans at least 3 pixels each way. It may begin left of or above the 64 x
        // 48 target and end past it, so the tiling also runs through clipping on every side.
        const float x0 = rng.position(-12, 30), x1 = rng.position(x0 + 3, 80);
        const float y0 = rng.position(-10, 20), y1 = rng.position(y0 + 3, 60);
        constexpr int COLS = 4, ROWS = 3;
        PolygonVertex grid[COLS + 1][ROWS + 1];
        for (int i = 0; i <= COLS; ++i)
            for (int j = 0; j <= ROWS; ++j) {
                const float cw = (x1 - x0) / COLS, ch = (y1 - y0) / ROWS;
                // Border columns and rows take x0, x1, y0 and y1 exactly instead of x0 + cw * i.
                // Rounding therefore cannot move the outline of the union away from the rectangle.
                float x = i == 0 ? x0 : i == COLS ? x1 : x0 + cw * i;
                float y = j == 0 ? y0 : j == ROWS ? y1 : y0 + ch * j;
                // Inner grid lines move by at most 0.3 of a cell, so neighbouring lines stay about
                // 0.4 cell apart and cannot cross. They are then snapped to 1/256 pixel like the
                // outer ones.
                if (i != 0 && i != COLS)
                    x = std::floor((x + rng.uniform(-0.3f, 0.3f) * cw) * 256.0f) / 256.0f;
                if (j != 0 && j != ROWS)
                    y = std::floor((y + rng.uniform(-0.3f, 0.3f) * ch) * 256.0f) / 256.0f;
                // Depth varies from 1 to 4 per corner, so the perspective walk sees depth that is
                // not constant. Each shared corner comes from one grid entry, so both triangles on
                // an edge get identical values.
                grid[i][j] = corner(x, y, rng.uniform(1.0f, 4.0f));
            }
        std::vector<std::array<PolygonVertex, 3>> triangles;
        for (int i = 0; i < COLS; ++i)
            for (int j = 0; j < ROWS; ++j) {
                // a, b, c, d go round the cell, and each cell is split at random along a-c or b-d,
                // so both diagonal directions are tested.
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
                // Clearing before each triangle and drawing with colour 1 turns bytes into a 0/1
                // coverage mask, so a pixel drawn by two triangles sums to 2.
                std::fill(bytes.begin(), bytes.end(), 0);
                // Reset so that depth left by the previous triangle cannot change what this one
                // covers.
                clearDepthBuffer();
                drawPolygon(3, t.data(), 1);
                for (int p = 0; p < W * H; ++p)
                    count[p] += bytes[p];
            }
            // Pixel x counts as covered when floor(x0) <= x < floor(x1). For x0 = 2.5 and x1 =
            // 10.25 that is pixels 2 to 9. For x0 = -3.5, left is -4, so coverage starts at column
            // 0.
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

// --- Memory safety --------------------------------------------------------

// A buffer of n elements between two poisoned (under ASan) guard zones whose
// contents are checked afterwards too.
template <typename T>
struct Guarded {
    // 1024 elements on each side. Without ASan only writes into them show up, through the 0x5A
    // pattern that guardsIntact checks.
    static constexpr size_t GUARD = 1024;
    std::unique_ptr<T[]> store;
    size_t n;
    // One block holds the front guard, count elements and the back guard, and data() points just
    // past the front guard.
    explicit Guarded(size_t count, T fill) : store(new T[count + 2 * GUARD]), n(count)
    {
        for (size_t i = 0; i < count + 2 * GUARD; ++i)
            store[i] = (i >= GUARD && i < GUARD + count) ? fill : T(0x5A);
        GUARD_POISON(store.get(), GUARD * sizeof(T));
        GUARD_POISON(store.get() + GUARD + n, GUARD * sizeof(T));
    }
    // The destructor body runs before store is destroyed, so the whole block is unpoisoned before
    // unique_ptr frees it.
    ~Guarded()
    {
        GUARD_UNPOISON(store.get(), GUARD * sizeof(T));
        GUARD_UNPOISON(store.get() + GUARD + n, GUARD * sizeof(T));
    }
    T* data() { return store.get() + GUARD; }
    bool guardsIntact()
    {
        // The guards must be unpoisoned before they can be read, and they are poisoned again
        // afterwards so the buffer keeps trapping until it is destroyed.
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

// Draws a float from the awkward cases. Four of the 16 outcomes give NaN, +infinity, -infinity or
// 0, and the other 12 give a uniform value within one of seven magnitudes.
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
    // The same 28 words as the table in render_mode_test.cpp, including words listed for only one
    // family, which fall back to flat.
    const int modes[] = {0x001, 0x002, 0x004, 0x008, 0x006, 0x00C, 0x010, 0x041, 0x0C1, 0x042, 0x044, 0x048,
                         0x04C, 0x050, 0x060, 0x0E0, 0x0C4, 0x0C8, 0x0C6, 0x0CC, 0x0D0, 0x204, 0x208, 0x20C,
                         0x241, 0x2C1, 0x2C4, 0x2C8};
    // Sizes run from 1 x 1 up to 640 x 480, with fewer polygons at the largest size.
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
                // Both targets are guarded in every run, so the one not passed to the rasteriser
                // must stay intact too.
                Guarded<uint32_t> target32(n, 0);
                Guarded<uint8_t> target8(n, 0);
                Guarded<float> depthBuffer(n, 0.0f);
                std::vector<uint32_t> screen(n, 0x102030);  // the screen map's picture is target-sized
                ASSERT_EQ(setRasterSize(size.width, size.height, bits), 0);
                ASSERT_EQ(setRasterTarget(bits == 32 ? static_cast<void*>(target32.data()) : target8.data(),
                                          depthBuffer.data()), 0);
                setRenderMode(mode);
                // Screen-map modes read texture 1 as a target-sized picture, not as a 256 x 256
                // texture.
                setRasterTexture(asTexture((mode & MODE_SCREENMAP) ? screen.data() : tex1.data()), 1);
                setRasterTexture(asTexture(bits == 8 ? static_cast<void*>(heights.data()) : tex2.data()), 2);
                setRasterTexture(asTexture(heights.data()), 3);
                for (int i = 0; i < size.polygons; ++i) {
                    PolygonVertex v[8];
                    // Between 3 and 8 corners, so at most all of v is used.
                    const int count = 3 + int(rng.next() % 6);
                    const bool near = rng.next() % 3 == 0;  // around the target, to reach the clipping
                    for (int k = 0; k < count; ++k) {
                        // Treats a vertex's eight floats as an array in corner()'s order (x, y, u,
                        // v, eu, ev, shade, depth), so every field gets a wild value.
                        float* f = &v[k].x;
                        for (int a = 0; a < 8; ++a)
                            f[a] = wildNumber(rng);
                        // About one polygon in three overwrites its position with a point from two
                        // target sizes before to three after, in 1/256 pixel units, plus a
                        // positive depth. Its texture and shade values stay wild.
                        if (near) {
                            v[k].x = rng.uniform(-2.0f, 3.0f) * float(size.width) * 256.0f;
                            v[k].y = rng.uniform(-2.0f, 3.0f) * float(size.height) * 256.0f;
                            v[k].depth = rng.uniform(0.01f, 10.0f);
                        }
                    }
                    // About one polygon in eight is drawn over a cleared depth buffer, so fills
                    // run over both cleared and already written depth.
                    if (rng.next() % 8 == 0)
                        clearDepthBuffer();
                    // Any 32-bit colour is used. setRenderMode's result was ignored above, because
                    // an unlisted word still draws through the flat fallback.
                    drawPolygon(count, v, rng.next());
                }
                // Checked once after all polygons of a run. Under ASan a stray access is reported
                // at the access itself.
                EXPECT_TRUE(target32.guardsIntact());
                EXPECT_TRUE(target8.guardsIntact());
                EXPECT_TRUE(depthBuffer.guardsIntact());
            }
}

}  // namespace
