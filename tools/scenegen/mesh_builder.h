#pragma once
// Builds triangle meshes from simple solids. Every face is counter-clockwise
// seen from outside. Flat surfaces get vertices of their own, so Gouraud
// shading keeps their edges sharp; curved surfaces share vertices.

#include <functional>
#include <vector>

#include "scene_model.h"

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    uint16_t vertex(Vec3f p);
    void triangle(uint16_t a, uint16_t b, uint16_t c);
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d);  // a b c d around the face

    // A flat polygon (convex, corners counter-clockwise seen from outside) with its own vertices.
    void flatPolygon(const std::vector<Vec3f>& corners);
    // An axis-aligned box.
    void box(Vec3f low, Vec3f high);
    // A box turned about the vertical axis through its centre by yaw radians, then tilted.
    void orientedBox(Vec3f centre, Vec3f halfSize, const std::function<Vec3f(Vec3f)>& place);

    // A surface of revolution about the vertical axis through centre. Each strip is a
    // profile of (radius, height) points running counter-clockwise around the
    // solid's cross-section; strips meet with sharp edges, points inside a strip smoothly.
    void lathe(Vec3f centre, const std::vector<std::vector<std::array<float, 2>>>& strips, int segments,
               float startAngle = 0);
    // A sphere of latitude rings.
    void sphere(Vec3f centre, float radius, int segments, int rings);

private:
    Mesh& mesh_;
};

// The centre of a mesh's bounding box, used as its local origin.
Vec3f boundsCentre(const Mesh& mesh);
