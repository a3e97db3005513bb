// Our 3DS reader against an independent one: Debian's assimp reads the same
// fixture, and names, hierarchy, counts, coordinates and mapping must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "scene3d/scene_reader.h"
#include "assimp_output.h"
#include "require_tool.h"
#include "scene_fixtures.h"

using namespace fixture;
using namespace assimp_output;

namespace {

// Child's key is its world origin minus Base's: (40, -7.5, 2.25) - (10, 20, 30) = (30, -27.5,
// -27.75). The flag's key is (-50, 5, 0) - (10, 20, 30) = (-60, -15, -30). Holder is a dummy under
// Base (index 0), and Child hangs from Holder (index 1).
Scene3ds crossCheckScene()
{
    Scene3ds s;
    s.meshes.push_back(pyramid("lipputanko", {-50, 5, 0}, 5));
    s.meshes.push_back(pyramid("Base", {10, 20, 30}));
    s.meshes.push_back(pyramid("Child", {40, -7.5f, 2.25f}, 4));
    // Only Child gets mapping, with values outside 0..1 and negative ones.
    s.meshes[2].mapping = {{0.25f, 0.75f}, {2, -1}, {0.125f, 3}, {-0.5f, 0.5f}, {1, 1}};
    s.meshes[0].materials = {"FLAG"};
    s.meshes[1].materials = {"SAND"};
    s.meshes[2].materials = {"STONE"};
    s.cameras.push_back(Camera{});
    // Position keys are relative to the parent's position, as 3DS has them.
    Node base{"Base", "", -1};
    base.position = {{0, 10, 20, 30}};
    Node holder{"$$$DUMMY", "Holder", 0};
    Node child{"Child", "", 1};
    child.position = {{0, 30, -27.5f, -27.75f}};
    Node flag{"lipputanko", "", 0};
    flag.position = {{0, -60, -15, -30}};
    s.nodes = {base, holder, child, flag};
    s.materials = true;
    return s;
}

}  // namespace

TEST(AssimpCrossCheck, FixtureReadsTheSameInAssimp)
{
    REQUIRE_TOOL("assimp", "assimp-utils");
    const Scene3ds source = crossCheckScene();
    const auto data = write3ds(source);
    const ScratchDir dir;
    const std::string file = dir.file("crosscheck.3ds"), obj = dir.file("crosscheck.obj"),
                      info = dir.file("crosscheck.txt");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    // The OBJ export gives the triangles grouped by material.
    ASSERT_EQ(std::system(("assimp export '" + file + "' '" + obj + "' -ptv >/dev/null 2>&1").c_str()), 0);
    // "assimp info" output, with its stderr, is written to a file so that readHierarchy can parse
    // the node tree.
    ASSERT_EQ(std::system(("assimp info '" + file + "' >'" + info + "' 2>&1").c_str()), 0);
    const ObjFile assimpMeshes = readObj(obj);
    const auto assimpParents = readHierarchy(info);

    Scene scene = {};
    initScene(&scene);
    ASSERT_EQ(withMemorySource(data, [&](const void* a) { return loadSceneObjects(a, &scene); }), 0);
    int objects = 0;
    for (SceneNode* node = scene.objects->first; node; node = node->next, ++objects) {
        const SceneObject* o = node->object;
        // The name field is read as at most 10 bytes, so the string is bounded with strnlen
        // instead of trusting a terminator.
        const std::string name(o->name, strnlen(o->name, 10));
        const std::string parent =
            node->parent ? std::string(node->parent->object->name, strnlen(node->parent->object->name, 10)) : "";
        ASSERT_TRUE(assimpParents.count(name)) << name;
        EXPECT_EQ(assimpParents.at(name), parent) << name;
        // Nodes without vertices, such as the dummy, are checked only for their parent.
        if (o->vertexCount == 0)
            continue;

        const std::string material(o->materialName, strnlen(o->materialName, 16));
        // at() throws if assimp has no triangles under this material name.
        std::vector<Triangle> theirs = assimpMeshes.byMaterial.at(material);
        std::vector<Triangle> ours;
        for (int f = 0; f < o->faceCount; ++f) {
            Triangle t;
            // Stored (c, b, a): the file's order is the reverse.
            for (int c = 0; c < 3; ++c) {
                const int v = o->faces[4 * f + 2 - c];
                // Positions are stored scaled by 256 and mapping by 65536, so both are divided
                // back to file units.
                t[size_t(c)] = {o->vertices[3 * v] / 256, o->vertices[3 * v + 1] / 256, o->vertices[3 * v + 2] / 256,
                                o->mapping[2 * v] / 65536, o->mapping[2 * v + 1] / 65536};
            }
            // Rotating each triangle to its smallest corner, then sorting the list, makes the
            // comparison ignore face order and starting corner, while keeping the winding.
            ours.push_back(canonical(t));
        }
        ASSERT_EQ(ours.size(), theirs.size()) << name;
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_TRUE(near(ours[i], theirs[i])) << name << " face " << i;
        // Only positions are collected here, and mapping is left out of this count.
        std::vector<std::array<float, 3>> distinct;
        for (const Triangle& t : theirs)
            for (const CornerKey& c : t)
                distinct.push_back({c[0], c[1], c[2]});
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // The number of distinct corner positions on assimp's side must equal the reader's vertex
        // count for the object.
        EXPECT_EQ(int(distinct.size()), o->vertexCount) << name;
    }
    // There are four nodes in all, the dummy included.
    EXPECT_EQ(objects, 4);
    destroyScene(&scene);
}
