// Every filler of both families against the exact interpolation: random
// triangles drawn through drawPolygon, and at every drawn pixel the values
// the filler used (read back from textures that encode their own
// coordinates, from white textures that show the shade, and from the depth
// buffer) compared with the exact screen-linear or perspective-correct value
// at the pixel's centre. The allowance is worked out per format: two pixel
// steps for where the values are taken (linear spans start at the right
// boundary, up to a pixel and a half right of the first pixel's centre, and
// the edge rows hold the values of their lower boundary, half a row down),
// plus what the format's truncated steps can add up along a span and, in the
// perspective fillers, what their 16-pixel segments stray from the curve.
// The bump fillers are read over a flat height map (no displacement).

#include "raster_fixture.h"

#include "raster/edge_walkers.h"
#include "raster/fillers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Exact values of a triangle at a screen point: screen-linear or
// perspective-correct (attribute / depth and 1 / depth screen-linear).
struct Reference {
    PolygonVertex v[3];
    double area;
    void weights(double x, double y, double w[3]) const
    {
        for (int i = 0; i < 3; ++i) {
            const PolygonVertex& a = v[(i + 1) % 3];
            const PolygonVertex& b = v[(i + 2) % 3];
            w[i] = ((b.x - a.x) / 256.0 * (y - a.y / 256.0) - (b.y - a.y) / 256.0 * (x - a.x / 256.0)) / area;
        }
    }
    double value(int k, double x, double y, bool perspective) const
    {
        double w[3];
        weights(x, y, w);
        double num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const double d = perspective ? v[i].depth : 1.0;
            num += w[i] * vertexAttribute(v[i], k) / d;
            den += w[i] / d;
        }
        return num / den;
    }
    // How much the value changes from the pixel to its neighbours, across
    // plus down.
    double step(int k, double x, double y, bool perspective) const
    {
        const double here = value(k, x, y, perspective);
        return std::abs(value(k, x + 1, y, perspective) - here) + std::abs(value(k, x, y + 1, perspective) - here);
    }
    // 256/depth, linear in screen space.
    double inverseDepth(double x, double y) const
    {
        double w[3];
        weights(x, y, w);
        return 256.0 * (w[0] / v[0].depth + w[1] / v[1].depth + w[2] / v[2].depth);
    }
};

double wrapped(double difference, double period)
{
    difference = std::fmod(difference, period);
    if (difference > period / 2)
        difference -= period;
    if (difference < -period / 2)
        difference += period;
    return difference;
}

// The values a pixel can have used, in attribute units (1/256 texel, or
// 1/256 shade row): [lo, hi).
struct Interval {
    double lo, hi;
};

// A texel or shade row index i read from a channel. Direct: the channel is
// i. Scaled: i went through one multiplication through ShadeTable, by 255 (a
// white texel or target) or by a shade row from lowestRow to 255 (a shade
// meant to be 65535 but interpolated, with its own format's error): every i
// with (i * row) >> 8 equal to the channel for one of those rows. By 255
// alone, (i * 255) >> 8 is i - 1 for i >= 1, and 0 for both 0 and 1.
Interval shownBy(int channel, bool scaled, int lowestRow = 255)
{
    if (!scaled)
        return {256.0 * channel, 256.0 * (channel + 1)};
    int lo = 256, hi = -1;
    for (int i = 0; i < 256; ++i)
        if (((i * lowestRow) >> 8) <= channel && channel <= ((i * 255) >> 8)) {
            lo = std::min(lo, i);
            hi = i;
        }
    if (hi < 0)  // no texel shows as this channel: nothing to allow
        return {256.0 * channel, 256.0 * channel};
    return {256.0 * lo, 256.0 * (hi + 1)};
}

// How far the exact value lies outside the interval; coordinates and shades
// wrap every 256 texels or rows.
double outside(double exact, Interval i)
{
    const double centre = (i.lo + i.hi) / 2, half = (i.hi - i.lo) / 2;
    return std::max(0.0, std::abs(wrapped(exact - centre, 65536.0)) - half);
}

