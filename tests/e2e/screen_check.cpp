// screen_check: looks at a screenshot (binary PPM) of the show and checks
// what the display promises.
//
//   screen_check shot.ppm          the 640 x 480 window: a picture (not
//                                  black), every frame pixel doubled across,
//                                  and the odd rows left dark
//   screen_check --full shot.ppm   the whole screen in full screen: the picture
//                                  scaled by the largest whole factor k that
//                                  fits, centred, black around it; each frame
//                                  row k screen rows tall, k / 2 of them the
//                                  row itself, k / 2 black and, for an odd k,
//                                  one between at half brightness; each frame
//                                  pixel k columns wide; and lit pixels reach
//                                  all four edges of the picture
//
// Exit status 0 when all holds, 1 otherwise; with --full, 3 when everything
// holds but lit pixels do not yet reach every edge, or the screen is black
// (the show may be in a darker moment: take another shot).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // 8 bits a sample
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

bool readShot(const char* path, Shot& shot)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "screen_check: cannot read %s\n", path);
        return false;
    }
    char magic[3] = {};
    int maxval = 0;
    if (std::fscanf(f, "%2s %d %d %d", magic, &shot.width, &shot.height, &maxval) != 4 ||
        std::strcmp(magic, "P6") != 0 || (maxval != 255 && maxval != 65535) || shot.width <= 0 || shot.height <= 0) {
        std::fprintf(stderr, "screen_check: not a binary PPM with 8 or 16 bits a sample\n");
        std::fclose(f);
        return false;
    }
    std::fgetc(f);
    // xwdtopnm writes 16-bit samples (v x 257) for some visuals: back to 8 bits.
    const size_t bytes = maxval == 255 ? 1 : 2;
    std::vector<unsigned char> raw(size_t(shot.width) * size_t(shot.height) * 3 * bytes);
    const bool complete = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
    std::fclose(f);
    if (!complete) {
        std::fprintf(stderr, "screen_check: short picture\n");
        return false;
    }
    shot.rgb.resize(size_t(shot.width) * size_t(shot.height) * 3);
    for (size_t i = 0; i < shot.rgb.size(); ++i)
        shot.rgb[i] = bytes == 1 ? raw[i] : (unsigned char)(((raw[2 * i] << 8) | raw[2 * i + 1]) / 257);
    return true;
}

int checkWindow(const Shot& shot)
{
    if (shot.width != 640 || shot.height != 480) {
        std::fprintf(stderr, "FAIL: the window is %dx%d, not 640x480\n", shot.width, shot.height);
        return 1;
    }
    long lit = 0, unpaired = 0, litOdd = 0;
    double sum = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = shot.at(x, y);
            const int level = p[0] + p[1] + p[2];
            if (y % 2 == 1) {
                litOdd += level > 0;
                continue;
            }
            sum += level / 3.0;
            lit += level > 30;
            if (x % 2 == 0 && std::memcmp(p, shot.at(x + 1, y), 3) != 0)
                ++unpaired;
        }
    const double mean = sum / (640.0 * 240.0);
    std::printf("even rows: mean level %.1f, %.1f%% of pixels lit, %ld pixel pairs unequal; "
                "odd rows: %ld pixels not black\n",
                mean, 100.0 * double(lit) / (640.0 * 240.0), unpaired, litOdd);
    bool ok = true;
    if (mean < 5 || lit < 640 * 240 / 20) {
        std::fprintf(stderr, "FAIL: the picture is (nearly) black\n");
        ok = false;
    }
    if (unpaired != 0) {
        std::fprintf(stderr, "FAIL: pixels are not doubled across\n");
        ok = false;
    }
    if (litOdd != 0) {
        std::fprintf(stderr, "FAIL: the odd rows are not dark\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

bool black(const unsigned char* p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

int checkFullScreen(const Shot& shot)
{
    const int k = std::max(1, std::min(shot.width / 320, shot.height / 240));
    const int width = 320 * k, height = 240 * k;
    const int left = (shot.width - width) / 2, top = (shot.height - height) / 2;
    const int bright = k / 2;
    std::printf("screen %dx%d: factor %d, the picture %dx%d at %d,%d\n", shot.width, shot.height, k, width, height,
                left, top);

    // Lit pixels anywhere on the screen: their extent must be the picture's.
    int litLeft = shot.width, litRight = -1, litTop = shot.height, litBottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!black(shot.at(x, y))) {
                litLeft = std::min(litLeft, x);
                litRight = std::max(litRight, x);
                litTop = std::min(litTop, y);
                litBottom = std::max(litBottom, y);
            }
    if (litRight < 0) {
        std::printf("the screen is black\n");
        return 3;
    }
    std::printf("lit pixels from %d,%d to %d,%d\n", litLeft, litTop, litRight, litBottom);
    if (litLeft < left || litTop < top || litRight >= left + width || litBottom >= top + height) {
        std::fprintf(stderr, "FAIL: lit pixels outside the centred %dx%d picture\n", width, height);
        return 1;
    }

    // Every frame row: its screen rows, and its pixels across.
    long unevenRows = 0, litDark = 0, wrongHalf = 0, unevenColumns = 0;
    for (int row = 0; row < 240; ++row) {
        const int y0 = top + row * k;
        for (int i = 0; i < k; ++i) {
            const int y = y0 + i;
            for (int x = left; x < left + width; ++x) {
                const unsigned char* first = shot.at(x, y0);
                const unsigned char* p = shot.at(x, y);
                if (i >= k - bright) {
                    litDark += !black(p);
                } else if (i < bright) {
                    unevenRows += std::memcmp(p, first, 3) != 0;
                } else {  // the half-bright row of an odd factor
                    if (bright > 0)
                        wrongHalf += p[0] != first[0] / 2 || p[1] != first[1] / 2 || p[2] != first[2] / 2;
                }
                if ((x - left) % k != 0)
                    unevenColumns += std::memcmp(p, shot.at(x - 1, y), 3) != 0;
            }
        }
    }
    std::printf("rows unlike their frame row's first: %ld pixels; dark rows: %ld pixels lit; half rows: %ld pixels "
                "not half; %ld pixels unlike their left neighbour within a frame pixel\n",
                unevenRows, litDark, wrongHalf, unevenColumns);
    bool ok = true;
    if (unevenRows != 0) {
        std::fprintf(stderr, "FAIL: the bright rows of a frame row differ\n");
        ok = false;
    }
    if (litDark != 0) {
        std::fprintf(stderr, "FAIL: the dark rows are not black\n");
        ok = false;
    }
    if (wrongHalf != 0) {
        std::fprintf(stderr, "FAIL: the middle row is not at half brightness\n");
        ok = false;
    }
    if (unevenColumns != 0) {
        std::fprintf(stderr, "FAIL: frame pixels are not %d columns wide\n", k);
        ok = false;
    }
    if (!ok)
        return 1;
    // The picture's extent: lit pixels in its first and last columns, and in
    // its first and last frame rows.
    if (litLeft != left || litRight != left + width - 1 || litTop != top || litBottom < top + height - k) {
        std::printf("lit pixels do not yet reach every edge of the picture\n");
        return 3;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool full = argc == 3 && std::strcmp(argv[1], "--full") == 0;
    if (argc != 2 && !full) {
        std::fprintf(stderr, "usage: screen_check [--full] shot.ppm\n");
        return 2;
    }
    Shot shot;
    if (!readShot(argv[argc - 1], shot))
        return 1;
    return full ? checkFullScreen(shot) : checkWindow(shot);
}
