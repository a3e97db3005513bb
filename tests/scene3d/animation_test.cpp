#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "scene3d/animation.h"

namespace {

// A scene record with just the camera tracks (no objects).
struct CameraScene {
    Scene scene = {};
    std::vector<PositionKey> position, target;
    std::vector<RollKey> roll;

    void install()
    {
        SceneAnimation& a = scene.animation;
        a.positionKeys = position.data();
        a.positionCount = int(position.size());
        a.targetKeys = target.data();
        a.targetCount = int(target.size());
        a.rollKeys = roll.data();
        a.rollCount = int(roll.size());
    }
};

std::vector<PositionKey> line(std::initializer_list<int> frames, float step)
{
    std::vector<PositionKey> keys;
    int k = 0;
    for (int frame : frames)
        keys.push_back({frame, step * float(k++), 0, 0, 0, 0, 0});
    return keys;
}

float evaluateAt(const std::vector<PositionKey>& keys, int flags, float frame)
{
    CameraScene c;
    c.position = keys;
    c.install();
    c.scene.animation.positionFlags = flags;
    animateCamera(&c.scene, frame);
    return c.scene.cameraPosition.x;
}

float catmullRom(float p0, float p1, float p2, float p3, float s)
{
    return 0.5f * (2 * p1 + (-p0 + p2) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s * s +
                   (-p0 + 3 * p1 - 3 * p2 + p3) * s * s * s);
}

}  // namespace

TEST(Animation, PercentageMapsOntoTheFrameSegment)
{
    CameraScene c;
    c.position = line({10, 50}, 100.0f);
    c.install();
    c.scene.animation.startFrame = 10;
    c.scene.animation.endFrame = 50;
    ASSERT_EQ(animateScene(&c.scene, 100.0f), 0);
    EXPECT_FLOAT_EQ(c.scene.cameraPosition.x, 100.0f);  // frame 50
    ASSERT_EQ(animateScene(&c.scene, 0.0f), 0);
    EXPECT_FLOAT_EQ(c.scene.cameraPosition.x, 0.0f);  // frame 10
    c.scene.cameraPosition.x = -5.0f;
    EXPECT_EQ(animateScene(&c.scene, 100.5f), 1);
    EXPECT_EQ(animateScene(&c.scene, -0.1f), 1);
    EXPECT_EQ(animateScene(&c.scene, NAN), 1);
    EXPECT_EQ(animateScene(nullptr, 50.0f), 1);
    c.scene.animation.endFrame = 10;
    EXPECT_EQ(animateScene(&c.scene, 50.0f), 1);
    EXPECT_EQ(c.scene.cameraPosition.x, -5.0f);  // nothing changed
}

TEST(Animation, CatmullRomThroughEvenKeysAndAgainstTheTextbookFormula)
{
    const std::vector<PositionKey> keys = line({0, 10, 20, 30}, 256.0f);
    EXPECT_FLOAT_EQ(evaluateAt(keys, 0, 15.0f), 384.0f);

    std::vector<PositionKey> uneven = keys;
    const float values[4] = {0, 100, 50, 300};
    for (int i = 0; i < 4; ++i)
        uneven[i].x = values[i];
    EXPECT_NEAR(evaluateAt(uneven, 0, 13.0f), catmullRom(0, 100, 50, 300, 0.3f), 1e-3f);
    // The first segment reflects the missing neighbour: P0' = 2 P1 - P2.
    EXPECT_NEAR(evaluateAt(uneven, 0, 4.0f), catmullRom(-100, 0, 100, 50, 0.4f), 1e-3f);
}

