// scenegen: writes the show's two 3D scenes, their material library and the
// sand texture.
//
//   scenegen <output folder>
//
// Writes spheres.3ds, castle.3ds, materials.mli, materials.txt (the material
// text, written from materials.mli) and sand.jpg. Deterministic.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "camera_path.h"
#include "material_text_out.h"
#include "sand_texture.h"
#include "scenes.h"
#include "threeds_file.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A short write and a failed close both count as failure, and the file is still closed after a
    // short write.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "scenegen: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "scenegen: cannot write %s\n", path.c_str());
    return ok;
}

// Returns the distance from p to the nearest point of triangle abc, deciding from the signs of dot
// products and barycentric terms whether that point is a vertex, a point on an edge or an interior
// point.
float pointTriangleDistance(Vec3f p, Vec3f a, Vec3f b, Vec3f c)
{
    // Closest point on a triangle (Ericson, Real-Time Collision Detection, 5.1.5).
    auto dot = [](Vec3f u, Vec3f v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    Vec3f ab = b - a, ac = c - a, ap = p - a;
    float d1 = dot(ab, ap), d2 = dot(ac, ap);
    Vec3f q;
    if (d1 <= 0 && d2 <= 0) {
        q = a;
    } else {
        Vec3f bp = p - b;
        float d3 = dot(ab, bp), d4 = dot(ac, bp);
        Vec3f cp = p - c;
        float d5 = dot(ab, cp), d6 = dot(ac, cp);
        // In the interior case, vb and vc divided by va + vb + vc are the weights of b and c.
        float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        if (d3 >= 0 && d4 <= d3)
            q = b;
        else if (vc <= 0 && d1 >= 0 && d3 <= 0)
            q = a + ab * (d1 / (d1 - d3));
        else if (d6 >= 0 && d5 <= d6)
            q = c;
        else if (vb <= 0 && d2 >= 0 && d6 <= 0)
            q = a + ac * (d2 / (d2 - d6));
        else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
            q = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        else {
            float denom = 1.0f / (va + vb + vc);
            q = a + ab * (vb * denom) + ac * (vc * denom);
        }
    }
    Vec3f d = p - q;
    return std::sqrt(dot(d, d));
}

// How close the camera's flight comes to any solid part of the castle scene
// (everything but the ground), and to the ground itself.
void flightClearance(const SceneDescription& scene, float& solid, float& aboveGround)
{
    std::string nearestMesh;
    float nearestFrame = 0;
    CameraFlight flight = castleFlight();
    solid = 1e9f;
    aboveGround = 1e9f;
    // Samples the looping flight every quarter frame from 0 up to 300, giving 1200 eye positions,
    // each tested against every face.
    for (float t = 0; t < 300; t += 0.25f) {
        Vec3f eye = evaluateLoop(flight.position, t);
        aboveGround = std::min(aboveGround, eye.z);
        for (const Mesh& m : scene.meshes) {
            // Skipped by name, so eye.z alone stands for it.
            if (m.name == "Object")
                continue;
            for (auto f : m.faces) {
                float d = pointTriangleDistance(eye, m.vertices[f[0]], m.vertices[f[1]], m.vertices[f[2]]);
                if (d < solid) {
                    solid = d;
                    nearestMesh = m.name;
                    nearestFrame = t;
                }
            }
        }
    }
    std::printf("castle flight: nearest to %s at frame %.2f\n", nearestMesh.c_str(), nearestFrame);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenegen <output folder>\n");
        return 2;
    }
    std::string dir = argv[1];

    SceneDescription spheres = buildSphereScene();
    SceneDescription castle = buildCastleScene();

    float solid, aboveGround;
    // Runs before turnUpsideDown, while the meshes are still z-up like the flight's positions, so
    // eye.z is a height and the mesh distances match.
    flightClearance(castle, solid, aboveGround);
    std::printf("castle flight: nearest solid part %.1f units, lowest height %.1f units\n", solid, aboveGround);
    // The renderer's near plane lies 41 units in front of the eye.
    if (solid < 44 || aboveGround < 42) {
        std::fprintf(stderr, "scenegen: the camera flies too close to the castle\n");
        return 1;
    }

    // Turning comes after the check and before writing, so both files hold the flipped scenes.
    turnUpsideDown(spheres);
    turnUpsideDown(castle);

    size_t triangles = 0;
    for (const Mesh& m : castle.meshes)
        triangles += m.faces.size();
    std::printf("castle: %zu objects, %zu triangles\n", castle.meshes.size(), triangles);

    // The && chain stops at the first failure and skips the later files; materials.txt is read
    // from materials.mli, so it must follow it. showMaterials() returns the same fixed list on
    // both calls.
    bool ok = writeFile(dir + "/spheres.3ds", write3ds(spheres)) && writeFile(dir + "/castle.3ds", write3ds(castle)) &&
              writeFile(dir + "/materials.mli", writeMaterialLibrary(showMaterials())) &&
              writeShowMaterialText(dir + "/materials.mli", dir + "/materials.txt", int(showMaterials().size())) &&
              writeJpeg(dir + "/sand.jpg", drawSand(), SAND_WIDTH, SAND_HEIGHT, 92);
    // Exit status is 0 on success, 1 on any failure and 2 for wrong usage.
    return ok ? 0 : 1;
}
