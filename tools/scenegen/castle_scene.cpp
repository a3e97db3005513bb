/*
 * Builds the sand-castle scene as a SceneDescription: a dune ground, four lathed towers with
 * roofs, three turned straight walls and a front wall with an arched gate, a flag on the
 * front-right tower, a bucket and a shovel. Each builder fills one Mesh through a MeshBuilder in
 * world coordinates. finish then sets the mesh's origin to its bounds centre and appends it, so
 * the order of finish calls sets the order of meshes and of their nodes. After all meshes exist,
 * each gets a static node keyed at its origin. The camera takes castleFlight's keys with heights
 * divided by CAMERA_LIFT and loops over frames 0 to 300.
 */
#include <algorithm>
#include <cmath>

#include "camera_path.h"
#include "mesh_builder.h"
#include "scenes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float TOWER_SPACING = 150;  // towers stand at (±150, ±150)
constexpr float WALL_HEIGHT = 100;
constexpr float WALL_HALF_THICKNESS = 12;
constexpr float GATE_HALF_WIDTH = 48;
constexpr float GATE_SPRING = 45;     // height where the arch begins
// Used both for the gate wall's face columns and for the gate's underside strips, so their arch
// points coincide.
constexpr int ARCH_STEPS = 14;
constexpr int LAST_FRAME = 300;
// Camera positions and targets are divided by it on output, so the first key's height of 70
// becomes about 58.3.
constexpr float CAMERA_LIFT = 1.2f;  // the show flies the camera this much higher than the keys say

// Order matters: index 0 is where the flag pole stands, and buildCastleScene names the towers in
// this order.
const Vec3f TOWER_CENTRES[4] = {
    {TOWER_SPACING, -TOWER_SPACING, 0},   // torni01, front right, carries the flag
    {TOWER_SPACING, TOWER_SPACING, 0},    // torni02
    {-TOWER_SPACING, TOWER_SPACING, 0},   // torni03
    {-TOWER_SPACING, -TOWER_SPACING, 0},  // torni04
};
// ROOF_BASE is both the top of each tower's ledge and the bottom of its roof, so the two meshes
// meet there; the pole starts 12 below ROOF_APEX, inside the roof's tip.
constexpr float ROOF_BASE = 152;
constexpr float ROOF_APEX = 236;

using Profile = std::vector<std::array<float, 2>>;

Mesh newMesh(const char* name, const char* material)
{
    Mesh m;
    m.name = name;
    m.material = material;
    return m;
}

// Takes the mesh by value and moves it in; the vertices stay in world coordinates, and the origin
// set here becomes the node's only position key.
void finish(SceneDescription& scene, Mesh mesh)
{
    mesh.origin = boundsCentre(mesh);
    scene.meshes.push_back(std::move(mesh));
}

// --- the ground -----------------------------------------------------------

float groundHeight(float x, float y)
{
    // Zero within radius 700 so the castle stands on level sand; from 700 to 1300 the dunes fade
    // in with a smoothstep, and they are at full height beyond. At r = 1000, w = 0.5 and the
    // smoothstep stays 0.5, giving half the dune height.
    float r = std::sqrt(x * x + y * y);
    float w = std::clamp((r - 700.0f) / 600.0f, 0.0f, 1.0f);
    w = w * w * (3 - 2 * w);
    return w * float(16 * std::sin(x / 270.0 + 0.8 * std::sin(y / 330.0)) + 11 * std::sin(y / 190.0 + x / 420.0) + 12);
}

Mesh buildGround()
{
    Mesh m = newMesh("Object", "HIEKKA");
    MeshBuilder b(m);
    // The step is 2 * 4400 / 44 = 200 units, and the 45 x 45 = 2025 vertices fit the uint16_t
    // indices used below.
    const int cells = 44;
    const float extent = 4400;
    const float step = 2 * extent / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float x = -extent + i * step, y = -extent + j * step;
            b.vertex({x, y, groundHeight(x, y)});
            // The texture repeats every 64 units, with one mapping entry per vertex in the same
            // order.
            m.mapping.push_back({x / 64.0f, y / 64.0f});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // a is the vertex at column i of row j, and a + cells + 1 is the one above it in row j
            // + 1, so the quad goes a, right, up-right, up.
            uint16_t a = uint16_t(j * (cells + 1) + i);
            b.quad(a, uint16_t(a + 1), uint16_t(a + cells + 2), uint16_t(a + cells + 1));
        }
    return m;
}

