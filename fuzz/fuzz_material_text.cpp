// applyMaterialText over the memory source, on a scene whose objects carry
// the show's material names. The texture names a text may use are there to
// be found: two registered textures, and in the working directory a small
// JPEG, a small IFF picture and a corrupt JPEG, read through the file source
// as the show would read a texture no set-up registered.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "raster/texture.h"
#include "scene3d/material_text.h"
#include "scene3d/texture_registry.h"
#include "seed_pictures.h"

namespace {

const char* const MATERIALS[] = {"HIEKKA", "BLUE MATTE", "HIEKKA_TUMMA", "Material #1", "", "ABCDEFGHIJKLMNOP"};

void writeFile(const char* name, const std::vector<uint8_t>& bytes)
{
    if (std::FILE* f = std::fopen(name, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

Texture* registered(const char* name, int bits)
{
    Texture* t = allocTexture(bits);
    std::memset(t, 0, TEXTURE_TEXELS);
    std::strncpy(textureHeader(t)->name, name, TEXTURE_NAME_BYTES - 1);
    retainTexture(t);
    return t;
}

char folder[] = "/tmp/fuzz_material_text_XXXXXX";
const char* const FILES[] = {"T.JPG", "P.IFF", "BAD.JPG"};

void removeFolder()
{
    for (const char* name : FILES)
        std::remove(name);
    rmdir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    std::atexit(removeFolder);
    writeFile("T.JPG", seeds::smallJpeg());
    writeFile("P.IFF", seeds::smallIlbm());
    std::vector<uint8_t> corrupt = seeds::smallJpeg();
    corrupt.resize(corrupt.size() / 2);
    for (size_t i = 20; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    writeFile("BAD.JPG", corrupt);
    registered("STUCCO.JPG", 32);
    registered("BUMP.IFF", 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene scene;
    if (initScene(&scene) != 0)
        return 0;
    for (const char* material : MATERIALS) {
        SceneObject* object = newObject(0, 0, 0);
        if (!object)
            break;
        prepareObject(object);
        std::memcpy(object->materialName, material, std::min(std::strlen(material), sizeof object->materialName));
        if (addNode(&scene, object, -1) != 0) {
            freeObject(object);
            break;
        }
    }
    fuzz::withEmbedded(data, size, [&](const void* address) { return applyMaterialText(address, &scene); });
    destroyScene(&scene);
    return 0;
}
