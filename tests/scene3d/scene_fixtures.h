/*
 * Builds 3DS scene files and a second, flat mesh-list format in memory, so tests can feed exact
 * bytes to the scene reader. Scene3ds, Mesh, Node and Camera describe a scene as plain values.
 * write3ds turns that description into nested chunks through a ChunkWriter, using writeMesh and
 * writePositionTrack for the repeated parts. meshList writes the flat format directly, with
 * arguments that can spoil it. pyramid supplies a ready-made mesh, ScratchDir gives each test its
 * own temporary folder, and withMemorySource runs a loader against a byte vector through the
 * memory asset source.
 */
#pragma once
// 3DS scenes made in code for the tests, and helpers to read them through
// the memory asset source.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/asset_source.h"
#include "assets/memory_source.h"
#include "chunk_writer.h"

namespace fixture {

struct Point {
    float x, y, z;
};

// One editor mesh; each vector is written with its own count, cast to 16 bits by writeMesh.
struct Mesh {
    std::string name;
    std::vector<Point> vertices;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<float, 2>> mapping;  // empty: no mapping chunk
    std::vector<std::string> materials;         // face-material groups, in order
    // When true, writeMesh emits the axes and origin below as a local-frame chunk; when false
    // those fields are ignored.
    bool localFrame = false;
    Point axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Point origin = {0, 0, 0};
};

// Tension, continuity and bias are written only when non-zero, so the default key carries no
// spline values.
struct PositionKey {
    int frame;
    float x, y, z;
    float tension = 0, continuity = 0, bias = 0;
};

struct RotationKey {
    int frame;
    float angle, ax, ay, az;  // radians, axis
};

struct RollKey {
    int frame;
    float degrees;
};

struct Node {
    std::string name;          // node header name ("$$$DUMMY" for a dummy)
    std::string instanceName;  // dummy only
    // Index of the parent in Scene3ds::nodes, or -1; write3ds stores -1 as 0xFFFF.
    int parent = -1;
    Point pivot = {0, 0, 0};
    int positionFlags = 0, rotationFlags = 0;
    // The defaults give every node one position key at frame 0 at the origin and one rotation key
    // of angle 0 about +z.
    std::vector<PositionKey> position = {{0, 0, 0, 0}};
    std::vector<RotationKey> rotation = {{0, 0, 0, 0, 1}};
};

// A camera appears in the editor block and, when Scene3ds::cameraNodes is set, as a camera node
// and a target node in the keyframer; each track defaults to a single key at frame 0.
struct Camera {
    std::string name = "Camera01";
    Point position = {0, -100, 0};
    Point target = {0, 0, 0};
    float bank = 0;
    int positionFlags = 0, rollFlags = 0, targetFlags = 0;
    std::vector<PositionKey> positionKeys = {{0, 0, -100, 0}};
    std::vector<RollKey> rollKeys = {{0, 0}};
    std::vector<PositionKey> targetKeys = {{0, 0, 0, 0}};
};

struct Scene3ds {
    std::vector<Mesh> meshes;
    std::vector<Camera> cameras;
    std::vector<Node> nodes;  // object nodes in keyframer order
    // Written as the keyframer's frame range and also as the last field of its header chunk.
    int startFrame = 0, endFrame = 100;
    bool keyframer = true;
    // Clearing this leaves the cameras in the editor block but drops their keyframer tracks.
    bool cameraNodes = true;
    bool materials = false;  // adds material blocks for the named materials
};

// Writes one keyed track: flags, two zero words and the key count, then each key's frame, spline
// bits, the spline values those bits select, and x, y, z.
inline void writePositionTrack(ChunkWriter& w, uint16_t id, int flags, const std::vector<PositionKey>& keys)
{
    w.begin(id).u16(uint16_t(flags)).u32(0).u32(0).u32(uint32_t(keys.size()));
    for (const PositionKey& k : keys) {
        // Each non-zero spline value sets its own bit; for tension 0.25, continuity 0 and bias
        // -0.5 the bits are 1 | 4 = 5, so only tension and bias follow.
        uint16_t spline = (k.tension != 0 ? 1 : 0) | (k.continuity != 0 ? 2 : 0) | (k.bias != 0 ? 4 : 0);
        w.i32(k.frame).u16(spline);
        if (spline & 1)
            w.f32(k.tension);
        if (spline & 2)
            w.f32(k.continuity);
        if (spline & 4)
            w.f32(k.bias);
        w.f32(k.x).f32(k.y).f32(k.z);
    }
    w.end();
}

// Writes one named object holding a mesh: vertices, optional mapping, optional local frame, then
// faces with their material groups nested inside the face chunk.
inline void writeMesh(ChunkWriter& w, const Mesh& m)
{
    w.begin(0x4000).str(m.name).begin(0x4100);
    w.begin(0x4110).u16(uint16_t(m.vertices.size()));
    for (const Point& p : m.vertices)
        w.f32(p.x).f32(p.y).f32(p.z);
    w.end();
    if (!m.mapping.empty()) {
        w.begin(0x4140).u16(uint16_t(m.mapping.size()));
        for (const auto& uv : m.mapping)
            w.f32(uv[0]).f32(uv[1]);
        w.end();
    }
    if (m.localFrame) {
        w.begin(0x4160);
        for (const Point& a : m.axes)
            w.f32(a.x).f32(a.y).f32(a.z);
        w.f32(m.origin.x).f32(m.origin.y).f32(m.origin.z);
        w.end();
    }
    // Each face is three 16-bit corners and a 16-bit value of 7; indexes outside the 16-bit range
    // wrap when cast.
    w.begin(0x4120).u16(uint16_t(m.faces.size()));
    for (const auto& f : m.faces)
        w.u16(uint16_t(f[0])).u16(uint16_t(f[1])).u16(uint16_t(f[2])).u16(7);
    for (size_t g = 0; g < m.materials.size(); ++g) {
        // Group g takes the faces g, g + groups, ...
        std::vector<uint16_t> faces;
        // With 6 faces and 2 groups, group 0 gets faces 0, 2, 4 and group 1 gets faces 1, 3, 5; a
        // group can be empty when there are more groups than faces.
        for (size_t f = g; f < m.faces.size(); f += m.materials.size())
            faces.push_back(uint16_t(f));
        w.begin(0x4130).str(m.materials[g]).u16(uint16_t(faces.size()));
        for (uint16_t f : faces)
            w.u16(f);
        w.end();
    }
    w.end();  // face list
    // Closes the mesh chunk, then the named object.
    w.end().end();
}

// Returns the whole file: a version chunk, then the editor block (materials, a 1.0 value chunk,
// meshes, cameras), then the keyframer block if enabled.
inline std::vector<uint8_t> write3ds(const Scene3ds& s)
{
    ChunkWriter w;
    w.begin(0x4D4D);
    w.begin(0x0002).u32(3).end();
    w.begin(0x3D3D);
    w.begin(0x3D3E).u32(3).end();
    // Each distinct material name is written once, in order of first use across all meshes.
    if (s.materials) {
        std::vector<std::string> names;
        for (const Mesh& m : s.meshes)
            for (const std::string& n : m.materials)
                if (std::find(names.begin(), names.end(), n) == names.end())
                    names.push_back(n);
        for (size_t i = 0; i < names.size(); ++i) {
            w.begin(0xAFFF).begin(0xA000).str(names[i]).end();
            // The first colour byte is 10 times the material's position, so the first two names
            // get 0 and 10; the other two bytes are fixed.
            w.begin(0xA010).begin(0x0011).u8(uint8_t(10 * i)).u8(20).u8(30).end().end();
            w.begin(0xA020).begin(0x0011).u8(uint8_t(10 * i)).u8(20).u8(30).end().end();
            w.end();
        }
    }
    w.begin(0x0100).f32(1.0f).end();
    for (const Mesh& m : s.meshes)
        writeMesh(w, m);
    // Cameras follow all meshes, each as a named object with position, target, bank and a fixed
    // 35.0.
    for (const Camera& c : s.cameras) {
        w.begin(0x4000).str(c.name).begin(0x4700);
        w.f32(c.position.x).f32(c.position.y).f32(c.position.z);
        w.f32(c.target.x).f32(c.target.y).f32(c.target.z);
        w.f32(c.bank).f32(35.0f);
        w.end().end();
    }
    w.end();  // editor
    if (s.keyframer) {
        w.begin(0xB000);
        w.begin(0xB00A).u16(5).str("MAXSCENE").u32(uint32_t(s.endFrame)).end();
        w.begin(0xB008).i32(s.startFrame).i32(s.endFrame).end();
        w.begin(0xB009).i32(0).end();
        // Node ids count across all node kinds: object nodes take 0 to n-1, then each camera takes
        // two more, one for its camera node and one for its target node.
        int id = 0;
        for (const Node& n : s.nodes) {
            w.begin(0xB002);
            w.begin(0xB030).u16(uint16_t(id++)).end();
            // The parent index goes through int16_t so -1 becomes 0xFFFF.
            w.begin(0xB010).str(n.name).u16(0x4000).u16(0).u16(uint16_t(int16_t(n.parent))).end();
            // Only dummies carry an instance name; an empty string skips the chunk.
            if (!n.instanceName.empty())
                w.begin(0xB011).str(n.instanceName).end();
            w.begin(0xB013).f32(n.pivot.x).f32(n.pivot.y).f32(n.pivot.z).end();
            writePositionTrack(w, 0xB020, n.positionFlags, n.position);
            w.begin(0xB021).u16(uint16_t(n.rotationFlags)).u32(0).u32(0).u32(uint32_t(n.rotation.size()));
            for (const RotationKey& k : n.rotation)
                w.i32(k.frame).u16(0).f32(k.angle).f32(k.ax).f32(k.ay).f32(k.az);
            w.end();
            // A fixed track with one key of (1, 1, 1) at frame 0.
            w.begin(0xB022).u16(0).u32(0).u32(0).u32(1).i32(0).u16(0).f32(1).f32(1).f32(1).end();
            w.end();
        }
        if (s.cameraNodes) {
            for (const Camera& c : s.cameras) {
                w.begin(0xB003);
                w.begin(0xB030).u16(uint16_t(id++)).end();
                w.begin(0xB010).str(c.name).u16(0x4000).u16(0).u16(0xFFFF).end();
                writePositionTrack(w, 0xB020, c.positionFlags, c.positionKeys);
                w.begin(0xB023).u16(0).u32(0).u32(0).u32(1).i32(0).u16(0).f32(45.0f).end();
                w.begin(0xB024).u16(uint16_t(c.rollFlags)).u32(0).u32(0).u32(uint32_t(c.rollKeys.size()));
                for (const RollKey& k : c.rollKeys)
                    w.i32(k.frame).u16(0).f32(k.degrees);
                w.end();
                w.end();
                w.begin(0xB004);
                w.begin(0xB030).u16(uint16_t(id++)).end();
                w.begin(0xB010).str(c.name).u16(0x4000).u16(0).u16(0xFFFF).end();
                writePositionTrack(w, 0xB020, c.targetFlags, c.targetKeys);
                w.end();
            }
        }
        w.end();
    }
    w.end();
    return w.bytes();
}

// A closed tetrahedron-like mesh: a square pyramid of 5 vertices, 6 faces,
// counter-clockwise seen from outside.
// The engine's own mesh list: a quad and a triangle (two objects). secondIndex
// is the triangle's object index, badCorner moves one of its face corners.
inline std::vector<uint8_t> meshList(uint16_t secondIndex = 1, uint16_t badCorner = 0)
{
    // Values are written back to back with no chunk framing, starting with the object count of 2.
    ChunkWriter w;
    w.u16(2);
    // Object 0: quad with mapping, normals and one extra byte per vertex.
    w.u16(0).raw("QuadObject").u16(1 | 2 | 4 | 8).u16(4).u16(1);
    const int32_t quad[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (const auto& v : quad)
        w.i32(v[0]).i32(v[1]).i32(v[2]);
    // All four u values come before all four v values.
    for (int16_t u : {0, 100, 100, 0})
        w.u16(uint16_t(u));
    for (int16_t v : {0, 0, -50, -50})
        w.u16(uint16_t(v));
    w.u16(200);
    for (int i = 0; i < 4; ++i)
        w.u16(0).u16(0).u16(uint16_t(int16_t(-400)));
    for (int i = 0; i < 4; ++i)
        w.u8(0xEE);
    w.u16(0).u16(1).u16(2).u16(3);
    // Object 1: a triangle (4th corner = 3rd) with six extra bytes per vertex.
    w.u16(secondIndex).raw(std::string("Tri\0\0\0\0\0\0\0", 10)).u16(1 | 16).u16(3).u16(1);
    for (int i = 0; i < 3; ++i)
        w.i32(i).i32(2 * i).i32(-i);
    for (int i = 0; i < 18; ++i)
        w.u8(0xEE);
    // The fourth corner repeats the third; badCorner is added to the third corner, so badCorner 7
    // names vertex 9 of a 3-vertex object.
    w.u16(0).u16(1).u16(uint16_t(2 + badCorner)).u16(2);
    return w.bytes();
}

// Builds a square pyramid centred on at: four base corners size away in x and y, an apex size
// above in z, and mapping for all five vertices.
inline Mesh pyramid(const std::string& name, Point at, float size = 10.0f)
{
    Mesh m;
    m.name = name;
    m.vertices = {{at.x - size, at.y - size, at.z},
                  {at.x + size, at.y - size, at.z},
                  {at.x + size, at.y + size, at.z},
                  {at.x - size, at.y + size, at.z},
                  {at.x, at.y, at.z + size}};
    m.faces = {{0, 2, 1}, {0, 3, 2}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    m.mapping = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    // The origin is set to the centre, so the local frame holds identity axes and that point.
    m.localFrame = true;
    m.origin = at;
    return m;
}

// A folder of its own under the test's temporary directory, removed with its
// files afterwards, so that runs side by side never share a file name.
class ScratchDir {
public:
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty, the expectation fails,
    // and the destructor removes nothing.
    ScratchDir()
    {
        std::string pattern = ::testing::TempDir() + "scene3d_XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "no temporary folder";
    }
    ~ScratchDir()
    {
        // Removal errors are ignored so the destructor cannot throw.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so one folder is removed exactly once.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Reads data through the memory asset source: registers the block and
// brackets the call with selectAssetSource(1) and (0).
template <typename F>
auto withMemorySource(const std::vector<uint8_t>& data, F call)
{
    // The block stays registered until this function returns, which covers the whole call.
    ScopedMemoryBlock block(data.data(), data.size());
    selectAssetSource(1);
    // The loader receives the data's own address as its asset argument.
    auto result = call(static_cast<const void*>(data.data()));
    // The default source is selected again before the result is returned, so later loads in the
    // same test read files.
    selectAssetSource(0);
    return result;
}

}  // namespace fixture
