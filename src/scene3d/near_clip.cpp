/*
 * Cuts a polygon at the near plane before it is drawn. clipNearPlane walks the corners in order
 * and keeps each corner that is in front of the plane. For each corner behind the plane it emits a
 * crossing point toward each neighbour that is in front. planeCorner finds that crossing by linear
 * interpolation and projects it with the projection globals. The output keeps the input's corner
 * order.
 */
#include "scene3d/near_clip.h"

#include "scene3d/projection.h"

namespace {

// Multiplying by this divides by NEAR_Z, so scaleX and scaleY below are the focal lengths over the
// near-plane depth 10520; for points on the plane this matches projectVertices' fx / depth.
constexpr float INVERSE_NEAR = -9.505703201284632e-05f;  // the float nearest -1/10520

// The point where the edge from b (behind the plane) to f (in front) crosses it.
PolygonVertex planeCorner(const ClipCorner& b, const ClipCorner& f, int uses)
{
    // Screen units per view unit on the near plane.
    const float scaleX = float(-projectionWidth * 192) * INVERSE_NEAR;
    const float scaleY = float(-projectionHeight * perspectiveFactor) * INVERSE_NEAR;
    // t is the fraction of the way from b to f at which z reaches NEAR_Z, and b.z > NEAR_Z >= f.z
    // keeps it in (0, 1]. Example: b.z = -5000 and f.z = -20000 give t = 5520 / 15000 = 0.368.
    const float t = (b.z - NEAR_Z) / (b.z - f.z);
    const float x = b.x + t * (f.x - b.x);
    const float y = b.y + t * (f.y - b.y);
    PolygonVertex p = {};
    p.x = float(projectionWidth * 128) + x * scaleX;
    p.y = float(projectionHeight * 128) - y * scaleY;
    auto lerp = [t](float from, float to) { return from + t * (to - from); };
    if (uses & USES_TEXTURE) {
        p.texU = lerp(b.vertex.texU, f.vertex.texU);
        p.texV = lerp(b.vertex.texV, f.vertex.texV);
    }
    if (uses & USES_ENVIRONMENT) {
        p.envU = lerp(b.vertex.envU, f.vertex.envU);
        p.envV = lerp(b.vertex.envV, f.vertex.envV);
    }
    if (uses & USES_SHADE)
        p.shade = lerp(b.vertex.shade, f.vertex.shade);
    if (uses & USES_DEPTH)
        p.depth = lerp(b.vertex.depth, f.vertex.depth);
    return p;
}

}  // namespace

int clipNearPlane(const ClipCorner* corners, int n, int uses, PolygonVertex* out)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const ClipCorner& c = corners[i];
        if (c.z <= NEAR_Z) {
            out[count++] = c.vertex;
            continue;
        }
        // A behind corner with both neighbours also behind emits nothing. One at either end of a
        // run emits one crossing, and a lone one emits two, so at most 2 x n corners come out.
        const ClipCorner& before = corners[(i + n - 1) % n];
        const ClipCorner& after = corners[(i + 1) % n];
        if (before.z <= NEAR_Z)
            out[count++] = planeCorner(c, before, uses);
        if (after.z <= NEAR_Z)
            out[count++] = planeCorner(c, after, uses);
    }
    return count;
}
