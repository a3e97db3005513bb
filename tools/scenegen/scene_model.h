#pragma once
// What the scene generator builds before it writes 3DS data: meshes,
// materials, keyframer nodes and a camera, in 3DS units with z up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

inline Vec3f operator+(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f operator-(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3f operator*(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }

struct Material {
    std::string name;
    uint8_t r = 0, g = 0, b = 0;
    std::string textureMap;     // T: slot
    std::string bumpMap;        // B: slot
    std::string reflectionMap;  // E: slot
};

struct Mesh {
    std::string name;
    std::string material;  // empty: the faces carry no material group
    std::vector<Vec3f> vertices;
    std::vector<std::array<uint16_t, 3>> faces;  // counter-clockwise seen from outside
    std::vector<std::array<float, 2>> mapping;   // empty or one (u, v) per vertex
    Vec3f origin;                                // the local frame's origin; axes are the world axes
};

struct PositionKey {
    int frame;
    Vec3f value;
};
struct RotationKey {
    int frame;
    float angle;  // radians, relative to the previous key
    Vec3f axis;
};
struct RollKey {
    int frame;
    float degrees;
};

// Track flags: 0 single, 2 repeat, 3 loop.
constexpr uint16_t TRACK_SINGLE = 0;
constexpr uint16_t TRACK_LOOP = 3;

struct ObjectNode {
    std::string name;  // the mesh it instances
    int parent = -1;   // index of the parent node in keyframer order
    Vec3f pivot;
    std::vector<PositionKey> position;
    uint16_t positionFlags = TRACK_SINGLE;
    std::vector<RotationKey> rotation;
    uint16_t rotationFlags = TRACK_SINGLE;
};

struct Camera {
    std::string name;
    Vec3f position, target;  // editor placement (the first keys)
    float bankDegrees = 0;
    float lens = 35;
    std::vector<PositionKey> positionKeys;
    uint16_t positionFlags = TRACK_SINGLE;
    std::vector<RollKey> rollKeys;
    uint16_t rollFlags = TRACK_SINGLE;
    std::vector<PositionKey> targetKeys;
    uint16_t targetFlags = TRACK_SINGLE;
};

struct SceneDescription {
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<ObjectNode> nodes;  // keyframer order; a parent precedes its children
    Camera camera;
    int startFrame = 0, endFrame = 100;
};
