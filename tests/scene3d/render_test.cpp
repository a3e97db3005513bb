#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "raster/shade_table.h"
#include "scene3d/near_clip.h"
#include "scene3d/projection.h"
#include "scene3d/render_scene.h"

namespace {

constexpr int W = 320, H = 240;

// A scene of quads in planes y = const, seen by a camera at (0, -distance, 0)
// looking along +y (view z = -(y + distance), screen right = +x, up = +z).
struct QuadScene {
    Scene scene = {};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0x00123456u);

    explicit QuadScene(bool depth)
    {
        initScene(&scene);
        setViewport(&scene, W, H, 32);
        scene.targetPixels = pixels.data();
        scene.cameraPosition = {0, -100000, 0};
        scene.cameraTarget = {0, 0, 0};
        if (depth)
            setDepthBuffer(&scene, 1);
        setLighting(96, 160);
    }
    ~QuadScene() { destroyScene(&scene); }

    // A square of half-size s centred on (x, y, z), facing the camera
    // (counter-clockwise seen from it, as 3DS faces are from outside).
    SceneObject* addQuad(float x, float y, float z, float s, uint32_t colour, uint32_t flags = 0x001)
    {
        const float v[12] = {x - s, y, z - s, x + s, y, z - s, x + s, y, z + s, x - s, y, z + s};
        return addPolygon(v, x, y, z, colour, flags);
    }
    // Four corners (two faces 0 1 2 and 0 2 3) around the origin (x, y, z).
    SceneObject* addPolygon(const float (&v)[12], float x, float y, float z, uint32_t colour, uint32_t flags = 0x001)
    {
        SceneObject* o = newObject(4, 2, 0);
        std::memcpy(o->vertices, v, sizeof v);
        const int f[8] = {0, 1, 2, -1, 0, 2, 3, -1};
        std::memcpy(o->faces, f, sizeof f);
        setIdentity(o->localMatrix);
        o->localMatrix.m[3] = -x, o->localMatrix.m[7] = -y, o->localMatrix.m[11] = -z;
        addNode(&scene, o, -1);
        prepareObject(o);
        o->colour = colour;
        o->renderFlags = flags;
        return o;
    }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * W + size_t(x)]; }
};

uint32_t shaded(uint32_t colour, float intensity)
{
    const int row = (int(intensity) >> 8) & 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(ShadeTable[row * 256 + ((colour >> shift) & 255)]) << shift;
    return out;
}

}  // namespace

TEST(Render, ProjectionAtTheNearPlane)
{
    const float view[9] = {100, 50, -10520, 100, 50, -10519, 0, 0, -21040};
    float screen[6];
    projectVertices(3, view, screen, 320, 240, 256.0f);
    EXPECT_FLOAT_EQ(screen[0], 160 * 256 + 100 * 61440.0f / 10520);  // in front, projected
    EXPECT_FLOAT_EQ(screen[1], 120 * 256 - 50 * 61440.0f / 10520);
    EXPECT_EQ(screen[2], 160 * 256.0f);  // behind: the centre
    EXPECT_EQ(screen[3], 120 * 256.0f);
    EXPECT_EQ(screen[4], 160 * 256.0f);
}

TEST(Render, FaceCollectionDepthKeysAndCulling)
{
    SceneObject* o = newObject(6, 3, 0);
    // Face 0: all at -30000, clockwise on the screen; face 1: the same corners
    // counter-clockwise; face 2: corner 0 behind the near plane and
    // counter-clockwise (crossing faces are never culled as back faces).
    const float view[18] = {0, 0, -30000, 0, 0, -30000, 0, 0, -30000, 0, 0, -5000, 0, 0, -20000, 0, 0, -20000};
    const float screen[12] = {0, 0, 100, 100, 0, 100, 0, 0, 0, 0, 0, 0};
    std::memcpy(o->viewVertices, view, sizeof view);
    std::memcpy(o->screenVertices, screen, sizeof screen);
    const int faces[12] = {0, 1, 2, -1, 2, 1, 0, -1, 3, 5, 4, -1};
    std::memcpy(o->faces, faces, sizeof faces);
    ASSERT_TRUE(isFrontFacing(o, 0));
    ASSERT_FALSE(isFrontFacing(o, 4));

    static uint32_t target[4];
    static float depth[4];
    setRasterSize(2, 2, 32);
    for (bool withDepth : {true, false}) {
        setRasterTarget(target, withDepth ? depth : nullptr);
        polygonCount = 0;
        o->renderFlags = 0x001;
        EXPECT_EQ(collectFaces(o), 2);
        EXPECT_EQ(polygonList.depthKey[0], withDepth ? -352 : 351);  // -90000 >> 8, and 90000 >> 8
        EXPECT_EQ(polygonList.faceRef[0], 0);
        EXPECT_EQ(polygonList.faceRef[1], 8);
        EXPECT_EQ(polygonList.object[1], o);
        // Two-sided objects keep back faces (as complements) and sort by distance.
        polygonCount = 0;
        o->renderFlags = 0x101;
        EXPECT_EQ(collectFaces(o), 3);
        EXPECT_EQ(polygonList.faceRef[1], ~4);
        EXPECT_EQ(polygonList.depthKey[0], 351);
    }
    // The list holds 65536 faces: the rest of the frame is dropped.
    polygonCount = MAX_POLYGONS - 1;
    o->renderFlags = 0x001;
    EXPECT_EQ(collectFaces(o), MAX_POLYGONS);
    polygonCount = 0;
    freeObject(o);
    setRasterSize(320, 200, 8);
}