// What truncating a format's steps adds up to, in attribute units.
struct Format {
    double perPixel;  // per pixel walked along the span
    double fixed;     // at most, wherever the pixel is
    // Perspective fillers whose first segment starts from the numerators moved
    // to the first pixel but divided by the right boundary's own 256/depth:
    // the start is off by up to the value times the relative change of
    // 256/depth over a pixel, an error that the segment's steps lead back to
    // nothing at its end, 16 pixels on.
    bool unmovedDivisor = false;
    // Perspective: between the exact values every 16 pixels the values run
    // linearly, along the chord of the exact curve. Along the span the exact
    // value is N / Z with N and Z (256/depth) linear, so its slope is C / Z^2
    // (C constant) and its curvature 2 C Z' / Z^3; a chord over 16 pixels
    // strays from the curve by at most 16^2 / 8 times the curvature, taken
    // at the nearest 256/depth the segment can reach.
    bool segments = false;
};
// 8.16 values and float steps: 1/65536 texel a pixel, nothing to speak of.
constexpr Format FINE{0.0, 0.0};
// Whole 1/256 steps (8.8 gradients, the 32-bit shade): the truncation of up
// to one unit a pixel adds up along the span.
constexpr Format STEP88{1.0, 0.0};
// Pair 2 in the high halves of the packed words: 8.8 steps, and the carries
// out of pair 1's low half move it by a unit for every 65536 units of pair 1
// (the test's coordinates stay within about -80000 .. 80000).
constexpr Format PACKED{1.0, 2.0};
// Perspective: exact every 16 pixels, and the integer step toward a
// segment's end, truncated, loses up to a unit a pixel within the segment.
constexpr Format SEGMENT_MOVED{0.0, 16.0, false, true};
constexpr Format SEGMENT{0.0, 16.0, true, true};

// What one drawing shows of a filler's values.
enum class Probe {
    COLOUR,  // no value: the pixel is the filler's one colour (flat, multiply, screen map)
    SHADE,   // the shade, on white
    PAIR1,   // a coordinate pair through texture 1
    PAIR2,   // coordinate pair 2 through texture 2
};

struct Look {
    Probe probe;
    int u = -1, v = -1;  // vertex attributes of the pair, or u = 6 for the shade
    Format format = FINE;
};

constexpr Look COLOUR{Probe::COLOUR};
constexpr Look shadeLook(Format f)
{
    return {Probe::SHADE, ATTRIBUTE_SHADE, -1, f};
}
constexpr Look pair1(Format f)
{
    return {Probe::PAIR1, 2, 3, f};
}
// The single-texture modes with MODE_ENVMAP read pair 2 through texture 1.
constexpr Look pair2InTexture1(Format f)
{
    return {Probe::PAIR1, 4, 5, f};
}
constexpr Look pair2(Format f)
{
    return {Probe::PAIR2, 4, 5, f};
}

struct FillerCase {
    const char* name;
    PolygonFiller filler;
    int bits;
    int mode;
    bool scaled;  // 32-bit: a texel reaches the pixel through a multiplication (shade, second texture, target)
    std::vector<Look> looks;
};

