// The objects of a scene: 3DS meshes in keyframer order, or the mesh list.
#include <cstdlib>
#include <cstring>

#include "scene3d/scene_reader.h"

// A keyframer node whose name starts with these 8 characters has no editor mesh; its real name is
// in the instance-name chunk.
const char DUMMY_NODE_NAME[] = "$$$DUMMY";

namespace {

// Offset one past the end of the chunk whose header ended at bodyStart.
uint32_t chunkEnd(uint32_t bodyStart, uint32_t length)
{
    // The chunk length counts its own header, so the end is measured from the header start, not
    // from the body.
    return bodyStart - CHUNK_HEADER_SIZE + length;
}

// Whether bytes bytes starting at from lie before end.
bool fits(uint32_t from, uint32_t end, uint64_t bytes)
{
    // from <= end is tested first so that end - from cannot wrap. The byte count is 64-bit so that
    // count x record size cannot overflow.
    return from <= end && bytes <= uint64_t(end - from);
}

bool namesEqual(const char* a, const char* b, int length)
{
    // strncmp stops at the first NUL, so shorter names compare equal only when their terminators
    // also match.
    return std::strncmp(a, b, size_t(length)) == 0;
}

// Reads one 3DS triangle mesh whose 0x4100 header ended at meshStart.
SceneObject* readMesh(ChunkStream& s, uint32_t meshStart, uint32_t meshLength)
{
    if (!seekStream(s, meshStart))
        return nullptr;
    const uint32_t vertexLength = findChunk(s, CHUNK_VERTEX_LIST, meshLength);
    int16_t vertexCount = 0;
    // The count is a signed 16-bit value, so a stored count above 32767 reads as negative and is
    // refused.
    if (vertexLength == 0 || !readI16(s, vertexCount) || vertexCount < 0)
        return nullptr;
    const uint32_t vertexData = s.position;
    // vertexData - 2 steps back over the 16-bit count to the chunk body that chunkEnd expects.
    // Each vertex is three 4-byte floats, 12 bytes.
    if (!fits(vertexData, chunkEnd(vertexData - 2, vertexLength), uint64_t(vertexCount) * 12))
        return nullptr;

    seekStream(s, meshStart);
    const uint32_t faceLength = findChunk(s, CHUNK_FACE_LIST, meshLength);
    int16_t faceCount = 0;
    if (faceLength == 0 || !readI16(s, faceCount) || faceCount < 0)
        return nullptr;
    const uint32_t faceData = s.position;
    const uint32_t faceEnd = chunkEnd(faceData - 2, faceLength);
    // Each face record is four 16-bit values, 8 bytes: three corner indices and a fourth word that
    // is read and dropped.
    if (!fits(faceData, faceEnd, uint64_t(faceCount) * 8))
        return nullptr;

    seekStream(s, meshStart);
    const uint32_t mappingLength = findChunk(s, CHUNK_MAPPING, meshLength);
    uint32_t mappingData = 0;
    if (mappingLength != 0) {
        // The coordinates start after the chunk's 16-bit count, which is not read. The array is
        // sized from the mesh's vertexCount at two 4-byte floats per vertex.
        mappingData = s.position + 2;
        if (!fits(mappingData, chunkEnd(s.position, mappingLength), uint64_t(vertexCount) * 8))
            return nullptr;
    }

    SceneObject* object = newObject(vertexCount, faceCount, mappingLength != 0);
    if (!object)
        return nullptr;
    bool ok = seekStream(s, vertexData);
    // A failed read stops the loop and leaves ok false; the object is then freed at the end.
    for (int i = 0; ok && i < 3 * vertexCount; ++i) {
        float value;
        ok = readFloat(s, value);
        object->vertices[i] = value * VERTEX_SCALE;
    }
    ok = ok && seekStream(s, faceData);
    for (int f = 0; ok && f < faceCount; ++f) {
        int32_t* face = object->faces + 4 * f;
        for (int corner = 0; ok && corner < 4; ++corner) {
            int16_t value = 0;
            ok = readI16(s, value);
            if (corner < 3) {
                // A corner naming a vertex the mesh lacks would be read out of
                // bounds when the face is drawn: refuse the mesh.
                ok = ok && value >= 0 && value < vertexCount;
                face[corner] = value;
            } else {
                // The fourth word is replaced by -1, which marks every 3DS face as a triangle; the
                // drawing loop stops a face at the first -1.
                face[corner] = -1;
            }
        }
    }
    if (ok) {
        // Only the first face-material group counts: it names the material
        // of the whole object.
        const int64_t groupBudget = int64_t(faceLength) - 8 * int64_t(faceCount);
        if (findChunk(s, CHUNK_FACE_MATERIAL, groupBudget) != 0)
            readChunkString(s, object->materialName, MATERIAL_NAME_LENGTH);
    }
    if (ok && mappingLength != 0) {
        ok = seekStream(s, mappingData);
        for (int i = 0; ok && i < 2 * vertexCount; ++i) {
            float value;
            ok = readFloat(s, value);
            object->mapping[i] = value * MAPPING_SCALE;
        }
    }
    // A mesh without a local-frame chunk keeps the identity.
    setIdentity(object->localMatrix);
    if (ok && seekStream(s, meshStart)) {
        // The frame is 12 floats: three rotation rows, then the translation. The translation is
        // stored negated and scaled in column 3, and objectOrigin negates it back. Example:
        // translation (1, 2, 3) is stored as (-1, -2, -3) x VERTEX_SCALE.
        const uint32_t frameLength = findChunk(s, CHUNK_LOCAL_FRAME, meshLength);
        if (frameLength != 0) {
            float m[12];
            for (float& value : m)
                ok = ok && readFloat(s, value);
            for (int r = 0; ok && r < 3; ++r) {
                object->localMatrix.m[4 * r] = m[3 * r];
                object->localMatrix.m[4 * r + 1] = m[3 * r + 1];
                object->localMatrix.m[4 * r + 2] = m[3 * r + 2];
                object->localMatrix.m[4 * r + 3] = -m[9 + r] * VERTEX_SCALE;
            }
        }
    }
    if (!ok) {
        freeObject(object);
        return nullptr;
    }
    return object;
}

// The editor's mesh named name (10 characters compared), or none.
SceneObject* findMesh(ChunkStream& s, uint32_t editStart, uint32_t editEnd, const char* name)
{
    uint32_t next = editStart;
    // next is set from the named object's full length before its contents are read, so the loop
    // moves past the whole chunk whatever it held.
    while (seekStream(s, next)) {
        const uint32_t objectLength = findChunkBefore(s, CHUNK_NAMED_OBJECT, editEnd);
        if (objectLength == 0)
            return nullptr;
        const uint32_t objectStart = s.position;
        next = chunkEnd(objectStart, objectLength);
        char objectName[OBJECT_NAME_LENGTH] = {};
        readChunkString(s, objectName, OBJECT_NAME_LENGTH);
        const uint32_t meshLength = findChunk(s, CHUNK_TRIANGLE_MESH, objectLength);
        // Only named objects that hold a triangle mesh can match. The first match is read, and if
        // it fails to read, no later object is tried.
        if (meshLength != 0 && namesEqual(objectName, name, OBJECT_NAME_LENGTH))
            return readMesh(s, s.position, meshLength);
    }
    return nullptr;
}

}  // namespace

