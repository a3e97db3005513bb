// Collecting the visible faces of the frame with their depth keys.
#include <algorithm>

#include "raster/fixed_point.h"
#include "raster/raster_state.h"
#include "scene3d/projection.h"
#include "scene3d/render_scene.h"

// Parallel arrays indexed 0..polygonCount-1, shared across objects: collectFaces appends and never
// resets the count.
PolygonList polygonList;
int32_t polygonCount = 0;

// Sign of the 2D cross product of the face's screen edges; collinear corners count as front.
int isFrontFacing(const SceneObject* object, int faceSlot)
{
    const int32_t* face = object->faces + faceSlot;
    const float* p0 = object->screenVertices + 2 * face[0];
    const float* p1 = object->screenVertices + 2 * face[1];
    const float* p2 = object->screenVertices + 2 * face[2];
    // Screen y grows downward: front faces run clockwise on the screen.
    return (p1[1] - p0[1]) * (p2[0] - p1[0]) <= (p2[1] - p1[1]) * (p1[0] - p0[0]) ? 1 : 0;
}

int collectFaces(SceneObject* object)
{
    // Two-sided objects never use the depth-buffer key form.
    const bool usesDepth = getDepthBuffer() != nullptr && !(object->renderFlags & MODE_TWOSIDED);
    const bool twoSided = (object->renderFlags & MODE_TWOSIDED) != 0;
    const float* view = object->viewVertices;
    for (int f = 0; f < object->faceCount; ++f) {
        // Faces take four ints each, and the first three are vertex indices.
        const int slot = 4 * f;
        const int32_t* face = object->faces + slot;
        int32_t acc = 0;
        int behind = 0;
        for (int corner = 0; corner < 3; ++corner) {
            const float z = view[3 * face[corner] + 2];
            acc = truncToInt(float(acc) + z);
            // A face whose three corners are all beyond NEAR_Z is skipped.
            if (z > NEAR_Z)
                ++behind;
        }
        if (behind == 3)
            continue;
        // Faces crossing the near plane are never culled as back faces.
        const int front = behind == 0 ? isFrontFacing(object, slot) : 1;
        if (!front && !twoSided)
            continue;
        // Once the list is full, the remaining faces of this object are dropped.
        if (polygonCount >= MAX_POLYGONS)
            break;
        // Example: acc -1024 gives -4 with a depth buffer and 4 without one. Both forms clamp the
        // wrong sign to 0.
        polygonList.depthKey[polygonCount] = usesDepth ? std::min(acc, 0) >> 8 : std::max(-acc, 0) >> 8;
        // Back faces are stored as ~slot: slot 8 becomes -9, so a negative reference marks the
        // side.
        polygonList.faceRef[polygonCount] = front ? slot : ~slot;
        polygonList.object[polygonCount] = object;
        ++polygonCount;
    }
    return polygonCount;
}
