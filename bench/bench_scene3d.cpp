// 3D frame cost: renderScene on a scene of a few thousand triangles, built in
// code through the scene records, drawn into a 320 x 240 frame with a depth
// buffer as the show's scenes are: six geodesic spheres, Gouraud-shaded
// (drawn as 0x042), on a textured ground grid, perspective-correct and
// shaded (0x0C6), seen by a camera that circles the scene once every 64
// frames and looks down on it.
//
//   bench_scene3d        whole frames, then the frame by stage
//
// "faces" counts the faces collected per frame (front faces not wholly behind
// the near plane), "triangles" those of the scene.
//
// RenderScene/frame times whole renderScene calls. RenderScene/stages runs
// the same frame stage by stage (the sequence renderScene runs, checked to
// draw the same picture) and reports the mean CPU time of each stage per frame:
//   transform   camera and object matrices, culling, vertices to view space, projection
//   collection  visible faces with their depth keys, light vectors
//   sort        clearing the depth buffer and the radix sort of the keys
//   fill        corners, lighting, near-plane clipping, drawPolygon and its fillers

#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "raster/radix_sort.h"
#include "raster/raster_state.h"
#include "raster/texture.h"
#include "scene3d/projection.h"
#include "scene3d/render_scene.h"
#include "scene3d/scene.h"
#include "scene3d/texture_registry.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 240;
constexpr int ORBIT_FRAMES = 64;
constexpr double PI = 3.14159265358979323846;
constexpr float UNIT = VERTEX_SCALE;  // one 3DS unit in scene units

struct Mesh {
    std::vector<std::array<float, 3>> vertices;  // 3DS units
    std::vector<std::array<int, 3>> faces;       // counter-clockwise seen from outside, as 3DS stores them
    std::vector<std::array<float, 2>> mapping;   // 3DS mapping units, or empty
};

// An octahedron whose faces are split in four `levels` times, pushed out to
// a sphere: 8 * 4^levels faces.
Mesh geosphere(int levels, float radius)
{
    Mesh m;
    m.vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    m.faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            const std::pair<int, int> key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            std::array<float, 3> p;
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = 0.5f * (m.vertices[size_t(a)][size_t(k)] + m.vertices[size_t(b)][size_t(k)]);
            m.vertices.push_back(p);
            return middles[key] = int(m.vertices.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : m.faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({ab, f[1], bc});
            finer.push_back({ca, bc, f[2]});
            finer.push_back({ab, bc, ca});
        }
        m.faces = std::move(finer);
    }
    for (auto& p : m.vertices) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& c : p)
            c *= radius / length;
    }
    // Outward winding: the face normal (b - a) x (c - a) points away from the centre.
    for (auto& f : m.faces) {
        const auto& a = m.vertices[size_t(f[0])];
        const auto& b = m.vertices[size_t(f[1])];
        const auto& c = m.vertices[size_t(f[2])];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        if (n[0] * a[0] + n[1] * a[1] + n[2] * a[2] < 0.0f)
            std::swap(f[1], f[2]);
    }
    return m;
}

// A square grid in the plane z = 0, facing up, the texture repeated every
// three cells.
Mesh ground(int cells, float size)
{
    Mesh m;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            m.vertices.push_back({-size + 2.0f * size * float(i) / float(cells),
                                  -size + 2.0f * size * float(j) / float(cells), 0.0f});
            m.mapping.push_back({float(i) / 3.0f, float(j) / 3.0f});
        }
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * row + i;
            m.faces.push_back({a, a + 1, a + row + 1});
            m.faces.push_back({a, a + row + 1, a + row});
        }
    return m;
}

// The mesh as a scene object at `at` (3DS units), with the reader's scaling
// and the same preparation as a loaded object.
SceneObject* addMesh(Scene* scene, const Mesh& mesh, std::array<float, 3> at)
{
    SceneObject* o = newObject(int(mesh.vertices.size()), int(mesh.faces.size()), !mesh.mapping.empty());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        for (size_t k = 0; k < 3; ++k)
            o->vertices[3 * v + k] = (mesh.vertices[v][k] + at[k]) * UNIT;
        if (!mesh.mapping.empty()) {
            o->mapping[2 * v] = mesh.mapping[v][0] * MAPPING_SCALE;
            o->mapping[2 * v + 1] = mesh.mapping[v][1] * MAPPING_SCALE;
        }
    }
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        for (size_t k = 0; k < 3; ++k)
            o->faces[4 * f + k] = mesh.faces[f][k];
        o->faces[4 * f + 3] = -1;
    }
    setIdentity(o->localMatrix);
    o->localMatrix.m[3] = -at[0] * UNIT;
    o->localMatrix.m[7] = -at[1] * UNIT;
    o->localMatrix.m[11] = -at[2] * UNIT;
    addNode(scene, o, -1);
    prepareObject(o);
    return o;
}

