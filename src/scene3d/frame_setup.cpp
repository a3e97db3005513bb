// Per-frame set-up: the camera and object matrices, the culling of whole
// objects by their bounding spheres, and the rasteriser's view.
#include <cmath>

#include "raster/fixed_point.h"
#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "scene3d/projection.h"
#include "scene3d/render_scene.h"

namespace {

// Widens each bounding radius before the view-volume test.
constexpr float CULL_RADIUS_FACTOR = 1.421875f;  // 91/64

}  // namespace

void buildCameraMatrix(Scene* scene)
{
    setIdentity(scene->cameraMatrix);
    lookAt(scene->cameraMatrix, scene->cameraTarget - scene->cameraPosition, scene->cameraRoll);
}

// A child reads its parent's finalMatrix as it stands, so a parent later in the list contributes
// last frame's matrix.
void composeObjectMatrix(Scene* scene, SceneNode* node)
{
    SceneObject* object = node->object;
    Matrix4 f = object->animationMatrix;
    if (node->parent) {
        multiplyMatrices(node->parent->object->finalMatrix, f, f);
    } else {
        // A root object is moved relative to the camera, then turned by the camera matrix.
        f.m[3] -= scene->cameraPosition.x;
        f.m[7] -= scene->cameraPosition.y;
        f.m[11] -= scene->cameraPosition.z;
        multiplyMatrices(scene->cameraMatrix, f, f);
    }
    object->finalMatrix = f;
}

int prepareFrame(Scene* scene)
{
    if (!scene || !scene->objects)
        return 1;
    // Vertical cull factor: 2.0 for the usual perspective of 256.
    const float d = float(scene->perspective / 128);
    buildCameraMatrix(scene);
    for (SceneNode* node = scene->objects->first; node; node = node->next) {
        composeObjectMatrix(scene, node);
        SceneObject* object = node->object;
        // The object's origin in view space, the centre of its sphere.
        const Vec3 origin = objectOrigin(*object);
        float centre[3];
        transformPoints(1, object->finalMatrix, &origin.x, centre);
        const float reach = object->radius * CULL_RADIUS_FACTOR;
        // The absolute value is taken in 64 bits, so the most negative int is handled.
        const float xs = float(std::abs(int64_t(truncToInt(centre[0]))));
        const float ys = float(std::abs(int64_t(truncToInt(centre[1]))));
        const float depth = -centre[2];
        // Horizontal uses factor 1, vertical uses d. Example: xs 300, reach 100 and depth 150 give
        // 200 > 150, so the object is not drawn. An object without vertices is never drawn.
        if ((xs - reach) * 1.0f > depth || (ys - reach) * d > depth || object->vertexCount == 0)
            object->depthKey = NOT_DRAWN;
        else
            object->depthKey = depth;
    }
    // A negative perspective still leaves the objects culled, but returns 1 before the raster is
    // set up.
    if (scene->perspective < 0) {
        perspectiveFactor = 1;
        return 1;
    }
    perspectiveFactor = scene->perspective;
    if (setRasterSize(scene->width, scene->height, scene->bitsPerPixel) != 0)
        return 1;
    projectionWidth = scene->width;
    projectionHeight = scene->height;
    return setRasterTarget(scene->targetPixels, scene->depthBuffer) != 0 ? 1 : 0;
}