const std::vector<FillerCase>& fillerCases()
{
    static const std::vector<FillerCase> cases = {
        {"fillFlat32", fillFlat32, 32, 0x001, false, {COLOUR}},
        {"fillGouraud32", fillGouraud32, 32, 0x002, true, {shadeLook(STEP88)}},
        {"fillTexture32", fillTexture32, 32, 0x004, false, {pair1(STEP88)}},
        {"fillTexture32", fillTexture32, 32, 0x008, false, {pair2InTexture1(STEP88)}},
        {"fillTextureShaded32", fillTextureShaded32, 32, 0x006, true, {pair1(STEP88), shadeLook(STEP88)}},
        {"fillTwoTextures32", fillTwoTextures32, 32, 0x00C, true, {pair1(STEP88), pair2(PACKED)}},
        {"fillBump32", fillBump32, 32, 0x010, true, {pair1(STEP88), pair2(PACKED)}},
        {"fillFlatZ32", fillFlatZ32, 32, 0x041, false, {COLOUR}},
        {"fillFlatZ32", fillFlatZ32, 32, 0x0C1, false, {COLOUR}},
        {"fillGouraudZ32", fillGouraudZ32, 32, 0x042, true, {shadeLook(STEP88)}},
        {"fillTextureZ32", fillTextureZ32, 32, 0x044, false, {pair1(FINE)}},
        {"fillTextureZ32", fillTextureZ32, 32, 0x048, false, {pair2InTexture1(FINE)}},
        {"fillTwoTexturesZ32", fillTwoTexturesZ32, 32, 0x04C, true, {pair1(STEP88), pair2(PACKED)}},
        {"fillBumpZ32", fillBumpZ32, 32, 0x050, true, {pair1(STEP88), pair2(PACKED)}},
        {"fillScreenMapZ32", fillScreenMapZ32, 32, 0x060, false, {COLOUR}},
        {"fillScreenMapZ32", fillScreenMapZ32, 32, 0x0E0, false, {COLOUR}},
        {"fillTexturePerspZ32", fillTexturePerspZ32, 32, 0x0C4, false, {pair1(SEGMENT_MOVED)}},
        {"fillTexturePerspZ32", fillTexturePerspZ32, 32, 0x0C8, false, {pair2InTexture1(SEGMENT_MOVED)}},
        {"fillTextureShadedPerspZ32", fillTextureShadedPerspZ32, 32, 0x0C6, true,
         {pair1(SEGMENT), shadeLook(SEGMENT)}},
        {"fillTwoTexturesPerspZ32", fillTwoTexturesPerspZ32, 32, 0x0CC, true, {pair1(SEGMENT), pair2(SEGMENT)}},
        {"fillBumpPerspZ32", fillBumpPerspZ32, 32, 0x0D0, true, {pair1(SEGMENT), pair2(SEGMENT)}},
        {"fillTextureMultiply32", fillTextureMultiply32, 32, 0x204, true, {pair1(STEP88)}},
        {"fillTextureMultiply32", fillTextureMultiply32, 32, 0x208, true, {pair2InTexture1(STEP88)}},
        {"fillFlatMultiplyZ32", fillFlatMultiplyZ32, 32, 0x241, false, {COLOUR}},
        {"fillFlatMultiplyZ32", fillFlatMultiplyZ32, 32, 0x2C1, false, {COLOUR}},
        {"fillTextureMultiplyPerspZ32", fillTextureMultiplyPerspZ32, 32, 0x2C4, true, {pair1(SEGMENT)}},
        {"fillTextureMultiplyPerspZ32", fillTextureMultiplyPerspZ32, 32, 0x2C8, true, {pair2InTexture1(SEGMENT)}},

        {"fillFlat8", fillFlat8, 8, 0x001, false, {COLOUR}},
        {"fillGouraud8", fillGouraud8, 8, 0x002, false, {shadeLook(FINE)}},
        {"fillTexture8", fillTexture8, 8, 0x004, false, {pair1(STEP88)}},
        {"fillTexture8", fillTexture8, 8, 0x008, false, {pair2InTexture1(STEP88)}},
        {"fillTextureShaded8", fillTextureShaded8, 8, 0x006, false, {pair1(FINE), shadeLook(FINE)}},
        {"fillTwoTextures8", fillTwoTextures8, 8, 0x00C, false, {pair1(STEP88), pair2(PACKED)}},
        {"fillBump8", fillBump8, 8, 0x010, false, {pair1(STEP88), pair2(PACKED)}},
        {"fillFlatZ8", fillFlatZ8, 8, 0x041, false, {COLOUR}},
        {"fillFlatZ8", fillFlatZ8, 8, 0x0C1, false, {COLOUR}},
        {"fillGouraudZ8", fillGouraudZ8, 8, 0x042, false, {shadeLook(FINE)}},
        {"fillTextureZ8", fillTextureZ8, 8, 0x044, false, {pair1(FINE)}},
        {"fillTextureZ8", fillTextureZ8, 8, 0x048, false, {pair2InTexture1(FINE)}},
        {"fillTwoTexturesZ8", fillTwoTexturesZ8, 8, 0x04C, false, {pair1(STEP88), pair2(PACKED)}},
        {"fillBumpZ8", fillBumpZ8, 8, 0x050, false, {pair1(STEP88), pair2(PACKED)}},
        {"fillTexturePerspZ8", fillTexturePerspZ8, 8, 0x0C4, false, {pair1(SEGMENT)}},
        {"fillTexturePerspZ8", fillTexturePerspZ8, 8, 0x0C8, false, {pair2InTexture1(SEGMENT)}},
        {"fillTextureShadedPerspZ8", fillTextureShadedPerspZ8, 8, 0x0C6, false, {pair1(SEGMENT), shadeLook(SEGMENT)}},
        {"fillTwoTexturesPerspZ8", fillTwoTexturesPerspZ8, 8, 0x0CC, false, {pair1(SEGMENT), pair2(SEGMENT)}},
        {"fillBumpPerspZ8", fillBumpPerspZ8, 8, 0x0D0, false, {pair1(SEGMENT), pair2(SEGMENT)}},
        {"fillTwoTexturesKeyed8", fillTwoTexturesKeyed8, 8, 0x20C, false, {pair1(STEP88), pair2(PACKED)}},
    };
    return cases;
}