// Returns 0 when the data reads as a 3DS scene. Otherwise it reads the same data again as a mesh
// list and returns that result.
int loadSceneObjects(const void* data, Scene* scene)
{
    if (read3dsObjects(data, scene) == 0)
        return 0;
    return readMeshList(data, scene);
}

int read3dsObjects(const void* data, Scene* scene)
{
    if (!scene)
        return 1;
    ChunkStream s;
    if (!openChunkStream(s, data))
        return 1;
    int result = 1;
    SceneObject* object = nullptr;
    // do/while(false) lets each failed step break out to the one cleanup at the end, where an
    // object not yet in the scene is freed.
    do {
        const uint32_t main = expectChunk(s, CHUNK_MAIN);
        if (main == 0)
            break;
        const uint32_t edit = findChunk(s, CHUNK_EDITOR, main);
        if (edit == 0)
            break;
        const uint32_t editStart = s.position;
        const uint32_t editEnd = chunkEnd(editStart, edit);
        // The editor search has moved the stream past the main header, so the stream goes back to
        // the start of the main body before searching for the keyframer.
        seekStream(s, CHUNK_HEADER_SIZE);
        const uint32_t keyframer = findChunk(s, CHUNK_KEYFRAMER, main);
        if (keyframer == 0)
            break;
        const uint32_t keyframerEnd = chunkEnd(s.position, keyframer);
        const uint32_t header = findChunk(s, CHUNK_KEYFRAMER_HEADER, keyframer);
        if (header == 0)
            break;
        // Object nodes follow the keyframer header, so the node search starts after it.
        uint32_t next = chunkEnd(s.position, header);

        for (;;) {
            seekStream(s, next);
            const uint32_t nodeLength = findChunkBefore(s, CHUNK_OBJECT_NODE, keyframerEnd);
            // Running out of object nodes is the only way to return 0. Any failure, including a
            // node that names no mesh, returns 1 and leaves the nodes added so far in the scene.
            if (nodeLength == 0) {
                result = 0;
                break;
            }
            const uint32_t body = s.position;
            next = body;

            if (findChunk(s, CHUNK_NODE_HEADER, nodeLength) == 0)
                break;
            char nodeName[OBJECT_NAME_LENGTH] = {};
            readChunkString(s, nodeName, OBJECT_NAME_LENGTH);
            int16_t parentIndex = 0;
            // Four bytes after the node name are skipped; the 16-bit value after them is the
            // parent index passed to addNode.
            if (!skipStream(s, 4) || !readI16(s, parentIndex))
                break;

            Vec3 pivot = {0.0f, 0.0f, 0.0f};
            seekStream(s, body);
            // A missing pivot leaves (0, 0, 0); a pivot chunk that cannot be read fails the whole
            // read.
            if (findChunk(s, CHUNK_PIVOT, nodeLength) != 0 &&
                !(readFloat(s, pivot.x) && readFloat(s, pivot.y) && readFloat(s, pivot.z)))
                break;

            char name[OBJECT_NAME_LENGTH] = {};
            if (namesEqual(nodeName, DUMMY_NODE_NAME, 8)) {
                seekStream(s, body);
                if (findChunk(s, CHUNK_INSTANCE_NAME, nodeLength) == 0)
                    break;
                readChunkString(s, name, OBJECT_NAME_LENGTH);
                object = newObject(0, 0, 0);
                if (object)
                    setIdentity(object->localMatrix);
            } else {
                std::memcpy(name, nodeName, OBJECT_NAME_LENGTH);
                object = findMesh(s, editStart, editEnd, nodeName);
            }
            if (!object || addNode(scene, object, parentIndex) != 0)
                break;
            // prepareObject resets colour and flags, reverses the face winding, and computes
            // radius and normals, so the name and pivot are set after it.
            prepareObject(object);
            std::memcpy(object->name, name, OBJECT_NAME_LENGTH);
            // The pivot is scaled like the vertices so that both are in the same units.
            object->pivot = {pivot.x * VERTEX_SCALE, pivot.y * VERTEX_SCALE, pivot.z * VERTEX_SCALE};
            object = nullptr;
        }
    } while (false);
    freeObject(object);
    closeChunkStream(s);
    return result;
}