// --- towers and roofs -----------------------------------------------------

Mesh buildTower(const char* name, Vec3f c)
{
    Mesh m = newMesh(name, "HIEKKA_TUMMA");
    MeshBuilder b(m);
    // Profiles are (radius, height) pairs from the tower's foot; the last one closes the top with
    // a disc at ROOF_BASE, with 20 segments around.
    b.lathe(c,
            {
                Profile{{41, 0}, {38, 70}, {35, 138}},  // the body, narrowing like a bucket's cast
                Profile{{35, 138}, {41, 141}},          // under the ledge
                Profile{{41, 141}, {41, ROOF_BASE}},    // the ledge
                Profile{{41, ROOF_BASE}, {0, ROOF_BASE}},
            },
            20);
    return m;
}

Mesh buildRoofs()
{
    Mesh m = newMesh("katot", "PINK QUENFIL");
    MeshBuilder b(m);
    // The roofs of all four towers go into one mesh; their radius of 46 overhangs the 41-unit
    // ledge by 5. The last argument, π/20, is half of one 20-segment step.
    for (Vec3f c : TOWER_CENTRES)
        b.lathe(c,
                {
                    Profile{{0, ROOF_BASE}, {46, ROOF_BASE}},
                    Profile{{46, ROOF_BASE}, {30, 180}, {15, 210}, {0, ROOF_APEX}},
                },
                20, float(PI / 20));
    return m;
}

// --- walls ----------------------------------------------------------------

// Merlons along the outer edge of a wall top running along x from x0 to x1 at y = y0,
// the outside being toward outsideSign * y.
void merlonsAlongX(MeshBuilder& b, float x0, float x1, float y0, float outsideSign)
{
    const float width = 14, gap = 12;
    // Fits as many 14 + 12 spacings as whole merlons allow and centres the row. On a 244-long
    // wall, (244 + 12) / 26 gives 9 merlons, used = 9 * 14 + 8 * 12 = 222, so the row starts 11 in
    // from x0.
    int count = int((x1 - x0 + gap) / (width + gap));
    float used = count * width + (count - 1) * gap;
    float start = x0 + (x1 - x0 - used) / 2;
    for (int i = 0; i < count; ++i) {
        float x = start + i * (width + gap);
        // Merlons cover the outer 10 units of the wall's 24-unit thickness; min and max order the
        // y bounds for either sign of outsideSign.
        float yOut = y0 + outsideSign * WALL_HALF_THICKNESS;
        float yIn = y0 + outsideSign * 2;
        b.box({x, std::min(yOut, yIn), WALL_HEIGHT}, {x + width, std::max(yOut, yIn), WALL_HEIGHT + 16});
    }
}

Mesh buildStraightWall(const char* name, float angle)
{
    // Built along x at y = -TOWER_SPACING (the front), then turned about the centre.
    Mesh m = newMesh(name, "HIEKKA_TUMMA");
    MeshBuilder b(m);
    // The wall stops 28 short of each tower centre, inside the tower's 41-unit foot radius, so the
    // joint is hidden.
    const float x1 = TOWER_SPACING - 28;
    b.box({-x1, -TOWER_SPACING - WALL_HALF_THICKNESS, 0}, {x1, -TOWER_SPACING + WALL_HALF_THICKNESS, WALL_HEIGHT});
    merlonsAlongX(b, -x1, x1, -TOWER_SPACING, -1);
    // Turns about z through the origin: with angle π/2, a vertex at (x, -150) goes to (150, x) on
    // the right side; π gives the back and -π/2 the left.
    float c = std::cos(angle), s = std::sin(angle);
    for (Vec3f& v : m.vertices)
        v = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
    return m;
}

float archHeight(float x)
{
    // A semicircle of radius 48 on the spring line: 45 at x = ±48 and 93 at x = 0, leaving 7 of
    // wall above the crown. max stops rounding at the ends from taking the root of a negative.
    float r = GATE_HALF_WIDTH;
    return GATE_SPRING + std::sqrt(std::max(0.0f, r * r - x * x));
}

