#include "scene3d/render_scene.h"

#include "raster/draw_polygon.h"
#include "raster/radix_sort.h"
#include "raster/raster_state.h"
#include "scene3d/projection.h"

namespace {

// Two arrays of MAX_POLYGONS (key, index) pairs for the radix sort.
uint32_t sortScratch[4 * MAX_POLYGONS];

}  // namespace

void renderScene(Scene* scene)
{
    if (!scene || !scene->objects)
        return;
    polygonCount = 0;
    // A failed preparation leaves the previous depth keys and raster state;
    // drawing goes on with them.
    prepareFrame(scene);
    for (SceneNode* node = scene->objects->first; node; node = node->next) {
        SceneObject* object = node->object;
        if (!(object->depthKey < NOT_DRAWN))
            continue;
        transformObject(object);
        projectVertices(object->vertexCount, object->viewVertices, object->screenVertices, scene->width,
                        scene->height, float(scene->perspective));
        collectFaces(object);
        if (object->renderFlags & 3)
            computeLightVector(object);
    }
    if (getDepthBuffer())
        clearDepthBuffer();
    sortedPolygons = radixSortPairs(polygonCount, reinterpret_cast<const uint32_t*>(polygonList.depthKey), sortScratch, 3);
    drawCollectedPolygons();
}
