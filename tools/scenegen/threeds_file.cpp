/*
 * Serializes a scene description into the nested chunk layout of the 3DS format, and a list of
 * materials into a standalone material library. All output goes through one ChunkWriter, and each
 * helper closes every chunk it opens, so the nesting follows the order of the calls. write3ds
 * writes the editor section first: materials, the master scale, meshes and the camera. It then
 * writes the keyframer section, where object nodes get ids from 0 in scene order and the camera's
 * two nodes take the next two ids. Mesh sizes, mapping counts and face indices are checked while
 * writing, and a failed check throws std::runtime_error.
 */
#include "threeds_file.h"

#include <cmath>
#include <stdexcept>

#include "chunk_writer.h"

namespace {

// Chunk ids of the 3DS format.
enum : uint16_t {
    MAIN = 0x4D4D,
    VERSION = 0x0002,
    EDITOR = 0x3D3D,
    MESH_VERSION = 0x3D3E,
    MASTER_SCALE = 0x0100,
    MATERIAL_LIBRARY = 0x3DAA,
    MATERIAL = 0xAFFF,
    MATERIAL_NAME = 0xA000,
    MATERIAL_AMBIENT = 0xA010,
    MATERIAL_DIFFUSE = 0xA020,
    MATERIAL_SPECULAR = 0xA030,
    MAP_TEXTURE = 0xA200,
    MAP_REFLECTION = 0xA220,
    MAP_BUMP = 0xA230,
    MAP_FILE = 0xA300,
    COLOUR_24_LINEAR = 0x0012,
    NAMED_OBJECT = 0x4000,
    TRIANGLE_MESH = 0x4100,
    VERTICES = 0x4110,
    FACES = 0x4120,
    FACE_MATERIAL = 0x4130,
    MAPPING = 0x4140,
    LOCAL_FRAME = 0x4160,
    CAMERA = 0x4700,
    KEYFRAMER = 0xB000,
    KEYFRAMER_HEADER = 0xB00A,
    FRAME_SEGMENT = 0xB008,
    CURRENT_FRAME = 0xB009,
    OBJECT_NODE = 0xB002,
    CAMERA_NODE = 0xB003,
    TARGET_NODE = 0xB004,
    NODE_ID = 0xB030,
    NODE_HEADER = 0xB010,
    PIVOT = 0xB013,
    POSITION_TRACK = 0xB020,
    ROTATION_TRACK = 0xB021,
    SCALE_TRACK = 0xB022,
    FOV_TRACK = 0xB023,
    ROLL_TRACK = 0xB024,
};

// Writes a chunk with the given id holding one 24-bit linear colour child taken from m.r, m.g and
// m.b. No other field of m is read, so callers can pass a scratch Material.
void colour(ChunkWriter& w, uint16_t id, const Material& m)
{
    w.begin(id);
    w.begin(COLOUR_24_LINEAR);
    w.u8(m.r);
    w.u8(m.g);
    w.u8(m.b);
    w.end();
    w.end();
}

// An empty file name writes nothing, so an absent map leaves no empty chunk behind.
void map(ChunkWriter& w, uint16_t id, const std::string& file)
{
    if (file.empty())
        return;
    w.begin(id);
    w.begin(MAP_FILE);
    w.cstring(file);
    w.end();
    w.end();
}

// Ambient and diffuse both take the material's own colour, while specular is always a fixed grey
// of 40, 40, 40 built in a throwaway Material. The map chunks follow in the order texture, bump,
// reflection, and each is written only if it has a file name.
void material(ChunkWriter& w, const Material& m)
{
    w.begin(MATERIAL);
    w.begin(MATERIAL_NAME);
    w.cstring(m.name);
    w.end();
    colour(w, MATERIAL_AMBIENT, m);
    colour(w, MATERIAL_DIFFUSE, m);
    Material grey{"", 40, 40, 40, "", "", ""};
    colour(w, MATERIAL_SPECULAR, grey);
    map(w, MAP_TEXTURE, m.textureMap);
    map(w, MAP_BUMP, m.bumpMap);
    map(w, MAP_REFLECTION, m.reflectionMap);
    w.end();
}

void vec(ChunkWriter& w, Vec3f v)
{
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

// Vertex and face counts are stored as u16, so the mesh is rejected before any chunk of it is
// written. It fails if it has more than 65535 vertices or more than 32767 faces.
void mesh(ChunkWriter& w, const Mesh& m)
{
    if (m.vertices.size() > 65535 || m.faces.size() > 32767)
        throw std::runtime_error("mesh too large for 3DS: " + m.name);
    // Mapping is optional, but when present it needs exactly one UV pair per vertex. For example,
    // 8 vertices with 6 UVs throws.
    if (!m.mapping.empty() && m.mapping.size() != m.vertices.size())
        throw std::runtime_error("mapping count differs from vertex count: " + m.name);
    w.begin(NAMED_OBJECT);
    w.cstring(m.name);
    w.begin(TRIANGLE_MESH);

    w.begin(VERTICES);
    w.u16(uint16_t(m.vertices.size()));
    for (Vec3f v : m.vertices)
        vec(w, v);
    w.end();

    if (!m.mapping.empty()) {
        w.begin(MAPPING);
        w.u16(uint16_t(m.mapping.size()));
        for (auto uv : m.mapping) {
            w.f32(uv[0]);
            w.f32(uv[1]);
        }
        w.end();
    }

    // The local frame is always the identity axes followed by the mesh origin as its translation.
    // The vertices themselves are written unchanged.
    w.begin(LOCAL_FRAME);
    vec(w, {1, 0, 0});
    vec(w, {0, 1, 0});
    vec(w, {0, 0, 1});
    vec(w, m.origin);
    w.end();

    w.begin(FACES);
    w.u16(uint16_t(m.faces.size()));
    // Each face is written as its u16 corner indices followed by a flags word. A corner equal to
    // or above the vertex count throws partway through the FACES chunk.
    for (auto f : m.faces) {
        for (uint16_t corner : f) {
            if (corner >= m.vertices.size())
                throw std::runtime_error("face names a missing vertex: " + m.name);
            w.u16(corner);
        }
        w.u16(7);  // all three edges visible
    }
    // The face-material list sits inside FACES before it closes. It assigns the one named material
    // to every face by listing indices 0 to n-1. For example, 3 faces write the count 3 and then
    // 0, 1, 2.
    if (!m.material.empty()) {
        w.begin(FACE_MATERIAL);
        w.cstring(m.material);
        w.u16(uint16_t(m.faces.size()));
        for (size_t i = 0; i < m.faces.size(); ++i)
            w.u16(uint16_t(i));
        w.end();
    }
    w.end();  // FACES

    w.end();  // TRIANGLE_MESH
    w.end();  // NAMED_OBJECT
}

// Writes a named object whose camera chunk holds position, target, bank angle and lens, in that
// order.
void camera(ChunkWriter& w, const Camera& c)
{
    w.begin(NAMED_OBJECT);
    w.cstring(c.name);
    w.begin(CAMERA);
    vec(w, c.position);
    vec(w, c.target);
    w.f32(c.bankDegrees);
    w.f32(c.lens);
    w.end();
    w.end();
}

// Track header: flags, 8 unused bytes, key count (u32); each key: frame,
// spline flags 0 (no tension, continuity, bias or ease values), values.
void trackHeader(ChunkWriter& w, uint16_t flags, size_t count)
{
    w.u16(flags);
    w.u32(0);
    w.u32(0);
    w.u32(uint32_t(count));
}

// Each key is the frame as i32, zero spline flags, and then the position vector, following the
// layout described above trackHeader.
void positionTrack(ChunkWriter& w, const std::vector<PositionKey>& keys, uint16_t flags)
{
    w.begin(POSITION_TRACK);
    trackHeader(w, flags, keys.size());
    for (const PositionKey& k : keys) {
        w.i32(k.frame);
        w.u16(0);
        vec(w, k.value);
    }
    w.end();
}

// Opens every node with an id chunk and a header chunk. Both the id and the parent are narrowed to
// 16 bits, and the camera nodes pass -1 as parent.
void nodeHeader(ChunkWriter& w, int id, const std::string& name, int parent)
{
    w.begin(NODE_ID);
    w.i16(int16_t(id));
    w.end();
    w.begin(NODE_HEADER);
    w.cstring(name);
    w.u16(0x4000);  // flags 1
    w.u16(0);       // flags 2
    w.i16(int16_t(parent));
    w.end();
}

// Rotation keys store the angle before the axis. The scale track always holds one key at frame 0
// with unit scale, whatever the node.
void objectNode(ChunkWriter& w, int id, const ObjectNode& n)
{
    w.begin(OBJECT_NODE);
    nodeHeader(w, id, n.name, n.parent);
    w.begin(PIVOT);
    vec(w, n.pivot);
    w.end();
    positionTrack(w, n.position, n.positionFlags);

    w.begin(ROTATION_TRACK);
    trackHeader(w, n.rotationFlags, n.rotation.size());
    for (const RotationKey& k : n.rotation) {
        w.i32(k.frame);
        w.u16(0);
        w.f32(k.angle);
        vec(w, k.axis);
    }
    w.end();

    w.begin(SCALE_TRACK);
    trackHeader(w, TRACK_SINGLE, 1);
    w.i32(0);
    w.u16(0);
    vec(w, {1, 1, 1});
    w.end();
    w.end();
}

// The camera uses two consecutive ids: firstId for the camera node and firstId + 1 for its target
// node. Both nodes carry the camera's name and parent -1.
void cameraNodes(ChunkWriter& w, int firstId, const Camera& c)
{
    w.begin(CAMERA_NODE);
    nodeHeader(w, firstId, c.name, -1);
    positionTrack(w, c.positionKeys, c.positionFlags);
    w.begin(FOV_TRACK);
    trackHeader(w, TRACK_SINGLE, 1);
    w.i32(0);
    w.u16(0);
    // Example: lens 50 gives atan(0.36) ≈ 0.3455 rad. Multiplying by 57.29578 converts that to ≈
    // 19.8 degrees, and doubling gives ≈ 39.6 degrees.
    w.f32(2.0f * 57.29578f * std::atan(18.0f / c.lens));  // the lens as a field of view in degrees
    w.end();
    w.begin(ROLL_TRACK);
    trackHeader(w, c.rollFlags, c.rollKeys.size());
    for (const RollKey& k : c.rollKeys) {
        w.i32(k.frame);
        w.u16(0);
        w.f32(k.degrees);
    }
    w.end();
    w.end();

    w.begin(TARGET_NODE);
    nodeHeader(w, firstId + 1, c.name, -1);
    positionTrack(w, c.targetKeys, c.targetFlags);
    w.end();
}

}  // namespace

std::vector<uint8_t> write3ds(const SceneDescription& scene)
{
    ChunkWriter w;
    w.begin(MAIN);
    w.begin(VERSION);
    w.u32(3);
    w.end();

    w.begin(EDITOR);
    w.begin(MESH_VERSION);
    w.u32(3);
    w.end();
    for (const Material& m : scene.materials)
        material(w, m);
    w.begin(MASTER_SCALE);
    w.f32(1.0f);
    w.end();
    for (const Mesh& m : scene.meshes)
        mesh(w, m);
    camera(w, scene.camera);
    w.end();  // EDITOR

    // The header stores endFrame as u32 after its fixed fields. The segment covers startFrame to
    // endFrame, and the current frame is set to startFrame.
    w.begin(KEYFRAMER);
    w.begin(KEYFRAMER_HEADER);
    w.u16(5);
    w.cstring("MAXSCENE");
    w.u32(uint32_t(scene.endFrame));
    w.end();
    w.begin(FRAME_SEGMENT);
    w.i32(scene.startFrame);
    w.i32(scene.endFrame);
    w.end();
    w.begin(CURRENT_FRAME);
    w.i32(scene.startFrame);
    w.end();
    // A node's id equals its index in scene.nodes. With 3 nodes, the camera gets id 3 and its
    // target id 4.
    int id = 0;
    for (const ObjectNode& n : scene.nodes)
        objectNode(w, id++, n);
    cameraNodes(w, id, scene.camera);
    w.end();  // KEYFRAMER

    w.end();  // MAIN
    return w.bytes();
}

// Writes the same material blocks as the editor section, wrapped in one MATERIAL_LIBRARY chunk. An
// empty list yields only the empty outer chunk.
std::vector<uint8_t> writeMaterialLibrary(const std::vector<Material>& materials)
{
    ChunkWriter w;
    w.begin(MATERIAL_LIBRARY);
    for (const Material& m : materials)
        material(w, m);
    w.end();
    return w.bytes();
}
