#pragma once
// Shared test set-up: a fresh rasteriser state, targets with guard zones and
// small 256 x 256 textures made in the test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/edge_tables.h"
#include "raster/polygon.h"

inline Texture* asTexture(void* texels)
{
    return static_cast<Texture*>(texels);  // a Texture is the address of its first texel
}

// A small seeded generator (xorshift), the same sequence on every machine.
struct Random {
    uint32_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform(float a, float b) { return a + (b - a) * float(next() & 0xFFFFFF) / float(0x1000000); }
    // Snapped to 1/256 pixel, so the value is exact in float.
    float position(float a, float b) { return std::floor(uniform(a, b) * 256.0f) / 256.0f; }
};

// Starts every test from the initial state with the tables built.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildShadeTable();
        buildSqrtTable();
        rasterState = RasterState{};
        renderSelection = RenderSelection{};
        activeAttributes = ActiveAttributes{};
        polygonBounds = PolygonBounds{};
        polygonColour = 0;
    }

    // A width x height 32-bit target (and depth buffer) with the rasteriser
    // pointed at it, mode selected.
    void target32(int width, int height, int mode, uint32_t fill = 0)
    {
        pixels.assign(size_t(width) * height, fill);
        depth.assign(size_t(width) * height, 0.0f);
        ASSERT_EQ(setRasterSize(width, height, 32), 0);
        ASSERT_EQ(setRasterTarget(pixels.data(), depth.data()), 0);
        ASSERT_EQ(setRenderMode(mode), 0);
    }

    void target8(int width, int height, int mode, uint8_t fill = 0)
    {
        bytes.assign(size_t(width) * height, fill);
        depth.assign(size_t(width) * height, 0.0f);
        ASSERT_EQ(setRasterSize(width, height, 8), 0);
        ASSERT_EQ(setRasterTarget(bytes.data(), depth.data()), 0);
        ASSERT_EQ(setRenderMode(mode), 0);
    }

    uint32_t at(int x, int y) const { return pixels[size_t(y) * rasterState.width + x]; }

    std::vector<uint32_t> pixels;
    std::vector<uint8_t> bytes;
    std::vector<float> depth;
};

// A corner in pixels (converted to 1/256 pixel) with optional attributes.
inline PolygonVertex corner(float x, float y, float depth = 1.0f, float shade = 0.0f, float u = 0.0f,
                            float v = 0.0f, float eu = 0.0f, float ev = 0.0f)
{
    return PolygonVertex{x * 256.0f, y * 256.0f, u, v, eu, ev, shade, depth};
}
