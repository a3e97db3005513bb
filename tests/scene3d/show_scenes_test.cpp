// The show's two 3D scenes as the program builds them from its embedded data:
// structure, materials and modes, the time scaling of the draws, and an
// independent reading of the generated 3DS files by Debian's assimp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/asset_source.h"
#include "embedded_assets.h"
#include "raster/texture.h"
#include "scene3d/scene.h"
#include "scene3d/scene_reader.h"
#include "scene3d/show_scenes.h"
#include "assimp_output.h"
#include "require_tool.h"
#include "scene_fixtures.h"

using namespace assimp_output;

namespace {

constexpr int WIDTH = 320, HEIGHT = 240;
constexpr uint32_t BACKGROUND = 0x00123456;

// Object names are fixed-size char arrays that need not end in a terminator, so strnlen caps the
// length at the array size; materialName below does the same.
std::string objectName(const SceneObject* o) { return std::string(o->name, strnlen(o->name, sizeof o->name)); }
std::string materialName(const SceneObject* o)
{
    return std::string(o->materialName, strnlen(o->materialName, sizeof o->materialName));
}

// Walks the scene's singly linked object list from first along next, so the tests can index nodes
// in list order.
std::vector<SceneNode*> nodesOf(const Scene* scene)
{
    std::vector<SceneNode*> nodes;
    for (SceneNode* n = scene->objects->first; n; n = n->next)
        nodes.push_back(n);
    return nodes;
}

// Both scenes are set up once per process, as the program does, into their
// own frames.
class ShowScenes : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares the same two scenes. Each frame is sized
    // and filled with BACKGROUND before its scene is set up on it.
    static void SetUpTestSuite()
    {
        first.assign(WIDTH * HEIGHT, BACKGROUND);
        second.assign(WIDTH * HEIGHT, BACKGROUND);
        ASSERT_EQ(setupFirst3DScene(first.data()), 0);
        ASSERT_EQ(setupSecond3DScene(second.data()), 0);
    }

    // The frame is refilled in place, keeping the buffer handed to the setup, so drawnShare counts
    // only this draw. The copy returned lets a later draw into the same buffer be compared with
    // it.
    static std::vector<uint32_t> drawFirst(int t)
    {
        std::fill(first.begin(), first.end(), BACKGROUND);
        drawFirst3DScene(t);
        return first;
    }
    static std::vector<uint32_t> drawSecond(int t)
    {
        std::fill(second.begin(), second.end(), BACKGROUND);
        drawSecond3DScene(t);
        return second;
    }
    // Share of pixels that differ from BACKGROUND, e.g. 1536 of the 320 × 240 = 76800 pixels gives
    // 0.02.
    static double drawnShare(const std::vector<uint32_t>& frame)
    {
        return double(std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return p != BACKGROUND; })) /
               double(frame.size());
    }

    // Setup receives first.data() and second.data(), and after assign these vectors are only
    // refilled with std::fill, never resized.
    static std::vector<uint32_t> first, second;
};
std::vector<uint32_t> ShowScenes::first, ShowScenes::second;

TEST_F(ShowScenes, FirstSceneHoldsSixSpheresOnOneAnimatedRoot)
{
    const Scene* scene = firstShowScene();
    const auto nodes = nodesOf(scene);
    const char* names[] = {"Sphere01", "Sphere04", "Sphere02", "Sphere06", "Sphere05", "Sphere03"};
    const char* materials[] = {"Material #3", "Material #1", "Material #2", "Material #3", "Material #1", "Material #2"};
    const uint32_t colours[] = {0xFFFF01, 0xFF01FF, 0x01FFFF, 0xFFFF01, 0xFF01FF, 0x01FFFF};
    ASSERT_EQ(nodes.size(), 6u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject* o = nodes[i]->object;
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(objectName(o), names[i]);
        EXPECT_EQ(materialName(o), materials[i]);
        EXPECT_EQ(o->colour, colours[i]);
        EXPECT_EQ(o->renderFlags, 0x002u);
        EXPECT_EQ(o->mapping, nullptr);
        // Only the root, node 0, carries 65 position and rotation keys, one per frame 0..64. The
        // other five have a single key each and hang from that root.
        const int keys = i == 0 ? 65 : 1;
        EXPECT_EQ(nodes[i]->positionCount, keys);
        EXPECT_EQ(nodes[i]->rotationCount, keys);
        EXPECT_EQ(nodes[i]->parent, i == 0 ? nullptr : nodes[0]);
    }
    const SceneAnimation& a = scene->animation;
    EXPECT_EQ(a.startFrame, 0);
    EXPECT_EQ(a.endFrame, 64);
    EXPECT_EQ(a.positionCount, 17);
    EXPECT_EQ(a.positionFlags, TRACK_LOOP);
    EXPECT_EQ(a.targetCount, 1);
    EXPECT_EQ(a.rollCount, 1);
    EXPECT_EQ(std::string(scene->cameraName, strnlen(scene->cameraName, 10)), "Camera01");
    EXPECT_NE(scene->depthBuffer, nullptr);
}