// The front wall, with the gate's arched opening through it.
Mesh buildGateWall()
{
    Mesh m = newMesh("muuri", "HIEKKA_TUMMA");
    MeshBuilder b(m);
    const float x1 = TOWER_SPACING - 28;
    const float yFront = -TOWER_SPACING - WALL_HALF_THICKNESS, yBack = -TOWER_SPACING + WALL_HALF_THICKNESS;
    const float top = WALL_HEIGHT;
    // Columns of the two faces: solid to the sides, above the arch in the middle.
    std::vector<float> xs{-x1};
    // xs holds -x1, the 15 arch points from -48 to 48, and x1: 17 entries and 16 columns.
    for (int i = 0; i <= ARCH_STEPS; ++i)
        xs.push_back(-GATE_HALF_WIDTH + 2 * GATE_HALF_WIDTH * i / ARCH_STEPS);
    xs.push_back(x1);
    auto bottom = [&](float x, bool inGate) { return inGate ? archHeight(x) : 0.0f; };
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        float a = xs[i], c = xs[i + 1];
        // Only columns 1 to 14, between arch points, start at the arch; the first and last columns
        // reach the ground.
        bool inGate = i >= 1 && i + 2 < xs.size();
        float za = bottom(a, inGate), zc = bottom(c, inGate);
        b.flatPolygon({{a, yFront, za}, {c, yFront, zc}, {c, yFront, top}, {a, yFront, top}});
        // The back face lists its corners in the reverse order of the front one.
        b.flatPolygon({{c, yBack, zc}, {a, yBack, za}, {a, yBack, top}, {c, yBack, top}});
    }
    // The top and the two end caps close the slab; the opening's inside faces come from buildGate
    // in its own material.
    b.flatPolygon({{-x1, yFront, top}, {x1, yFront, top}, {x1, yBack, top}, {-x1, yBack, top}});
    b.flatPolygon({{-x1, yBack, 0}, {-x1, yFront, 0}, {-x1, yFront, top}, {-x1, yBack, top}});
    b.flatPolygon({{x1, yFront, 0}, {x1, yBack, 0}, {x1, yBack, top}, {x1, yFront, top}});
    // The merlon rows stop 6 short of the gate on each side, leaving room for the taller pair
    // below.
    merlonsAlongX(b, -x1, -GATE_HALF_WIDTH - 6, -TOWER_SPACING, -1);
    merlonsAlongX(b, GATE_HALF_WIDTH + 6, x1, -TOWER_SPACING, -1);
    // Two taller merlons flank the gate.
    b.box({-GATE_HALF_WIDTH - 4, yFront, top}, {-GATE_HALF_WIDTH + 14, yBack, top + 24});
    b.box({GATE_HALF_WIDTH - 14, yFront, top}, {GATE_HALF_WIDTH + 4, yBack, top + 24});
    return m;
}

