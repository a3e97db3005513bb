/*
 * Vector and 4 x 4 matrix arithmetic in float, with sine and cosine taken in double. It builds
 * rotations from three angles, from an axis and an angle, or from a view direction, and applies
 * them to points and vectors. lookAt is built from normalize, cross, rotationFromAxisAngle and
 * multiplyMatrices. Where an output may alias an input, the routine copies what it reads into
 * locals before it writes.
 */
#include "scene3d/vector_math.h"

#include <cmath>

void setIdentity(Matrix4& m)
{
    // Indices 0, 5, 10 and 15 (i % 5 == 0) are the diagonal of the row-major layout.
    for (int i = 0; i < 16; ++i)
        m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void multiplyMatrices(const Matrix4& a, const Matrix4& b, Matrix4& d)
{
    // The sums go into t and are copied at the end, so d may be a or b; writing d directly would
    // overwrite entries still to be read.
    Matrix4 t;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * i + k] * b.m[4 * k + j];
            t.m[4 * i + j] = sum;
        }
    }
    d = t;
}

void transformPoints(int n, const Matrix4& m, const float* src, float* dst)
{
    const float* r = m.m;
    // Each point's coordinates are read into locals before its outputs are written, so dst may be
    // src. Row 3 of the matrix is ignored, so there is no perspective divide.
    for (int i = n - 1; i >= 0; --i) {
        const float x = src[3 * i], y = src[3 * i + 1], z = src[3 * i + 2];
        dst[3 * i] = r[0] * x + r[1] * y + r[2] * z + r[3];
        dst[3 * i + 1] = r[4] * x + r[5] * y + r[6] * z + r[7];
        dst[3 * i + 2] = r[8] * x + r[9] * y + r[10] * z + r[11];
    }
}

void rotateByTranspose(const Matrix4& m, const Vec3& v, Vec3& out)
{
    const float* r = m.m;
    // v is copied because out may be v. The columns of the 3 x 3 part are used (indices 0, 4, 8
    // for x); for a pure rotation this undoes it.
    const Vec3 in = v;
    out.x = r[0] * in.x + r[4] * in.y + r[8] * in.z;
    out.y = r[1] * in.x + r[5] * in.y + r[9] * in.z;
    out.z = r[2] * in.x + r[6] * in.y + r[10] * in.z;
}

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void cross(const Vec3& a, const Vec3& b, Vec3& out)
{
    const Vec3 r = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = r;
}

void normalize(Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // !(length > 0) catches zero and not-a-number, and isinf catches a sum of squares too large
    // for float; (0, 0, 0) becomes (1, 0, 0).
    if (!(length > 0.0f) || std::isinf(length)) {
        v = {1.0f, 0.0f, 0.0f};
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

void rotationFromAngles(Matrix4& m, float x, float y, float z)
{
    // With all three angles at 0, the nine entries below reduce to the 3 x 3 identity.
    const float a = float(x * TURN_TO_RADIANS);
    const float b = float(y * TURN_TO_RADIANS);
    const float g = float(z * TURN_TO_RADIANS);
    const double sa = std::sin(double(a)), ca = std::cos(double(a));
    const double sb = std::sin(double(b)), cb = std::cos(double(b));
    const double sg = std::sin(double(g)), cg = std::cos(double(g));
    float* r = m.m;
    r[0] = float(cb * cg - sg * sa * sb);
    r[1] = float(sg * ca);
    r[2] = float(-sg * sa * cb - cg * sb);
    r[4] = float(-cg * sa * sb - sg * cb);
    r[5] = float(ca * cg);
    r[6] = float(-cg * sa * cb + sg * sb);
    r[8] = float(sb * ca);
    r[9] = float(sa);
    r[10] = float(cb * ca);
}

void rotationFromAxisAngle(Vec3 axis, float angle, Matrix4& m)
{
    // Zeroing first means that, once r[15] is set, the translation and row 3 end as (0, 0, 0, 1).
    for (float& e : m.m)
        e = 0.0f;
    normalize(axis);
    // The half angle gives the unit quaternion (x, y, z, w); an angle of 0 gives s = 0 and w = 1,
    // which is the identity.
    const double h = double(angle) * 0.5;
    const float s = float(std::sin(h)), w = float(std::cos(h));
    const float x = axis.x * s, y = axis.y * s, z = axis.z * s;
    float* r = m.m;
    r[0] = 1.0f - 2.0f * (y * y + z * z);
    r[1] = 2.0f * (x * y - w * z);
    r[2] = 2.0f * (x * z + w * y);
    r[4] = 2.0f * (x * y + w * z);
    r[5] = 1.0f - 2.0f * (x * x + z * z);
    r[6] = 2.0f * (y * z - w * x);
    r[8] = 2.0f * (x * z - w * y);
    r[9] = 2.0f * (y * z + w * x);
    r[10] = 1.0f - 2.0f * (x * x + y * y);
    r[15] = 1.0f;
}

void lookAt(Matrix4& m, const Vec3& direction, float roll)
{
    static constexpr Vec3 UP = {0.0f, 0.0f, -1.0f};
    // forward points from the target back to the eye. A direction along UP makes the cross product
    // zero, and normalize then makes right (1, 0, 0).
    Vec3 forward = {-direction.x, -direction.y, -direction.z};
    normalize(forward);
    Vec3 right;
    cross(forward, UP, right);
    normalize(right);
    Vec3 up;
    cross(forward, right, up);
    normalize(up);
    float* r = m.m;
    r[0] = right.x, r[1] = right.y, r[2] = right.z;
    r[4] = up.x, r[5] = up.y, r[6] = up.z;
    r[8] = forward.x, r[9] = forward.y, r[10] = forward.z;
    Matrix4 q;
    // Only the 3 x 3 part of m is written above, so its translation and row 3 come from the
    // identity the caller set; multiplyMatrices allows m as both input and output.
    rotationFromAxisAngle(forward, float(roll * TURN_TO_RADIANS), q);
    multiplyMatrices(m, q, m);
}
