/*
 * Tests two functions. applyMaterialText reads tab-separated "M:" lines and sets colour, texture
 * slots and render flags on each object whose material name matches. writeMaterialText turns a 3DS
 * material library or scene into such a text and returns the number of materials written.
 * MaterialScene builds one object per given name and feeds text through the memory source.
 * useCount reads the global texture registry, so tests can check that objects take and give back
 * texture uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "raster/texture.h"
#include "scene3d/material_text.h"
#include "scene3d/texture_registry.h"
#include "scene_fixtures.h"

namespace {

struct MaterialScene {
    Scene scene = {};
    std::vector<SceneObject*> objects;

    explicit MaterialScene(std::initializer_list<const char*> materials)
    {
        initScene(&scene);
        for (const char* material : materials) {
            SceneObject* o = newObject(0, 0, 0);
            setIdentity(o->localMatrix);
            prepareObject(o);
            // At most sizeof materialName bytes are copied and no terminator is added, so a name
            // that fills the field is stored unterminated.
            std::memcpy(o->materialName, material, std::min(sizeof o->materialName, std::strlen(material)));
            addNode(&scene, o, -1);
            objects.push_back(o);
        }
    }
    ~MaterialScene() { destroyScene(&scene); }

    int apply(const std::string& text)
    {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        // The bytes carry no terminator, so the end of the data is what ends the last line.
        return fixture::withMemorySource(bytes, [&](const void* a) { return applyMaterialText(a, &scene); });
    }
};

// Returns 0 for a texture that is not registered.
int useCount(Texture* t)
{
    for (TextureRegistryEntry* e = textureRegistry; e; e = e->next)
        if (e->texture == t)
            return e->useCount;
    return 0;
}

// Colours are decimal R G B packed as 0xRRGGBB. For example, 235 159 114 gives 0xEB9F72.
const char SHOW_TEXT[] =
    "M: BLUE MATTE\t\tC: 25 34 214\n"
    "M: HIEKKA\t\tC: 235 159 114\tE: STUCCO.JPG\n"
    "M: HIEKKA_TUMMA\t\tC: 229 133 76\n"
    "M: Material #1\t\tC: 255 1 255\n"
    "\n";

}  // namespace

TEST(MaterialText, ColoursAndTheEnvironmentTexture)
{
    // Registering a texture named STUCCO.JPG lets "E: STUCCO.JPG" resolve to it, with no file on
    // disk.
    Texture* stucco = allocTexture(32);
    std::strcpy(textureHeader(stucco)->name, "STUCCO.JPG");
    ASSERT_EQ(retainTexture(stucco), 1);
    {
        // HIEKKA appears twice, at objects 0 and 5, so its single line applies to both. Object 3
        // has an empty name.
        MaterialScene m({"HIEKKA", "Material #1", "HIEKKA_TUMMA", "", "BLUE MATTE", "HIEKKA"});
        m.objects[0]->renderFlags = 0x004 | 0x001;
        ASSERT_EQ(m.apply(SHOW_TEXT), 0);
        EXPECT_EQ(m.objects[0]->colour, 0xEB9F72u);
        EXPECT_EQ(m.objects[0]->environmentTexture, stucco);
        // The environment texture sets 0x008 and clears 0x001 while keeping 0x004, so 0x005
        // becomes 0x00C. Object 5 goes from its default 0x001 to 0x008.
        EXPECT_EQ(m.objects[0]->renderFlags, 0x008u | 0x004u);
        EXPECT_EQ(m.objects[5]->renderFlags, 0x008u);
        EXPECT_EQ(useCount(stucco), 3);  // the set-up's and two objects'
        EXPECT_EQ(m.objects[1]->colour, 0xFF01FFu);
        EXPECT_EQ(m.objects[2]->colour, 0xE5854Cu);  // HIEKKA_TUMMA is not HIEKKA
        EXPECT_EQ(m.objects[2]->environmentTexture, nullptr);
        EXPECT_EQ(m.objects[3]->colour, 0x808080u);  // no material: no line matches
        EXPECT_EQ(m.objects[3]->renderFlags, 0x001u);
        EXPECT_EQ(m.objects[4]->colour, 0x1922D6u);
    }
    EXPECT_EQ(useCount(stucco), 1);  // the objects gave their uses back
    // The release returns the remaining count, 0, before the texture is freed.
    EXPECT_EQ(releaseTexture(stucco), 0);
    freeTexture(stucco);
}

TEST(MaterialText, NumberParsingAndFieldEdgeCases)
{
    struct Case {
        const char* line;
        uint32_t colour;
    };
    const Case cases[] = {
        {"M: X\tC: 1234 5 6\n", 0x7B0506u},       // four digits keep the first three
        {"M: X\tC: 1 2 3", 0x010203u},            // end of text ends the line
        {"M: X\tC: 9,8;7\tZ: junk\n", 0x090807u},  // any single non-digit separates
        {"M: X\tC: 1 2\nM: X\tC: 3 4 5\n", 0x0102u},  // a short colour stops at the line feed
    };
    // Each case gets a fresh scene, so a colour cannot carry over from an earlier line.
    for (const Case& c : cases) {
        MaterialScene m({"X"});
        EXPECT_EQ(m.apply(c.line), 0) << c.line;
        // Components are packed by shifting 8 bits per value. That is why two values give 0x0102
        // and not 0x010200.
        EXPECT_EQ(m.objects[0]->colour, c.colour) << c.line;
    }
}

TEST(MaterialText, SixteenCharacterNamesAndUnloadableTextures)
{
    MaterialScene m({"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ"});
    // 16 characters are compared: the 17th of the line's name does not count.
    EXPECT_EQ(m.apply("M: ABCDEFGHIJKLMNOPZ\tC: 1 1 1\n"), 0);
    EXPECT_EQ(m.objects[0]->colour, 0x010101u);
    // The 16th character differs, so this object keeps the default grey 0x808080.
    EXPECT_EQ(m.objects[1]->colour, 0x808080u);

    MaterialScene missing({"X"});
    // A texture that fails to load makes the result 1, yet the colour is set and the flags stay at
    // 0x001.
    EXPECT_EQ(missing.apply("M: X\tC: 2 2 2\tE: NOTHERE.JPG\tT: NOTHERE.JPG\n"), 1);
    EXPECT_EQ(missing.objects[0]->colour, 0x020202u);  // the other fields still apply
    EXPECT_EQ(missing.objects[0]->environmentTexture, nullptr);
    EXPECT_EQ(missing.objects[0]->texture, nullptr);
    EXPECT_EQ(missing.objects[0]->renderFlags, 0x001u);
}

TEST(MaterialText, ObjectsWithTexturesAreSkippedAndBadTextsFail)
{
    Texture* t = allocTexture(32);
    ASSERT_EQ(retainTexture(t), 1);
    MaterialScene m({"X"});
    // An object that already has a texture is skipped whole: its colour stays the default.
    m.objects[0]->texture = t;
    EXPECT_EQ(m.apply("M: X\tC: 1 2 3\n"), 0);
    EXPECT_EQ(m.objects[0]->colour, 0x808080u);
    EXPECT_EQ(m.apply("Garbage\nM: X\tC: 1 2 3\n"), 0);  // the text ends at once
    // A path that does not open and a null scene both give 1.
    EXPECT_EQ(applyMaterialText("/nonexistent/materials.txt", &m.scene), 1);
    EXPECT_EQ(applyMaterialText(SHOW_TEXT, nullptr), 1);
    // freeObject (through destroyScene) releases t; it is freed at use count 0.
}

namespace {

// Builds a 0x3DAA library with one 0xAFFF chunk per material. Each holds a 0xA000 name, a 0xA010
// chunk with a 0x0012 RGB triple (the colour the text shows) and a 0xA020 chunk. Optional map
// chunks each carry a 0x0030 value and a 0xA300 file name.
std::vector<uint8_t> materialLibrary()
{
    ChunkWriter w;
    w.begin(0x3DAA);
    auto material = [&](const std::string& name, int r, int g, int b, const char* texture, const char* bump,
                        const char* reflection) {
        w.begin(0xAFFF);
        w.begin(0xA000).str(name).end();
        w.begin(0xA010).begin(0x0012).u8(uint8_t(r)).u8(uint8_t(g)).u8(uint8_t(b)).end().end();
        w.begin(0xA020).begin(0x0011).u8(1).u8(2).u8(3).end().end();
        // Maps are written as reflection, texture, bump, yet the text lists T, B and then E, so
        // the output order does not follow the chunk order.
        for (auto [id, file] : {std::pair{0xA220, reflection}, std::pair{0xA200, texture}, std::pair{0xA230, bump}})
            if (file)
                w.begin(uint16_t(id)).begin(0x0030).u16(100).end().begin(0xA300).str(file).end().end();
        w.end();
    };
    material("BLUE MATTE", 25, 34, 214, nullptr, nullptr, nullptr);
    material("HIEKKA", 235, 159, 114, nullptr, nullptr, "STUCCO.JPG");
    material("A", 1, 2, 3, "T.JPG", "B.IFF", "E.JPG");
    material("TWENTY_CHARACTERS_AB", 0, 0, 0, nullptr, nullptr, nullptr);
    w.end();
    return w.bytes();
}

}  // namespace

TEST(MaterialText, WriteMaterialTextLayoutAndRoundTrip)
{
    const fixture::ScratchDir dir;
    const std::string path = dir.file("materials.txt");
    const auto library = materialLibrary();
    // The result counts the materials written: four.
    ASSERT_EQ(fixture::withMemorySource(library, [&](const void* a) { return writeMaterialText(a, path.c_str()); }),
              4);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "M: BLUE MATTE\t\tC: 25 34 214\n"
              "M: HIEKKA\t\tC: 235 159 114\tE: STUCCO.JPG\n"
              "M: A\t\t\tC: 1 2 3\tT: T.JPG\tB: B.IFF\tE: E.JPG\n"
              "M: TWENTY_CHARACTERS\tC: 0 0 0\n");  // names keep 17 bytes

    // Read back: the colours come out as written.
    MaterialScene m({"BLUE MATTE"});
    EXPECT_EQ(m.apply(text.str()), 0);
    EXPECT_EQ(m.objects[0]->colour, 0x1922D6u);

    // A 3DS scene's materials are found too; anything else writes nothing.
    fixture::Scene3ds scene;
    scene.meshes.push_back(fixture::pyramid("P", {0, 0, 0}));
    scene.meshes[0].materials = {"RED"};
    scene.materials = true;
    const auto data = fixture::write3ds(scene);
    // A 3DS scene with one material named RED writes one line. Data that is not chunk data, or an
    // output path that cannot be created, gives 0.
    EXPECT_EQ(fixture::withMemorySource(data, [&](const void* a) { return writeMaterialText(a, path.c_str()); }), 1);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(fixture::withMemorySource(junk, [&](const void* a) { return writeMaterialText(a, path.c_str()); }), 0);
    EXPECT_EQ(fixture::withMemorySource(library, [&](const void* a) { return writeMaterialText(a, "/nonexistent/x"); }),
              0);
}
