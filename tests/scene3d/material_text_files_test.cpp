// Texture files named by a material text and read from disk: good pictures
// load and are registered; a missing, corrupt or unreadable file gives the
// defined status (applyMaterialText returns 1), libjpeg's message where the
// JPEG decoder refuses the data, leaves the object's slot and render flags as
// they were, still applies the line's other fields, and leaves nothing behind.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/jpeg_fixtures.h"
#include "raster/texture.h"
#include "scene3d/material_text.h"
#include "scene3d/scene.h"
#include "scene3d/texture_registry.h"
#include "scene_fixtures.h"

namespace {

int registryEntries()
{
    int n = 0;
    for (TextureRegistryEntry* e = textureRegistry; e; e = e->next)
        ++n;
    return n;
}

// Runs the test body inside a folder of its own: texture files are looked
// for in the working directory.
struct InFolder {
    fixture::ScratchDir dir;
    std::string previous;
    InFolder()
    {
        previous = std::filesystem::current_path();
        std::filesystem::create_directory(dir.file("work"));
        std::filesystem::current_path(dir.file("work"));
    }
    ~InFolder() { std::filesystem::current_path(previous); }
};

Bytes goodJpeg()
{
    Bytes pixels(8 * 8 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 5);
    return compressJpeg(8, 8, 3, pixels);
}

Bytes goodIff()
{
    Bytes cmap(768);
    for (size_t i = 0; i < cmap.size(); ++i)
        cmap[i] = uint8_t(i);
    return iffPicture("PBM ", bmhdData(4, 2, 8, 0), cmap, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
}

}  // namespace

TEST(MaterialTextFiles, MissingOrCorruptTextureFilesFailTheTextAndChangeNothing)
{
    InFolder folder;
    Bytes cut = goodJpeg();
    cut.resize(30);
    Bytes noise = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    for (int i = 0; i < 200; ++i)
        noise.push_back(uint8_t(i * 37 + 11));
    Bytes iffWithoutHeader;
    appendTag(iffWithoutHeader, "FORM");
    appendBigEndian(iffWithoutHeader, 4, 4);
    appendTag(iffWithoutHeader, "ILBM");
    writeFile("GOOD.JPG", goodJpeg());
    writeFile("GOOD.IFF", goodIff());
    writeFile("CUT.JPG", cut);
    writeFile("NOISE.JPG", noise);
    writeFile("BROKEN.IFF", iffWithoutHeader);
    writeFile("TEXT.JPG", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    writeFile("EMPTY.JPG", {});
    std::filesystem::create_directory("FOLDER.JPG");
    writeFile(folder.dir.file("UP.JPG"), goodJpeg());  // one folder up: never reached

    struct Case {
        const char* field;       // the texture field of the line
        int result;              // applyMaterialText's result
        bool loads;              // the slot takes a texture
        bool libjpegSpeaks;      // libjpeg's message on standard error
    };
    const Case cases[] = {
        {"E: GOOD.JPG", 0, true, false},
        {"T: GOOD.IFF", 0, true, false},
        {"E: CUT.JPG", 1, false, true},
        {"T: NOISE.JPG", 1, false, true},
        {"T: BROKEN.IFF", 1, false, false},
        {"E: TEXT.JPG", 1, false, false},
        {"E: EMPTY.JPG", 1, false, false},
        {"E: MISSING.JPG", 1, false, false},
        {"T: FOLDER.JPG", 1, false, false},
        {"T: ../UP.JPG", 1, false, false},
    };
    const int entriesBefore = registryEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Scene scene = {};
        ASSERT_EQ(initScene(&scene), 0);
        SceneObject* object = newObject(0, 0, 0);
        setIdentity(object->localMatrix);
        prepareObject(object);
        std::memcpy(object->materialName, "X", 2);
        ASSERT_EQ(addNode(&scene, object, -1), 0);
        const uint32_t flagsBefore = object->renderFlags;

        const std::string line = std::string("M: X\t") + c.field + "\tC: 1 2 3\n";
        const std::vector<uint8_t> text(line.begin(), line.end());
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int result =
            fixture::withMemorySource(text, [&](const void* a) { return applyMaterialText(a, &scene); });
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(object->colour, 0x010203u);  // the fields after the texture still apply
        EXPECT_EQ(out, "");
        EXPECT_EQ(!err.empty(), c.libjpegSpeaks) << err;
        Texture* slot = c.field[0] == 'T' ? object->texture : object->environmentTexture;
        if (c.loads) {
            ASSERT_NE(slot, nullptr);
            EXPECT_STREQ(textureHeader(slot)->name, c.field + 3);  // a file texture carries its name
            EXPECT_EQ(object->renderFlags, c.field[0] == 'T' ? 0x004u : 0x008u);
            EXPECT_EQ(registryEntries(), entriesBefore + 1);
        } else {
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(object->texture, nullptr);
            EXPECT_EQ(object->environmentTexture, nullptr);
            EXPECT_EQ(object->renderFlags, flagsBefore);
            EXPECT_EQ(registryEntries(), entriesBefore);
        }
        destroyScene(&scene);
        EXPECT_EQ(registryEntries(), entriesBefore);  // the object's use was the last
    }
}
