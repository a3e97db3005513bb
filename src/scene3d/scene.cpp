/*
 * Builds and tears down scenes and their objects. initScene sets defaults and builds the shared
 * tables for the first live scene. newObject allocates an object's arrays. addNode appends it to
 * the scene list and counts the reference in the object's SharedGeometry. prepareObject reverses
 * the winding and derives radius and normals. freeObject and destroyScene release memory only when
 * no node still refers to the object, and honour the shared user counters.
 */
#include "scene3d/scene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "raster/shade_table.h"
#include "raster/sqrt_table.h"
#include "raster/texture.h"
#include "scene3d/projection.h"
#include "scene3d/texture_registry.h"

// The square-root and shade tables are built only when this is 0, that is, for the first scene
// created while none is live.
int32_t liveSceneCount = 0;

Vec3 objectOrigin(const SceneObject& object)
{
    // The loaders store the translation negated in column 3 of each row, so negating it again
    // gives the object's position.
    return {-object.localMatrix.m[3], -object.localMatrix.m[7], -object.localMatrix.m[11]};
}

int initScene(Scene* scene)
{
    if (!scene)
        return 1;
    if (liveSceneCount == 0) {
        buildSqrtTable();
        buildShadeTable();
    }
    // Zeroing first leaves every pointer and count empty before the defaults below are set.
    std::memset(scene, 0, sizeof *scene);
    scene->objects = static_cast<SceneObjectList*>(std::calloc(1, sizeof(SceneObjectList)));
    if (!scene->objects)
        return 1;
    scene->width = 320;
    scene->height = 200;
    scene->bitsPerPixel = 8;
    scene->perspective = 256;
    setIdentity(scene->cameraMatrix);
    ++liveSceneCount;
    return 0;
}

int copyScene(Scene* destination, const Scene* source)
{
    if (!destination || !source)
        return 1;
    *destination = *source;
    return 0;
}

int setViewport(Scene* scene, int width, int height, int bits)
{
    if (!scene || setRasterSize(width, height, bits) != 0)
        return 1;
    // The projection globals are updated before the depth buffer is reallocated, so they hold the
    // new size even if that allocation fails and 1 is returned.
    projectionWidth = width;
    projectionHeight = height;
    if (scene->depthBuffer) {
        // The new buffer is allocated before the old one is freed, so a failed allocation leaves
        // the old buffer in place.
        float* buffer = static_cast<float*>(std::calloc(size_t(width) * size_t(height), sizeof(float)));
        if (!buffer)
            return 1;
        std::free(scene->depthBuffer);
        scene->depthBuffer = buffer;
    }
    scene->width = width;
    scene->height = height;
    scene->bitsPerPixel = bits;
    return 0;
}

int setDepthBuffer(Scene* scene, int on)
{
    if (!scene)
        return 1;
    // Any existing buffer is freed first, so turning the buffer off, or a failed allocation,
    // leaves none.
    std::free(scene->depthBuffer);
    scene->depthBuffer = nullptr;
    if (!on)
        return 0;
    if (scene->width < 1 || scene->height < 1)
        return 1;
    scene->depthBuffer =
        static_cast<float*>(std::calloc(size_t(scene->width) * size_t(scene->height), sizeof(float)));
    return scene->depthBuffer ? 0 : 1;
}

void resetObjectCursor(Scene* scene)
{
    if (scene)
        scene->cursor = nullptr;
}

SceneObject* nextObject(Scene* scene)
{
    if (!scene || !scene->objects)
        return nullptr;
    // A null cursor starts from the first node. After the last node the cursor becomes null again,
    // so the next call starts over.
    scene->cursor = scene->cursor ? scene->cursor->next : scene->objects->first;
    return scene->cursor ? scene->cursor->object : nullptr;
}