// The lining of the gate's opening and a white frame of shell-stones around it.
Mesh buildGate()
{
    Mesh m = newMesh("oviaukko", "WHITE MATTE");
    MeshBuilder b(m);
    const float yFront = -TOWER_SPACING - WALL_HALF_THICKNESS, yBack = -TOWER_SPACING + WALL_HALF_THICKNESS;
    const float g = GATE_HALF_WIDTH;
    // Jambs, facing into the passage.
    b.flatPolygon({{-g, yFront, 0}, {-g, yBack, 0}, {-g, yBack, GATE_SPRING}, {-g, yFront, GATE_SPRING}});
    b.flatPolygon({{g, yBack, 0}, {g, yFront, 0}, {g, yFront, GATE_SPRING}, {g, yBack, GATE_SPRING}});
    // The arch's underside, facing down toward the passage.
    std::vector<Vec3f> curve;
    for (int i = 0; i <= ARCH_STEPS; ++i) {
        float x = -g + 2 * g * i / ARCH_STEPS;
        curve.push_back({x, 0, archHeight(x)});
    }
    // Each strip spans the wall's thickness between two neighbouring arch points, the same points
    // buildGateWall uses, so lining and wall meet.
    for (int i = 0; i < ARCH_STEPS; ++i) {
        Vec3f p = curve[i], q = curve[i + 1];
        b.flatPolygon({{p.x, yFront, p.z}, {p.x, yBack, p.z}, {q.x, yBack, q.z}, {q.x, yFront, q.z}});
    }
    // Shell-stones: small blocks around the arch and down the jambs, standing out of the front face.
    const int stones = 11;
    for (int i = 0; i < stones; ++i) {
        // Angles run from π/22 to 21π/22 at radius 53, 5 outside the arch; stone 5 gets a = π/2,
        // so it sits at the crown, (0, 98), unturned.
        double a = PI * (i + 0.5) / stones;
        float cx = float(-std::cos(a) * (g + 5)), cz = float(GATE_SPRING + std::sin(a) * (g + 5));
        // Centred 2 in front of the face with a half-depth of 2.5, each stone stands 4.5 proud and
        // sinks 0.5 into the wall.
        Vec3f centre{cx, yFront - 2, cz};
        float turnAngle = float(PI / 2 - a);
        b.orientedBox(centre, {3.5f, 2.5f, 5.5f}, [&](Vec3f p) {
            Vec3f d = p - centre;  // turn about the y axis so the stone follows the arch
            float c = std::cos(turnAngle), s = std::sin(turnAngle);
            return Vec3f{centre.x + d.x * c + d.z * s, p.y, centre.z - d.x * s + d.z * c};
        });
    }
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
            // Jamb stones sit at heights 6, 17.5, 29 and 40.5, each 9 tall, so the top one ends at
            // 45, the spring line.
            float z = 6 + i * 11.5f;
            b.box({side * (g + 5) - 3.5f, yFront - 4.5f, z - 4.5f}, {side * (g + 5) + 3.5f, yFront + 0.5f, z + 4.5f});
        }
    return m;
}

// --- the flag ---------------------------------------------------------------

const Vec3f POLE_BASE{TOWER_CENTRES[0].x, TOWER_CENTRES[0].y, ROOF_APEX - 12};
constexpr float POLE_TOP = 330;

Mesh buildPole()
{
    Mesh m = newMesh("lipputanko", "");
    MeshBuilder b(m);
    // Heights here are relative to POLE_BASE.z, 224: a shaft of radius 2.4 up to 330, then a knob
    // of radius 4.5 up to 339.
    b.lathe(POLE_BASE,
            {
                Profile{{2.4f, 0}, {2.4f, POLE_TOP - POLE_BASE.z}},
                Profile{{2.4f, POLE_TOP - POLE_BASE.z}, {4.5f, POLE_TOP - POLE_BASE.z + 2},
                        {4.5f, POLE_TOP - POLE_BASE.z + 6}, {0, POLE_TOP - POLE_BASE.z + 9}},
            },
            8);
    return m;
}

Mesh buildFlag()
{
    Mesh m = newMesh("lippu1", "RED QUENFIL");
    MeshBuilder b(m);
    // Each skin is a 10 x 3 grid of 44 vertices, and the two skins lie 2.4 apart.
    const int columns = 10, rows = 3;
    const float length = 62, height = 34, half = 1.2f;
    // u runs from 0 at the pole's surface to 1 at the free end; the ripple in y grows with u, and
    // the free end droops 3, so the top edge falls from 326 to 323.
    auto at = [&](int i, int j, float side) {
        float u = float(i) / columns;
        float x = POLE_BASE.x + 2.4f + u * length;
        float wave = float(7 * u * std::sin(u * 5.5 + 0.4));
        float z = POLE_TOP - 4 - height * float(j) / rows - u * 3;
        return Vec3f{x, POLE_BASE.y + wave + side * half, z};
    };
    // Two skins facing -y and +y, and the rim between them.
    auto grid = [&](float side) {
        std::vector<uint16_t> v;
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i)
                v.push_back(b.vertex(at(i, j, side)));
        return v;
    };
    // front and back hold vertex indices in idx order, row j then column i.
    std::vector<uint16_t> front = grid(-1), back = grid(1);
    auto idx = [&](int i, int j) { return j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Front skin seen from -y: x to the right, z up; rows run downward.
            b.quad(front[idx(i, j + 1)], front[idx(i + 1, j + 1)], front[idx(i + 1, j)], front[idx(i, j)]);
            b.quad(back[idx(i + 1, j + 1)], back[idx(i, j + 1)], back[idx(i, j)], back[idx(i + 1, j)]);
        }
    // The rims call at again rather than reusing the grid indices, so they get vertices of their
    // own.
    for (int i = 0; i < columns; ++i) {  // top and bottom rims
        b.flatPolygon({at(i, 0, -1), at(i + 1, 0, -1), at(i + 1, 0, 1), at(i, 0, 1)});
        b.flatPolygon({at(i + 1, rows, -1), at(i, rows, -1), at(i, rows, 1), at(i + 1, rows, 1)});
    }
    for (int j = 0; j < rows; ++j)  // the free end
        b.flatPolygon({at(columns, j + 1, -1), at(columns, j + 1, 1), at(columns, j, 1), at(columns, j, -1)});
    return m;
}