TEST_F(ShowScenes, SecondSceneIsTheCastleWithItsSandAndGreyFlagPole)
{
    const Scene* scene = secondShowScene();
    const auto nodes = nodesOf(scene);
    const char* names[] = {"Object",  "lapio",   "torni01", "torni02", "torni03", "torni04",    "muuri01", "muuri02",
                           "muuri03", "muuri",   "ampari",  "katot",   "lipputanko", "lippu1", "oviaukko"};
    ASSERT_EQ(nodes.size(), std::size(names));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject* o = nodes[i]->object;
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(objectName(o), names[i]);
        EXPECT_EQ(nodes[i]->parent, nullptr);
        EXPECT_EQ(nodes[i]->positionCount, 1);
        EXPECT_EQ(nodes[i]->rotationCount, 1);
        // The first node is the sand, whose texture also serves as its environment texture.
        if (i == 0) {
            EXPECT_EQ(materialName(o), "HIEKKA");
            EXPECT_EQ(o->renderFlags, 134u);
            EXPECT_EQ(o->colour, 0xEB9F72u);
            ASSERT_NE(o->texture, nullptr);
            EXPECT_EQ(o->texture, o->environmentTexture);
            EXPECT_STREQ(textureHeader(o->texture)->name, "STUCCO.JPG");
        } else if (objectName(o) == "lipputanko") {
            EXPECT_EQ(materialName(o), "");
            EXPECT_EQ(o->colour, 0x808080u);
            EXPECT_EQ(o->renderFlags, 0x002u);
        } else {
            EXPECT_NE(materialName(o), "");
            EXPECT_NE(o->colour, 0x808080u) << "material " << materialName(o) << " has no line";
            EXPECT_EQ(o->renderFlags, 0x002u);
            EXPECT_EQ(o->texture, nullptr);
        }
    }
    const SceneAnimation& a = scene->animation;
    EXPECT_EQ(a.startFrame, 0);
    EXPECT_EQ(a.endFrame, 300);
    EXPECT_EQ(a.positionCount, 21);
    EXPECT_EQ(a.positionFlags, TRACK_LOOP);
    EXPECT_EQ(a.rollCount, 7);
    EXPECT_EQ(a.targetCount, 19);
    EXPECT_EQ(a.targetFlags, TRACK_LOOP);
}

TEST_F(ShowScenes, GroundMappingIsAThirdOfTheFiles)
{
    // The raw file's objects are loaded with asset source 1 selected, then source 0 is restored
    // for the rest of the process. This gives the unscaled mapping that the shown scene's mapping
    // is checked against.
    Scene plain = {};
    initScene(&plain);
    selectAssetSource(1);
    ASSERT_EQ(loadSceneObjects(SecondSceneData, &plain), 0);
    selectAssetSource(0);
    const SceneObject* file = plain.objects->first->object;
    const SceneObject* shown = secondShowScene()->objects->first->object;
    ASSERT_NE(file->mapping, nullptr);
    ASSERT_EQ(file->vertexCount, shown->vertexCount);
    // Each vertex has two mapping values, and each shown value must equal the file's value times
    // 0.33333334f exactly.
    for (int i = 0; i < 2 * file->vertexCount; ++i)
        ASSERT_EQ(shown->mapping[i], file->mapping[i] * 0.33333334f) << i;
    destroyScene(&plain);
}

TEST_F(ShowScenes, FirstSceneRepeatsEveryThousandTicks)
{
    const auto atZero = drawFirst(0);
    const double share = drawnShare(atZero);
    EXPECT_GT(share, 0.02) << "the spheres should be in view";
    EXPECT_LT(share, 0.6) << "the panorama should show around the spheres";
    // Drawing at 1000 ticks repeats the picture at 0, while 250 must differ, so the period is 1000
    // ticks and not a divisor of 250.
    EXPECT_EQ(drawFirst(1000), atZero);
    EXPECT_NE(drawFirst(250), atZero);

    // Half the period is frame 32 of 0..64: the camera stands on its key 8.
    drawFirst(500);
    const Scene* scene = firstShowScene();
    // The 17 keys spread over frames 0..64 sit 4 frames apart, so key 8 is at frame 32, as the
    // ASSERT confirms.
    const PositionKey& key = scene->animation.positionKeys[8];
    ASSERT_EQ(key.frame, 32);
    EXPECT_NEAR(scene->cameraPosition.x, key.x, 1e-2f);
    EXPECT_NEAR(scene->cameraPosition.y, key.y, 1e-2f);
    EXPECT_NEAR(scene->cameraPosition.z, key.z, 1e-2f);
}

