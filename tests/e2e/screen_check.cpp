// screen_check: looks at a screenshot of the show's 640 x 480 window (binary
// PPM) and checks what the display promises: a picture (not black), every
// frame pixel doubled across, and the odd rows left dark.
//
//   screen_check shot.ppm     exit status 0 when all holds, 1 otherwise

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_check shot.ppm\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "screen_check: cannot read %s\n", argv[1]);
        return 1;
    }
    char magic[3] = {};
    int width = 0, height = 0, maxval = 0;
    if (std::fscanf(f, "%2s %d %d %d", magic, &width, &height, &maxval) != 4 ||
        std::strcmp(magic, "P6") != 0 || (maxval != 255 && maxval != 65535) || width <= 0 || height <= 0) {
        std::fprintf(stderr, "screen_check: not a binary PPM with 8 or 16 bits a sample\n");
        return 1;
    }
    std::fgetc(f);
    // xwdtopnm writes 16-bit samples (v x 257) for some visuals: back to 8 bits.
    const size_t bytes = maxval == 255 ? 1 : 2;
    std::vector<unsigned char> raw(size_t(width) * size_t(height) * 3 * bytes);
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) {
        std::fprintf(stderr, "screen_check: short picture\n");
        return 1;
    }
    std::fclose(f);
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = bytes == 1 ? raw[i] : (unsigned char)(((raw[2 * i] << 8) | raw[2 * i + 1]) / 257);
    if (width != 640 || height != 480) {
        std::fprintf(stderr, "FAIL: the window is %dx%d, not 640x480\n", width, height);
        return 1;
    }

    auto at = [&](int x, int y) { return &rgb[(size_t(y) * 640 + size_t(x)) * 3]; };
    long lit = 0, unpaired = 0, litOdd = 0;
    double sum = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = at(x, y);
            const int level = p[0] + p[1] + p[2];
            if (y % 2 == 1) {
                litOdd += level > 0;
                continue;
            }
            sum += level / 3.0;
            lit += level > 30;
            if (x % 2 == 0 && std::memcmp(p, at(x + 1, y), 3) != 0)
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
