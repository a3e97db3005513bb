#include <cmath>

#include "mesh_builder.h"
#include "scenes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int LAST_FRAME = 64;

struct SphereSpec {
    const char* name;
    const char* material;
    Vec3f offset;  // from Sphere01 at frame 0
    float radius;
};

// Keyframer order: the root first, then the five it carries.
const SphereSpec SPHERES[] = {
    {"Sphere01", "Material #3", {0, 0, 0}, 30},
    {"Sphere04", "Material #1", {98, 0, 12}, 19},
    {"Sphere02", "Material #2", {-52, 78, -18}, 23},
    {"Sphere06", "Material #3", {-46, -82, 30}, 16},
    {"Sphere05", "Material #1", {24, 46, 74}, 14},
    {"Sphere03", "Material #2", {30, -40, -70}, 20},
};

// Sphere01's closed path over the segment: a slow figure of eight with a bob.
Vec3f rootPosition(int frame)
{
    double a = 2 * PI * frame / LAST_FRAME;
    return {float(34 * std::sin(a)), float(22 * std::sin(2 * a)), float(16 * std::sin(a + 1.0))};
}

}  // namespace

SceneDescription buildSphereScene()
{
    SceneDescription scene;
    scene.startFrame = 0;
    scene.endFrame = LAST_FRAME;
    for (const Material& m : showMaterials())
        if (m.name.rfind("Material #", 0) == 0)
            scene.materials.push_back(m);

    Vec3f start = rootPosition(0);
    for (const SphereSpec& s : SPHERES) {
        Mesh mesh;
        mesh.name = s.name;
        mesh.material = s.material;
        MeshBuilder b(mesh);
        Vec3f centre = start + s.offset;
        int segments = s.radius > 25 ? 20 : 16;
        b.sphere(centre, s.radius, segments, segments / 2 + 2);
        mesh.origin = centre;
        scene.meshes.push_back(mesh);
    }

    // The root: 65 position keys along its path and 65 rotation keys, each a
    // sixty-fourth of a turn about the vertical, so frame 64 meets frame 0.
    ObjectNode root;
    root.name = "Sphere01";
    for (int f = 0; f <= LAST_FRAME; ++f) {
        root.position.push_back({f, rootPosition(f)});
        root.rotation.push_back({f, f == 0 ? 0.0f : float(2 * PI / LAST_FRAME), {0, 0, 1}});
    }
    scene.nodes.push_back(root);
    for (size_t i = 1; i < std::size(SPHERES); ++i) {
        ObjectNode child;
        child.name = SPHERES[i].name;
        child.parent = 0;
        // 3DS keys of a child are relative to its parent.
        child.position.push_back({0, SPHERES[i].offset});
        child.rotation.push_back({0, 0.0f, {0, 0, 1}});
        scene.nodes.push_back(child);
    }

    // The camera sways around the group on a closed loop of 17 keys, looking at its centre.
    Camera& c = scene.camera;
    c.name = "Camera01";
    for (int k = 0; k <= 16; ++k) {
        double a = 2 * PI * k / 16;
        Vec3f p{float(70 * std::sin(a)), float(-272 + 28 * std::cos(a)), float(64 + 26 * std::sin(2 * a))};
        if (k == 16)
            p = c.positionKeys[0].value;  // the loop closes exactly
        c.positionKeys.push_back({4 * k, p});
    }
    c.positionFlags = TRACK_LOOP;
    c.targetKeys.push_back({0, {0, 0, 4}});
    c.rollKeys.push_back({0, 0.0f});
    c.position = c.positionKeys[0].value;
    c.target = c.targetKeys[0].value;
    c.lens = 40;
    return scene;
}
