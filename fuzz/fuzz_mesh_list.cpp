// readMeshList: the engine's own mesh list format on its own.

#include <cstdint>

#include "fuzz_support.h"
#include "scene3d/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene scene;
    if (initScene(&scene) != 0)
        return 0;
    fuzz::withEmbedded(data, size, [&](const void* address) { return readMeshList(address, &scene); });
    destroyScene(&scene);
    return 0;
}