struct BenchScene {
    Scene scene = {};
    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(WIDTH) * HEIGHT);
    int triangles = 0;

    BenchScene()
    {
        initScene(&scene);
        setViewport(&scene, WIDTH, HEIGHT, 32);
        scene.targetPixels = frame.data();
        setDepthBuffer(&scene, 1);

        Texture* sand = allocTexture(32);
        uint32_t* texels = textureTexels32(sand);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                texels[y * 256 + x] = 0x00C08040u + uint32_t(((x ^ y) & 31) * 0x010101);
        retainTexture(sand);
        SceneObject* floor = addMesh(&scene, ground(24, 300.0f), {0.0f, 0.0f, 0.0f});
        floor->texture = sand;
        floor->renderFlags = 0x086;  // perspective-correct, texture, shaded
        triangles += floor->faceCount;

        const Mesh sphere = geosphere(3, 30.0f);  // 512 faces
        const uint32_t colours[6] = {0x1922D6, 0xE51B1B, 0xE5E5E5, 0xFFFF01, 0xFF01FF, 0x01FFFF};
        for (int i = 0; i < 6; ++i) {
            const double a = double(i) * 2.0 * PI / 6.0;
            SceneObject* ball = addMesh(&scene, sphere, {float(110.0 * std::cos(a)), float(110.0 * std::sin(a)), 35.0f});
            ball->colour = colours[i];
            ball->renderFlags = 0x002;  // vertex-normal shading
            triangles += ball->faceCount;
        }
        setLighting(96, 160);
    }
    ~BenchScene() { destroyScene(&scene); }

    // The camera of frame k: circling at 380 units, 140 up, looking at the middle.
    void placeCamera(int k)
    {
        const double a = double(k % ORBIT_FRAMES) * 2.0 * PI / ORBIT_FRAMES;
        scene.cameraPosition = {float(380.0 * std::cos(a)) * UNIT, float(380.0 * std::sin(a)) * UNIT, 140.0f * UNIT};
        scene.cameraTarget = {0.0f, 0.0f, 0.0f};
        scene.cameraRoll = 0.0f;
        std::fill(frame.begin(), frame.end(), 0x00203040u);
    }
};

uint32_t sortScratch[4 * MAX_POLYGONS];

// CPU time of this thread in seconds: the machine is shared, and wall time
// would count the time other programs ran.
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct StageTimes {
    double transform = 0, collection = 0, sort = 0, fill = 0;
};

// renderScene's sequence, stage by stage.
void renderInStages(Scene* scene, StageTimes& t)
{
    const double t0 = threadSeconds();
    polygonCount = 0;
    prepareFrame(scene);
    for (SceneNode* node = scene->objects->first; node; node = node->next) {
        SceneObject* object = node->object;
        if (!(object->depthKey < NOT_DRAWN))
            continue;
        transformObject(object);
        projectVertices(object->vertexCount, object->viewVertices, object->screenVertices, scene->width,
                        scene->height, float(scene->perspective));
    }
    const double t1 = threadSeconds();
    for (SceneNode* node = scene->objects->first; node; node = node->next) {
        SceneObject* object = node->object;
        if (!(object->depthKey < NOT_DRAWN))
            continue;
        collectFaces(object);
        if (object->renderFlags & 3)
            computeLightVector(object);
    }
    const double t2 = threadSeconds();
    if (getDepthBuffer())
        clearDepthBuffer();
    sortedPolygons = radixSortPairs(polygonCount, reinterpret_cast<const uint32_t*>(polygonList.depthKey), sortScratch, 3);
    const double t3 = threadSeconds();
    drawCollectedPolygons();
    const double t4 = threadSeconds();
    t.transform += t1 - t0;
    t.collection += t2 - t1;
    t.sort += t3 - t2;
    t.fill += t4 - t3;
}

void frameCounters(benchmark::State& state, const BenchScene& b, double faces)
{
    state.counters["triangles"] = b.triangles;
    state.counters["faces"] = faces / double(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void wholeFrames(benchmark::State& state)
{
    BenchScene b;
    int k = 0;
    double faces = 0;
    for (auto _ : state) {
        b.placeCamera(k++);
        renderScene(&b.scene);
        faces += polygonCount;
        benchmark::ClobberMemory();
    }
    frameCounters(state, b, faces);
}

void stagedFrames(benchmark::State& state)
{
    BenchScene b;
    // The staged sequence must draw what renderScene draws.
    for (int k = 0; k < ORBIT_FRAMES; k += 7) {
        b.placeCamera(k);
        renderScene(&b.scene);
        const std::vector<uint32_t> whole = b.frame;
        b.placeCamera(k);
        StageTimes ignored;
        renderInStages(&b.scene, ignored);
        if (b.frame != whole) {
            state.SkipWithError("the stages draw another picture than renderScene");
            return;
        }
    }
    StageTimes t;
    int k = 0;
    double faces = 0;
    for (auto _ : state) {
        b.placeCamera(k++);
        renderInStages(&b.scene, t);
        faces += polygonCount;
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["transform us"] = 1e6 * t.transform / n;
    state.counters["collection us"] = 1e6 * t.collection / n;
    state.counters["sort us"] = 1e6 * t.sort / n;
    state.counters["fill us"] = 1e6 * t.fill / n;
    frameCounters(state, b, faces);
}

}  // namespace

BENCHMARK(wholeFrames)->Name("RenderScene/frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(stagedFrames)->Name("RenderScene/stages")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
