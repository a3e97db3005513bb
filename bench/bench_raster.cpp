// Rasteriser speed: fill rate of every filler (32-bit and 8-bit targets) on
// large and small triangles, triangles per second on small ones, and the cost
// of a whole drawPolygon call for a 10-pixel triangle (set-up dominated).
//
//   bench_raster --benchmark_filter=Large
//
// The program uses nothing but the rasteriser's interface, so the same source
// also measures an older rasteriser (scripts/bench_raster_compare.sh).
//
// Depth-tested fillers draw each triangle a little nearer than the last, and
// the depth buffer is cleared every 64 triangles, so every pixel passes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/polygon.h"

namespace {

struct Target {
    int width, height;
    std::vector<uint32_t> pixels;  // also the bytes of an 8-bit target
    std::vector<float> depth;
    Target(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0x00404040), depth(size_t(w) * h, 0.0f) {}
};

std::vector<uint32_t>& texture32()
{
    static std::vector<uint32_t> t = [] {
        std::vector<uint32_t> v(65536);
        uint32_t s = 1;
        for (auto& x : v)
            x = (s = s * 1664525u + 1013904223u) >> 8;
        return v;
    }();
    return t;
}

std::vector<uint8_t>& heightMap()
{
    static std::vector<uint8_t> t = [] {
        std::vector<uint8_t> v(65536);
        for (int i = 0; i < 65536; ++i)
            v[i] = uint8_t((i * 37) ^ (i >> 8) * 11);
        return v;
    }();
    return t;
}

struct Triangle {
    float x[3], y[3];  // pixels
    int targetWidth, targetHeight;
};

// Corners clockwise on the screen, in pixels.
const Triangle LARGE = {{10.5f, 310.25f, 150.75f}, {8.25f, 30.5f, 231.5f}, 320, 240};  // about 32,000 pixels
const Triangle SMALL = {{4.5f, 16.25f, 7.75f}, {3.25f, 6.5f, 14.5f}, 32, 32};          // about 60 pixels
const Triangle TINY = {{4.5f, 9.25f, 5.75f}, {3.25f, 4.5f, 8.5f}, 32, 32};             // about 10 pixels

void prepare(const Triangle& t, int mode, PolygonVertex v[3], int k)
{
    const float depth = 10.0f - 0.1f * float(k % 64);  // nearer each time
    for (int i = 0; i < 3; ++i) {
        v[i].x = t.x[i] * 256.0f;
        v[i].y = t.y[i] * 256.0f;
        v[i].texU = t.x[i] * 256.0f * 1.3f;
        v[i].texV = t.y[i] * 256.0f * 0.9f;
        v[i].envU = t.y[i] * 200.0f;
        v[i].envV = t.x[i] * 300.0f;
        v[i].shade = 20000.0f + 15000.0f * float(i);
        v[i].depth = depth * (1.0f + 0.2f * float(i));
    }
    (void)mode;
}

// Pixels a triangle covers.
int coverage(const Triangle& t)
{
    Target target(t.targetWidth, t.targetHeight);
    std::fill(target.pixels.begin(), target.pixels.end(), 0);
    setRasterSize(t.targetWidth, t.targetHeight, 32);
    setRasterTarget(target.pixels.data(), nullptr);
    setRenderMode(MODE_FLAT);
    PolygonVertex v[3];
    prepare(t, MODE_FLAT, v, 0);
    v[0].shade = 65535.0f;
    drawPolygon(3, v, 0xFFFFFF);
    int n = 0;
    for (uint32_t p : target.pixels)
        n += p != 0;
    return n;
}

// bits: 32 or 8; an 8-bit filler reads the same textures as bytes.
void fill(benchmark::State& state, int mode, const Triangle* t, bool perTriangle, int bits)
{
    buildShadeTable();
    buildSqrtTable();
    const int pixels = coverage(*t);
    Target target(t->targetWidth, t->targetHeight);
    std::vector<uint32_t> screen(size_t(t->targetWidth) * t->targetHeight, 0x00336699);
    setRasterSize(t->targetWidth, t->targetHeight, bits);
    setRasterTarget(target.pixels.data(), target.depth.data());
    setRenderMode(0x3FF);
    if (setRenderMode(mode) != 0) {
        state.SkipWithError("mode without a filler");
        return;
    }
    setRasterTexture(reinterpret_cast<Texture*>((mode & MODE_SCREENMAP) ? screen.data() : texture32().data()), 1);
    setRasterTexture(reinterpret_cast<Texture*>(texture32().data()), 2);
    setRasterTexture(reinterpret_cast<Texture*>(heightMap().data()), 3);
    PolygonVertex v[64][3];
    for (int k = 0; k < 64; ++k)
        prepare(*t, mode, v[k], k);
    int k = 0;
    for (auto _ : state) {
        if (k == 0 && (mode & MODE_ZBUFFER))
            clearDepthBuffer();
        drawPolygon(3, v[k], 0x00C08040);
        k = (k + 1) & 63;
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] =
        benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels"] = pixels;
    if (perTriangle)
        state.counters["triangles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

const struct {
    const char* filler;
    int mode;
} FILLERS32[] = {
    {"fillFlat32", 0x001},
    {"fillGouraud32", 0x002},
    {"fillTexture32", 0x004},
    {"fillTextureShaded32", 0x006},
    {"fillTextureMultiply32", 0x204},
    {"fillTwoTextures32", 0x00C},
    {"fillBump32", 0x010},
    {"fillFlatZ32", 0x041},
    {"fillFlatMultiplyZ32", 0x241},
    {"fillGouraudZ32", 0x042},
    {"fillTextureZ32", 0x044},
    {"fillTwoTexturesZ32", 0x04C},
    {"fillBumpZ32", 0x050},
    {"fillScreenMapZ32", 0x060},
    {"fillTexturePerspZ32", 0x0C4},
    {"fillTextureShadedPerspZ32", 0x0C6},
    {"fillTextureMultiplyPerspZ32", 0x2C4},
    {"fillTwoTexturesPerspZ32", 0x0CC},
    {"fillBumpPerspZ32", 0x0D0},
};

const struct {
    const char* filler;
    int mode;
} FILLERS8[] = {
    {"fillFlat8", 0x001},
    {"fillGouraud8", 0x002},
    {"fillTexture8", 0x004},
    {"fillTextureShaded8", 0x006},
    {"fillTwoTextures8", 0x00C},
    {"fillTwoTexturesKeyed8", 0x20C},
    {"fillBump8", 0x010},
    {"fillFlatZ8", 0x041},
    {"fillGouraudZ8", 0x042},
    {"fillTextureZ8", 0x044},
    {"fillTwoTexturesZ8", 0x04C},
    {"fillBumpZ8", 0x050},
    {"fillTexturePerspZ8", 0x0C4},
    {"fillTextureShadedPerspZ8", 0x0C6},
    {"fillTwoTexturesPerspZ8", 0x0CC},
    {"fillBumpPerspZ8", 0x0D0},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const auto& f : FILLERS32) {
        benchmark::RegisterBenchmark((std::string("Large/") + f.filler).c_str(), fill, f.mode, &LARGE, false, 32);
        benchmark::RegisterBenchmark((std::string("Small/") + f.filler).c_str(), fill, f.mode, &SMALL, true, 32);
    }
    for (const auto& f : FILLERS8) {
        benchmark::RegisterBenchmark((std::string("Large/") + f.filler).c_str(), fill, f.mode, &LARGE, false, 8);
        benchmark::RegisterBenchmark((std::string("Small/") + f.filler).c_str(), fill, f.mode, &SMALL, true, 8);
    }
    // A whole drawPolygon of a 10-pixel triangle, in the two modes the scenes draw with.
    benchmark::RegisterBenchmark("TenPixelTriangle/fillGouraudZ32", fill, 0x042, &TINY, true, 32);
    benchmark::RegisterBenchmark("TenPixelTriangle/fillTextureShadedPerspZ32", fill, 0x0C6, &TINY, true, 32);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
