// The keyframer tracks of a scene: the camera's position, roll and target
// tracks with the frame segment, and each object's position and rotation.
#include <cstdlib>
#include <cstring>

#include "scene3d/scene_reader.h"

namespace {

// This is 1/π: radians times 512/π give turn units, so π radians become 512, half of a 1024 turn.
constexpr double INVERSE_PI = 0.3183098861837907;

struct TrackSpec {
    uint16_t nodeChunk;
    uint16_t trackChunk;
    int valueCount;     // floats of values per key
    size_t recordSize;  // bytes per key record
};

// Indexed by TrackKind, so the order must match its values 0 to 4; readTrack rejects any kind
// outside that range.
const TrackSpec TRACK_SPECS[] = {
    {CHUNK_CAMERA_NODE, CHUNK_POSITION_TRACK, 3, sizeof(PositionKey)},
    {CHUNK_CAMERA_NODE, CHUNK_ROLL_TRACK, 1, sizeof(RollKey)},
    {CHUNK_TARGET_NODE, CHUNK_POSITION_TRACK, 3, sizeof(PositionKey)},
    {CHUNK_OBJECT_NODE, CHUNK_POSITION_TRACK, 3, sizeof(PositionKey)},
    {CHUNK_OBJECT_NODE, CHUNK_ROTATION_TRACK, 4, sizeof(RotationKey)},
};

// Opens data and finds the keyframer: its end and the position after its
// header chunk (where readTrack starts). False when a chunk is missing.
struct Keyframer {
    uint32_t body;    // after the keyframer's own header
    uint32_t length;  // the keyframer chunk's full length
    uint32_t end;
    uint32_t tracksStart;  // after the keyframer header chunk
};

bool openKeyframer(ChunkStream& s, const void* data, Keyframer& k)
{
    if (!openChunkStream(s, data))
        return false;
    const uint32_t main = expectChunk(s, CHUNK_MAIN);
    k.length = main ? findChunk(s, CHUNK_KEYFRAMER, main) : 0;
    k.body = s.position;
    // The body minus the header size is the keyframer chunk's start, so adding its full length
    // gives its end.
    k.end = k.body - CHUNK_HEADER_SIZE + k.length;
    const uint32_t header = k.length ? findChunk(s, CHUNK_KEYFRAMER_HEADER, k.length) : 0;
    if (header == 0) {
        closeChunkStream(s);
        return false;
    }
    k.tracksStart = s.position - CHUNK_HEADER_SIZE + header;
    // A failed seek also closes the stream before false is returned.
    return seekStream(s, k.tracksStart) || (closeChunkStream(s), false);
}

// Reads count keys of the kind into keys; false when they do not fit.
bool readKeys(ChunkStream& s, int kind, void* keys, int count)
{
    for (int k = 0; k < count; ++k) {
        int32_t frame = 0;
        uint16_t splineFlags = 0;
        if (!readI32(s, frame) || !readU16(s, splineFlags))
            return false;
        // Each set bit of the five spline flags means one float follows, and unset ones stay 0;
        // only the first three become tension, continuity and bias.
        float spline[5] = {};
        for (int bit = 0; bit < 5; ++bit)
            if ((splineFlags & (1 << bit)) && !readFloat(s, spline[bit]))
                return false;
        float values[4] = {};
        for (int v = 0; v < TRACK_SPECS[kind].valueCount; ++v)
            if (!readFloat(s, values[v]))
                return false;
        switch (kind) {
        case TRACK_CAMERA_ROLL: {
            RollKey& key = static_cast<RollKey*>(keys)[k];
            // Degrees become turn units: 90 degrees times 2.8444445 gives 256, a quarter of the
            // 1024 turn.
            key = {frame, values[0] * DEGREES_TO_TURN, spline[0], spline[1], spline[2]};
            break;
        }
        case TRACK_OBJECT_ROTATION: {
            RotationKey* rotation = static_cast<RotationKey*>(keys);
            RotationKey& key = rotation[k];
            const float angle = values[0];
            key.frame = frame;
            // Axis times angle in radians, negated and scaled by 512/π: an angle of π/2 about axis
            // (0, 0, 1) gives az = -256.
            key.ax = float(double(-angle * values[1] * 512.0f) * INVERSE_PI);
            key.ay = float(double(-angle * values[2] * 512.0f) * INVERSE_PI);
            key.az = float(double(-angle * values[3] * 512.0f) * INVERSE_PI);
            key.tension = spline[0];
            key.continuity = spline[1];
            key.bias = spline[2];
            setIdentity(key.cumulative);
            // Key 0 stays identity, and each later key's cumulative is built from its own angles
            // and the previous key's cumulative, so keys must be read in order.
            if (k > 0) {
                rotationFromAngles(key.cumulative, key.ax, key.ay, key.az);
                multiplyMatrices(key.cumulative, rotation[k - 1].cumulative, key.cumulative);
            }
            break;
        }
        default: {
            PositionKey& key = static_cast<PositionKey*>(keys)[k];
            // Positions are scaled into scene units, so 1.5 becomes 384.
            key = {frame,      values[0] * VERTEX_SCALE, values[1] * VERTEX_SCALE, values[2] * VERTEX_SCALE,
                   spline[0], spline[1],                 spline[2]};
            break;
        }
        }
    }
    return true;
}

}  // namespace

