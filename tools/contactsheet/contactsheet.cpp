// contactsheet: draws many PNG pictures onto one labelled sheet for review.
//
//   contactsheet [--root DIR] [--width W] <out.png> <manifest>...
//
// Each manifest is a text file, one entry a line:
//
//   == Heading                      starts a new section under a heading
//   path/to/picture.png | label     a picture (path relative to --root,
//   path.png | label | options      default: the current directory)
//   # comment
//
// Options, separated by spaces: scale=N (draw N times larger), keyed (the
// first pixel's colour is transparent: shown as a checkerboard), transparency
// (the alpha channel counts as transparency, 255 = clear, as in the font
// sheet). Pictures flow left to right and wrap at the sheet width. More
// manifests (frames of the show, say) simply add more sections.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pixels are packed with no row padding: rows are width × 4 bytes apart.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> data;  // R, G, B, A
};

bool readPng(const std::string& path, Rgba& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), png.message);
        return false;
    }
    // libpng converts what the file holds into 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    // PNG_IMAGE_SIZE uses the format just set, so it must follow that assignment.
    image.data.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.data.data(), 0, nullptr)) {
        std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

struct Entry {
    std::string heading;  // non-empty: a section break
    std::string path, label;
    int scale = 1;
    bool keyed = false, transparency = false;
};

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool readManifest(const std::string& path, std::vector<Entry>& entries)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "contactsheet: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        // Blank and comment lines are still counted, so messages give the manifest's own line
        // numbers.
        if (line.empty() || line[0] == '#')
            continue;
        Entry e;
        // Tests for a prefix only: "== Scene 1" gives the heading "Scene 1".
        if (line.rfind("==", 0) == 0) {
            e.heading = trim(line.substr(2));
            entries.push_back(e);
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        // "a.png | Title | scale=2" splits into three trimmed fields; any field after the third is
        // ignored.
        while (std::getline(ss, field, '|'))
            fields.push_back(trim(field));
        if (fields.size() < 2) {
            std::fprintf(stderr, "contactsheet: %s:%d: expected 'path | label'\n", path.c_str(), number);
            return false;
        }
        e.path = fields[0];
        e.label = fields[1];
        if (fields.size() > 2) {
            std::stringstream os(fields[2]);
            std::string option;
            while (os >> option) {
                if (option.rfind("scale=", 0) == 0)
                    e.scale = std::clamp(std::atoi(option.c_str() + 6), 1, 16);
                else if (option == "keyed")
                    e.keyed = true;
                else if (option == "transparency")
                    e.transparency = true;
                else {
                    std::fprintf(stderr, "contactsheet: %s:%d: unknown option %s\n", path.c_str(), number, option.c_str());
                    return false;
                }
            }
        }
        entries.push_back(e);
    }
    return true;
}

struct Sheet {
    int width, height;
    std::vector<uint8_t> rgb;

    // Points off the sheet are dropped, so pictures and glyphs may overhang its edges.
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, float a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        // Mixes toward the colour by a in 0..1, rounded: 0x20 toward 0xFF at a = 0.5 gives 32 +
        // 111.5 + 0.5 = 144, which is 0x90.
        p[0] = uint8_t(p[0] + (r - p[0]) * a + 0.5f);
        p[1] = uint8_t(p[1] + (g - p[1]) * a + 0.5f);
        p[2] = uint8_t(p[2] + (b - p[2]) * a + 0.5f);
    }
};

struct Labeller {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    bool open(const char* fontPath, int size)
    {
        // On failure the destructor still releases whichever of library and face was created.
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath, 0, &face) != 0) {
            std::fprintf(stderr, "contactsheet: cannot open font %s\n", fontPath);
            return false;
        }
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        return true;
    }
    ~Labeller()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // Draws UTF-8-free (Latin-1) text with its baseline at y.
    void draw(Sheet& sheet, int x, int y, const std::string& text, uint8_t r, uint8_t g, uint8_t b)
    {
        for (unsigned char ch : text) {
            // Each byte is looked up as one character code; a glyph that fails to load is skipped
            // and does not move x.
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            for (unsigned j = 0; j < bm.rows; ++j)
                for (unsigned i = 0; i < bm.width; ++i) {
                    float a = float(bm.buffer[int(j) * bm.pitch + int(i)]) / 255.0f;
                    if (a > 0)
                        sheet.blend(x + face->glyph->bitmap_left + int(i), y - face->glyph->bitmap_top + int(j), r, g, b, a);
                }
            // advance.x is in 26.6 fixed point, and the shift by 6 gives whole pixels.
            x += int(face->glyph->advance.x >> 6);
        }
    }
};

constexpr int GAP = 12;
constexpr int LABEL_HEIGHT = 20;
constexpr int HEADING_HEIGHT = 30;

}  // namespace

