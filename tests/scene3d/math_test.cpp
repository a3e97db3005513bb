/*
 * Tests the vector and matrix helpers: normalising with a fallback, cross and dot products,
 * rotations from angles and from an axis, multiplying into an operand, lookAt with roll, and point
 * transforms. Matrices are 16 floats read as m[4 * row + col], with translation in m[3], m[7] and
 * m[11]. As the tests use them, 256 angle units make a quarter turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scene3d/vector_math.h"

namespace {

// Checks only the first three columns of a row, to 1e-6.
void expectRow(const Matrix4& m, int row, float a, float b, float c)
{
    EXPECT_NEAR(m.m[4 * row], a, 1e-6f) << "row " << row;
    EXPECT_NEAR(m.m[4 * row + 1], b, 1e-6f) << "row " << row;
    EXPECT_NEAR(m.m[4 * row + 2], c, 1e-6f) << "row " << row;
}

// A fixed seed keeps the random matrices the same on every run.
Matrix4 randomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4 m;
    for (float& e : m.m)
        e = value(random);
    return m;
}

}  // namespace

TEST(VectorMath, NormalizeGivesUnitLengthAndXForDegenerateVectors)
{
    Vec3 v = {3.0f, 0.0f, 4.0f};
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // A zero vector and one with a NaN component both become (1, 0, 0).
    for (Vec3 degenerate : {Vec3{0, 0, 0}, Vec3{NAN, 1, 1}}) {
        normalize(degenerate);
        EXPECT_EQ(degenerate.x, 1.0f);
        EXPECT_EQ(degenerate.y, 0.0f);
        EXPECT_EQ(degenerate.z, 0.0f);
    }
}

TEST(VectorMath, CrossAndDot)
{
    Vec3 out;
    cross({1, 0, 0}, {0, 1, 0}, out);
    EXPECT_EQ(out.z, 1.0f);
    Vec3 a = {1, 2, 3};
    cross(a, {4, 5, 6}, a);  // out may alias an input
    // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(a.x, -3.0f);
    EXPECT_EQ(a.y, 6.0f);
    EXPECT_EQ(a.z, -3.0f);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(dot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

TEST(VectorMath, RotationFromAnglesQuarterTurns)
{
    Matrix4 m;
    setIdentity(m);
    rotationFromAngles(m, 0, 0, 256);
    expectRow(m, 0, 0, 1, 0);
    expectRow(m, 1, -1, 0, 0);
    expectRow(m, 2, 0, 0, 1);

    setIdentity(m);
    m.m[3] = 7.0f;  // only the 3 x 3 part is written
    rotationFromAngles(m, 256, 0, 0);
    expectRow(m, 0, 1, 0, 0);
    expectRow(m, 1, 0, 0, -1);
    expectRow(m, 2, 0, 1, 0);
    EXPECT_EQ(m.m[3], 7.0f);
}

TEST(VectorMath, MultiplyIntoAnOperandEqualsSeparateDestination)
{
    std::mt19937 random(1);
    const Matrix4 a = randomMatrix(random), b = randomMatrix(random);
    Matrix4 separate, left = a, right = b;
    multiplyMatrices(a, b, separate);
    // Exact equality holds only if no output element is written before every read of the aliased
    // operand is done.
    multiplyMatrices(left, b, left);
    multiplyMatrices(a, right, right);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(left.m[i], separate.m[i]);
        EXPECT_EQ(right.m[i], separate.m[i]);
    }
    // Element [1][2] by hand.
    float sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += a.m[4 + k] * b.m[4 * k + 2];
    EXPECT_FLOAT_EQ(separate.m[6], sum);
}

TEST(VectorMath, AxisAngleMatchesRodrigues)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int trial = 0; trial < 20; ++trial) {
        Vec3 axis = {value(random), value(random), value(random)};
        const float angle = 3.0f * value(random);
        Matrix4 m;
        rotationFromAxisAngle(axis, angle, m);
        // The matrix is built from the unnormalised axis, while the expected value uses the unit
        // axis.
        normalize(axis);
        const Vec3 v = {value(random), value(random), value(random)};
        // v cos + (k x v) sin + k (k . v)(1 - cos)
        Vec3 kv;
        cross(axis, v, kv);
        const float c = std::cos(angle), s = std::sin(angle), kd = dot(axis, v);
        const float expected[3] = {v.x * c + kv.x * s + axis.x * kd * (1 - c),
                                   v.y * c + kv.y * s + axis.y * kd * (1 - c),
                                   v.z * c + kv.z * s + axis.z * kd * (1 - c)};
        float got[3];
        transformPoints(1, m, &v.x, got);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-5f);
        // The result is a pure rotation: m[15] is 1 and there is no translation in m[3].
        EXPECT_EQ(m.m[15], 1.0f);
        EXPECT_EQ(m.m[3], 0.0f);
    }
}

TEST(VectorMath, LookAtAlongYAndWithRoll)
{
    Matrix4 m;
    setIdentity(m);
    // Looking along +y, row 2 becomes (0, -1, 0), so the view's z axis points back toward the eye.
    lookAt(m, {0, 1, 0}, 0);
    expectRow(m, 0, 1, 0, 0);
    expectRow(m, 1, 0, 0, 1);
    expectRow(m, 2, 0, -1, 0);

    // A quarter-turn roll turns the picture; the view direction stays.
    setIdentity(m);
    // The target's distance does not matter; only its direction and the roll count.
    lookAt(m, {0, 5, 0}, 256);
    expectRow(m, 0, 0, 0, -1);
    expectRow(m, 1, 1, 0, 0);
    expectRow(m, 2, 0, -1, 0);
}

TEST(VectorMath, TransformPointsInPlaceAndRotateByTranspose)
{
    Matrix4 m;
    setIdentity(m);
    rotationFromAngles(m, 0, 0, 256);
    m.m[3] = 10, m.m[7] = 20, m.m[11] = 30;
    float points[6] = {1, 0, 0, 0, 2, 0};
    // Input and output are the same array, and each point's three values are read before they are
    // written.
    transformPoints(2, m, points, points);
    EXPECT_NEAR(points[0], 10, 1e-5f);
    EXPECT_NEAR(points[1], 19, 1e-5f);
    EXPECT_NEAR(points[2], 30, 1e-5f);
    EXPECT_NEAR(points[3], 12, 1e-5f);
    EXPECT_NEAR(points[4], 20, 1e-5f);

    Vec3 v = {0, 1, 0};
    rotateByTranspose(m, v, v);  // the inverse rotation; translation ignored
    // The transpose of the quarter turn maps (0, 1, 0) to row 1 of m, which is (-1, 0, 0).
    EXPECT_NEAR(v.x, -1, 1e-6f);
    EXPECT_NEAR(v.y, 0, 1e-6f);
    EXPECT_NEAR(v.z, 0, 1e-6f);
}