// The table holds every word each family lists, with the filler it selects.
TEST(InterpolationCases, CoverEveryListedWordOfBothFamilies)
{
    for (bool eightBit : {false, true})
        for (int word = 0; word < 0x400; ++word) {
            const PolygonFiller filler = listedFiller(word, eightBit);
            if (!filler)
                continue;
            const auto& cases = fillerCases();
            const auto c = std::find_if(cases.begin(), cases.end(), [&](const FillerCase& c) {
                return c.mode == word && (c.bits == 8) == eightBit;
            });
            ASSERT_NE(c, cases.end()) << "word 0x" << std::hex << word << (eightBit ? ", 8-bit" : ", 32-bit");
            EXPECT_EQ(c->filler, filler) << c->name;
        }
}

constexpr int W = 320, H = 240;
constexpr uint32_t UNDRAWN32 = 0xFF000000;  // every drawn pixel but a multiplied one has a top byte of 0
constexpr uint32_t UNDRAWN_MULTIPLIED = 0xFFFFFFFF;  // a multiplied channel is at most 254
constexpr uint8_t OTHER8 = 128;  // 8-bit: the constant texel, colour or texture the probe is added to

// Textures: 32-bit, white and one whose texel holds its own column (green)
// and row (blue); 8-bit, one holding its column, one its row, and a
// constant; a flat height map (no displacement); a target-sized picture.
struct Textures {
    std::vector<uint32_t> white = std::vector<uint32_t>(65536, 0xFFFFFF), coordinates = std::vector<uint32_t>(65536);
    std::vector<uint8_t> columns = std::vector<uint8_t>(65536), rows = std::vector<uint8_t>(65536),
                         other = std::vector<uint8_t>(65536, OTHER8), flat = std::vector<uint8_t>(65536, 0);
    std::vector<uint32_t> picture = std::vector<uint32_t>(size_t(W) * H);
    Textures()
    {
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) {
                coordinates[size_t(v * 256 + u)] = uint32_t(u << 8 | v);
                columns[size_t(v * 256 + u)] = uint8_t(u);
                rows[size_t(v * 256 + u)] = uint8_t(v);
            }
        Random rng{4242};
        for (auto& p : picture)
            p = rng.next() & 0xFFFFFF;
    }
};