TEST(Animation, TcbTensionContinuityAndBias)
{
    // The expected values are worked out by hand (and checked with python3)
    // in the Hermite form h00 P1 + h10 D1 + h01 P2 + h11 D2, with
    // h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = 3s^2 - 2s^3, h11 = s^3 - s^2.

    // Full tension: both tangents vanish. s = 1/4: h00 = 27/32, h01 = 5/32,
    // so 10 x 27/32 + 30 x 5/32 = 13.125.
    float p0[6] = {0, 0, 0, 1, 0, 0}, p1[6] = {10, 0, 0, 1, 0, 0}, p2[6] = {30, 0, 0, 1, 0, 0},
          p3[6] = {70, 0, 0, 1, 0, 0};
    float out[3];
    evaluateTcb(p0, p1, p2, p3, out, 0.25f, 3);
    EXPECT_NEAR(out[0], 13.125f, 1e-4f);

    // Bias 0.5 at P1: outgoing tangent D1 = 0.75 (P1 - P0) + 0.25 (P2 - P1)
    // = 7.5 + 5 = 12.5. Continuity 0.5 at P2: incoming tangent D2 =
    // N (P2 - P1) + M (P3 - P2) with N = (1+C)/2 = 0.75 and M = (1-C)/2 = 0.25,
    // = 15 + 10 = 25. At s = 1/2 (h00 = h01 = 1/2, h10 = 1/8, h11 = -1/8):
    // 5 + 15 + 12.5/8 - 25/8 = 18.4375. (The textbook incoming tangent, with
    // N and M swapped, would give D2 = 35 and 17.1875.)
    float a[4] = {0, 0, 0, 0}, b[4] = {10, 0, 0, 0.5f}, c[4] = {30, 0, 0.5f, 0}, d[4] = {70, 0, 0.5f, 0};
    evaluateTcb(a, b, c, d, out, 0.5f, 1);
    EXPECT_NEAR(out[0], 18.4375f, 1e-4f);
}

TEST(Animation, RepeatClampAndLoopTracks)
{
    std::vector<PositionKey> keys;
    for (int i = 0; i <= 16; ++i)
        keys.push_back({4 * i, float(i * i), 0, 0, 0, 0, 0});
    // Repeat: frame 70 is frame 6 (fmod by 64), between the keys at 4 and 8.
    EXPECT_FLOAT_EQ(evaluateAt(keys, TRACK_REPEAT, 70.0f), evaluateAt(keys, 0, 6.0f));
    EXPECT_NE(evaluateAt(keys, 0, 6.0f), keys[1].x);
    // Clamped: before the first key and after the last.
    EXPECT_FLOAT_EQ(evaluateAt(keys, 0, -10.0f), keys[0].x);
    EXPECT_FLOAT_EQ(evaluateAt(keys, 0, 99.0f), keys[16].x);
    // Loop at t = 0: P1 = the last key, P2 = key 0, s = 1: key 0's value.
    keys.back().x = 500.0f;
    EXPECT_NEAR(evaluateAt(keys, TRACK_LOOP, 0.0f), keys[0].x, 1e-3f);
    // Two keys on the same frame: s = 0, the earlier key.
    const std::vector<PositionKey> twin = {{0, 1, 0, 0, 0, 0, 0}, {5, 2, 0, 0, 0, 0, 0}, {5, 3, 0, 0, 0, 0, 0}};
    EXPECT_FLOAT_EQ(evaluateAt(twin, 0, 5.0f), 2.0f);
}

TEST(Animation, CameraRollIsLinearAndTracksWithoutKeysAreSkipped)
{
    CameraScene c;
    c.roll = {{0, 0, 0.5f, 0.5f, 0.5f}, {10, 100, 0, 0, 0}};
    c.target = {{0, 1, 2, 3, 0, 0, 0}};
    c.install();
    c.scene.cameraPosition = {7, 8, 9};  // position track without keys
    animateCamera(&c.scene, 2.5f);
    EXPECT_FLOAT_EQ(c.scene.cameraRoll, 25.0f);
    EXPECT_EQ(c.scene.cameraPosition.x, 7.0f);
    EXPECT_EQ(c.scene.cameraTarget.z, 3.0f);  // one key: its values
}

namespace {

struct NodeFixture {
    SceneObject object = {};
    SceneNode node = {};
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
    float vertex[3] = {0, 0, 0};