TEST_F(ShowScenes, SecondSceneRepeatsEveryThreeThousandTicksWithTheCameraLifted)
{
    const auto atZero = drawSecond(0);
    EXPECT_GT(drawnShare(atZero), 0.5) << "sand and castle should fill most of the view";
    const Scene* scene = secondShowScene();
    const PositionKey& key = scene->animation.positionKeys[0];
    // At t = 0 the camera's z is key 0's z times 1.2, computed in double and rounded to float,
    // while x stays on the key.
    EXPECT_FLOAT_EQ(scene->cameraPosition.z, float(double(key.z) * 1.2));
    EXPECT_FLOAT_EQ(scene->cameraPosition.x, key.x);

    EXPECT_EQ(drawSecond(3000), atZero);
    EXPECT_NE(drawSecond(1500), atZero);
    // Every frame of the flight shows something over the whole width: the
    // camera never looks into the void or through a wall into nothing.
    for (int t = 0; t < 3000; t += 100) {
        const auto frame = drawSecond(t);
        EXPECT_GT(drawnShare(frame), 0.3) << "t = " << t;
    }
}

// Debian's assimp reads the generated files with the same objects, hierarchy,
// face counts, coordinates and mapping as our reader.
TEST(ShowSceneFiles, ReadTheSameInAssimp)
{
    // The assimp command comes from the assimp-utils package.
    REQUIRE_TOOL("assimp", "assimp-utils");
    struct Case {
        const char* file;
        const void* embedded;
    } cases[] = {{"spheres.3ds", FirstSceneData}, {"castle.3ds", SecondSceneData}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(SHOW_SOURCE_DIR) + "/data/scenes/" + c.file;
        const fixture::ScratchDir dir;
        const std::string obj = dir.file(std::string(c.file) + ".obj"), info = dir.file(std::string(c.file) + ".txt");
        // Paths are single-quoted for the shell. The -ptv option bakes node transforms into the
        // vertices of the exported OBJ, and the info output supplies the node hierarchy.
        ASSERT_EQ(std::system(("assimp export '" + path + "' '" + obj + "' -ptv >/dev/null 2>&1").c_str()), 0);
        ASSERT_EQ(std::system(("assimp info '" + path + "' >'" + info + "' 2>&1").c_str()), 0);
        const ObjFile theirs = readObj(obj);
        const auto parents = readHierarchy(info);

        Scene scene = {};
        initScene(&scene);
        selectAssetSource(1);
        ASSERT_EQ(loadSceneObjects(c.embedded, &scene), 0);
        selectAssetSource(0);
        std::map<std::string, std::vector<Triangle>> ours;
        for (SceneNode* node = scene.objects->first; node; node = node->next) {
            const SceneObject* o = node->object;
            const std::string name = objectName(o);
            ASSERT_TRUE(parents.count(name)) << name;
            // Each of our objects must appear in assimp's hierarchy with the same parent name, or
            // the empty name for a root.
            EXPECT_EQ(parents.at(name), node->parent ? objectName(node->parent->object) : "") << name;
            // Objects without a material name are grouped under the key "%%%DEFAULT" so they meet
            // assimp's group for faces with no material.
            const std::string material = materialName(o).empty() ? "%%%DEFAULT" : materialName(o);
            for (int f = 0; f < o->faceCount; ++f) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    // Faces take four slots each, and the three indices are read backwards. For f
                    // = 1, k = 0, 1, 2 read slots 6, 5, 4.
                    const int v = o->faces[4 * f + 2 - k];  // stored in the reverse of the file's order
                    // Our reader stores mapping scaled by 65536 and vertices by 256, so dividing
                    // restores the file's units; a stored coordinate of 512 compares as 2.0.
                    // Objects without mapping get u = w = 0.
                    const float u = o->mapping ? o->mapping[2 * v] / 65536 : 0;
                    const float w = o->mapping ? o->mapping[2 * v + 1] / 65536 : 0;
                    t[size_t(k)] = {o->vertices[3 * v] / 256, o->vertices[3 * v + 1] / 256,
                                    o->vertices[3 * v + 2] / 256, u, w};
                }
                // Triangles go through the fixture's canonical form before grouping by material.
                ours[material].push_back(canonical(t));
            }
        }
        // Both sides must hold the same material groups. Within each group both lists are sorted,
        // so face order does not matter, and pairs are compared with the fixture's near tolerance.
        // Mismatches are counted, so one failure reports how many faces differ.
        ASSERT_EQ(ours.size(), theirs.byMaterial.size());
        for (auto& [material, triangles] : ours) {
            SCOPED_TRACE(material);
            ASSERT_TRUE(theirs.byMaterial.count(material));
            std::vector<Triangle> other = theirs.byMaterial.at(material);
            ASSERT_EQ(triangles.size(), other.size());
            std::sort(triangles.begin(), triangles.end());
            std::sort(other.begin(), other.end());
            int mismatches = 0;
            for (size_t i = 0; i < triangles.size(); ++i)
                mismatches += !near(triangles[i], other[i]);
            EXPECT_EQ(mismatches, 0);
        }
        // Frees the scene loaded for this case before the next case loads its own.
        destroyScene(&scene);
    }
}

}  // namespace