SceneObject* newObject(int vertexCount, int faceCount, int hasMapping)
{
    // A face count above MAX_OBJECT_FACES or any negative count is refused before anything is
    // allocated.
    if (faceCount > MAX_OBJECT_FACES || faceCount < 0 || vertexCount < 0)
        return nullptr;
    auto* object = static_cast<SceneObject*>(std::calloc(1, sizeof(SceneObject)));
    if (!object)
        return nullptr;
    const size_t vertices = size_t(vertexCount);
    object->shared = static_cast<SharedGeometry*>(std::calloc(1, sizeof(SharedGeometry)));
    // calloc(0, ...) may give none; ask for at least one element so an empty
    // array is not taken for a failure.
    auto floats = [](size_t count) { return static_cast<float*>(std::calloc(count ? count : 1, sizeof(float))); };
    object->viewVertices = floats(3 * vertices);
    object->screenVertices = floats(2 * vertices);
    if (hasMapping)
        object->mapping = floats(2 * vertices);
    // faces and vertices stay null for zero counts, and the failure check below excuses exactly
    // those cases.
    if (faceCount > 0)
        object->faces = static_cast<int32_t*>(std::calloc(4 * size_t(faceCount), sizeof(int32_t)));
    if (vertexCount > 0)
        object->vertices = floats(3 * vertices);
    if (!object->shared || !object->viewVertices || !object->screenVertices ||
        (hasMapping && !object->mapping) || (faceCount > 0 && !object->faces) ||
        (vertexCount > 0 && !object->vertices)) {
        // free ignores null, so every array is released whichever allocation failed.
        std::free(object->shared);
        std::free(object->viewVertices);
        std::free(object->screenVertices);
        std::free(object->mapping);
        std::free(object->faces);
        std::free(object->vertices);
        std::free(object);
        return nullptr;
    }
    object->vertexCount = vertexCount;
    object->faceCount = faceCount;
    return object;
}

int addNode(Scene* scene, SceneObject* object, int parentIndex)
{
    if (!scene || !object || !scene->objects)
        return 1;
    auto* node = static_cast<SceneNode*>(std::calloc(1, sizeof(SceneNode)));
    if (!node)
        return 1;
    SceneNode* parent = nullptr;
    SceneNode* last = nullptr;
    // The parent is the last node, in list order, whose parentIndex is smaller than the new one.
    // Example: with parentIndex values -1, 0, 0, 1, adding index 1 takes the third node. The new
    // node always goes at the end of the list.
    for (SceneNode* n = scene->objects->first; n; n = n->next) {
        if (n->parentIndex < parentIndex)
            parent = n;
        last = n;
    }
    node->parent = parentIndex == -1 ? nullptr : parent;
    node->object = object;
    node->parentIndex = parentIndex;
    if (last)
        last->next = node;
    else
        scene->objects->first = node;
    // freeObject does nothing while this count is above 0.
    ++object->shared->sceneNodes;
    ++scene->objects->count;
    return 0;
}

void prepareObject(SceneObject* object)
{
    if (!object)
        return;
    object->colour = 0x808080;
    object->renderFlags = 0x001;
    setIdentity(object->animationMatrix);
    setIdentity(object->finalMatrix);
    for (int f = 0; f < object->faceCount; ++f) {
        int32_t* face = object->faces + 4 * f;
        const int32_t first = face[0];
        // Swapping corners 0 and 2 reverses each face's winding; the fourth corner stays in place.
        face[0] = face[2];
        face[2] = first;
    }
    const Vec3 origin = objectOrigin(*object);
    float largest = 0.0f;
    for (int v = 0; v < object->vertexCount; ++v) {
        const float* p = object->vertices + 3 * v;
        const Vec3 d = {p[0] - origin.x, p[1] - origin.y, p[2] - origin.z};
        const float squared = dot(d, d);
        if (squared > largest)
            largest = squared;
    }
    // The radius is the largest vertex distance from the object's origin plus 1; an object with no
    // vertices gets 1.
    object->radius = std::sqrt(largest) + 1.0f;
    if (object->vertexCount != 0)
        computeNormals(object);
}

