/*
 * Appends vertices and triangles to a mesh it refers to but does not own, building solids from
 * smaller steps. Boxes become six flat polygons, polygons become triangle fans, and spheres become
 * lathe profiles whose rings are joined by quads split into two triangles. Indices are 16-bit, so
 * one mesh holds at most 65535 vertices. A free function finds the centre of a mesh's bounding
 * box.
 */
#include "mesh_builder.h"

#include <cmath>
#include <stdexcept>

namespace {
constexpr double PI = 3.14159265358979323846;
}

uint16_t MeshBuilder::vertex(Vec3f p)
{
    // Capping the count keeps the returned index within uint16_t; the last index handed out is
    // 65534.
    if (mesh_.vertices.size() >= 65535)
        throw std::runtime_error("too many vertices in " + mesh_.name);
    mesh_.vertices.push_back(p);
    return uint16_t(mesh_.vertices.size() - 1);
}

void MeshBuilder::triangle(uint16_t a, uint16_t b, uint16_t c)
{
    // Dropping faces with a repeated index lets lathe join a row on the axis, whose entries are
    // all one vertex, without producing zero-area triangles.
    if (a == b || b == c || a == c)
        return;  // degenerate
    mesh_.faces.push_back({a, b, c});
}

void MeshBuilder::quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    triangle(a, b, c);
    triangle(a, c, d);
}

void MeshBuilder::flatPolygon(const std::vector<Vec3f>& corners)
{
    std::vector<uint16_t> index;
    for (Vec3f p : corners)
        index.push_back(vertex(p));
    // Fans out from the first corner: a pentagon gives triangles 0-1-2, 0-2-3 and 0-3-4, and fewer
    // than three corners give none.
    for (size_t i = 1; i + 1 < index.size(); ++i)
        triangle(index[0], index[i], index[i + 1]);
}

void MeshBuilder::box(Vec3f l, Vec3f h)
{
    orientedBox((l + h) * 0.5f, (h - l) * 0.5f, [](Vec3f p) { return p; });
}

void MeshBuilder::orientedBox(Vec3f c, Vec3f s, const std::function<Vec3f(Vec3f)>& place)
{
    // Each corner is a unit-cube corner scaled by the half-size about the centre, then passed
    // through place.
    auto P = [&](float x, float y, float z) { return place(Vec3f{c.x + x * s.x, c.y + y * s.y, c.z + z * s.z}); };
    flatPolygon({P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1)});  // bottom, facing -z
    flatPolygon({P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1)});      // top
    flatPolygon({P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1)});  // -y side
    flatPolygon({P(1, 1, -1), P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1)});      // +y side
    flatPolygon({P(-1, 1, -1), P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1)});  // -x side
    flatPolygon({P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1)});      // +x side
}

void MeshBuilder::lathe(Vec3f centre, const std::vector<std::vector<std::array<float, 2>>>& strips, int segments,
                        float startAngle)
{
    for (const auto& profile : strips) {
        // rows[i][j]: vertex of profile point i at segment j; a point on the axis is one vertex.
        std::vector<std::vector<uint16_t>> rows;
        for (auto [r, z] : profile) {
            std::vector<uint16_t> row;
            if (r == 0.0f) {
                row.assign(segments, vertex({centre.x, centre.y, centre.z + z}));
            } else {
                for (int j = 0; j < segments; ++j) {
                    double a = startAngle + 2 * PI * j / segments;
                    row.push_back(vertex({centre.x + float(r * std::cos(a)), centre.y + float(r * std::sin(a)),
                                          centre.z + z}));
                }
            }
            rows.push_back(row);
        }
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            for (int j = 0; j < segments; ++j) {
                // Wraps the last segment back to the first, which closes each ring.
                int k = (j + 1) % segments;
                quad(rows[i][j], rows[i][k], rows[i + 1][k], rows[i + 1][j]);
            }
    }
}

void MeshBuilder::sphere(Vec3f centre, float radius, int segments, int rings)
{
    std::vector<std::array<float, 2>> profile;
    for (int i = 0; i <= rings; ++i) {
        double a = -PI / 2 + PI * i / rings;
        // Forcing r to zero at the ends makes the first and last rings single pole vertices; with
        // rings = 2 the profile is (0, -R), (R, 0), (0, R).
        float r = (i == 0 || i == rings) ? 0.0f : float(radius * std::cos(a));
        profile.push_back({r, float(radius * std::sin(a))});
    }
    lathe(centre, {profile}, segments);
}

Vec3f boundsCentre(const Mesh& mesh)
{
    if (mesh.vertices.empty())
        return {};
    Vec3f lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (Vec3f v : mesh.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return (lo + hi) * 0.5f;
}
