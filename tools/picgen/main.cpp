// picgen: draws the show's pictures and font sheet, and the program's icon at
// each size, into PNG files.
//
//   picgen [--out DIR] [--icons DIR] [--font FILE] [NAME...]
//
// Pictures go to --out, icons (ceremony_<size>.png) to --icons.
// With no names it draws all of them. The output is deterministic: running it
// again gives byte-identical files.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pictures.h"

#ifndef PICGEN_DEFAULT_OUT
// Each default can be replaced by defining the macro when compiling; command-line options override
// them again.
#define PICGEN_DEFAULT_OUT "data/pictures"
#endif
#ifndef PICGEN_DEFAULT_ICONS
#define PICGEN_DEFAULT_ICONS "data/icons"
#endif
#ifndef PICGEN_DEFAULT_FONT
#define PICGEN_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
#endif

namespace {

// make receives the full output path and the font path; icon picks the --icons directory instead
// of --out.
struct Job {
    std::string file;
    std::function<bool(const std::string& path, const std::string& font)> make;
    bool icon = false;
};

// These wrappers turn a drawing function into a job. Drawing happens only when the job runs, so
// pictures not selected by name are never drawn. The seed goes to the quantiser; each picture has
// its own, and all icon sizes share 15.
std::function<bool(const std::string&, const std::string&)> plain(std::function<Canvas()> draw, uint32_t seed)
{
    return [draw, seed](const std::string& path, const std::string&) { return writePng(path, quantise(draw(), seed)); };
}

std::function<bool(const std::string&, const std::string&)> keyed(std::function<Canvas()> draw, uint32_t seed)
{
    return [draw, seed](const std::string& path, const std::string&) {
        return writePng(path, quantiseKeyed(draw(), TRANSPARENT_KEY, seed));
    };
}

std::function<bool(const std::string&, const std::string&)> withAlpha(std::function<Canvas()> draw, uint32_t seed)
{
    return [draw, seed](const std::string& path, const std::string&) { return writePng(path, quantiseWithAlpha(draw(), seed)); };
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out = PICGEN_DEFAULT_OUT;
    std::string icons = PICGEN_DEFAULT_ICONS;
    std::string font = PICGEN_DEFAULT_FONT;
    std::vector<std::string> only;
    // An option given without a value falls through to the dash branch, so it prints the usage and
    // exits with 2, just like an unknown option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc)
            icons = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: picgen [--out DIR] [--icons DIR] [--font FILE] [NAME...]\n");
            return 2;
        } else
            only.push_back(argv[i]);
    }

    std::vector<Job> jobs = {
        {"intro_a.png", plain([] { return drawIntroPicture(false); }, 1)},
        {"intro_b.png", plain([] { return drawIntroPicture(true); }, 2)},
        {"overlay.png", plain(drawOverlayPicture, 3)},
        {"band_background_a.png", plain([] { return drawBeachBackground(false); }, 4)},
        {"band_background_b.png", plain([] { return drawBeachBackground(true); }, 5)},
        {"final.png", plain(drawFinalPicture, 6)},
        {"sprite.png", plain(drawSpritePicture, 7)},
        {"panorama_back.png", plain(drawPanoramaBack, 8)},
        {"panorama_front.png", keyed(drawPanoramaFront, 9)},
        {"zoom_1.png", plain([] { return drawZoomTexture(1); }, 10)},
        {"zoom_2.png", plain([] { return drawZoomTexture(2); }, 11)},
        {"zoom_3.png", plain([] { return drawZoomTexture(3); }, 12)},
        {"band_texture_up.png", keyed([] { return drawBandTexture(true); }, 13)},
        {"band_texture_down.png", keyed([] { return drawBandTexture(false); }, 14)},
        {"font_sheet.png",
         [](const std::string& path, const std::string& fontPath) {
             Bytes8 sheet;
             // If drawFontSheet fails, for instance on a missing glyph, the && skips writePng and
             // no sheet file is written.
             return drawFontSheet(fontPath, sheet) && writePng(path, sheet);
         }},
    };
    for (int size : ICON_SIZES)
        jobs.push_back({"ceremony_" + std::to_string(size) + ".png", withAlpha([size] { return drawIcon(size); }, 15), true});

    int failures = 0;
    for (const Job& job : jobs) {
        std::string name = job.file;
        // Every job file ends in ".png", so dropping four characters gives the stem; a name on the
        // command line matches either form.
        std::string stem = name.substr(0, name.size() - 4);
        // Names that match no job are ignored without a message; with no names, every job runs.
        if (!only.empty()) {
            bool wanted = false;
            for (const std::string& o : only)
                wanted = wanted || o == stem || o == name;
            if (!wanted)
                continue;
        }
        // The directories are joined with "/" as given; nothing here creates them.
        std::string path = (job.icon ? icons : out) + "/" + name;
        // A failed job is counted and the loop carries on, so one failure does not stop the
        // others; any failure makes the exit status 1.
        if (job.make(path, font))
            std::printf("wrote %s\n", path.c_str());
        else
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