int readMeshList(const void* data, Scene* scene)
{
    if (!scene)
        return 1;
    ChunkStream s;
    if (!openChunkStream(s, data))
        return 1;
    uint16_t objectCount = 0;
    bool ok = readU16(s, objectCount);
    // Each record is a 16-bit index, OBJECT_NAME_LENGTH name bytes, then 16-bit flags, vertex
    // count and face count, followed by the arrays those flags select.
    for (int position = 0; ok && position < objectCount; ++position) {
        uint16_t index = 0, flags = 0, vertexCount = 0, faceCount = 0;
        char name[OBJECT_NAME_LENGTH] = {};
        ok = readU16(s, index);
        for (char& c : name) {
            uint8_t byte = 0;
            ok = ok && readU8(s, byte);
            c = char(byte);
        }
        ok = ok && readU16(s, flags) && readU16(s, vertexCount) && readU16(s, faceCount);
        // Records must come in order (index equal to position) and must have flag 1 or flag 8 set;
        // otherwise the read stops with 1.
        if (!ok || index != position || !(flags & (1 | 8)))
            return closeChunkStream(s), 1;
        // Check that the declared arrays fit before allocating them.
        const uint64_t vertices = vertexCount;
        // Bytes needed per object: vertices 12 each (three int32), faces 8 each (four uint16),
        // flag 2 adds 4 per vertex, flag 4 adds 2 plus 6 per vertex, flag 8 adds 1 and flag 16
        // adds 6 per vertex. Example: 10 vertices, 4 faces and flags 3 need 120 + 32 + 40 = 192
        // bytes.
        uint64_t need = vertices * 12 + uint64_t(faceCount) * 8;
        if (flags & 2)
            need += vertices * 4;
        if (flags & 4)
            need += 2 + vertices * 6;
        need += ((flags & 8) ? vertices : 0) + ((flags & 16) ? 6 * vertices : 0);
        if (need > remaining(s))
            return closeChunkStream(s), 1;

        SceneObject* object = newObject(vertexCount, faceCount, flags & 2);
        if (!object)
            return closeChunkStream(s), 1;
        setIdentity(object->localMatrix);
        if (flags & 4) {
            // One extra element keeps a zero-vertex object from getting a null pointer that would
            // look like a failure.
            object->normals = static_cast<float*>(std::calloc(3 * vertices + 1, sizeof(float)));
            object->viewNormals = static_cast<float*>(std::calloc(3 * vertices + 1, sizeof(float)));
            if (!object->normals || !object->viewNormals) {
                freeObject(object);
                return closeChunkStream(s), 1;
            }
        }
        for (uint64_t i = 0; ok && i < 3 * vertices; ++i) {
            int32_t value = 0;
            ok = readI32(s, value);
            object->vertices[i] = float(value) * VERTEX_SCALE;
        }
        if (flags & 2) {
            // The file holds all u values and then all v values. Pass 0 fills the even entries and
            // pass 1 the odd ones, giving interleaved (u, v) pairs.
            for (int pass = 0; ok && pass < 2; ++pass) {
                for (uint64_t i = 0; ok && i < vertices; ++i) {
                    int16_t value = 0;
                    ok = readI16(s, value);
                    object->mapping[2 * i + pass] = float(value * 256);
                }
            }
        }
        if (flags & 4) {
            uint16_t divisor = 0;
            ok = ok && readU16(s, divisor);
            for (uint64_t i = 0; ok && i < 3 * vertices; ++i) {
                int16_t value = 0;
                ok = readI16(s, value);
                // The arithmetic is integer: value 500 with divisor 1000 gives 500 x 126 / 1000 =
                // 63. A divisor of 0 keeps the raw value.
                object->normals[i] = float(divisor ? (value * 126) / divisor : value);
            }
        }
        // Flag 8 and flag 16 data are skipped, not kept.
        ok = ok && skipStream(s, ((flags & 8) ? vertices : 0) + ((flags & 16) ? 6 * vertices : 0));
        for (int f = 0; ok && f < faceCount; ++f) {
            int32_t* face = object->faces + 4 * f;
            for (int corner = 0; ok && corner < 4; ++corner) {
                uint16_t value = 0;
                // All four corner words must name existing vertices, the fourth included.
                ok = readU16(s, value) && value < vertexCount;
                face[corner] = value;
            }
            // A fourth corner equal to the third marks a triangle. Example: 0, 1, 2, 2 becomes 0,
            // 1, 2, -1.
            if (face[3] == face[2])
                face[3] = -1;
        }
        // Every object of this format is a root.
        if (!ok || addNode(scene, object, -1) != 0) {
            // The object is not in any node yet, so freeObject releases it. Objects added earlier
            // stay in the scene, and the function returns 1.
            freeObject(object);
            ok = false;
            break;
        }
        prepareObject(object);
        std::memcpy(object->name, name, OBJECT_NAME_LENGTH);
    }
    closeChunkStream(s);
    return ok ? 0 : 1;
}