    NodeFixture()
    {
        setIdentity(object.localMatrix);
        setIdentity(object.animationMatrix);
        object.vertexCount = 1;
        object.vertices = vertex;
        node.object = &object;
        node.parentIndex = -1;
    }
    void install()
    {
        node.positionKeys = position.data();
        node.positionCount = int(position.size());
        node.rotationKeys = rotation.data();
        node.rotationCount = int(rotation.size());
        for (size_t k = 0; k < rotation.size(); ++k) {
            RotationKey& key = rotation[k];
            setIdentity(key.cumulative);
            if (k > 0) {
                rotationFromAngles(key.cumulative, key.ax, key.ay, key.az);
                multiplyMatrices(key.cumulative, rotation[k - 1].cumulative, key.cumulative);
            }
        }
    }
    Vec3 apply(Vec3 p) const
    {
        float out[3];
        transformPoints(1, object.animationMatrix, &p.x, out);
        return {out[0], out[1], out[2]};
    }
};

RotationKey rotationKey(int frame, float ax, float ay, float az)
{
    RotationKey k = {};
    k.frame = frame;
    k.ax = ax, k.ay = ay, k.az = az;
    return k;
}

}  // namespace

TEST(Animation, StaticNodesKeepTheirMatrix)
{
    NodeFixture f;
    f.position = {{0, 5, 5, 5, 0, 0, 0}};
    f.rotation = {rotationKey(0, 100, 0, 0)};
    f.install();
    f.object.animationMatrix.m[3] = 42.0f;
    EXPECT_EQ(animateNode(&f.node, 3.0f), 0);
    EXPECT_EQ(f.object.animationMatrix.m[3], 42.0f);
    EXPECT_EQ(animateNode(nullptr, 3.0f), 1);
}

TEST(Animation, RotationHalfwayUsesTheSecondKeyScaledAndIgnoresTheFirst)
{
    NodeFixture f;
    f.rotation = {rotationKey(0, 300, 10, 0), rotationKey(10, 0, 0, 256)};
    f.install();
    ASSERT_EQ(animateNode(&f.node, 5.0f), 0);
    Matrix4 expected;
    setIdentity(expected);
    rotationFromAngles(expected, 0, 0, 128);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(f.object.animationMatrix.m[i], expected.m[i], 1e-6f) << i;
}

TEST(Animation, MeshTurnsAboutOriginPlusPivotAndMovesByItsPositionChange)
{
    NodeFixture f;
    // Origin (100, 0, 0), pivot (0, 50, 0): turning point (100, 50, 0).
    f.object.localMatrix.m[3] = -100.0f;
    f.object.pivot = {0, 50, 0};
    f.position = {{0, 1000, 0, 0, 0, 0, 0}, {10, 1000, 0, 80, 0, 0, 0}};
    f.rotation = {rotationKey(0, 0, 0, 0), rotationKey(10, 0, 0, 256)};
    f.install();
    ASSERT_EQ(animateNode(&f.node, 10.0f), 0);
    // At frame 10 the full quarter turn about the third angle and +80 in z.
    Matrix4 r;
    setIdentity(r);
    rotationFromAngles(r, 0, 0, 256);
    const Vec3 p = {130, 50, 0};  // 30 from the turning point along x
    float turned[3];
    const Vec3 local = {30, 0, 0};
    transformPoints(1, r, &local.x, turned);
    const Vec3 got = f.apply(p);
    EXPECT_NEAR(got.x, 100 + turned[0], 1e-3f);
    EXPECT_NEAR(got.y, 50 + turned[1], 1e-3f);
    EXPECT_NEAR(got.z, 80 + turned[2], 1e-3f);
    EXPECT_EQ(f.object.animatedPosition.x, 0.0f);  // scratch cleared

    // A dummy's position is absolute.
    f.object.vertexCount = 0;
    animateNode(&f.node, 10.0f);
    EXPECT_NEAR(f.apply({100, 50, 0}).x, 1100.0f, 1e-2f);
}
