#pragma once
// Helpers for the picture loader tests: IFF files built byte by byte, PPM
// files, a scratch directory and the external reference tools.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

inline void appendBigEndian(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void appendTag(Bytes& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

inline void appendChunk(Bytes& out, const char* tag, const Bytes& data)
{
    appendTag(out, tag);
    appendBigEndian(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
}

inline Bytes bmhdData(int width, int height, int planes, int compression, int masking = 0)
{
    Bytes b;
    appendBigEndian(b, width, 2);
    appendBigEndian(b, height, 2);
    appendBigEndian(b, 0, 4);  // x, y
    b.push_back(static_cast<uint8_t>(planes));
    b.push_back(static_cast<uint8_t>(masking));
    b.push_back(static_cast<uint8_t>(compression));
    b.push_back(0);                   // pad
    appendBigEndian(b, 0, 2);         // transparent colour
    b.push_back(10);                  // aspect
    b.push_back(11);
    appendBigEndian(b, width, 2);     // page
    appendBigEndian(b, height, 2);
    return b;
}

// A whole IFF picture: FORM, form type ("ILBM" or "PBM "), BMHD, CMAP, BODY.
inline Bytes iffPicture(const char* formType, const Bytes& bmhd, const Bytes& cmap, const Bytes& body)
{
    Bytes inner;
    appendTag(inner, formType);
    appendChunk(inner, "BMHD", bmhd);
    appendChunk(inner, "CMAP", cmap);
    appendChunk(inner, "BODY", body);
    Bytes out;
    appendTag(out, "FORM");
    appendBigEndian(out, static_cast<uint32_t>(inner.size()), 4);
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// A scratch directory removed at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        char name[] = "/tmp/show_assets_XXXXXX";
        const char* made = mkdtemp(name);
        path_ = made != nullptr ? made : "";
        EXPECT_FALSE(path_.empty());
    }
    ~ScratchDir()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command; true when it exits with status 0.
inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A binary PNM picture (P5 grey or P6 colour, maxval 255).
struct Pnm {
    int width = 0;
    int height = 0;
    int channels = 0;   // 1 grey, 3 colour
    Bytes pixels;       // rows top to bottom, R, G, B or grey
};

inline void writePpm(const std::string& path, const Pnm& picture)
{
    Bytes out;
    const std::string header =
        std::string(picture.channels == 1 ? "P5\n" : "P6\n") + std::to_string(picture.width) + " " +
        std::to_string(picture.height) + "\n255\n";
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
    writeFile(path, out);
}

// Reads a P5 or P6 file with maxval 255 (as djpeg and netpbm write them).
inline bool readPnm(const std::string& path, Pnm* picture)
{
    const Bytes bytes = readFile(path);
    size_t at = 0;
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            const char c = static_cast<char>(bytes[at]);
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (!t.empty())
                    break;
                ++at;
            } else {
                t += c;
                ++at;
            }
        }
        return t;
    };
    const std::string magic = token();
    if (magic != "P5" && magic != "P6")
        return false;
    picture->channels = magic == "P5" ? 1 : 3;
    picture->width = std::atoi(token().c_str());
    picture->height = std::atoi(token().c_str());
    if (token() != "255")
        return false;
    ++at;  // the single whitespace after maxval
    const size_t size = size_t(picture->width) * size_t(picture->height) * size_t(picture->channels);
    if (bytes.size() < at + size)
        return false;
    picture->pixels.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
    return true;
}

// A deterministic colour test picture: smooth gradients with a few sharp edges.
inline Pnm gradientPicture(int width, int height)
{
    Pnm p;
    p.width = width;
    p.height = height;
    p.channels = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            p.pixels.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
            p.pixels.push_back(static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
            p.pixels.push_back(static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 40));
        }
    return p;
}

// A picture with colours from a fixed palette of count entries.
inline Pnm palettePicture(int width, int height, int count, uint32_t seed)
{
    std::vector<uint32_t> colours;
    uint32_t s = seed;
    auto next = [&s]() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    while (static_cast<int>(colours.size()) < count) {
        const uint32_t c = next() & 0xFFFFFF;
        bool seen = false;
        for (uint32_t o : colours)
            seen = seen || o == c;
        if (!seen)
            colours.push_back(c);
    }
    Pnm p;
    p.width = width;
    p.height = height;
    p.channels = 3;
    for (int i = 0; i < width * height; ++i) {
        // Every colour occurs (first pixels), then a pseudo-random mix.
        const uint32_t c = colours[i < count ? i : next() % count];
        p.pixels.push_back(static_cast<uint8_t>(c >> 16));
        p.pixels.push_back(static_cast<uint8_t>(c >> 8));
        p.pixels.push_back(static_cast<uint8_t>(c));
    }
    return p;
}
