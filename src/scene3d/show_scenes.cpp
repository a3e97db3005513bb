// Set-up and drawing of the show's two 3D scenes.
//
// Each scene keeps two records: the set-up record, through which the objects
// are loaded and the material text applied, and the drawn record, a copy of it
// sharing the object list, which holds the camera, the animation, the view and
// the depth buffer.

#include "scene3d/show_scenes.h"

#include <cstdio>
#include <cstring>

#include "assets/asset_source.h"
#include "embedded_assets.h"
#include "raster/texture.h"
#include "scene3d/animation.h"
#include "scene3d/material_text.h"
#include "scene3d/render_scene.h"
#include "scene3d/scene.h"
#include "scene3d/scene_reader.h"
#include "scene3d/texture_registry.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr uint32_t MODE_SHADED_COLOUR = 0x002;      // vertex-normal shading, flat colour
constexpr uint32_t MODE_SHADED_TEXTURE_PERSP = 134;  // 0x086: perspective-correct, texture, shaded
constexpr uint32_t MODE_ENVIRONMENT = 0x008;
constexpr float GROUND_MAPPING_SCALE = 0.33333334f;  // the sand repeats three times less often
constexpr char GROUND_MATERIAL[] = "HIEKKA";
constexpr char SAND_TEXTURE_NAME[] = "STUCCO.JPG";  // the name the material text uses

struct ShowScene {
    Scene setUp;
    Scene drawn;
};

ShowScene firstScene;
ShowScene secondScene;

// Steps shared by both set-ups: records, view, camera, objects and animation.
// The object-load message shows the name the asset table gives the data.
int loadShowScene(ShowScene& scene, const void* data, const char* dataName, uint32_t* target)
{
    initScene(&scene.setUp);
    copyScene(&scene.drawn, &scene.setUp);
    setViewport(&scene.drawn, SCREEN_WIDTH, SCREEN_HEIGHT, 32);
    scene.drawn.targetPixels = target;

    selectAssetSource(1);
    int failure = 0;
    if (loadCamera(data, 1, &scene.drawn) != 0) {
        std::fputs("Kaamea virhe!\n", stdout);
        failure = 1;
    } else if (loadSceneObjects(data, &scene.setUp) != 0) {
        std::printf("Can't load %s!\n", dataName);
        failure = 1;
    } else if (loadSceneAnimation(data, &scene.drawn) != 0) {
        std::fputs("Kaamea virhe?\n", stdout);
        failure = 1;
    }
    selectAssetSource(0);
    if (failure)
        std::fflush(stdout);
    return failure;
}

void applyShowMaterials(Scene* scene)
{
    selectAssetSource(1);
    applyMaterialText(MaterialText, scene);
    selectAssetSource(0);
}

}  // namespace

int setupFirst3DScene(uint32_t* target)
{
    if (loadShowScene(firstScene, FirstSceneData, "FirstSceneData", target) != 0)
        return 1;
    applyShowMaterials(&firstScene.setUp);
    resetObjectCursor(&firstScene.setUp);
    while (SceneObject* object = nextObject(&firstScene.setUp))
        object->renderFlags = MODE_SHADED_COLOUR;
    setDepthBuffer(&firstScene.drawn, 1);
    return 0;
}

int setupSecond3DScene(uint32_t* target)
{
    if (loadShowScene(secondScene, SecondSceneData, "SecondSceneData", target) != 0)
        return 1;

    // Register the sand under the name the material text gives it, so applying
    // the text finds it without reading a file.
    Texture* sand = loadEmbeddedTexture(SandTexture, 32);
    if (!sand) {
        std::fputs("Can't load SandTexture!\n", stdout);
        std::fflush(stdout);
        return 1;
    }
    TextureHeader* header = textureHeader(sand);
    std::memset(header->name, 0, sizeof header->name);
    std::memcpy(header->name, SAND_TEXTURE_NAME, sizeof SAND_TEXTURE_NAME);
    retainTexture(sand);

    applyShowMaterials(&secondScene.setUp);
    resetObjectCursor(&secondScene.setUp);
    while (SceneObject* object = nextObject(&secondScene.setUp)) {
        if (object->renderFlags & MODE_ENVIRONMENT) {
            object->renderFlags = MODE_SHADED_TEXTURE_PERSP;
            object->texture = object->environmentTexture;
        } else {
            object->renderFlags = MODE_SHADED_COLOUR;
        }
        if (object->mapping && std::strncmp(object->materialName, GROUND_MATERIAL, sizeof object->materialName) == 0) {
            for (int i = 0; i < 2 * object->vertexCount; ++i)
                object->mapping[i] *= GROUND_MAPPING_SCALE;
        }
    }
    setDepthBuffer(&secondScene.drawn, 1);
    return 0;
}

void drawFirst3DScene(int32_t t)
{
    setLighting(96, 160);
    animateScene(&firstScene.drawn, float(t % 1000) * 0.1f);
    renderScene(&firstScene.drawn);
}

void drawSecond3DScene(int32_t t)
{
    setLighting(96, 160);
    animateScene(&secondScene.drawn, float(t % 3000) * 0.033333335f);
    // The camera flies a fifth higher than the data says.
    Vec3& eye = secondScene.drawn.cameraPosition;
    eye.z = float(double(eye.z) * 1.2);
    renderScene(&secondScene.drawn);
}

Scene* firstShowScene() { return &firstScene.drawn; }
Scene* secondShowScene() { return &secondScene.drawn; }
