/*
 * Tests the in-memory scene model without any file reading. They cover scene setup and teardown,
 * the object cursor, how addNode picks parents, object allocation, normals and radius from
 * prepareObject, viewport and depth buffer changes, texture registry use counts, and how
 * freeObject releases textures and shared geometry. SceneHolder pairs initScene with destroyScene.
 * dummy() makes an empty prepared object to fill the node list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "assets/asset_source.h"

#include "raster/texture.h"
#include "scene3d/scene.h"
#include "scene3d/texture_registry.h"

namespace {

// Initialises on construction, expecting 0, and destroys on scope exit, so each test gets a fresh
// scene.
struct SceneHolder {
    Scene scene = {};
    SceneHolder() { EXPECT_EQ(initScene(&scene), 0); }
    ~SceneHolder() { destroyScene(&scene); }
};

// An object with no vertices or faces, with an identity local matrix and already prepared, so it
// can be added as a node directly.
SceneObject* dummy()
{
    SceneObject* o = newObject(0, 0, 0);
    setIdentity(o->localMatrix);
    prepareObject(o);
    return o;
}

}  // namespace

TEST(SceneModel, InitialisedSceneHasTheViewDefaults)
{
    // The count is read before the block and checked after it, so other live scenes do not affect
    // the result.
    const int before = liveSceneCount;
    {
        SceneHolder h;
        EXPECT_EQ(h.scene.width, 320);
        EXPECT_EQ(h.scene.height, 200);
        EXPECT_EQ(h.scene.bitsPerPixel, 8);
        EXPECT_EQ(h.scene.perspective, 256);
        EXPECT_EQ(h.scene.cameraMatrix.m[5], 1.0f);
        EXPECT_EQ(liveSceneCount, before + 1);
        // The copy is never destroyed, yet the count still returns to its start, so copyScene
        // leaves liveSceneCount unchanged.
        Scene copy;
        ASSERT_EQ(copyScene(&copy, &h.scene), 0);
        EXPECT_EQ(copy.objects, h.scene.objects);  // shared object list
        EXPECT_EQ(copyScene(nullptr, &h.scene), 1);
    }
    EXPECT_EQ(liveSceneCount, before);
}

TEST(SceneModel, NextObjectWalksTheListAndStartsAgain)
{
    SceneHolder h;
    // With no objects, the first call already returns null.
    EXPECT_EQ(nextObject(&h.scene), nullptr);  // empty list
    SceneObject* a = dummy();
    SceneObject* b = dummy();
    ASSERT_EQ(addNode(&h.scene, a, -1), 0);
    ASSERT_EQ(addNode(&h.scene, b, -1), 0);
    EXPECT_EQ(nextObject(&h.scene), a);
    EXPECT_EQ(nextObject(&h.scene), b);
    // After the last object the cursor returns null once, then starts again from the first object.
    EXPECT_EQ(nextObject(&h.scene), nullptr);
    EXPECT_EQ(nextObject(&h.scene), a);
    resetObjectCursor(&h.scene);
    EXPECT_EQ(nextObject(&h.scene), a);
    EXPECT_EQ(addNode(&h.scene, nullptr, 0), 1);
    EXPECT_EQ(addNode(nullptr, a, 0), 1);
}

TEST(SceneModel, AddNodeTakesTheLastNodeOfLowerIndexAsParent)
{
    struct Case {
        std::vector<int> indexes;
        std::vector<int> parents;  // list position of each node's parent, -1 none
    };
    // Each node's parent is the last node added before it whose index is lower. In the second
    // case, node 3 (index 1) takes node 1, the last with index 0, and node 4 (index 0) takes node
    // 0, the last with index -1. In the third case, the node with index 0 takes node 1.
    const Case cases[] = {
        {{-1, 0, 0, 0}, {-1, 0, 0, 0}},
        {{-1, 0, 1, 1, 0, -1}, {-1, 0, 1, 1, 0, -1}},
        {{-1, -1, 0}, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        SceneHolder h;
        std::vector<SceneNode*> nodes;
        for (int index : c.indexes) {
            ASSERT_EQ(addNode(&h.scene, dummy(), index), 0);
            // addNode appends, so the new node is found by walking to the end of the list.
            SceneNode* last = h.scene.objects->first;
            while (last->next)
                last = last->next;
            nodes.push_back(last);
        }
        EXPECT_EQ(h.scene.objects->count, int(c.indexes.size()));
        for (size_t i = 0; i < nodes.size(); ++i) {
            SceneNode* expected = c.parents[i] < 0 ? nullptr : nodes[size_t(c.parents[i])];
            EXPECT_EQ(nodes[i]->parent, expected) << "node " << i;
            // Each object is linked to exactly one scene node.
            EXPECT_EQ(nodes[i]->object->shared->sceneNodes, 1);
        }
    }
}

TEST(SceneModel, NewObjectAllocatesByCountsAndRefusesHugeFaceCounts)
{
    // The face count 65537 is above the allowed limit, so no object is made.
    EXPECT_EQ(newObject(3, 65537, 0), nullptr);
    SceneObject* o = newObject(3, 2, 1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->vertexCount, 3);
    EXPECT_EQ(o->faceCount, 2);
    EXPECT_NE(o->mapping, nullptr);
    EXPECT_NE(o->faces, nullptr);
    // The third argument makes mapping space but no normals; normals are filled in by
    // prepareObject.
    EXPECT_EQ(o->normals, nullptr);
    freeObject(o);
    SceneObject* d = newObject(0, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->faces, nullptr);
    EXPECT_EQ(d->vertices, nullptr);
    EXPECT_EQ(d->mapping, nullptr);
    freeObject(d);
}

TEST(SceneModel, NormalsAverageAtMostFifteenFacesAndUnusedVerticesGetZero)
{
    // A fan of 20 triangles around vertex 0; the first 15 face +z after the
    // winding swap, the last 5 face -z. One more vertex is on no face.
    const int fan = 20;
    // There are fan + 2 vertices: the centre, 20 rim points, and one more at x = 5000 that no face
    // uses.
    SceneObject* o = newObject(fan + 2, fan, 0);
    setIdentity(o->localMatrix);
    o->vertices[0] = o->vertices[1] = o->vertices[2] = 0.0f;
    for (int i = 0; i < fan; ++i) {
        const double angle = 2 * M_PI * i / fan;
        o->vertices[3 * (i + 1)] = float(100 * std::cos(angle));
        o->vertices[3 * (i + 1) + 1] = float(100 * std::sin(angle));
        o->vertices[3 * (i + 1) + 2] = 0.0f;
    }
    // This vertex is farther out than the rim at 100, so it sets the radius: 5000 + 1.
    o->vertices[3 * (fan + 1)] = 5000.0f;
    for (int f = 0; f < fan; ++f) {
        const int a = 1 + f, b = 1 + (f + 1) % fan;
        // Stored after the swap as (c, b, a): file order (0, b, a) gives +z
        // once reversed to (a, b, 0).
        const bool up = f < 15;
        o->faces[4 * f] = 0;
        // For face 0, a = 1 and b = 2, so it is stored as (0, 2, 1); after prepareObject swaps
        // corners 0 and 2 it becomes (1, 2, 0), as checked below.
        o->faces[4 * f + 1] = up ? b : a;
        o->faces[4 * f + 2] = up ? a : b;
        o->faces[4 * f + 3] = -1;
    }
    prepareObject(o);
    ASSERT_EQ(o->faces[0], 1 + 0);  // corners 0 and 2 exchanged
    EXPECT_EQ(o->faces[2], 0);
    // The centre vertex touches all 20 faces. Only 15 are averaged, all facing +z, so z reaches
    // the full length; averaging the last five as well would pull it below.
    EXPECT_NEAR(o->normals[2], NORMAL_LENGTH, 1.0f);  // only the first 15 faces
    EXPECT_NEAR(o->normals[0], 0.0f, 1.0f);
    const float* unused = o->normals + 3 * (fan + 1);
    EXPECT_EQ(unused[0], 0.0f);
    EXPECT_EQ(unused[1], 0.0f);
    EXPECT_EQ(unused[2], 0.0f);
    // The radius is the farthest vertex distance plus 1, counting the vertex that no face uses.
    EXPECT_NEAR(o->radius, 5001.0f, 0.01f);
    freeObject(o);
}

TEST(SceneModel, ViewportAndDepthBuffer)
{
    SceneHolder h;
    ASSERT_EQ(setDepthBuffer(&h.scene, 1), 0);
    ASSERT_NE(h.scene.depthBuffer, nullptr);
    // Width 641, height 0 and 4 bits per pixel are each refused with 1, and the size stays at the
    // 320 by 200 default.
    EXPECT_EQ(setViewport(&h.scene, 641, 240, 32), 1);
    EXPECT_EQ(setViewport(&h.scene, 320, 0, 32), 1);
    EXPECT_EQ(setViewport(&h.scene, 320, 240, 4), 1);
    EXPECT_EQ(h.scene.width, 320);
    EXPECT_EQ(h.scene.height, 200);
    // An accepted size replaces the depth buffer, because one was enabled.
    ASSERT_EQ(setViewport(&h.scene, 640, 480, 32), 0);
    EXPECT_EQ(h.scene.height, 480);
    ASSERT_NE(h.scene.depthBuffer, nullptr);
    // The new buffer covers the new size, zero-filled.
    EXPECT_EQ(h.scene.depthBuffer[640 * 480 - 1], 0.0f);
    ASSERT_EQ(setDepthBuffer(&h.scene, 0), 0);
    EXPECT_EQ(h.scene.depthBuffer, nullptr);
    // Sets the viewport again with the depth buffer off; the result is not checked.
    setViewport(&h.scene, 320, 240, 32);
}

TEST(SceneModel, TextureRegistryUseCounts)
{
    Texture* a = allocTexture(32);
    Texture* b = allocTexture(8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::strcpy(textureHeader(a)->name, "STUCCO.JPG");
    std::strcpy(textureHeader(b)->name, "STUCCO.JPG");
    // retainTexture returns the new use count, and -1 for null; releaseTexture returns the
    // remaining count, and -1 for a texture not in the registry.
    EXPECT_EQ(retainTexture(nullptr), -1);
    EXPECT_EQ(releaseTexture(a), -1);  // not registered
    EXPECT_EQ(retainTexture(a), 1);
    EXPECT_EQ(retainTexture(a), 2);
    // Lookup matches both the name and the bit depth, so two textures with the same name but
    // different depths can both be registered.
    EXPECT_EQ(findTexture("STUCCO.JPG", 32), a);
    EXPECT_EQ(findTexture("STUCCO.JPG", 8), nullptr);  // a has 32 bits
    EXPECT_EQ(retainTexture(b), 1);
    EXPECT_EQ(findTexture("STUCCO.JPG", 8), b);
    EXPECT_EQ(findOrLoadTexture("STUCCO.JPG", 8), b);
    // A path with a parent-folder step and a missing file both give null.
    EXPECT_EQ(findOrLoadTexture("../x.jpg", 32), nullptr);
    EXPECT_EQ(findOrLoadTexture("NOFILE.JPG", 32), nullptr);
    EXPECT_EQ(currentAssetSource, &FILE_ASSET_SOURCE);  // restored after the attempt
    EXPECT_EQ(releaseTexture(a), 1);
    // The entry stays until the count reaches 0; after that, releasing again gives -1.
    EXPECT_EQ(releaseTexture(a), 0);  // only now is the entry removed
    EXPECT_EQ(findTexture("STUCCO.JPG", 32), nullptr);
    EXPECT_EQ(releaseTexture(a), -1);
    EXPECT_EQ(releaseTexture(b), 0);
    freeTexture(a);
    freeTexture(b);
}

TEST(SceneModel, FreeObjectReleasesTexturesAndSharedGeometry)
{
    Texture* t = allocTexture(32);
    // The texture gets two uses, one for each object below.
    ASSERT_EQ(retainTexture(t), 1);
    ASSERT_EQ(retainTexture(t), 2);
    SceneObject* first = newObject(3, 1, 0);
    SceneObject* second = newObject(3, 1, 0);
    // The normal texture of one object and the environment texture of the other each count as one
    // use when freed.
    first->texture = t;
    second->environmentTexture = t;
    freeObject(first);
    EXPECT_EQ(findTexture("", 32), t);  // one use left
    // Geometry used by another object stays until the last user goes.
    second->shared->geometryUsers = 1;
    int32_t* faces = second->faces;
    // keeper's own shared block is freed and replaced with second's, so both objects point at the
    // same geometry.
    SceneObject* keeper = newObject(0, 0, 0);
    std::free(keeper->shared);
    keeper->shared = second->shared;
    keeper->faces = faces;
    keeper->vertices = second->vertices;
    // Freeing second drops geometryUsers to 0 but keeps the arrays that keeper still points at.
    freeObject(second);  // the texture's last use: freed here
    EXPECT_EQ(findTexture("", 32), nullptr);
    EXPECT_EQ(keeper->shared->geometryUsers, 0);
    // With a face count set, freeing keeper frees the shared faces.
    keeper->faceCount = 1;
    freeObject(keeper);  // frees the shared faces
}
