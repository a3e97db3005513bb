#pragma once
// Vectors and 4 x 4 matrices of the 3D engine.
//
// Matrix4 is row-major (element [r][c] at index 4r + c) and acts on column
// vectors: p' = M * p, with the translation in column 3 (indices 3, 7, 11).
// Angles are in turn units, 1024 to a full turn, except where radians are named.

#include <cstdint>

struct Vec3 {
    float x, y, z;
};

struct Matrix4 {
    float m[16];
};

constexpr int TURN = 1024;
constexpr double TURN_TO_RADIANS = 0.006135923151542565;  // 2 pi / 1024

void setIdentity(Matrix4& m);
// d = a * b, accumulated in float; d may be a or b.
void multiplyMatrices(const Matrix4& a, const Matrix4& b, Matrix4& d);
// dst[i] = M * src[i] + column 3 for n points of three floats; dst may equal src.
void transformPoints(int n, const Matrix4& m, const float* src, float* dst);
// out = transpose(3 x 3 part of M) * v; out may be v.
void rotateByTranspose(const Matrix4& m, const Vec3& v, Vec3& out);
float dot(const Vec3& a, const Vec3& b);
void cross(const Vec3& a, const Vec3& b, Vec3& out);
// v /= |v|; a zero or not-a-number length gives (1, 0, 0).
void normalize(Vec3& v);
// Writes only the 3 x 3 part; callers set the identity first.
void rotationFromAngles(Matrix4& m, float x, float y, float z);
// Rotation about an axis by an angle in radians; writes the whole matrix.
void rotationFromAxisAngle(Vec3 axis, float angle, Matrix4& m);
// Camera rotation for the view direction d (eye to target) and a roll in turn
// units; m must be the identity on entry.
void lookAt(Matrix4& m, const Vec3& direction, float roll);

inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
