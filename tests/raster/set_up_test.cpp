#include "raster_fixture.h"

#include "raster/edge_walkers.h"

namespace {

using PolygonSetUp = RasterTest;

int countNot(const std::vector<uint32_t>& pixels, uint32_t value)
{
    int n = 0;
    for (uint32_t p : pixels)
        n += p != value;
    return n;
}

TEST_F(PolygonSetUp, ClockwiseSquareCoversFloorLeftToFloorRightMinusOne)
{
    target32(32, 24, MODE_FLAT);
    // Shade 0xFF00 -> high byte 255: 0xC0 * 255 >> 8 = 0xBF; the top byte stays.
    const PolygonVertex square[] = {corner(2.5f, 3.25f, 1, 65280), corner(10.75f, 3.25f), corner(10.75f, 9.5f),
                                    corner(2.5f, 9.5f)};
    drawPolygon(4, square, 0x7FC0C0C0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
            ASSERT_EQ(at(x, y), inside ? 0x7FBFBFBFu : 0u) << x << "," << y;
        }
}

TEST_F(PolygonSetUp, CounterClockwiseAndDegeneratePolygonsDrawNothing)
{
    target32(32, 24, MODE_FLAT);
    const PolygonVertex ccw[] = {corner(2, 2), corner(2, 20), corner(20, 20)};
    drawPolygon(3, ccw, 0xFFFFFF);
    EXPECT_EQ(countNot(pixels, 0), 0);

    const PolygonVertex cw[] = {corner(2, 2, 1, 65535), corner(20, 20), corner(2, 20)};  // first shade lights it
    drawPolygon(2, cw, 0xFFFFFF);
    drawPolygon(1, cw, 0xFFFFFF);
    drawPolygon(0, cw, 0xFFFFFF);
    drawPolygon(3, nullptr, 0xFFFFFF);
    EXPECT_EQ(countNot(pixels, 0), 0);

    drawPolygon(3, cw, 0xFFFFFF);
    EXPECT_GT(countNot(pixels, 0), 100);
}

TEST_F(PolygonSetUp, PolygonsWhollyOutsideAreRejectedBeforeAnyEdgeIsWritten)
{
    target32(32, 24, MODE_FLAT);
    for (auto& row : leftEdges)
        row.word[0] = 0x5A5A5A5A;
    polygonColour = 0x123456;
    const PolygonVertex above[] = {corner(2, -20), corner(20, -20), corner(20, 0)};
    const PolygonVertex below[] = {corner(2, 24), corner(20, 24), corner(20, 40)};
    const PolygonVertex left[] = {corner(-20, 2), corner(0.9f, 2), corner(0.9f, 20)};
    const PolygonVertex right[] = {corner(32, 2), corner(50, 2), corner(50, 20)};
    for (const PolygonVertex* p : {above, below, left, right})
        drawPolygon(3, p, 0xFFFFFF);
    EXPECT_EQ(countNot(pixels, 0), 0);
    EXPECT_EQ(polygonColour, 0x123456u);
    for (auto& row : leftEdges)
        ASSERT_EQ(row.word[0], 0x5A5A5A5A);
}

TEST_F(PolygonSetUp, DepthModesDrawNothingWithoutADepthBufferAndTexturedOnesWithoutTextures)
{
    target32(32, 24, 0x042);
    ASSERT_EQ(setRasterTarget(pixels.data(), nullptr), 0);
    const PolygonVertex tri[] = {corner(0, 0, 1, 30000), corner(30, 0, 1, 30000), corner(0, 20, 1, 30000)};
    drawPolygon(3, tri, 0xFFFFFF);
    EXPECT_EQ(countNot(pixels, 0), 0);

    ASSERT_EQ(setRenderMode(0x004), 0);
    drawPolygon(3, tri, 0xFFFFFF);
    EXPECT_EQ(countNot(pixels, 0), 0);
    std::vector<uint32_t> texels(65536, 0xABCDEF);
    setRasterTexture(asTexture(texels.data()), 1);
    drawPolygon(3, tri, 0xFFFFFF);
    EXPECT_GT(countNot(pixels, 0), 100);
}

TEST_F(PolygonSetUp, HorizontalAndSubRowEdgesWriteNothing)
{
    target32(32, 24, MODE_GOURAUD);
    for (auto* table : {leftEdges, rightEdges})
        for (int r = 0; r < EDGE_TABLE_ROWS; ++r)
            table[r].word[0] = table[r].word[1] = 0x5A5A5A5A;
    walkEdgeLinear(corner(2, 5), corner(20, 5));              // horizontal
    walkEdgeLinear(corner(2, 5.1f), corner(20, 5.9f));        // inside one row
    walkEdgeLinear(corner(20, 5.9f), corner(2, 5.1f));        // the same, upward
    setRenderMode(0x0C6);
    walkEdgePerspective(corner(2, 7.2f), corner(20, 7.8f));
    for (auto* table : {leftEdges, rightEdges})
        for (int r = 0; r < EDGE_TABLE_ROWS; ++r)
            ASSERT_EQ(table[r].word[0], 0x5A5A5A5A) << r;
}

TEST_F(PolygonSetUp, EdgeWalksStepToTheNextRowBoundaryWhateverTheEdgesHeight)
{
    target32(32, 24, MODE_GOURAUD);
    // Tall edge: top at y = 2.25 rows, x = 4, shade 0; bottom at y = 6.25, x = 12,
    // shade 40000. One row down is 2 pixels and 10000 shade.
    walkEdgeLinear(corner(4, 2.25f, 1, 0), corner(12, 6.25f, 1, 40000));
    // Row 2 holds the values at its lower boundary, 0.75 rows below the corner.
    EXPECT_EQ(rightEdges[2].word[0], (4 << 16) + 3 * 65536 / 2);
    EXPECT_EQ(rightEdges[2].word[1], 7500 * 256);
    EXPECT_EQ(rightEdges[5].word[0], (10 << 16) + 3 * 65536 / 2);
    EXPECT_EQ(rightEdges[5].word[1], 37500 * 256);

    // Short edge (under one row high): row 7 also takes the values at its
    // lower boundary, a sixth of the way down.
    walkEdgeLinear(corner(8, 7.875f, 1, 1000), corner(9, 8.625f, 1, 2000));
    EXPECT_EQ(rightEdges[7].word[0], (8 << 16) + 65536 / 6);
    EXPECT_EQ(rightEdges[7].word[1], 256 * 1000 + 256000 / 6);

    // The perspective walk steps down whatever the height: 0.1 of the row to
    // go, a sixth of the edge.
    setRenderMode(0x0C1);
    walkEdgePerspective(corner(6, 10.9f, 2), corner(12, 11.5f, 2));
    EXPECT_NEAR(rightEdges[10].word[0] / 65536.0, 7.0, 1e-3);
    EXPECT_FLOAT_EQ(edgeFloat(rightEdges[10], 1), 128.0f);
}

TEST_F(PolygonSetUp, EdgesStartingAboveTheTopAreAdvancedToRowZero)
{
    target32(32, 24, 0x042);
    // From y = -10.5 to 9.5: x moves 1 pixel and shade 1000 per row.
    walkEdgeLinear(corner(0, -10.5f, 2, 0), corner(20, 9.5f, 4, 20000));
    // Row r carries the values at y = r + 1.
    EXPECT_EQ(rightEdges[0].word[0], int32_t(11.5 * 65536));
    EXPECT_EQ(rightEdges[0].word[1], 11500 * 256);
    const float z0 = 128.0f, z1 = 64.0f;  // 256/depth at both ends
    EXPECT_NEAR(edgeFloat(rightEdges[0], 2), z0 + (z1 - z0) * 11.5f / 20.0f, 1e-3);
    EXPECT_EQ(rightEdges[8].word[0], int32_t(19.5 * 65536));

    setRenderMode(0x0C6);
    walkEdgePerspective(corner(0, -10.5f, 2, 0), corner(20, 9.5f, 4, 20000));
    EXPECT_NEAR(rightEdges[0].word[0] / 65536.0, 11.5, 1e-3);
    EXPECT_NEAR(edgeFloat(rightEdges[0], 4), z0 + (z1 - z0) * 11.5f / 20.0f, 1e-3);
    // shade / depth interpolates linearly too: 0 at the top, 20000 * 64 at the bottom.
    EXPECT_NEAR(edgeFloat(rightEdges[0], 3), 20000.0f * 64.0f * 11.5f / 20.0f, 1.0);
}

TEST_F(PolygonSetUp, EdgesBehindTheEyeAreNotWritten)
{
    target32(32, 24, 0x042);
    rightEdges[5].word[0] = 0x5A5A5A5A;
    walkEdgeLinear(corner(0, 2, 0.0f), corner(20, 10, 1));
    walkEdgeLinear(corner(0, 2, 1), corner(20, 10, -1));
    setRenderMode(0x0C6);
    walkEdgePerspective(corner(0, 2, 0.0f), corner(20, 10, 1));
    EXPECT_EQ(rightEdges[5].word[0], 0x5A5A5A5A);
}

}  // namespace