int main(int argc, char** argv)
{
    std::string root = ".";
    int sheetWidth = 1320;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // A flag with no value after it falls through and is taken as a file argument.
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            sheetWidth = std::max(200, std::atoi(argv[++i]));
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: contactsheet [--root DIR] [--width W] <out.png> <manifest>...\n");
        return 2;
    }
    std::vector<Entry> entries;
    // All manifests feed one entry list, so their sections follow one another on a single sheet.
    for (size_t i = 1; i < args.size(); ++i)
        if (!readManifest(args[i], entries))
            return 1;

    // Load the pictures and lay them out.
    struct Placed {
        // Points into entries, which no longer grows, so the pointer stays valid.
        const Entry* entry;
        Rgba image;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    struct Heading {
        std::string text;
        int y;
    };
    std::vector<Heading> headings;
    // x and y are the next picture's top left corner; rowHeight is the tallest picture in the
    // current row so far.
    int x = GAP, y = GAP, rowHeight = 0;
    for (const Entry& e : entries) {
        if (!e.heading.empty()) {
            // A heading closes any started row below its tallest picture and its label band; a
            // heading at the start or right after another heading adds no row.
            if (rowHeight > 0 || x > GAP)
                y += rowHeight + LABEL_HEIGHT + GAP;
            x = GAP;
            rowHeight = 0;
            headings.push_back({e.heading, y});
            y += HEADING_HEIGHT;
            continue;
        }
        Placed p;
        p.entry = &e;
        if (!readPng(root + "/" + e.path, p.image))
            return 1;
        p.w = p.image.width * e.scale;
        p.h = p.image.height * e.scale;
        // Wraps when the picture would cross the right margin, but never before a row's first
        // picture, so an over-wide picture sits alone and overhangs.
        if (x > GAP && x + p.w > sheetWidth - GAP) {
            y += rowHeight + LABEL_HEIGHT + GAP;
            x = GAP;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        // Each slot is at least 120 pixels wide: a 40-pixel picture still moves x on by 132.
        x += std::max(p.w, 120) + GAP;
        rowHeight = std::max(rowHeight, p.h);
        placed.push_back(std::move(p));
    }
    // With no entries the sheet is 12 + 0 + 20 + 12 = 44 pixels tall.
    int sheetHeight = y + rowHeight + LABEL_HEIGHT + GAP;

    Sheet sheet{sheetWidth, sheetHeight, std::vector<uint8_t>(size_t(sheetWidth) * size_t(sheetHeight) * 3, 0)};
    for (size_t i = 0; i < sheet.rgb.size(); i += 3) {
        sheet.rgb[i] = 0x1E;
        sheet.rgb[i + 1] = 0x1C;
        sheet.rgb[i + 2] = 0x24;
    }
    Labeller labels;
    if (!labels.open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13))
        return 1;
    Labeller headingFont;
    if (!headingFont.open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 17))
        return 1;
    for (const Heading& h : headings)
        headingFont.draw(sheet, GAP, h.y + 20, h.text, 0xE8, 0xE0, 0xFF);

    for (const Placed& p : placed) {
        const Entry& e = *p.entry;
        const uint8_t* key = p.image.data.data();
        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) {
                // Nearest-neighbour scaling: sheet pixel (i, j) reads source pixel (i / scale, j /
                // scale), so scale 3 repeats each pixel in a 3 by 3 block.
                const uint8_t* s = &p.image.data[(size_t(j / e.scale) * size_t(p.image.width) + size_t(i / e.scale)) * 4];
                // Checker squares are 8 sheet pixels wide; they are painted under every pixel and
                // show wherever opacity is below 1.
                bool light = ((i / 8) + (j / 8)) % 2 == 0;
                uint8_t checker = light ? 0x9A : 0x6A;
                float opacity = float(s[3]) / 255.0f;
                if (e.transparency)
                    opacity = 1.0f - opacity;
                // A pixel matching the first pixel's RGB is fully clear, whatever its alpha.
                if (e.keyed && s[0] == key[0] && s[1] == key[1] && s[2] == key[2])
                    opacity = 0;
                sheet.put(p.x + i, p.y + j, checker, checker, checker);
                sheet.blend(p.x + i, p.y + j, s[0], s[1], s[2], opacity);
            }
        char size[32];
        // The label gives the unscaled size, as in "logo  64x32".
        std::snprintf(size, sizeof size, "  %dx%d", p.image.width, p.image.height);
        // The baseline is 15 pixels below the picture, inside the 20-pixel label band.
        labels.draw(sheet, p.x, p.y + p.h + 15, e.label + size, 0xD0, 0xD0, 0xD8);
    }

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(sheetWidth);
    png.height = png_uint_32(sheetHeight);
    png.format = PNG_FORMAT_RGB;
    // A stride of 0 means packed rows, matching the sheet's layout of width × 3 bytes per row.
    if (!png_image_write_to_file(&png, args[0].c_str(), 0, sheet.rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "contactsheet: cannot write %s: %s\n", args[0].c_str(), png.message);
        return 1;
    }
    return 0;
}
