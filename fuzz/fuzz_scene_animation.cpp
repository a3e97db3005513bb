// loadSceneAnimation after the readers the scene set-up runs before it
// (camera, objects), then the scene animated at a few points of its frame
// segment, so that hostile keys reach the animation as they would in the show.

#include <cstdint>
#include <initializer_list>

#include "fuzz_support.h"
#include "scene3d/animation.h"
#include "scene3d/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene scene;
    if (initScene(&scene) != 0)
        return 0;
    fuzz::withEmbedded(data, size, [&](const void* address) {
        // A camera that cannot be read may leave the scene destroyed or not.
        if (loadCamera(address, 1, &scene) != 0) {
            destroyScene(&scene);
            if (initScene(&scene) != 0)
                return 1;
        }
        loadSceneObjects(address, &scene);
        if (loadSceneAnimation(address, &scene) != 0)
            return 1;
        for (float percent : {0.0f, 37.5f, 99.9f})
            animateScene(&scene, percent);
        return 0;
    });
    destroyScene(&scene);
    return 0;
}
