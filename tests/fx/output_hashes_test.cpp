// The blends', blurs', texture zoom's, panorama's and bands' outputs over the table of cases in
// tests/fx/output_hashes.txt, each against the hash kept there. The desktop's
// tests and the same tests built for WebAssembly (whose 128-bit vector paths
// the desktop never compiles) check the same lines, so every case's output is
// byte for byte the same in both builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fx/bands.h"
#include "fx/blend.h"
#include "fx/blur.h"
#include "fx/panorama.h"
#include "fx/zoom.h"
#include "fx_fixtures.h"

namespace {

// FNV-1a, 64 bits, over the bytes as little-endian words.
uint64_t hashWords(const uint32_t* words, size_t count)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= (words[i] >> (8 * b)) & 255;
            h *= 0x100000001b3ull;
        }
    return h;
}

// Random pictures with a few runs of extreme bytes, where rounding and
// saturation show.
std::vector<uint32_t> picture(size_t count, uint32_t seed)
{
    std::vector<uint32_t> p = randomPixels(count, seed);
    for (size_t i = 5; i < count; i += 97)
        for (size_t k = i; k < std::min(count, i + 9); ++k)
            p[k] = (seed & 1) ? 0xFFFFFFFF : 0x00000000;
    return p;
}

// Runs one case (the words of a table line before its hash) and hashes the
// whole output buffer, guard words around the written area included.
uint64_t runCase(const std::string& effect, const std::vector<long>& n)
{
    constexpr uint32_t GUARD = 0xA5A5A5A5;
    if (effect == "crossfade" || effect == "addWeighted") {
        const size_t pixels = size_t(n.at(0));
        const auto a = picture(pixels, 1), b = picture(pixels, 2);
        std::vector<uint32_t> out(pixels + 8, GUARD);
        if (effect == "crossfade")
            crossfade(a.data(), b.data(), out.data() + 4, int(pixels), int(n.at(1)));
        else
            addWeighted(a.data(), b.data(), out.data() + 4, int(pixels), int(n.at(1)), int(n.at(2)));
        return hashWords(out.data(), out.size());
    }
    if (effect == "blurRows" || effect == "blurColumns") {
        // width height size x y: the rectangle at (x, y) of a picture 3 wider and 2 taller
        const int width = int(n.at(0)), height = int(n.at(1)), size = int(n.at(2));
        const int x = int(n.at(3)), y = int(n.at(4));
        const int stride = width + 3, rows = height + 2;
        const auto source = picture(size_t(stride * rows), 3);
        std::vector<uint32_t> out(size_t(stride * rows), GUARD);
        (effect == "blurRows" ? blurRows : blurColumns)(source.data(), out.data(), x, y, x, y, width, height,
                                                        stride, size);
        return hashWords(out.data(), out.size());
    }
    if (effect == "zoom") {
        // width height t
        static const auto textures = [] {
            std::vector<std::vector<unsigned char>> t;
            for (uint32_t seed = 10; seed < 13; ++seed) {
                auto bytes = randomBytes(size_t(256 * 256 * 4), seed);
                for (size_t i = 3; i < bytes.size(); i += 4)
                    bytes[i] = 0;  // B, G, R, 0
                t.push_back(bytes);
            }
            return t;
        }();
        const unsigned char* list[3] = {textures[0].data(), textures[1].data(), textures[2].data()};
        const int width = int(n.at(0)), height = int(n.at(1));
        setZoomSize(width, height);
        std::vector<uint32_t> out(size_t(width * height) + 8, GUARD);
        drawTextureZoom(out.data(), int(n.at(2)), 5.0, list);
        setZoomSize(320, 240);
        return hashWords(out.data(), out.size());
    }
    if (effect == "panorama") {
        // t: random layers, about a third of the front carrying its key colour
        static const auto layers = [] {
            auto front = randomPixels(size_t(PANORAMA_WIDTH * PANORAMA_HEIGHT), 20);
            for (size_t i = 0; i < front.size(); ++i)
                if ((front[i] >> 7) % 3 == 0)
                    front[i] = front[0];
            return std::pair{front, randomPixels(size_t(PANORAMA_WIDTH * PANORAMA_HEIGHT), 21)};
        }();
        buildPanoramaTables();
        std::vector<uint32_t> out(size_t(320 * 240) + 8, GUARD);
        drawPanorama(out.data() + 4, int(n.at(0)), layers.first.data(), layers.second.data());
        return hashWords(out.data(), out.size());
    }
    if (effect == "bandQuad" || effect == "bands") {
        // bandQuad x0 y0 x1 y1 x2 y2 x3 y3 shadow: one quad over a random picture;
        // bands t: the whole effect over a random background. Textures with
        // about a quarter of their texels the key colour.
        static const auto textures = [] {
            std::vector<std::vector<uint32_t>> t;
            for (uint32_t seed = 30; seed < 32; ++seed) {
                auto texels = randomPixels(size_t(256 * 256), seed);
                for (size_t i = 0; i < texels.size(); ++i)
                    if ((texels[i] >> 9) % 4 == 0)
                        texels[i] = texels[0];
                t.push_back(texels);
            }
            return t;
        }();
        const auto background = picture(size_t(320 * 240), 4);
        std::vector<uint32_t> out(size_t(320 * 240) + 8, GUARD);
        if (effect == "bands") {
            drawBands(out.data() + 4, int(n.at(0)), background.data(), textures[0].data(), textures[1].data());
        } else {
            std::copy(background.begin(), background.end(), out.begin() + 4);
            const int xs[4] = {int(n.at(0)), int(n.at(2)), int(n.at(4)), int(n.at(6))};
            const int ys[4] = {int(n.at(1)), int(n.at(3)), int(n.at(5)), int(n.at(7))};
            drawBandQuad(out.data() + 4, xs, ys, textures[0].data(), n.at(8) != 0);
        }
        return hashWords(out.data(), out.size());
    }
    ADD_FAILURE() << "unknown effect " << effect;
    return 0;
}

TEST(OutputHashes, EveryCaseOfTheTableGivesItsHash)
{
    buildDivisionTable();
    const std::string path = std::string(SHOW_SOURCE_DIR) + "/tests/fx/output_hashes.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << "cannot read " << path;
    std::string line;
    int cases = 0;
    std::vector<std::string> effects;
    std::string wrong;  // the lines as they should read
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string effect, hash;
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        ASSERT_GE(fields.size(), 3u) << line;
        effect = fields.front();
        hash = fields.back();
        std::vector<long> numbers;
        std::string caseText = effect;
        for (size_t i = 1; i + 1 < fields.size(); ++i) {
            numbers.push_back(std::stol(fields[i]));
            caseText += " " + fields[i];
        }
        char got[17];
        std::snprintf(got, sizeof got, "%016" PRIx64, runCase(effect, numbers));
        if (hash != got)
            wrong += caseText + " " + got + "\n";
        ++cases;
        if (std::find(effects.begin(), effects.end(), effect) == effects.end())
            effects.push_back(effect);
    }
    EXPECT_EQ(wrong, "") << "cases whose output differs from the table's hash (the lines as they come out here)";
    EXPECT_EQ(effects.size(), 8u) << "every effect has cases";
    EXPECT_GT(cases, 0);
}

}  // namespace