// --- bucket and shovel ------------------------------------------------------

const Vec3f BUCKET_CENTRE{262, -272, 0};
const Vec3f SHOVEL_BASE{-248, -214, 0};

Mesh buildBucket()
{
    Mesh m = newMesh("ampari", "BLUE MATTE");
    MeshBuilder b(m);
    // A hollow profile: floor disc of radius 40, outer wall flaring to 52 at height 80, the rolled
    // rim up to 86, the inner wall back down to 38 at 5, and an inner floor at 5; 24 segments.
    b.lathe(BUCKET_CENTRE,
            {
                Profile{{0, 0}, {40, 0}},
                Profile{{40, 0}, {46, 40}, {52, 80}},
                Profile{{52, 80}, {54, 80}, {54, 86}, {49, 86}},  // the rolled rim
                Profile{{49, 86}, {43.5f, 44}, {38, 5}},
                Profile{{38, 5}, {0, 5}},
            },
            24);
    // The handle, laid over to the back side: an arc of small blocks.
    const int links = 14;
    const float radius = 58, tilt = 0.9f;
    // Links lie on a semicircle of radius 58 hinged at height 78, under the rim, with its plane
    // tipped 0.9 rad about x toward +y; its ends at x = ±58 clear the rim's radius of 54.
    for (int i = 0; i < links; ++i) {
        double a = PI * (i + 0.5) / links;
        Vec3f local{float(-std::cos(a) * radius), 0, float(std::sin(a) * radius)};
        Vec3f centre{BUCKET_CENTRE.x + local.x, BUCKET_CENTRE.y + local.z * std::sin(tilt),
                     78 + local.z * std::cos(tilt)};
        float bend = float(PI / 2 - a);
        // Half-length π * 58 / 14 / 2 + 0.6 ≈ 7.1: half of the 13-unit arc per link plus 0.6, so
        // neighbouring links overlap.
        b.orientedBox(centre, {2.2f, 2.2f, float(PI * radius / links / 2 + 0.6)}, [&](Vec3f p) {
            Vec3f d = p - centre;
            float c = std::cos(bend), s = std::sin(bend);
            // Bends each link about y to follow the arc, then applies the same tilt about x as the
            // centres.
            Vec3f r{d.x * c + d.z * s, d.y, -d.x * s + d.z * c};  // along the arc
            return Vec3f{centre.x + r.x, centre.y + r.y * std::cos(tilt) + r.z * std::sin(tilt),
                         centre.z - r.y * std::sin(tilt) + r.z * std::cos(tilt)};
        });
    }
    return m;
}

