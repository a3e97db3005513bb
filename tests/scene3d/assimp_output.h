#pragma once
// Reading what Debian's assimp makes of a 3DS file: its OBJ export (triangles
// by material, in our reader's axes) and the node tree of "assimp info".

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace assimp_output {

// One corner: position in 3DS units and mapping.
using CornerKey = std::array<float, 5>;
using Triangle = std::array<CornerKey, 3>;

// Rotates a triangle so that its smallest corner comes first (the winding kept).
inline Triangle canonical(Triangle t)
{
    const auto smallest = std::min_element(t.begin(), t.end());
    std::rotate(t.begin(), smallest, t.end());
    return t;
}

inline bool near(const Triangle& a, const Triangle& b)
{
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 5; ++k)
            if (std::fabs(a[size_t(c)][size_t(k)] - b[size_t(c)][size_t(k)]) > 1e-3f)
                return false;
    return true;
}

struct ObjFile {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> mapping;
    std::map<std::string, std::vector<Triangle>> byMaterial;
};

inline ObjFile readObj(const std::string& path)
{
    ObjFile obj;
    std::ifstream in(path);
    std::string line, material;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "v") {
            float x, y, z;
            s >> x >> y >> z;
            obj.positions.push_back({x, -z, y});  // assimp turns z-up into y-up
        } else if (tag == "vt") {
            float u, v;
            s >> u >> v;
            obj.mapping.push_back({u, v});
        } else if (tag == "usemtl") {
            std::getline(s >> std::ws, material);  // names may hold spaces
        } else if (tag == "f") {
            Triangle t;
            for (auto& corner : t) {
                std::string ref;
                s >> ref;
                const int v = std::atoi(ref.c_str()) - 1;
                const size_t slash = ref.find('/');
                const int vt = slash == std::string::npos ? -1 : std::atoi(ref.c_str() + slash + 1) - 1;
                const auto& p = obj.positions.at(size_t(v));
                // A mesh without mapping ("v//vn") reads as mapping 0.
                const std::array<float, 2> m = vt < 0 ? std::array<float, 2>{0, 0} : obj.mapping.at(size_t(vt));
                corner = {p[0], p[1], p[2], m[0], m[1]};
            }
            obj.byMaterial[material].push_back(canonical(t));
        }
    }
    return obj;
}

// Node names with their parent's name ("" for roots), from "assimp info".
inline std::map<std::string, std::string> readHierarchy(const std::string& path)
{
    std::map<std::string, std::string> parents;
    std::ifstream in(path);
    std::string line;
    bool inTree = false;
    std::vector<std::string> stack;
    while (std::getline(in, line)) {
        if (line.rfind("Node hierarchy", 0) == 0) {
            inTree = true;
            continue;
        }
        const size_t mark = line.find("\xE2\x95\xB4");  // the tree's branch end
        if (!inTree || mark == std::string::npos)
            continue;
        size_t codepoints = 0;
        for (size_t i = 0; i < mark; ++i)
            if ((uint8_t(line[i]) & 0xC0) != 0x80)
                ++codepoints;
        const size_t depth = (codepoints - 1) / 2;
        std::string name = line.substr(mark + 3);
        name = name.substr(0, name.find(" (mesh"));
        stack.resize(depth);
        parents[name] = depth == 0 ? "" : stack.back();
        stack.push_back(name);
    }
    return parents;
}

}  // namespace assimp_output