int computeNormals(SceneObject* object)
{
    if (!object)
        return 1;
    const size_t vertices = size_t(object->vertexCount);
    if (!object->normals) {
        object->normals = static_cast<float*>(std::calloc(3 * vertices + 1, sizeof(float)));
        object->viewNormals = static_cast<float*>(std::calloc(3 * vertices + 1, sizeof(float)));
        // Freshly allocated normals belong to this object alone.
        object->shared->normalUsers = 0;
    }
    // Per vertex: a count and up to NORMAL_FACE_LIMIT face numbers.
    auto* lists = static_cast<int32_t*>(std::calloc(16 * vertices + 1, sizeof(int32_t)));
    auto* faceNormals = static_cast<Vec3*>(std::calloc(size_t(object->faceCount) + 1, sizeof(Vec3)));
    if (!object->normals || !object->viewNormals || !lists || !faceNormals) {
        // Normals are freed only when no other user shares them.
        if (object->shared->normalUsers == 0) {
            std::free(object->normals);
            std::free(object->viewNormals);
            object->normals = nullptr;
            object->viewNormals = nullptr;
        }
        std::free(lists);
        std::free(faceNormals);
        return 1;
    }
    const float* v = object->vertices;
    for (int f = 0; f < object->faceCount; ++f) {
        const int32_t* face = object->faces + 4 * f;
        const float* p0 = v + 3 * face[0];
        const float* p1 = v + 3 * face[1];
        const float* p2 = v + 3 * face[2];
        const Vec3 a = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const Vec3 b = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        Vec3 n;
        cross(a, b, n);
        normalize(n);
        faceNormals[f] = {n.x * NORMAL_LENGTH, n.y * NORMAL_LENGTH, n.z * NORMAL_LENGTH};
    }
    for (int f = 0; f < object->faceCount; ++f) {
        for (int corner = 0; corner < 4; ++corner) {
            const int32_t index = object->faces[4 * f + corner];
            // The -1 that ends a triangle is skipped.
            if (index < 0)
                continue;
            int32_t* list = lists + 16 * index;
            if (list[0] < NORMAL_FACE_LIMIT)
                list[1 + list[0]++] = f;
        }
    }
    for (size_t i = 0; i < vertices; ++i) {
        const int32_t* list = lists + 16 * i;
        Vec3 sum = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < list[0]; ++k)
            sum = sum + faceNormals[list[1 + k]];
        float* normal = object->normals + 3 * i;
        if (list[0] > 0) {
            const float count = float(list[0]);
            // The mean is not renormalised: two faces at right angles give a length of about 0.707
            // x NORMAL_LENGTH. A vertex used by no face gets a zero normal.
            normal[0] = sum.x / count;
            normal[1] = sum.y / count;
            normal[2] = sum.z / count;
        } else {
            normal[0] = normal[1] = normal[2] = 0.0f;
        }
    }
    std::free(lists);
    std::free(faceNormals);
    return 0;
}

static void releaseSlot(Texture* texture)
{
    // The texture is freed only when releaseTexture returns 0.
    if (texture && releaseTexture(texture) == 0)
        freeTexture(texture);
}

void freeObject(SceneObject* object)
{
    // An object still held by any scene node is left untouched.
    if (!object || object->shared->sceneNodes != 0)
        return;
    // Each shared array is released only by its last user; the other users just decrement the
    // counter.
    if (object->shared->normalUsers != 0)
        --object->shared->normalUsers;
    else
        std::free(object->normals);
    if (object->shared->geometryUsers != 0) {
        --object->shared->geometryUsers;
    } else {
        std::free(object->faces);
        std::free(object->vertices);
        std::free(object->mapping);
        std::free(object->shared);
    }
    // View, screen and view-normal arrays and the texture references belong to this object alone.
    std::free(object->viewVertices);
    std::free(object->screenVertices);
    std::free(object->viewNormals);
    releaseSlot(object->environmentTexture);
    releaseSlot(object->texture);
    releaseSlot(object->bumpTexture);
    std::free(object);
}

void destroyScene(Scene* scene)
{
    if (!scene || !scene->objects)
        return;
    SceneObjectList* list = scene->objects;
    while (SceneNode* node = list->first) {
        list->first = node->next;
        --list->count;
        SceneObject* object = node->object;
        // The node's reference is removed before freeObject, so the object is freed once no node
        // holds it.
        --object->shared->sceneNodes;
        std::free(node->positionKeys);
        std::free(node->rotationKeys);
        std::free(node);
        freeObject(object);
    }
    std::free(list);
    scene->objects = nullptr;
    scene->cursor = nullptr;
    SceneAnimation& animation = scene->animation;
    std::free(animation.positionKeys);
    std::free(animation.rollKeys);
    std::free(animation.targetKeys);
    animation.positionKeys = animation.targetKeys = nullptr;
    animation.rollKeys = nullptr;
    animation.positionCount = animation.rollCount = animation.targetCount = 0;
    std::free(scene->depthBuffer);
    scene->depthBuffer = nullptr;
    // When this reaches 0, the next initScene rebuilds the tables.
    --liveSceneCount;
}
