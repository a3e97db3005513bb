/*
 * Tests loading scenes through the memory asset source, using bytes built by the fixture writers.
 * sampleScene describes a 3DS scene whose editor mesh order differs from its keyframer order, and
 * includes a dummy and a ten-character name. loadObjects, loadCamera and loadSceneAnimation are
 * then checked for object order and parents, scaling, face winding, local frames, cameras and
 * track conversion. Other tests check that spoilt or cut data returns failure without leaving bad
 * face indexes. LoadedScene owns the scene and finds nodes by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "scene3d/scene_reader.h"
#include "scene_fixtures.h"

using namespace fixture;

namespace {

// Sphere-like scene: a root with children, a dummy, a long name, a mesh with
// two material groups, a camera; objects listed in the editor in another
// order than in the keyframer.
Scene3ds sampleScene()
{
    // The editor lists meshes as lipputanko, Base, Child; the keyframer lists Base, Holder, Child,
    // lipputanko.
    Scene3ds s;
    s.meshes.push_back(pyramid("lipputanko", {-50, 5, 0}, 5));
    s.meshes.push_back(pyramid("Base", {10, 20, 30}));
    s.meshes.push_back(pyramid("Child", {40, 0, 0}, 4));
    // Base has 6 faces, so RED QUENFIL gets faces 0, 2, 4 and BLUE MATTE gets faces 1, 3, 5.
    s.meshes[1].materials = {"RED QUENFIL", "BLUE MATTE"};
    s.meshes[2].materials = {"BLUE MATTE"};
    // Without mapping, Child loads with a null mapping array.
    s.meshes[2].mapping.clear();
    s.cameras.push_back(Camera{});
    // Aggregate order is name, instance name, parent; holder hangs under Base (0), child under
    // holder (1), and flag under Base.
    Node base{"Base", ""};
    base.position = {{0, 10, 20, 30}};
    Node holder{"$$$DUMMY", "Holder", 0};
    Node child{"Child", "", 1};
    child.pivot = {1, 2, 3};
    Node flag{"lipputanko", "", 0};
    s.nodes = {base, holder, child, flag};
    return s;
}

// Owns a scene for one test and destroys it afterwards; the initScene result is not checked here.
struct LoadedScene {
    Scene scene = {};
    LoadedScene() { initScene(&scene); }
    ~LoadedScene() { destroyScene(&scene); }
    std::vector<SceneNode*> nodes() const
    {
        std::vector<SceneNode*> list;
        // Walks the scene's node list in order; an unset object list gives an empty vector.
        for (SceneNode* n = scene.objects ? scene.objects->first : nullptr; n; n = n->next)
            list.push_back(n);
        return list;
    }
    SceneNode* node(const std::string& name) const
    {
        for (SceneNode* n : nodes())
            if (std::string(n->object->name, strnlen(n->object->name, 10)) == name)
                return n;
        return nullptr;
    }
};

int loadObjects(const std::vector<uint8_t>& data, Scene* scene)
{
    // Returns loadSceneObjects' result: 0 on success, 1 on failure in these tests.
    return withMemorySource(data, [&](const void* a) { return loadSceneObjects(a, scene); });
}

std::string objectName(const SceneObject* o)
{
    return std::string(o->name, strnlen(o->name, 10));
}

}  // namespace

TEST(SceneReader, ObjectsInKeyframerOrderWithParentsFromFileIndexes)
{
    const Scene3ds source = sampleScene();
    LoadedScene loaded;
    // Objects come out in keyframer order, and parents are resolved from the parent indexes in the
    // file.
    ASSERT_EQ(loadObjects(write3ds(source), &loaded.scene), 0);
    const auto nodes = loaded.nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(loaded.scene.objects->count, 4);
    EXPECT_EQ(objectName(nodes[0]->object), "Base");
    // A dummy takes its instance name rather than the header name.
    EXPECT_EQ(objectName(nodes[1]->object), "Holder");  // the dummy's instance name
    EXPECT_EQ(objectName(nodes[2]->object), "Child");
    // A ten-character name is stored without a terminator and still matched.
    EXPECT_EQ(std::string(nodes[3]->object->name, 10), "lipputanko");
    EXPECT_EQ(nodes[0]->parent, nullptr);
    EXPECT_EQ(nodes[1]->parent, nodes[0]);
    EXPECT_EQ(nodes[2]->parent, nodes[1]);
    EXPECT_EQ(nodes[3]->parent, nodes[0]);
    // The raw index from the file is kept beside the resolved parent pointer.
    EXPECT_EQ(nodes[2]->parentIndex, 1);

    const SceneObject* dummy = nodes[1]->object;
    EXPECT_EQ(dummy->vertexCount, 0);
    EXPECT_EQ(dummy->faceCount, 0);
    EXPECT_EQ(dummy->faces, nullptr);
    EXPECT_EQ(dummy->shared->sceneNodes, 1);
}

TEST(SceneReader, MeshContentsScaledAndFacesReversed)
{
    const Scene3ds source = sampleScene();
    LoadedScene loaded;
    ASSERT_EQ(loadObjects(write3ds(source), &loaded.scene), 0);
    const SceneObject* base = loaded.node("Base")->object;
    const Mesh& mesh = source.meshes[1];
    ASSERT_EQ(base->vertexCount, int(mesh.vertices.size()));
    ASSERT_EQ(base->faceCount, int(mesh.faces.size()));
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        // Positions are scaled by 256 and mapping by 65536; both are compared exactly because
        // these are whole-number floats.
        EXPECT_EQ(base->vertices[3 * v], mesh.vertices[v].x * 256.0f);
        EXPECT_EQ(base->vertices[3 * v + 1], mesh.vertices[v].y * 256.0f);
        EXPECT_EQ(base->vertices[3 * v + 2], mesh.vertices[v].z * 256.0f);
        EXPECT_EQ(base->mapping[2 * v], mesh.mapping[v][0] * 65536.0f);
        EXPECT_EQ(base->mapping[2 * v + 1], mesh.mapping[v][1] * 65536.0f);
    }
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        // (a, b, c) is stored as (c, b, a, -1).
        EXPECT_EQ(base->faces[4 * f], mesh.faces[f][2]);
        EXPECT_EQ(base->faces[4 * f + 1], mesh.faces[f][1]);
        EXPECT_EQ(base->faces[4 * f + 2], mesh.faces[f][0]);
        EXPECT_EQ(base->faces[4 * f + 3], -1);
    }
    // The first face-material group names the material of the whole object.
    EXPECT_EQ(std::string(base->materialName), "RED QUENFIL");
    // Local frame: identity axes, column 3 = -origin x 256.
    EXPECT_EQ(base->localMatrix.m[0], 1.0f);
    // Base's origin (10, 20, 30) gives translation -2560, -5120, -7680.
    EXPECT_EQ(base->localMatrix.m[3], -10 * 256.0f);
    EXPECT_EQ(base->localMatrix.m[7], -20 * 256.0f);
    EXPECT_EQ(base->localMatrix.m[11], -30 * 256.0f);
    // Radius: the farthest vertex from the origin (the base corners, sqrt(2) x 10) + 1.
    EXPECT_NEAR(base->radius, std::sqrt(2.0f) * 10 * 256 + 1, 0.05f);
    EXPECT_EQ(base->colour, 0x808080u);
    EXPECT_EQ(base->renderFlags, 0x001u);
    ASSERT_NE(base->normals, nullptr);

    const SceneObject* child = loaded.node("Child")->object;
    EXPECT_EQ(child->mapping, nullptr);
    // The pivot is scaled like positions: (1, 2, 3) becomes x 256 and z 768.
    EXPECT_EQ(child->pivot.x, 256.0f);
    EXPECT_EQ(child->pivot.z, 768.0f);
    EXPECT_EQ(std::string(loaded.node("lipputanko")->object->materialName), "");
}

TEST(SceneReader, AKeyframerNodeWithoutAMeshFailsAndObjectsReadStay)
{
    Scene3ds source = sampleScene();
    // The inserted node has no matching mesh and sits after Base and Holder, so those two load
    // before the failure.
    source.nodes.insert(source.nodes.begin() + 2, Node{"Missing", "", 0});
    LoadedScene loaded;
    // The 3DS reader fails, and so does the mesh list reading of the same data.
    EXPECT_EQ(loadObjects(write3ds(source), &loaded.scene), 1);
    EXPECT_EQ(loaded.nodes().size(), 2u);  // Base and Holder stayed
}

TEST(SceneReader, InvalidMeshesAreRejectedAtLoad)
{
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
    };
    const Case cases[] = {
        {"face names a missing vertex", [](Mesh& m) { m.faces[3][1] = 5; }},
        {"face index above 32767", [](Mesh& m) { m.faces[0][0] = 40000; }},
        {"mapping shorter than the vertex list", [](Mesh& m) { m.mapping.pop_back(); }},
    };
    for (const Case& c : cases) {
        Scene3ds source = sampleScene();
        // The spoilt mesh is Base, the first keyframer node, so nothing is added before the
        // failure.
        c.spoil(source.meshes[1]);
        LoadedScene loaded;
        EXPECT_EQ(loadObjects(write3ds(source), &loaded.scene), 1) << c.what;
        EXPECT_EQ(loaded.nodes().size(), 0u) << c.what;
    }
}

TEST(SceneReader, CountsLargerThanTheirChunkFail)
{
    // A vertex list that claims more vertices than its chunk holds.
    Scene3ds source = sampleScene();
    auto data = write3ds(source);
    // Find the first vertex list chunk and raise its count.
    for (size_t i = 0; i + 8 < data.size(); ++i) {
        // Searches for the byte pair of id 0x4110; the first match is lipputanko's vertex list,
        // the first mesh in the editor.
        if (data[i] == 0x10 && data[i + 1] == 0x41) {
            // Offset 6 skips the chunk's id and length and lands on the vertex count.
            data[i + 6] = 0x40;  // 64 vertices in a chunk of 5
            break;
        }
    }
    LoadedScene loaded;
    EXPECT_EQ(loadObjects(data, &loaded.scene), 1);
}

TEST(SceneReader, EveryTruncationOrCorruptionFailsCleanly)
{
    const auto data = write3ds(sampleScene());
    // Cuts at every seventh size, from empty upwards; the results are ignored, because the test
    // only requires each loader to return.
    for (size_t size = 0; size < data.size(); size += 7) {
        std::vector<uint8_t> cut(data.begin(), data.begin() + std::ptrdiff_t(size));
        LoadedScene loaded;
        loadObjects(cut, &loaded.scene);
        withMemorySource(cut, [&](const void* a) { return loadSceneAnimation(a, &loaded.scene); });
        withMemorySource(cut, [&](const void* a) { return loadCamera(a, 1, &loaded.scene); });
    }
    for (size_t at = 0; at < data.size(); at += 5) {
        std::vector<uint8_t> spoilt = data;
        // Flips one byte in every five; whatever objects still load must have every corner below
        // the vertex count, and the fourth-corner -1 passes that check.
        spoilt[at] ^= 0xA5;
        LoadedScene loaded;
        loadObjects(spoilt, &loaded.scene);
        for (SceneNode* n : loaded.nodes())
            for (int f = 0; f < 4 * n->object->faceCount; ++f)
                ASSERT_LT(n->object->faces[f], n->object->vertexCount);
    }
}

TEST(SceneReader, CamerasAreTakenByCount)
{
    Scene3ds source = sampleScene();
    Camera second;
    second.name = "Camera02";
    second.position = {1, 2, 3};
    second.target = {4, 5, 6};
    second.bank = 90.0f;
    source.cameras.push_back(second);
    const auto data = write3ds(source);
    {
        LoadedScene loaded;
        // Cameras are counted from 1, so 2 picks Camera02.
        ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 2, &loaded.scene); }), 0);
        EXPECT_EQ(std::string(loaded.scene.cameraName), "Camera02");
        // Positions are scaled by 256: y 2 becomes 512 and target z 6 becomes 1536.
        EXPECT_EQ(loaded.scene.cameraPosition.y, 512.0f);
        EXPECT_EQ(loaded.scene.cameraTarget.z, 1536.0f);
        // Roll uses 1024 units per turn, so 90 degrees gives 256.
        EXPECT_FLOAT_EQ(loaded.scene.cameraRoll, 256.0f);  // 90 degrees
    }
    {
        LoadedScene loaded;
        ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 1, &loaded.scene); }), 0);
        EXPECT_EQ(std::string(loaded.scene.cameraName), "Camera01");
        EXPECT_EQ(loaded.scene.cameraPosition.y, -100 * 256.0f);
    }
    {
        LoadedScene loaded;
        const int count = liveSceneCount;
        // A count past the last camera fails and destroys the scene, and liveSceneCount drops by
        // one.
        EXPECT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 3, &loaded.scene); }), 1);
        EXPECT_EQ(loaded.scene.objects, nullptr);  // destroyed
        EXPECT_EQ(liveSceneCount, count - 1);
        // Count 0 also fails.
        EXPECT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 0, &loaded.scene); }), 1);
    }
}

TEST(SceneReader, AnimationTracksAndRotationKeyConversion)
{
    Scene3ds source = sampleScene();
    Camera& camera = source.cameras[0];
    camera.positionFlags = 3;
    // The first key's tension 0.25 and bias -0.5 set spline bits 1 and 4, so continuity is not
    // written for it.
    camera.positionKeys = {{0, 1, 2, 3, 0.25f, 0, -0.5f}, {50, 4, 5, 6}, {100, 7, 8, 9}};
    camera.rollKeys = {{0, 0}, {100, 45}};
    camera.targetKeys = {{0, 0, 0, 0}};
    source.startFrame = 5;
    source.endFrame = 95;
    Node& base = source.nodes[0];
    base.positionFlags = 2;
    base.position = {{0, 10, 20, 30}, {10, 11, 20, 30}};
    // Three rotation keys, used below to check axis-angle conversion and accumulation.
    base.rotation = {{0, 1.0f, 1, 0, 0}, {10, float(M_PI / 2), 0, 0, -1}, {20, 0.5f, 0, 1, 0}};
    // The last node of the keyframer is found as well as the first.
    source.nodes[3].position = {{0, 1, 1, 1}, {7, 2, 2, 2}};
    const auto data = write3ds(source);

    LoadedScene loaded;
    ASSERT_EQ(loadObjects(data, &loaded.scene), 0);
    ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 1, &loaded.scene); }), 0);
    ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadSceneAnimation(a, &loaded.scene); }), 0);

    const SceneAnimation& a = loaded.scene.animation;
    EXPECT_EQ(a.startFrame, 5);
    EXPECT_EQ(a.endFrame, 95);
    ASSERT_EQ(a.positionCount, 3);
    EXPECT_EQ(a.positionFlags, 3);
    EXPECT_EQ(a.positionKeys[1].frame, 50);
    // Key positions get the same 256 scale: z 9 becomes 2304, while tension and bias keep their
    // values.
    EXPECT_EQ(a.positionKeys[2].z, 9 * 256.0f);
    EXPECT_EQ(a.positionKeys[0].tension, 0.25f);
    EXPECT_EQ(a.positionKeys[0].bias, -0.5f);
    ASSERT_EQ(a.rollCount, 2);
    // 45 degrees is 128 roll units.
    EXPECT_FLOAT_EQ(a.rollKeys[1].roll, 128.0f);
    EXPECT_EQ(a.targetCount, 1);

    const SceneNode* node = loaded.node("Base");
    ASSERT_EQ(node->rotationCount, 3);
    ASSERT_EQ(node->positionCount, 2);
    EXPECT_EQ(node->positionFlags, 2);
    const ::RotationKey* keys = node->rotationKeys;
    // Each axis component becomes -angle times axis times 512 over pi: for pi/2 about (0, 0, -1),
    // that is +256 on z.
    EXPECT_FLOAT_EQ(keys[1].az, 256.0f);  // pi/2 about (0, 0, -1)
    EXPECT_EQ(keys[1].ax, 0.0f);
    // Angle 1 about +x gives -512 over pi on x.
    EXPECT_FLOAT_EQ(keys[0].ax, float(-512.0 / M_PI));
    Matrix4 identity;
    setIdentity(identity);
    // The first key's cumulative matrix stays identity; each later key multiplies its own rotation
    // onto the one before, so key 2 holds r2 times r1.
    Matrix4 r1 = identity, r2 = identity, expected;
    rotationFromAngles(r1, keys[1].ax, keys[1].ay, keys[1].az);
    rotationFromAngles(r2, keys[2].ax, keys[2].ay, keys[2].az);
    multiplyMatrices(r2, r1, expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(keys[0].cumulative.m[i], identity.m[i]);
        EXPECT_EQ(keys[1].cumulative.m[i], r1.m[i]);
        EXPECT_NEAR(keys[2].cumulative.m[i], expected.m[i], 1e-6f);
    }
    EXPECT_EQ(loaded.node("lipputanko")->positionCount, 2);
    // The last keyframer node's second key, x 2, scales to 512.
    EXPECT_EQ(loaded.node("lipputanko")->positionKeys[1].x, 512.0f);
    // The dummy's track is found under Holder, its instance name, rather than under the dummy's
    // header name.
    EXPECT_EQ(loaded.node("Holder")->positionCount, 1);  // found by instance name
}

TEST(SceneReader, MissingCameraTracksFailTheAnimationAndZeroKeyTracksAreKept)
{
    Scene3ds source = sampleScene();
    // The camera is still in the editor block, so loadCamera succeeds, but the animation loader
    // fails without its camera tracks.
    source.cameraNodes = false;
    LoadedScene loaded;
    const auto data = write3ds(source);
    ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadCamera(a, 1, &loaded.scene); }), 0);
    EXPECT_EQ(withMemorySource(data, [&](const void* a) { return loadSceneAnimation(a, &loaded.scene); }), 1);

    source = sampleScene();
    source.cameras[0].rollKeys.clear();
    const auto zeroKeys = write3ds(source);
    // This reuses the scene with Camera01 already loaded; an empty roll track loads with count 0
    // and a non-null key array.
    ASSERT_EQ(withMemorySource(zeroKeys, [&](const void* a) { return loadSceneAnimation(a, &loaded.scene); }), 0);
    EXPECT_EQ(loaded.scene.animation.rollCount, 0);
    EXPECT_NE(loaded.scene.animation.rollKeys, nullptr);
}

TEST(SceneReader, MeshListFormat)
{
    LoadedScene loaded;
    // Data that is not a 3DS file is read as the flat mesh list, giving two root objects.
    ASSERT_EQ(loadObjects(meshList(), &loaded.scene), 0);
    const auto nodes = loaded.nodes();
    ASSERT_EQ(nodes.size(), 2u);
    const SceneObject* quad = nodes[0]->object;
    EXPECT_EQ(std::string(quad->name, 10), "QuadObject");
    EXPECT_EQ(nodes[0]->parent, nullptr);
    EXPECT_EQ(nodes[1]->parent, nullptr);
    EXPECT_EQ(nodes[1]->parentIndex, -1);
    EXPECT_EQ(quad->vertices[3], 10 * 256.0f);
    // The file stores all u values before all v values, but loading interleaves them: mapping[2]
    // is vertex 1's u (100 becomes 25600) and mapping[5] is vertex 2's v (-50 becomes -12800).
    EXPECT_EQ(quad->mapping[2], 100 * 256.0f);    // u of vertex 1
    EXPECT_EQ(quad->mapping[5], -50 * 256.0f);    // v of vertex 2
    const int32_t quadFace[4] = {2, 1, 0, 3};    // corners 0 and 2 swapped
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad->faces[i], quadFace[i]);
    // prepareObject recomputed the normals from the face (not the file's).
    EXPECT_NEAR(std::fabs(quad->normals[2]), NORMAL_LENGTH, 1.0f);
    const SceneObject* tri = nodes[1]->object;
    // A fourth corner equal to the third is stored as -1, making the face a triangle.
    EXPECT_EQ(tri->faces[3], -1);
    // Vertex 1 of the triangle has y = 2 times 1, which scales to 512.
    EXPECT_EQ(tri->vertices[4], 2 * 256.0f);

    LoadedScene wrongIndex;
    // Object index 5 where 1 is expected fails after the quad has loaded.
    EXPECT_EQ(loadObjects(meshList(5), &wrongIndex.scene), 1);
    EXPECT_EQ(wrongIndex.nodes().size(), 1u);  // the first object stays
    LoadedScene badFace;
    // A corner of 9 in a 3-vertex object fails in the same way, and the quad stays.
    EXPECT_EQ(loadObjects(meshList(1, 7), &badFace.scene), 1);
    EXPECT_EQ(badFace.nodes().size(), 1u);
}
