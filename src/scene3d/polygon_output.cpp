// Handing the sorted faces to the rasteriser: texture slots, corner
// attributes, near-plane clipping and one drawPolygon per face.
#include "raster/draw_polygon.h"
#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "scene3d/near_clip.h"
#include "scene3d/projection.h"
#include "scene3d/render_scene.h"

// Each entry is a (key, index) pair; index picks an entry of polygonList. It is null until
// renderScene has sorted once.
const uint32_t* sortedPolygons = nullptr;

namespace {

// Attributes a material's base flags (its flags without 0x001, 0x040, 0x080,
// 0x100 and 0x200) put on the corners.
int baseAttributes(uint32_t base)
{
    // Example: flags 0x046 give base 6, so corners carry shade and texture coordinates. Any base
    // not listed gets no interpolated attribute.
    switch (base) {
    case 2: return USES_SHADE;
    case 4: return USES_TEXTURE;
    case 6: return USES_SHADE | USES_TEXTURE;
    case 8: return USES_ENVIRONMENT;
    case 12:
    case 16: return USES_TEXTURE | USES_ENVIRONMENT;
    default: return 0;
    }
}

ClipCorner makeCorner(const SceneObject& object, int slot, bool back, int uses)
{
    // slot is the offset of one corner in the faces array (4 x face + corner), and v is the vertex
    // that corner names.
    const int v = object.faces[slot];
    const float* view = object.viewVertices + 3 * v;
    ClipCorner c = {view[0], view[1], view[2], {}};
    PolygonVertex& p = c.vertex;
    if (uses & USES_SHADE)
        p.shade = shadeIntensity(&object, slot);
    if (uses & USES_TEXTURE) {
        // An object without mapping (a texture given to a mesh that has no
        // coordinates) gets coordinate 0 everywhere.
        if (object.mapping) {
            p.texU = object.mapping[2 * v];
            p.texV = object.mapping[2 * v + 1];
        }
    }
    if (uses & USES_ENVIRONMENT) {
        // Front faces take the view-space normal, with y flipped, around ENV_CENTRE. Back faces
        // take the object-space normal with x flipped. An object without the needed normals gets
        // the centre.
        if (!back && object.viewNormals) {
            p.envU = object.viewNormals[3 * v] + ENV_CENTRE;
            p.envV = ENV_CENTRE - object.viewNormals[3 * v + 1];
        } else if (back && object.normals) {
            p.envU = ENV_CENTRE - object.normals[3 * v];
            p.envV = object.normals[3 * v + 1] + ENV_CENTRE;
        } else {
            p.envU = p.envV = ENV_CENTRE;
        }
    }
    if (uses & USES_DEPTH)
        p.depth = -view[2];
    // These are the projected positions. For a corner behind the near plane they are only the
    // screen centre, which is why such faces go through the clipper.
    p.x = object.screenVertices[2 * v];
    p.y = object.screenVertices[2 * v + 1];
    return c;
}

}  // namespace

void drawCollectedPolygons()
{
    const bool depthBuffer = getDepthBuffer() != nullptr;
    if (!sortedPolygons)
        return;
    // The pairs are sorted ascending by key, so walking from the last entry draws the highest key
    // first. The index sits in the odd word of each pair.
    for (int entry = polygonCount - 1; entry >= 0; --entry) {
        const uint32_t index = sortedPolygons[2 * entry + 1];
        const SceneObject& object = *polygonList.object[index];
        const int32_t faceRef = polygonList.faceRef[index];
        const uint32_t flags = object.renderFlags;
        // The object's flags become the raster mode, plus the z-buffer flag when a depth buffer
        // exists and minus the two-sided flag. When setRenderMode returns 1, the face is skipped.
        const int mode = int((flags | (depthBuffer ? MODE_ZBUFFER : 0)) & ~uint32_t(MODE_TWOSIDED));
        if (setRenderMode(mode) == 1)
            continue;
        const uint32_t base = flags & ~0x3C1u;
        switch (base) {
        case 4:
        case 6:
        // Texture slots: 1 is the object texture, 2 the environment and 3 the bump map.
        case 32: setRasterTexture(object.texture, 1); break;
        case 8: setRasterTexture(object.environmentTexture, 1); break;
        case 12:
            setRasterTexture(object.environmentTexture, 2);
            setRasterTexture(object.texture, 1);
            break;
        case 16:
            setRasterTexture(object.bumpTexture, 3);
            setRasterTexture(object.environmentTexture, 2);
            setRasterTexture(object.texture, 1);
            break;
        default: break;
        }
        // A back face is stored as the complement of its first slot. Example: face 5 is slot 20,
        // stored as ~20 = -21, and ~(-21) gives 20 back.
        const bool back = faceRef < 0;
        const int slot = back ? ~faceRef : faceRef;
        if (back && object.backTexture)
            setRasterTexture(object.backTexture, 1);

        int uses = baseAttributes(base);
        if (depthBuffer || (flags & MODE_PERSPECTIVE))
            uses |= USES_DEPTH;
        static constexpr int FRONT_ORDER[4] = {0, 1, 2, 3};
        // 2, 1, 0, 3 is the front order run backwards (cyclically), so a back face is drawn with
        // reversed winding.
        static constexpr int BACK_ORDER[4] = {2, 1, 0, 3};
        const int* order = back ? BACK_ORDER : FRONT_ORDER;
        ClipCorner corners[4];
        int n = 0;
        bool crosses = false;
        for (int k = 0; k < 4; ++k) {
            const int cornerSlot = slot + order[k];
            if (object.faces[cornerSlot] == -1)
                break;
            corners[n] = makeCorner(object, cornerSlot, back, uses);
            // One corner behind the plane is enough to send the whole face through clipNearPlane.
            crosses = crosses || corners[n].z > NEAR_Z;
            ++n;
        }
        PolygonVertex vertices[8];
        int count = n;
        if (crosses) {
            count = clipNearPlane(corners, n, uses, vertices);
            // A clipped polygon with more than four corners is dropped, and the loop moves on to
            // the next face.
            if (count > 4)
                continue;
        } else {
            for (int k = 0; k < n; ++k)
                vertices[k] = corners[k].vertex;
        }
        if (flags & MODE_FLAT)
            vertices[0].shade = shadeIntensity(&object, slot);
        drawPolygon(count, vertices, object.colour);
    }
}
