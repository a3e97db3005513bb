// One directional light: intensities from face or vertex normals.
#include <algorithm>
#include <cmath>

#include "scene3d/render_scene.h"

// The defaults equal setLighting(0, 256): ambient 0, maximum 255 * 256 and diffuse 256 * 256.
LightSettings lightSettings = {0.0f, 65280.0f, 65536.0f};
const Vec3 lightPosition = {900.0f, 1000.0f, -400.0f};

void computeLightVector(SceneObject* object)
{
    const Vec3 towardOrigin = {-lightPosition.x, -lightPosition.y, -lightPosition.z};
    // The direction from the light toward the origin, rotated by the transpose of the animation
    // matrix.
    rotateByTranspose(object->animationMatrix, towardOrigin, object->lightVector);
}

float shadeIntensity(const SceneObject* object, int slot)
{
    Vec3 n = {0.0f, 0.0f, 0.0f};
    const int32_t* faces = object->faces;
    // Flag bit 2 takes the stored normal of the face's first vertex; without normals n stays zero,
    // and only ambient light remains.
    if (object->renderFlags & 2) {
        if (object->normals) {
            const float* normal = object->normals + 3 * faces[slot];
            n = {normal[0], normal[1], normal[2]};
        }
    } else {
        const float* v0 = object->vertices + 3 * faces[slot];
        const float* v1 = object->vertices + 3 * faces[slot + 1];
        const float* v2 = object->vertices + 3 * faces[slot + 2];
        const Vec3 a = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
        const Vec3 b = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
        cross(a, b, n);
        normalize(n);
    }
    const Vec3& l = object->lightVector;
    // d is the product of the two lengths, so the dot product over d is the cosine; a zero length
    // gives no diffuse light.
    const float d = std::sqrt(dot(n, n) * dot(l, l));
    const float diffuse = d != 0.0f ? lightSettings.diffuse * dot(n, l) / d : 0.0f;
    const LightSettings& s = lightSettings;
    // Faces turned away from the light get negative diffuse light and fall to ambient.
    return std::max(s.ambient, std::min(s.maxIntensity, s.ambient + diffuse));
}

void setLighting(int ambient, int diffuse)
{
    // A negative value leaves the settings unchanged.
    if (std::min(ambient, diffuse) < 0)
        return;
    lightSettings.ambient = float(int64_t(ambient) * 256);
    // Example: ambient 16 and diffuse 64 give 4096, a maximum of 79 * 256 = 20224, and 16384.
    lightSettings.maxIntensity = float((int64_t(ambient) + diffuse - 1) * 256);
    lightSettings.diffuse = float(int64_t(diffuse) * 256);
}