// A random triangle, clockwise, of at least 400 pixels and well shaped: on
// slivers the perspective fillers' last, shorter segment extrapolates 16
// pixels past a span's end.
Reference randomTriangle(Random& rng)
{
    Reference ref;
    bool shaped = false;
    do {
        // One draw per statement: the order in which a call's arguments are
        // worked out is the compiler's choice (GCC and clang differ), and it
        // would decide which triangles a build tests.
        for (auto& v : ref.v) {
            const float x = rng.position(10, 310);
            const float y = rng.position(10, 230);
            const float depth = rng.uniform(1.0f, 2.0f);
            const float shade = rng.uniform(0, 65535);
            float pairs[4];
            for (float& p : pairs)
                p = rng.uniform(-20000, 80000);
            v = corner(x, y, depth, shade, pairs[0], pairs[1], pairs[2], pairs[3]);
        }
        ref.area = ((ref.v[1].x - ref.v[0].x) * (ref.v[2].y - ref.v[0].y) -
                    (ref.v[2].x - ref.v[0].x) * (ref.v[1].y - ref.v[0].y)) / 65536.0;
        if (ref.area < 0)
            std::swap(ref.v[1], ref.v[2]), ref.area = -ref.area;
        double longest = 0;
        for (int i = 0; i < 3; ++i) {
            // Whole 1/256 pixels: the squares and their sum are exact, and the
            // square root is rounded alike everywhere (std::hypot is not).
            const double dx = ref.v[i].x - ref.v[(i + 1) % 3].x, dy = ref.v[i].y - ref.v[(i + 1) % 3].y;
            longest = std::max(longest, std::sqrt(dx * dx + dy * dy) / 256.0);
        }
        shaped = ref.area >= 0.15 * longest * longest;
    } while (ref.area < 400 || !shaped);
    return ref;
}

class FillerInterpolation : public RasterTest, public ::testing::WithParamInterface<FillerCase> {
protected:
    // One drawing of the triangle; the drawn pixels as 32-bit words (an 8-bit
    // pixel in the low byte), the others marked in `drawn`.
    void draw(const FillerCase& c, const Reference& ref, const Look& look, int axis, uint32_t colour,
              std::vector<uint32_t>& shown, std::vector<bool>& drawn)
    {
        const bool eightBit = c.bits == 8;
        Texture* probe = nullptr;
        Texture* other = asTexture(eightBit ? static_cast<void*>(textures.other.data()) : textures.white.data());
        if (look.probe == Probe::PAIR1 || look.probe == Probe::PAIR2)
            probe = asTexture(eightBit ? static_cast<void*>((axis == 0 ? textures.columns : textures.rows).data())
                                       : textures.coordinates.data());
        Texture* slot1 = look.probe == Probe::PAIR1 ? probe : other;
        if (c.mode & MODE_SCREENMAP)
            slot1 = asTexture(textures.picture.data());
        Texture* slot2 = look.probe == Probe::PAIR2 ? probe : other;
        if (!eightBit) {
            const uint32_t fill = (c.mode & MODE_MULTIPLY) ? UNDRAWN_MULTIPLIED : UNDRAWN32;
            target32(W, H, c.mode, fill);
            EXPECT_EQ(renderSelection.filler, c.filler);
            setRasterTexture(slot1, 1);
            setRasterTexture(slot2, 2);
            setRasterTexture(asTexture(textures.flat.data()), 3);
            drawPolygon(3, ref.v, colour);
            shown = pixels;
            for (size_t i = 0; i < pixels.size(); ++i)
                drawn[i] = pixels[i] != fill;
            return;
        }
        // 8-bit pixels can take any value: the triangle is drawn over 0 and
        // over 255, and a pixel drawn is the same in both.
        std::vector<uint8_t> first;
        for (uint8_t fill : {uint8_t(0), uint8_t(255)}) {
            target8(W, H, c.mode, fill);
            EXPECT_EQ(renderSelection.filler, c.filler);
            setRasterTexture(slot1, 1);
            setRasterTexture(slot2, 2);
            setRasterTexture(asTexture(textures.flat.data()), 3);
            drawPolygon(3, ref.v, colour);
            if (fill == 0)
                first = bytes;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            drawn[i] = bytes[i] == first[i];
            shown[i] = bytes[i];
        }
    }

    static inline Textures textures;
};

