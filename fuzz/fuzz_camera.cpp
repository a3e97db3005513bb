// loadCamera: the first and the second camera of the editor data.

#include <cstdint>

#include "fuzz_support.h"
#include "scene3d/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int n = 1; n <= 2; ++n) {
        Scene scene;
        if (initScene(&scene) != 0)
            return 0;
        // A failure destroys the scene itself; destroying it again does nothing.
        fuzz::withEmbedded(data, size, [&](const void* address) { return loadCamera(address, n, &scene); });
        destroyScene(&scene);
    }
    return 0;
}
