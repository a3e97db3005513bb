/*
 * Turns a whole scene 180 degrees about the x axis in place. Every point and axis has its y and z
 * negated: mesh vertices and origins, node pivots, position keys, rotation axes, and the camera's
 * position, target and keys. Camera bank and roll get 180 degrees added to follow the turn.
 */
#include "scenes.h"

namespace {

// Negating two coordinates is a rotation rather than a mirror, so face winding and rotation angles
// stay valid and only the axes need turning.
Vec3f turn(Vec3f v)
{
    return {v.x, -v.y, -v.z};
}

}  // namespace

void turnUpsideDown(SceneDescription& scene)
{
    for (Mesh& m : scene.meshes) {
        for (Vec3f& v : m.vertices)
            v = turn(v);
        m.origin = turn(m.origin);
    }
    for (ObjectNode& n : scene.nodes) {
        n.pivot = turn(n.pivot);
        for (PositionKey& k : n.position)
            k.value = turn(k.value);
        for (RotationKey& k : n.rotation)
            k.axis = turn(k.axis);
    }
    Camera& c = scene.camera;
    c.position = turn(c.position);
    c.target = turn(c.target);
    c.bankDegrees += 180;
    for (PositionKey& k : c.positionKeys)
        k.value = turn(k.value);
    for (PositionKey& k : c.targetKeys)
        k.value = turn(k.value);
    for (RollKey& k : c.rollKeys)
        k.degrees += 180;
}