void* readTrack(ChunkStream& s, const char* name, int32_t* flagsOut, int32_t* countOut, int kind,
                uint32_t keyframerEnd)
{
    if (kind < 0 || kind > 4)
        return nullptr;
    const TrackSpec& spec = TRACK_SPECS[kind];
    // Saved so the position can be restored at the end whatever the outcome, letting the next call
    // scan from the same place.
    const uint32_t start = s.position;
    void* keys = nullptr;
    uint32_t next = start;
    while (seekStream(s, next)) {
        const uint32_t nodeLength = findChunkBefore(s, spec.nodeChunk, keyframerEnd);
        if (nodeLength == 0)
            break;
        const uint32_t body = s.position;
        // The next scan resumes from this node's body, not from the track start.
        next = body;
        if (findChunk(s, CHUNK_NODE_HEADER, nodeLength) == 0)
            break;
        char nodeName[OBJECT_NAME_LENGTH] = {};
        readChunkString(s, nodeName, OBJECT_NAME_LENGTH);
        // A dummy node's header name is the dummy marker, so its name is taken from the instance
        // name chunk instead.
        if (std::strncmp(nodeName, DUMMY_NODE_NAME, 8) == 0) {
            seekStream(s, body);
            if (findChunk(s, CHUNK_INSTANCE_NAME, nodeLength) == 0)
                break;
            std::memset(nodeName, 0, sizeof nodeName);
            readChunkString(s, nodeName, OBJECT_NAME_LENGTH);
        }
        // Back to the node body, because the name searches moved the position and the track chunk
        // is looked for from there.
        seekStream(s, body);
        if (std::strncmp(nodeName, name, OBJECT_NAME_LENGTH) != 0)
            continue;

        const uint32_t trackLength = findChunk(s, spec.trackChunk, nodeLength);
        if (trackLength == 0)
            break;
        const uint32_t trackEnd = s.position - CHUNK_HEADER_SIZE + trackLength;
        uint16_t flags = 0, count = 0;
        if (!readU16(s, flags) || !skipStream(s, 8) || !readU16(s, count) || !skipStream(s, 2))
            break;
        // Read as signed 16 bits, so a stored count of 32768 or more turns negative and is
        // rejected below.
        const int32_t keyCount = int16_t(count);
        // Each key takes at least a frame, its spline flags and its values.
        const uint64_t smallestKey = 6 + 4 * uint64_t(spec.valueCount);
        // With 3 values a key takes at least 18 bytes, so a count of 10 needs 180 bytes left
        // before the track end; any larger count is refused before allocating.
        if (keyCount < 0 || s.position > trackEnd || uint64_t(keyCount) * smallestKey > trackEnd - s.position)
            break;
        // One spare record keeps the array non-null even with zero keys, so a null result only
        // ever means failure.
        keys = std::calloc(size_t(keyCount) + 1, spec.recordSize);
        if (!keys)
            break;
        // Keys are read up to the end of the track chunk, never past it.
        const uint32_t size = s.size;
        // The stream's full size is restored after reading on both outcomes, since the later scans
        // need the whole data.
        s.size = trackEnd;
        const bool ok = readKeys(s, kind, keys, keyCount);
        s.size = size;
        // On failure the outputs keep their earlier values; they are written only after every key
        // was read.
        if (!ok) {
            std::free(keys);
            keys = nullptr;
            break;
        }
        *flagsOut = int16_t(flags);
        *countOut = keyCount;
        break;
    }
    seekStream(s, start);
    return keys;
}