Mesh buildShovel()
{
    Mesh m = newMesh("lapio", "RED QUENFIL");
    MeshBuilder b(m);
    // Built upright at the origin, then leaned back and turned toward the castle's front.
    const float lean = 0.38f, yaw = 0.5f;
    // Leans about x so the top tips toward -y, yaws 0.5 about z, then moves to SHOVEL_BASE and
    // sinks 18.
    auto place = [&](Vec3f p) {
        Vec3f q{p.x, p.y * std::cos(lean) - p.z * std::sin(lean), p.y * std::sin(lean) + p.z * std::cos(lean)};
        Vec3f r{q.x * std::cos(yaw) - q.y * std::sin(yaw), q.x * std::sin(yaw) + q.y * std::cos(yaw), q.z};
        return Vec3f{SHOVEL_BASE.x + r.x, SHOVEL_BASE.y + r.y, SHOVEL_BASE.z + r.z - 18};
    };
    // The blade, slightly dished, half in the sand.
    const int strips = 6;
    for (int i = 0; i < strips; ++i) {
        // Six strips, 8 wide, across -24 to 24, each pushed back by 0.004 x²: 0 at the centre and
        // about 2.3 at the edges. The extra 0.3 of half-width closes the gaps between them.
        float x0 = -24 + 48.0f * i / strips, x1 = -24 + 48.0f * (i + 1) / strips;
        float y0 = 0.004f * x0 * x0, y1 = 0.004f * x1 * x1;
        b.orientedBox({(x0 + x1) / 2, (y0 + y1) / 2, 30}, {(x1 - x0) / 2 + 0.3f, 1.6f, 30}, place);
    }
    // In the upright frame before place: the blade spans 0 to 60, the socket 60 to 72, the handle
    // 70 to 210, and the grip 210 to 218, 34 wide.
    b.orientedBox({0, 0, 66}, {7, 3, 6}, place);      // the socket
    b.orientedBox({0, 0, 140}, {3.6f, 3.6f, 70}, place);  // the handle
    b.orientedBox({0, 0, 214}, {17, 3.6f, 3.6f}, place);  // the grip
    return m;
}

}  // namespace

SceneDescription buildCastleScene()
{
    SceneDescription scene;
    scene.startFrame = 0;
    scene.endFrame = LAST_FRAME;
    // Materials whose names begin with Material # are left out; rfind from position 0 tests only
    // the prefix.
    for (const Material& m : showMaterials())
        if (m.name.rfind("Material #", 0) != 0)
            scene.materials.push_back(m);

    // The order here sets the order of the meshes and of their nodes.
    finish(scene, buildGround());
    finish(scene, buildShovel());
    const char* towerNames[4] = {"torni01", "torni02", "torni03", "torni04"};
    for (int i = 0; i < 4; ++i)
        finish(scene, buildTower(towerNames[i], TOWER_CENTRES[i]));
    finish(scene, buildStraightWall("muuri01", float(PI / 2)));   // right
    finish(scene, buildStraightWall("muuri02", float(PI)));       // back
    finish(scene, buildStraightWall("muuri03", float(-PI / 2)));  // left
    finish(scene, buildGateWall());
    finish(scene, buildBucket());
    finish(scene, buildRoofs());
    finish(scene, buildPole());
    finish(scene, buildFlag());
    finish(scene, buildGate());

    // Every object is a static root: one key per track at its origin.
    for (const Mesh& m : scene.meshes) {
        ObjectNode n;
        n.name = m.name;
        // The position key at frame 0 is the bounds centre from finish; the rotation key is a zero
        // turn about z.
        n.position.push_back({0, m.origin});
        n.rotation.push_back({0, 0.0f, {0, 0, 1}});
        scene.nodes.push_back(n);
    }

    Camera& c = scene.camera;
    c.name = "Camera01";
    c.lens = 35;
    CameraFlight flight = castleFlight();
    // Only heights are scaled; x, y, frames and the roll keys pass through unchanged.
    for (size_t k = 0; k < flight.position.size(); ++k) {
        Vec3f p = flight.position[k].value;
        p.z /= CAMERA_LIFT;
        c.positionKeys.push_back({flight.position[k].frame, p});
    }
    for (const PositionKey& k : flight.target)
        c.targetKeys.push_back({k.frame, {k.value.x, k.value.y, k.value.z / CAMERA_LIFT}});
    // Both tracks loop, matching castleFlight's closed keys, whose last key repeats the first at
    // frame 300.
    c.positionFlags = TRACK_LOOP;
    c.targetFlags = TRACK_LOOP;
    c.rollKeys = flight.roll;
    // The static position and target start at frame 0's keys, already scaled.
    c.position = c.positionKeys[0].value;
    c.target = c.targetKeys[0].value;
    return scene;
}
