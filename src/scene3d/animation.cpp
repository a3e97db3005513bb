/*
 * Evaluates keyframe tracks at a frame. Positions follow tension/continuity/bias cubic segments,
 * camera roll moves in straight lines, and node rotations are a key's cumulative matrix plus a
 * step scaled toward the next key. animateScene turns a percentage into a frame, then calls
 * animateCamera and animateNode for each node in list order. findSegment picks four keys around
 * the time, wrapping indices for looping tracks and clamping them otherwise, and evaluateTcb
 * blends the middle two. animateNode rebuilds the object's animationMatrix in a fixed order:
 * origin to zero, optional local unrotation, pivot rotation, translation delta, optional local
 * rotation, origin back.
 */
#include "scene3d/animation.h"

#include <cmath>

namespace {

// The keys around a time and the fraction between the middle two.
struct Segment {
    // Indices into the key array: p1 and p2 bound the segment, and p0 and p3 are the neighbours
    // that shape its tangents.
    int p0, p1, p2, p3;
    // Fraction from p1's frame toward p2's; it stays 0 where no segment applies.
    float s;
};

// With TRACK_REPEAT the frame wraps by the last key's frame, so frame 130 with a last key at 100
// gives 30; fmod keeps the sign of a negative frame.
float trackTime(float frame, int flags, int32_t lastFrame)
{
    if (flags & TRACK_REPEAT)
        return float(std::fmod(double(frame), double(lastFrame)));
    return frame;
}

float fraction(float t, int32_t from, int32_t to)
{
    // The difference in 64 bits: frames of hostile data may lie far apart.
    const int64_t span = int64_t(to) - int64_t(from);
    // Two keys on one frame would divide by zero, so the segment start is used.
    if (span == 0)
        return 0.0f;
    // Example: t 15 between frames 10 and 20 gives 0.5.
    return (t - float(from)) / float(span);
}

// Position and roll tracks (count >= 2): the first key at or after t.
template <typename Key>
Segment findSegment(const Key* keys, int count, int flags, float frame)
{
    const float t = trackTime(frame, flags, keys[count - 1].frame);
    int i = 0;
    // Example: keys at 0, 10 and 20 with t 15 end with i 2, so keys 1 and 2 bound the segment. A t
    // past every key leaves i equal to count.
    if (!(t <= float(keys[0].frame))) {
        i = 1;
        while (i < count && !(t <= float(keys[i].frame)))
            ++i;
    }
    Segment seg;
    // Both bits of TRACK_LOOP must be set. Example: count 3 and i 0 give p0 1, p1 2, p2 0 and p3
    // 1, the segment from the last key back to the first.
    if ((flags & TRACK_LOOP) == TRACK_LOOP) {
        seg.p0 = (i + count - 2) % count;
        seg.p1 = (i + count - 1) % count;
        seg.p2 = i % count;
        seg.p3 = (i + 1) % count;
    } else {
        // Indices clamp into 0..count-1: i 0 gives p1 = p2 = 0, and i = count 3 gives p1 = p2 = 2.
        seg.p0 = i - 2 > 0 ? i - 2 : 0;
        seg.p1 = i - 1 > 0 ? i - 1 : 0;
        seg.p2 = i < count - 1 ? i : count - 1;
        seg.p3 = i + 1 < count - 1 ? i + 1 : count - 1;
    }
    seg.s = 0.0f;
    // s stays 0 past the last key or when both keys share a frame, so the value rests on p1.
    if (i < count && keys[seg.p1].frame != keys[seg.p2].frame)
        seg.s = fraction(t, keys[seg.p1].frame, keys[seg.p2].frame);
    return seg;
}

// Value of a position track at frame; false for a track without keys.
bool evaluatePositionTrack(const PositionKey* keys, int count, int flags, float frame, Vec3& out)
{
    if (count <= 0 || !keys)
        return false;
    // A single key is a constant value and needs no segment.
    if (count == 1) {
        out = {keys[0].x, keys[0].y, keys[0].z};
        return true;
    }
    const Segment seg = findSegment(keys, count, flags, frame);
    float value[3];
    // evaluateTcb reads the three floats after x, y and z as the key's tension, continuity and
    // bias.
    evaluateTcb(&keys[seg.p0].x, &keys[seg.p1].x, &keys[seg.p2].x, &keys[seg.p3].x, value, seg.s, 3);
    out = {value[0], value[1], value[2]};
    return true;
}

// Adds v to elements 3, 7 and 11, the fourth column in the 4*row+column indexing used here.
void addToColumn3(Matrix4& a, const Vec3& v)
{
    a.m[3] += v.x;
    a.m[7] += v.y;
    a.m[11] += v.z;
}

// The 3 x 3 part of a matrix, or its transpose, inside an identity matrix.
Matrix4 rotationPart(const Matrix4& l, bool transposed)
{
    Matrix4 r;
    setIdentity(r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[4 * i + j] = transposed ? l.m[4 * j + i] : l.m[4 * i + j];
    return r;
}

}  // namespace

void evaluateTcb(const float* p0, const float* p1, const float* p2, const float* p3, float* out,
                 float s, int count)
{
    // The tension, continuity and bias follow the count values in each key.
    const float t1 = p1[count], c1 = p1[count + 1], b1 = p1[count + 2];
    const float t2 = p2[count], c2 = p2[count + 1], b2 = p2[count + 2];
    // r and q weigh the chords on either side of p1 for its outgoing tangent, and m and n do the
    // same for p2's incoming tangent. With all three parameters 0, each weight is 0.5, and the
    // tangent is the mean of the two chords.
    const float r = (1.0f - t1) * (1.0f - c1) * (1.0f - b1) / 2.0f;
    const float q = (1.0f - t1) * (1.0f + c1) * (1.0f + b1) / 2.0f;
    const float m = (1.0f - t2) * (1.0f - c2) * (1.0f + b2) / 2.0f;
    const float n = (1.0f - t2) * (1.0f + c2) * (1.0f - b2) / 2.0f;
    for (int k = 0; k < count; ++k) {
        const float v1 = p1[k], v2 = p2[k];
        // A neighbour equal to its key, as at a clamped end where p0 and p1 are one key, is
        // mirrored instead: v1 4 and v2 6 give v0 2.
        const float v0 = p0[k] == v1 ? 2.0f * v1 - v2 : p0[k];
        const float v3 = p3[k] == v2 ? 2.0f * v2 - v1 : p3[k];
        const float d1 = q * (v1 - v0) + r * (v2 - v1);
        const float d2 = n * (v2 - v1) + m * (v3 - v2);
        // Hermite form: s 0 gives v1, and s 1 gives k3 + k2 + d1 + v1, which reduces to v2.
        const float k3 = 2.0f * v1 - 2.0f * v2 + d1 + d2;
        const float k2 = -3.0f * v1 + 3.0f * v2 - 2.0f * d1 - d2;
        out[k] = ((k3 * s) * s) * s + (k2 * s) * s + d1 * s + v1;
    }
}

int animateScene(Scene* scene, float percent)
{
    // The negated comparison also rejects a NaN percentage.
    if (!scene || !(percent >= 0.0f) || percent > 100.0f)
        return 1;
    const SceneAnimation& animation = scene->animation;
    // The difference is taken in 64 bits, so far-apart frames cannot overflow.
    const float span = float(int64_t(animation.endFrame) - int64_t(animation.startFrame));
    if (span == 0.0f)
        return 1;
    // Example: frames 0 to 200 at percent 25 give frame 50.
    const float frame = float(double(animation.startFrame) + double(span * percent) * 0.01);
    animateCamera(scene, frame);
    // A scene without an object list still animates its camera.
    if (scene->objects)
        for (SceneNode* node = scene->objects->first; node; node = node->next)
            animateNode(node, frame);
    return 0;
}

void animateCamera(Scene* scene, float frame)
{
    if (!scene)
        return;
    const SceneAnimation& a = scene->animation;
    // Tracks without keys are skipped: the value read with the camera stays.
    evaluatePositionTrack(a.positionKeys, a.positionCount, a.positionFlags, frame, scene->cameraPosition);
    // Roll ignores p0, p3 and tension: it moves linearly between p1 and p2. Example: roll 0 to 1
    // at s 0.25 gives 0.25.
    if (a.rollCount == 1 && a.rollKeys) {
        scene->cameraRoll = a.rollKeys[0].roll;
    } else if (a.rollCount > 1 && a.rollKeys) {
        const Segment seg = findSegment(a.rollKeys, a.rollCount, a.rollFlags, frame);
        const float from = a.rollKeys[seg.p1].roll, to = a.rollKeys[seg.p2].roll;
        scene->cameraRoll = from + seg.s * (to - from);
    }
    evaluatePositionTrack(a.targetKeys, a.targetCount, a.targetFlags, frame, scene->cameraTarget);
}

int animateNode(SceneNode* node, float frame)
{
    if (!node)
        return 1;
    SceneObject* object = node->object;
    // With at most one key in each track, the node returns 0 and its animationMatrix is left
    // untouched.
    if (!object || (node->positionCount <= 1 && node->rotationCount <= 1))
        return 0;
    const Vec3 origin = objectOrigin(*object);
    const bool nested = node->parentIndex >= 0 && node->parent && node->parent->parentIndex >= 0;
    Matrix4& a = object->animationMatrix;

    // The matrix is rebuilt from identity, so nothing carries over from earlier frames.
    setIdentity(a);
    a.m[3] = -origin.x;
    a.m[7] = -origin.y;
    a.m[11] = -origin.z;
    // Nested nodes have the key rotation and translation applied between the transposed and the
    // plain 3 x 3 part of localMatrix; the plain part is applied at the end.
    if (nested)
        multiplyMatrices(rotationPart(object->localMatrix, true), a, a);

    // Zeroed first, so a position track without keys contributes no translation.
    object->animatedPosition = {0.0f, 0.0f, 0.0f};
    evaluatePositionTrack(node->positionKeys, node->positionCount, node->positionFlags, frame,
                          object->animatedPosition);

    const int count = node->rotationCount;
    const RotationKey* keys = node->rotationKeys;
    if (count > 1 && keys) {
        const Vec3& pivot = object->pivot;
        // Shifting by -pivot here and by +pivot after the rotation turns the object about its
        // pivot.
        addToColumn3(a, {-pivot.x, -pivot.y, -pivot.z});
        const float t = trackTime(frame, node->rotationFlags, keys[count - 1].frame);
        // A strict comparison from index 1: keys at 0, 10 and 20 with t 10 give i 2, so key 1's
        // cumulative matrix applies with s 0.
        int i = 1;
        while (i < count && !(t < float(keys[i].frame)))
            ++i;
        // i is at least 1, so keys[i - 1] is the last key at or before t.
        multiplyMatrices(keys[i - 1].cumulative, a, a);
        int prev, next;
        if ((node->rotationFlags & TRACK_LOOP) == TRACK_LOOP) {
            prev = (i + count - 1) % count;
            next = i % count;
        } else {
            prev = i - 1;
            next = i < count - 1 ? i : count - 1;
        }
        // s stays 0 past the last key (i = count), leaving only that key's cumulative matrix.
        float s = 0.0f;
        if (i < count && keys[prev].frame != keys[next].frame)
            s = fraction(t, keys[prev].frame, keys[next].frame);
        Matrix4 step;
        setIdentity(step);
        // The step is the next key's angles scaled by s: an ax of 0.5 at s 0.25 turns by 0.125.
        rotationFromAngles(step, keys[next].ax * s, keys[next].ay * s, keys[next].az * s);
        multiplyMatrices(step, a, a);
        addToColumn3(a, pivot);
    }

    // An object with vertices moves by its offset from the first position key, so it does not move
    // at that key. An object without vertices gets the full position.
    Vec3 delta = object->animatedPosition;
    if (object->vertexCount != 0 && node->positionCount > 0 && node->positionKeys) {
        const PositionKey& first = node->positionKeys[0];
        delta = {delta.x - first.x, delta.y - first.y, delta.z - first.z};
    }
    addToColumn3(a, delta);
    // The position now lives in the matrix, so the field is cleared again.
    object->animatedPosition = {0.0f, 0.0f, 0.0f};
    if (nested)
        multiplyMatrices(rotationPart(object->localMatrix, false), a, a);
    addToColumn3(a, origin);
    return 0;
}