int readCameraTracks(const void* data, const char* name, SceneAnimation* animation)
{
    if (!name || !animation)
        return 1;
    ChunkStream s;
    Keyframer k;
    if (!openKeyframer(s, data, k))
        return 1;
    // Working on a copy leaves the caller's animation untouched unless all three tracks and the
    // segment are read; only then are the old arrays freed and replaced.
    SceneAnimation read = *animation;
    read.positionKeys = static_cast<PositionKey*>(
        readTrack(s, name, &read.positionFlags, &read.positionCount, TRACK_CAMERA_POSITION, k.end));
    read.rollKeys =
        static_cast<RollKey*>(readTrack(s, name, &read.rollFlags, &read.rollCount, TRACK_CAMERA_ROLL, k.end));
    read.targetKeys = static_cast<PositionKey*>(
        readTrack(s, name, &read.targetFlags, &read.targetCount, TRACK_CAMERA_TARGET, k.end));
    // The frame segment is searched from the keyframer body, since the track scans started after
    // the keyframer header.
    seekStream(s, k.body);
    const bool segment = findChunk(s, CHUNK_FRAME_SEGMENT, k.length) != 0 && readI32(s, read.startFrame) &&
                         readI32(s, read.endFrame);
    closeChunkStream(s);
    if (!read.positionKeys || !read.rollKeys || !read.targetKeys || !segment) {
        std::free(read.positionKeys);
        std::free(read.rollKeys);
        std::free(read.targetKeys);
        return 1;
    }
    std::free(animation->positionKeys);
    std::free(animation->rollKeys);
    std::free(animation->targetKeys);
    *animation = read;
    return 0;
}

int readObjectTracks(const void* data, const char* name, SceneNode* node)
{
    if (!name || !node)
        return 1;
    // Old keys are freed first, so after a failure the node has no keys and zero counts.
    std::free(node->positionKeys);
    std::free(node->rotationKeys);
    node->positionKeys = nullptr;
    node->rotationKeys = nullptr;
    node->positionCount = node->rotationCount = 0;
    ChunkStream s;
    Keyframer k;
    if (!openKeyframer(s, data, k))
        return 1;
    int32_t positionFlags = 0, positionCount = 0, rotationFlags = 0, rotationCount = 0;
    auto* position = static_cast<PositionKey*>(
        readTrack(s, name, &positionFlags, &positionCount, TRACK_OBJECT_POSITION, k.end));
    auto* rotation = static_cast<RotationKey*>(
        readTrack(s, name, &rotationFlags, &rotationCount, TRACK_OBJECT_ROTATION, k.end));
    closeChunkStream(s);
    if (!position || !rotation) {
        std::free(position);
        std::free(rotation);
        return 1;
    }
    node->positionKeys = position;
    node->positionCount = positionCount;
    node->positionFlags = positionFlags;
    node->rotationKeys = rotation;
    node->rotationCount = rotationCount;
    node->rotationFlags = rotationFlags;
    return 0;
}

int loadSceneAnimation(const void* data, Scene* scene)
{
    if (!scene)
        return 1;
    if (readCameraTracks(data, scene->cameraName, &scene->animation) != 0)
        return 1;
    // An object's failed track read is ignored, and its node is left without keys.
    if (scene->objects)
        for (SceneNode* node = scene->objects->first; node; node = node->next)
            readObjectTracks(data, node->object->name, node);
    return 0;
}