TEST_P(FillerInterpolation, ValuesStayWithinTheirFormatsErrorOfTheExactOnes)
{
    const FillerCase& c = GetParam();
    const bool eightBit = c.bits == 8;
    const bool perspective = (c.mode & MODE_PERSPECTIVE) != 0;
    const bool depthTested = (c.mode & MODE_ZBUFFER) != 0;
    Random rng{12345u + uint32_t(c.mode) + uint32_t(c.bits)};
    std::vector<uint32_t> shown(size_t(W) * H);
    std::vector<bool> drawn(size_t(W) * H);
    // 32-bit perspective shaded texturing: the pairs are read through the
    // shade, which is 65535 at every corner but comes out of the perspective
    // walk with its own format's error (its first segment's start divided by
    // the right boundary's 256/depth lowers it by up to a few rows): the
    // texels are multiplied by a row a little below 255.
    const Look* interpolatedShade = nullptr;
    if (!eightBit && perspective)
        for (const Look& look : c.looks)
            if (look.probe == Probe::SHADE)
                interpolatedShade = &look;
    for (const Look& look : c.looks) {
        double worst = 0;  // error beyond the format's, in pixel steps
        double worstDepth = 0;
        int checked = 0;
        const bool pair = look.probe == Probe::PAIR1 || look.probe == Probe::PAIR2;
        for (int trial = 0; trial < 40; ++trial) {
            Reference ref = randomTriangle(rng);
            const uint32_t randomColour = rng.next() & (eightBit ? 0xFFu : 0xFFFFFFu);
            uint32_t colour = 0;
            if (look.probe == Probe::COLOUR)
                colour = randomColour;
            else if (look.probe == Probe::SHADE)
                colour = eightBit ? OTHER8 : 0xFFFFFF;
            // Pairs are read with the shade at row 255 (32-bit, a multiplication by
            // 255) or 0 (8-bit, nothing added).
            if (pair)
                for (auto& v : ref.v)
                    v.shade = eightBit ? 0.0f : 65535.0f;
            // The flat fillers' colour: shaded (32-bit) or offset (8-bit) by the
            // first corner's shade row unless multiplied; the multiplying ones
            // multiply it into the white target.
            const int row = (int32_t(ref.v[0].shade) >> 8) & 255;
            uint32_t flatColour = 0;
            if (eightBit) {
                flatColour = (colour + uint32_t(row)) & 255;
            } else {
                for (int shift : {16, 8, 0}) {
                    const uint32_t channel = (colour >> shift) & 255;
                    const uint32_t factor = (c.mode & MODE_MULTIPLY) ? 255 : uint32_t(row);
                    flatColour |= ((channel * factor) >> 8) << shift;
                }
                if (c.mode & MODE_MULTIPLY)
                    flatColour |= 0xFF000000;
            }

            double spanWidth = 0;
            for (int i = 0; i < 3; ++i)
                spanWidth = std::max(spanWidth, std::abs(ref.v[i].x - ref.v[(i + 1) % 3].x) / 256.0);
            const double formatError = look.format.perPixel * spanWidth + look.format.fixed;

            for (int axis = 0; axis < ((eightBit && pair) ? 2 : 1); ++axis) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " look " << int(look.probe) << " axis " << axis);
                draw(c, ref, look, axis, colour, shown, drawn);
                // 8-bit: the probe is added to a constant where another texture,
                // the colour or a texel joins it.
                const uint32_t offset = eightBit && (look.probe == Probe::SHADE ||
                                                     (renderSelection.textures & READS_TEXTURE2))
                                            ? OTHER8
                                            : 0;
                for (int y = 0; y < H; ++y) {
                    int rightmost = -1;  // the span's first pixel
                    for (int x = 0; x < W; ++x)
                        if (drawn[size_t(y) * W + x])
                            rightmost = x;
                    for (int x = 0; x < W; ++x) {
                        const size_t i = size_t(y) * W + x;
                        if (!drawn[i])
                            continue;
                        const uint32_t p = shown[i];
                        const double cx = x + 0.5, cy = y + 0.5;
                        const double z = ref.inverseDepth(cx, cy);
                        const double dz = std::abs(ref.inverseDepth(cx + 1, cy) - z);  // per pixel along the span
                        const double startError = look.format.unmovedDivisor && rightmost - x < 16 ? dz / z : 0.0;
                        const double nearest = std::max(z - 16.0 * dz, 1.0);
                        const double curvature = look.format.segments ? 2.0 * dz * z * z / (nearest * nearest * nearest) : 0.0;
                        // The shade's value is held to 0 .. 65535 where a segment's
                        // end is taken, 16 pixels on from its start: on a span's last
                        // segment that point lies past the span's end, and the values
                        // run toward the held end instead of the true one, j/16 of the
                        // way at the segment's j-th pixel.
                        const int j = (rightmost - x) % 16;
                        const double endX = x + j + 1 - 16;
                        double heldEnd = 0;
                        if (perspective && ref.inverseDepth(endX, cy) > 0) {
                            const double end = ref.value(ATTRIBUTE_SHADE, endX, cy, true);
                            heldEnd = std::max({0.0, -end, end - 65535.0}) * j / 16.0;
                        }
                        int lowestRow = 255;
                        if (interpolatedShade && pair) {
                            const Format& f = interpolatedShade->format;
                            const double shadeError =
                                f.perPixel * spanWidth + f.fixed +
                                (f.unmovedDivisor && rightmost - x < 16 ? 65535.0 * dz / z : 0.0) + heldEnd;
                            lowestRow = std::max(0, int(65535.0 - shadeError) >> 8);
                        }
                        auto check = [&](int k, int channel, bool scaled) {
                            const double exact = ref.value(k, cx, cy, perspective);
                            const double s = ref.step(k, cx, cy, perspective);
                            const double slope = std::abs(ref.value(k, cx + 1, cy, perspective) - exact);
                            const double error = outside(exact, shownBy(channel, scaled, lowestRow));
                            const double allowed = formatError + std::abs(exact) * startError +
                                                   32.0 * slope * curvature +
                                                   (k == ATTRIBUTE_SHADE ? heldEnd : 0.0);
                            worst = std::max(worst, std::max(0.0, error - allowed) / std::max(s, 1e-3));
                            ASSERT_LE(error, allowed + 2.0 * s)
                                << "attribute " << k << " at " << x << "," << y << ": exact " << exact / 256.0
                                << ", shown " << channel;
                        };
                        if (look.probe == Probe::COLOUR) {
                            const uint32_t expected = (c.mode & MODE_SCREENMAP) ? textures.picture[i] : flatColour;
                            ASSERT_EQ(p, expected) << x << "," << y;
                        } else if (eightBit) {
                            const int channel = int((p - offset) & 255);
                            check(look.probe == Probe::SHADE ? look.u : axis == 0 ? look.u : look.v, channel, false);
                        } else if (look.probe == Probe::SHADE) {
                            check(look.u, int(p & 255), true);
                        } else {
                            check(look.u, int((p >> 8) & 255), c.scaled);
                            check(look.v, int(p & 255), c.scaled);
                        }
                        if (HasFatalFailure())
                            return;
                        if (depthTested) {
                            const double z = ref.inverseDepth(cx, cy);
                            const double zs = std::abs(ref.inverseDepth(cx + 1, cy) - z) +
                                              std::abs(ref.inverseDepth(cx, cy + 1) - z);
                            worstDepth = std::max(worstDepth, std::abs(depth[i] - z) / std::max(zs, 1e-6));
                            ASSERT_LE(std::abs(depth[i] - z), 2.0 * zs + 1e-3) << "depth at " << x << "," << y;
                        }
                        ++checked;
                    }
                }
            }
        }
        EXPECT_GT(checked, 10000);
        std::printf("%d-bit mode 0x%03X, look %d: worst error beyond the format's %.2f pixel steps, depth %.2f steps\n",
                    c.bits, c.mode, int(look.probe), worst, worstDepth);
    }
}

void PrintTo(const FillerCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.bits << "-bit, mode 0x" << std::hex << c.mode << std::dec << ")";
}

std::string caseName(const ::testing::TestParamInfo<FillerCase>& info)
{
    char word[8];
    std::snprintf(word, sizeof word, "%03X", info.param.mode);
    return std::string(info.param.name) + "_" + word;
}

INSTANTIATE_TEST_SUITE_P(EveryWord, FillerInterpolation, ::testing::ValuesIn(fillerCases()), caseName);

}  // namespace