TEST(Render, ObjectsOutsideTheViewConeAreCulled)
{
    QuadScene q(false);
    SceneObject* centre = q.addQuad(0, 0, 0, 1000, 0xFFFFFF);
    SceneObject* straddling = q.addQuad(100000, 0, 0, 3000, 0xFFFFFF);  // sphere across the side plane
    SceneObject* outside = q.addQuad(300000, 0, 0, 1000, 0xFFFFFF);
    SceneObject* above = q.addQuad(0, 0, 60000, 1000, 0xFFFFFF);  // beyond atan(1/2) vertically
    SceneObject* behind = q.addQuad(0, -200000, 0, 1000, 0xFFFFFF);
    SceneObject* empty = newObject(0, 0, 0);
    setIdentity(empty->localMatrix);
    addNode(&q.scene, empty, -1);
    ASSERT_EQ(prepareFrame(&q.scene), 0);
    EXPECT_FLOAT_EQ(centre->depthKey, 100000.0f);
    EXPECT_LT(straddling->depthKey, NOT_DRAWN);
    EXPECT_EQ(outside->depthKey, NOT_DRAWN);
    EXPECT_EQ(above->depthKey, NOT_DRAWN);
    EXPECT_EQ(behind->depthKey, NOT_DRAWN);
    EXPECT_EQ(empty->depthKey, NOT_DRAWN);
    EXPECT_EQ(projectionWidth, W);
    EXPECT_EQ(projectionHeight, H);
}

TEST(Render, NearPlaneClipReplacesRunsOfCornersBehind)
{
    projectionWidth = W, projectionHeight = H, perspectiveFactor = 256;
    auto corner = [](float x, float y, float z, float u) {
        ClipCorner c = {x, y, z, {}};
        c.vertex.texU = u;
        c.vertex.depth = -z;
        c.vertex.x = 1000 + u;  // marks the original corners
        return c;
    };
    // Corner 0 behind, 1 and 2 in front.
    const ClipCorner tri[3] = {corner(0, 0, -5000, 0), corner(1000, 0, -15520, 100), corner(0, 1000, -15520, 200)};
    PolygonVertex out[8];
    ASSERT_EQ(clipNearPlane(tri, 3, USES_TEXTURE | USES_DEPTH, out), 4);
    // A on edge 2-0, B on edge 0-1, then corners 1 and 2.
    const float t = (-5000.0f + 10520.0f) / (-5000.0f + 15520.0f);
    EXPECT_NEAR(out[0].texU, 0 + t * 200, 1e-3f);
    EXPECT_NEAR(out[1].texU, 0 + t * 100, 1e-3f);
    EXPECT_EQ(out[2].x, 1100.0f);
    EXPECT_EQ(out[3].x, 1200.0f);
    // The new corners lie where a point at z = -10520 projects, depth 10520.
    float projected[2];
    const float a[3] = {0, t * 1000, -10520};
    projectVertices(1, a, projected, W, H, 256.0f);
    EXPECT_NEAR(out[0].x, projected[0], 0.05f);
    EXPECT_NEAR(out[0].y, projected[1], 0.05f);
    EXPECT_NEAR(out[0].depth, 10520.0f, 0.01f);
    EXPECT_NEAR(out[1].depth, 10520.0f, 0.01f);
    EXPECT_EQ(out[0].shade, 0.0f);  // not used: not interpolated

    // A corner exactly on the plane is in front: nothing changes.
    const ClipCorner onPlane[3] = {corner(0, 0, NEAR_Z, 0), corner(10, 0, -20000, 100), corner(0, 10, -20000, 200)};
    ASSERT_EQ(clipNearPlane(onPlane, 3, USES_DEPTH, out), 3);
    EXPECT_EQ(out[0].x, 1000.0f);
    // Two corners behind: a triangle again.
    const ClipCorner two[3] = {corner(0, 0, -5000, 0), corner(10, 0, -6000, 0), corner(0, 10, -20000, 0)};
    EXPECT_EQ(clipNearPlane(two, 3, USES_DEPTH, out), 3);
    // A quad with one corner behind would need 5 corners: not drawn.
    const ClipCorner quad[4] = {corner(0, 0, -20000, 0), corner(10, 0, -5000, 0), corner(10, 10, -20000, 0),
                                corner(0, 10, -20000, 0)};
    EXPECT_EQ(clipNearPlane(quad, 4, USES_DEPTH, out), 5);
}

