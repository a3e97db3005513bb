// assetconv: converts one data file into the bytes that are embedded in the
// program image.
//
//   assetconv raw    <in> <out>                copy
//   assetconv native <in.png> <out> [--size WxH]  32-bit 0x00RRGGBB in host order
//   assetconv bgr0   <in.png> <out> [--size WxH]  bytes B, G, R, 0
//   assetconv bgrt   <in.png> <out> [--size WxH]  bytes B, G, R, alpha
//
// PNGs of any colour type and depth are accepted; libpng expands them to 8-bit RGBA.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool readPng(const char* path, Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) {
        std::fprintf(stderr, "assetconv: %s: %s\n", path, png.message);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "assetconv: %s: %s\n", path, png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "assetconv: cannot open %s\n", path);
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        std::fprintf(stderr, "assetconv: cannot read %s\n", path);
    return ok;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "assetconv: cannot create %s\n", path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "assetconv: cannot write %s\n", path);
        std::remove(path);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: assetconv raw|native|bgr0|bgrt <in> <out> [--size WxH]\n");
        return 2;
    }
    std::string format = argv[1];
    const char* in = argv[2];
    const char* out = argv[3];
    int wantWidth = -1, wantHeight = -1;
    if (argc == 6) {
        if (std::strcmp(argv[4], "--size") != 0 || std::sscanf(argv[5], "%dx%d", &wantWidth, &wantHeight) != 2) {
            std::fprintf(stderr, "assetconv: bad size argument\n");
            return 2;
        }
    }

    std::vector<uint8_t> bytes;
    if (format == "raw") {
        if (!readFile(in, bytes))
            return 1;
        return writeFile(out, bytes) ? 0 : 1;
    }
    if (format != "native" && format != "bgr0" && format != "bgrt") {
        std::fprintf(stderr, "assetconv: unknown format %s\n", format.c_str());
        return 2;
    }

    Image image;
    if (!readPng(in, image))
        return 1;
    if (wantWidth >= 0 && (image.width != wantWidth || image.height != wantHeight)) {
        std::fprintf(stderr, "assetconv: %s is %dx%d, expected %dx%d\n", in, image.width, image.height,
                     wantWidth, wantHeight);
        return 1;
    }
    size_t pixels = size_t(image.width) * size_t(image.height);
    bytes.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        uint8_t* q = &bytes[i * 4];
        if (format == "native") {
            uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
            std::memcpy(q, &v, 4);  // the value in this machine's byte order
        } else {
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = format == "bgrt" ? p[3] : 0;
        }
    }
    return writeFile(out, bytes) ? 0 : 1;
}
