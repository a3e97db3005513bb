// make_seeds: writes the fuzz targets' seed corpora into fuzz/corpus/<target>/.
//
//   make_seeds <repo root>
//
// Seeds are small pictures, 3DS scenes, mesh lists, material texts and
// modules made with the tests' fixture builders, plus a cut-down copy of the
// show's module (its header, first patterns and the first bytes of every
// sample) and, when present, the show's scenes, material text and texture
// under data/. Deterministic.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scene3d/chunk_writer.h"
#include "scene3d/scene.h"
#include "scene3d/scene_fixtures.h"
#include "seed_pictures.h"
#include "sound/module_builder.h"

namespace fs = std::filesystem;
using seeds::Bytes;

namespace {

// Set once by main before any seed is written; every put builds its path below it.
fs::path corpusRoot;

// Writes bytes to corpusRoot/target/name, creating the folder as needed and replacing any earlier
// file; a failed open or a short write ends the program with status 1.
void put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = corpusRoot / target;
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Copies a string's characters byte for byte, with no terminating zero.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads the whole file a byte at a time into out; returns false only when the file cannot be
// opened, and then out is left as it was.
bool readFile(const fs::path& path, Bytes& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(uint8_t(c));
    std::fclose(f);
    return true;
}

// The show's module with only its first two orders' patterns and the first
// 64 bytes of every sample (loops cut to fit): the same layout, a fraction
// of the size.
Bytes shortenedModule(const Bytes& mod)
{
    // Anything shorter than the 1084-byte header gives an empty image, and put then writes an
    // empty seed file.
    if (mod.size() < 1084)
        return {};
    Bytes out(mod.begin(), mod.begin() + 1084);
    int channels = 0;
    // Bytes 1080 to 1083 give the channel count: "M.K." gives 4, "10CH" gives 10 through stoi,
    // "6CHN" gives 6; an unknown signature returns an empty image.
    const std::string signature(reinterpret_cast<const char*>(&mod[1080]), 4);
    if (signature == "M.K.")
        channels = 4;
    else if (signature.substr(2) == "CH")
        channels = std::stoi(signature.substr(0, 2));
    else if (signature.substr(1) == "CHN")
        channels = signature[0] - '0';
    if (channels == 0)
        return {};
    // The highest pattern number among the 128 order bytes at 952 tells how many patterns come
    // before the sample data in the source.
    int highest = 0;
    for (int i = 0; i < 128; ++i)
        highest = std::max<int>(highest, mod[952 + size_t(i)]);
    // Each pattern holds channels * 256 bytes, so 1024 for a four-channel module.
    const size_t patternBytes = size_t(channels) * 256;
    const uint8_t first = mod[952], second = mod[953];
    // Byte 950 becomes 2 and the order table becomes 0, 1, 0, ...; the patterns named by the
    // source's first two orders are appended in that order.
    out[950] = 2;
    for (int i = 0; i < 128; ++i)
        out[952 + size_t(i)] = i == 0 ? 0 : i == 1 ? 1 : 0;
    for (uint8_t p : {first, second})
        out.insert(out.end(), mod.begin() + long(1084 + p * patternBytes),
                   mod.begin() + long(1084 + (p + 1) * patternBytes));
    // Sample data starts after all highest + 1 patterns of the source, whatever the copy keeps:
    // with highest 5 and 4 channels it starts at 1084 + 6 * 1024 = 7228.
    size_t sampleData = 1084 + size_t(highest + 1) * patternBytes;
    for (int s = 0; s < 31; ++s) {
        // Sample s's header lies at 20 + 30 * s; 22 bytes into it, two big-endian bytes give the
        // length in words, doubled here to bytes.
        const size_t header = 20 + size_t(s) * 30 + 22;
        const size_t length = size_t((out[header] << 8) | out[header + 1]) * 2;
        // At most 64 bytes of each sample are copied, while sampleData advances by the full
        // length, so the next sample is read from its own start.
        const size_t keep = std::min<size_t>(length, 64);
        out.insert(out.end(), mod.begin() + long(sampleData), mod.begin() + long(sampleData + keep));
        sampleData += length;
        uint8_t* h = &out[header];
        h[0] = 0;
        // The length becomes keep / 2 words, which fits in the low byte because keep is at most
        // 64.
        h[1] = uint8_t(keep / 2);
        const size_t repeatStart = size_t((h[4] << 8) | h[5]) * 2;
        // A loop starting at or past the kept bytes becomes a loop from 0 of one word, or of none
        // when 2 bytes or fewer remain; otherwise the loop length is clipped to end at keep: start
        // 32, length 100 bytes and keep 64 give 32 bytes, stored as 16.
        if (repeatStart >= keep) {
            h[4] = h[5] = 0;
            h[6] = 0;
            h[7] = uint8_t(keep > 2 ? 1 : 0);
        } else {
            const size_t repeatLength = std::min(size_t((h[6] << 8) | h[7]) * 2, keep - repeatStart);
            h[6] = 0;
            h[7] = uint8_t(repeatLength / 2);
        }
    }
    return out;
}

void moduleSeeds(const fs::path& root)
{
    Bytes mod;
    // A shortened copy is seeded only when the show's module exists.
    if (readFile(root / "data/music/ceremony.mod", mod))
        put("module", "ceremony_short.mod", shortenedModule(mod));

    // The built image is cut or zero-padded to the builder's imageSize.
    auto built = [](const ModuleBuilder& b) {
        Bytes image = b.build();
        image.resize(b.imageSize());
        return image;
    };
    // Every effect command once on four channels, looping and one-shot samples.
    ModuleBuilder effects(4);
    effects.toneSample(1, 64).sample(2, std::vector<int8_t>(32, 40), 48, 3, 8, 16).toneSample(3, 16, 70, 12);
    effects.orders({0, 1, 0}).unplayedOrders({2});
    int row = 0;
    for (int command = 0; command < 16; ++command) {
        const int parameter = command == 0xB ? 1 : command == 0xD ? 0x10 : command == 0xF ? 3 : 0x37;
        effects.cell(0, row, command % 4, {24 + command, 1 + command % 3, command, parameter});
        row += 2;
    }
    for (int e = 0; e < 16; ++e)
        effects.cell(1, e * 3, e % 4, {36, 2, 0xE, (e << 4) | 2});
    effects.cell(1, 60, 0, {-1, 0, 0xB, 0}).cell(2, 0, 1, {12, 1, 9, 0xFF});
    put("module", "effects_4ch.mod", built(effects));

    ModuleBuilder wide(10);
    wide.toneSample(1, 128).toneSample(31, 8).orders({0}).songLength(1).restart(127);
    for (int c = 0; c < 10; ++c)
        wide.cell(0, c, c, {c * 8, c % 2 ? 31 : 1, 0x9, c * 16});
    put("module", "ten_channels.mod", built(wide));
}

void pictureSeeds()
{
    const Bytes jpegs[] = {seeds::jpeg(24, 16, 3), seeds::jpeg(17, 9, 1), seeds::jpeg(20, 12, 3, true)};
    const char* jpegNames[] = {"colour.jpg", "grey.jpg", "progressive.jpg"};
    // Each picture is seeded for its own decoder target and again for the texture target.
    for (int i = 0; i < 3; ++i) {
        put("jpeg", jpegNames[i], jpegs[i]);
        put("texture", jpegNames[i], jpegs[i]);
    }
    struct Iff {
        const char* name;
        Bytes bytes;
    };
    const Iff iffs[] = {
        {"ilbm_4planes_byterun.iff", seeds::iff("ILBM", 20, 6, 4, 1, 16)},
        {"ilbm_8planes_stored.iff", seeds::iff("ILBM", 16, 4, 8, 0)},
        {"ilbm_masked.iff", seeds::iff("ILBM", 9, 3, 2, 1, 4, 1)},
        {"pbm_byterun.iff", seeds::iff("PBM ", 13, 5, 8, 1)},
        {"pbm_stored_short_cmap.iff", seeds::iff("PBM ", 6, 4, 8, 0, 32)},
    };
    for (const Iff& p : iffs) {
        put("iff", p.name, p.bytes);
        put("texture", p.name, p.bytes);
    }
}

fixture::Scene3ds sampleScene()
{
    using namespace fixture;
    Scene3ds s;
    s.meshes.push_back(pyramid("lipputanko", {-50, 5, 0}, 5));
    s.meshes.push_back(pyramid("Base", {10, 20, 30}));
    s.meshes.push_back(pyramid("Child", {40, 0, 0}, 4));
    s.meshes[1].materials = {"RED QUENFIL", "BLUE MATTE"};
    s.meshes[2].materials = {"BLUE MATTE"};
    // The third mesh has its mapping cleared, so one seed mesh comes without it.
    s.meshes[2].mapping.clear();
    s.cameras.push_back(Camera{});
    Node base{"Base", ""};
    base.position = {{0, 10, 20, 30}, {50, 0, 0, 0, 0.5f, 0.25f, -0.5f}, {100, 10, 20, 30}};
    base.positionFlags = TRACK_LOOP;
    base.rotation = {{0, 0, 0, 0, 1}, {40, 1.5f, 0, 1, 0}, {100, 3.0f, 1, 0, 0}};
    Node holder{"$$$DUMMY", "Holder", 0};
    Node child{"Child", "", 1};
    child.pivot = {1, 2, 3};
    Node flag{"lipputanko", "", 0};
    s.nodes = {base, holder, child, flag};
    s.cameras[0].positionKeys = {{0, 0, -100, 0}, {30, 50, -80, 10}, {100, 0, -100, 0}};
    s.cameras[0].positionFlags = TRACK_REPEAT;
    s.cameras[0].rollKeys = {{0, 0}, {60, 30}};
    return s;
}

void sceneSeeds(const fs::path& root)
{
    using namespace fixture;
    const Scene3ds full = sampleScene();
    Scene3ds two = full;
    two.cameras.push_back(Camera{"Camera02", {5, 5, 5}, {0, 0, 0}, 30});
    Scene3ds minimal;
    minimal.meshes.push_back(pyramid("Solo", {0, 0, 0}, 2));
    minimal.nodes = {Node{"Solo", ""}};
    minimal.cameras.push_back(Camera{});
    // All three scenes go to each of the three scene targets under the same file names.
    for (const char* target : {"scene_objects", "camera", "scene_animation"}) {
        put(target, "sample.3ds", write3ds(full));
        put(target, "two_cameras.3ds", write3ds(two));
        put(target, "minimal.3ds", write3ds(minimal));
    }

    // The engine's own mesh list: a quad with mapping, normals and extra
    // bytes, and a triangle with six extra bytes per vertex.
    const Bytes meshes = fixture::meshList();
    put("mesh_list", "quad_and_triangle.msh", meshes);
    put("scene_objects", "quad_and_triangle.msh", meshes);

    // The show's own scenes and texture, once they are in the repository.
    for (const char* name : {"spheres.3ds"}) {
        Bytes scene;
        // Show files are seeded only when present, so a checkout without them still gets the
        // fixture seeds.
        if (readFile(root / "data/scenes" / name, scene))
            for (const char* target : {"scene_objects", "camera", "scene_animation"})
                put(target, name, scene);
    }
    Bytes sand;
    if (readFile(root / "data/scenes/sand.jpg", sand)) {
        put("jpeg", "sand.jpg", sand);
        put("texture", "sand.jpg", sand);
    }
}

void materialTextSeeds(const fs::path& root)
{
    put("material_text", "show.txt",
        text("M: BLUE MATTE\t\tC: 25 34 214\n"
             "M: RED QUENFIL\t\tC: 229 27 27\n"
             "M: WHITE MATTE\t\tC: 229 229 229\n"
             "M: HIEKKA\t\tC: 235 159 114\tE: STUCCO.JPG\n"
             "M: HIEKKA_TUMMA\t\tC: 229 133 76\n"
             "M: PINK QUENFIL\t\tC: 224 94 115\n"
             "M: Material #3\t\tC: 255 255 1\n"
             "M: Material #1\t\tC: 255 1 255\n"
             "M: Material #2\t\tC: 1 255 255\n"
             "\n"));
    // Texture fields naming the registered textures, the files the target
    // lays out (T.JPG, P.IFF, BAD.JPG) and a missing one.
    put("material_text", "textures.txt",
        text("M: HIEKKA\tC: 1 2 3\tT: T.JPG\tE: STUCCO.JPG\tB: BUMP.IFF\n"
             "M: BLUE MATTE\tT: P.IFF\tB: P.IFF\n"
             "M: HIEKKA_TUMMA\tE: BAD.JPG\tT: MISSING.JPG\n"
             "M: Material #1\tC: 1234 5,6\tE: T.JPG\r\n"
             "M: ABCDEFGHIJKLMNOPQ\tC: 9 9 9\n"));
    // From here on, this local hides the text helper of the same name.
    Bytes text;
    if (readFile(root / "data/scenes/materials.txt", text))
        put("material_text", "materials.txt", text);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <repo root>\n");
        return 2;
    }
    const fs::path root = argv[1];
    // corpusRoot must be set before the seed writers run, since put builds every path from it.
    corpusRoot = root / "fuzz/corpus";
    moduleSeeds(root);
    pictureSeeds();
    sceneSeeds(root);
    materialTextSeeds(root);
    return 0;
}