TEST(Render, LightingLimits)
{
    SceneObject* o = newObject(3, 1, 0);
    o->normals = static_cast<float*>(std::calloc(9, sizeof(float)));
    o->viewNormals = static_cast<float*>(std::calloc(9, sizeof(float)));
    const int face[4] = {0, 1, 2, -1};
    std::memcpy(o->faces, face, sizeof face);
    o->renderFlags = 0x002;
    o->lightVector = {3, 4, 0};
    setLighting(96, 160);
    struct Case {
        float nx, ny, nz;
        float expected;
    };
    for (Case c : {Case{300, 400, 0, 65280}, Case{-3, -4, 0, 24576}, Case{0, 0, 30976, 24576},
                   Case{0, 0, 0, 24576}}) {
        o->normals[0] = c.nx, o->normals[1] = c.ny, o->normals[2] = c.nz;
        EXPECT_FLOAT_EQ(shadeIntensity(o, 0), c.expected);
    }
    setLighting(-1, 200);  // changes nothing
    o->normals[0] = 300, o->normals[1] = 400;
    EXPECT_FLOAT_EQ(shadeIntensity(o, 0), 65280.0f);
    setLighting(0, 255);
    EXPECT_FLOAT_EQ(shadeIntensity(o, 0), 65024.0f);
    setLighting(96, 160);
    freeObject(o);
}

TEST(Render, FlatQuadIsDrawnShadedAndDepthTested)
{
    QuadScene q(true);
    SceneObject* quad = q.addQuad(0, 0, 0, 25000, 0x808080);
    renderScene(&q.scene);
    EXPECT_EQ(polygonCount, 2);
    const uint32_t expected = shaded(0x808080, shadeIntensity(quad, 0));
    EXPECT_EQ(q.at(160, 120), expected);
    EXPECT_EQ(q.at(110, 80), expected);   // 60 pixels out: inside (+-60)
    EXPECT_EQ(q.at(90, 120), 0x00123456u);  // outside the square
    EXPECT_EQ(q.at(0, 0), 0x00123456u);
    EXPECT_GT(q.scene.depthBuffer[120 * W + 160], 0.0f);
    EXPECT_EQ(q.scene.depthBuffer[0], 0.0f);
}

TEST(Render, PainterOrderWithoutDepthBufferAndSortedKeys)
{
    for (bool nearFirst : {true, false}) {
        QuadScene q(false);
        if (nearFirst) {
            q.addQuad(0, -20000, 0, 10000, 0xFF0000);
            q.addQuad(0, 0, 0, 25000, 0x0000FF);
        } else {
            q.addQuad(0, 0, 0, 25000, 0x0000FF);
            q.addQuad(0, -20000, 0, 10000, 0xFF0000);
        }
        renderScene(&q.scene);
        ASSERT_EQ(polygonCount, 4);
        // The nearer (red) square covers the centre whatever the list order.
        EXPECT_EQ(q.at(160, 120) & 0xFFFF, 0u) << nearFirst;
        EXPECT_NE(q.at(160, 120) >> 16, 0u);
        EXPECT_EQ(q.at(110, 120) & 0xFF0000, 0u);  // blue around it
        EXPECT_NE(q.at(110, 120) & 0xFF, 0u);
        // Drawn from the last sorted pair to the first: keys (low 24 bits)
        // fall, the farthest first.
        for (int i = 1; i < polygonCount; ++i)
            EXPECT_LE(sortedPolygons[2 * (i - 1)] & 0xFFFFFF, sortedPolygons[2 * i] & 0xFFFFFF);
    }
    QuadScene z(true);
    z.addQuad(0, 0, 0, 25000, 0x0000FF);
    z.addQuad(0, -20000, 0, 10000, 0xFF0000);
    renderScene(&z.scene);
    // With a depth buffer keys are <= 0: the nearest faces are drawn first.
    const uint32_t first = sortedPolygons[2 * (polygonCount - 1) + 1];
    EXPECT_EQ(polygonList.object[first]->colour, 0xFF0000u);
    EXPECT_EQ(z.at(160, 120) & 0xFFFF, 0u);
}

TEST(Render, ObjectsCrossingTheNearPlaneAndTwoSidedBackFaces)
{
    QuadScene q(true);
    // A huge floor from behind the camera into the distance.
    const float corners[12] = {-400000, -150000, -20000, 400000, -150000, -20000,
                               400000,  200000,  -20000, -400000, 200000,  -20000};
    q.addPolygon(corners, 0, 0, -20000, 0x00FF00);  // the near edge lies behind the eye
    renderScene(&q.scene);
    EXPECT_EQ(polygonCount, 2);
    EXPECT_NE(q.at(160, 239), 0x00123456u);  // the floor reaches the bottom row

    // Seen from behind, a two-sided quad is drawn (back faces reversed).
    QuadScene back(false);
    SceneObject* s = back.addQuad(0, 0, 0, 25000, 0xFFFFFF, 0x101);
    for (int f = 0; f < 2; ++f)
        std::swap(s->faces[4 * f], s->faces[4 * f + 2]);
    renderScene(&back.scene);
    EXPECT_EQ(polygonCount, 2);
    EXPECT_LT(polygonList.faceRef[0], 0);
    EXPECT_NE(back.at(160, 120), 0x00123456u);
    s->renderFlags = 0x001;
    renderScene(&back.scene);
    EXPECT_EQ(polygonCount, 0);
}
