#pragma once
// Builds MOD images in code for the sound tests: samples, order list and
// pattern cells are given by name, and the image comes out in the stored
// (big-endian, raw cell) layout, followed by a few zero bytes of padding.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sound/period_table.h"

struct TestCell {
    int note = -1;       // note index 0 to 83 (finetune-0 period), -1 for none
    int instrument = 0;
    int command = 0;
    int parameter = 0;
    int rawPeriod = -1;  // when >= 0, stored instead of the note's period
};

class ModuleBuilder {
public:
    explicit ModuleBuilder(int channels = 4, std::string signature = "")
        : channels_(channels), signature_(signature.empty() ? defaultSignature(channels) : signature)
    {
        orders_ = {0};
    }

    // Sample n (1 to 31) with its data; repeat start and length in bytes (even).
    ModuleBuilder& sample(int n, std::vector<int8_t> data, int volume = 64, int finetune = 0,
                          int repeatStart = 0, int repeatLength = 0)
    {
        Sample& s = samples_[n];
        s.data = std::move(data);
        s.volume = volume;
        s.finetune = finetune;
        s.repeatStart = repeatStart;
        s.repeatLength = repeatLength;
        s.headerLength = -1;
        return *this;
    }
    // A square-ish sample of the given length (even).
    ModuleBuilder& toneSample(int n, int length = 64, int volume = 64, int finetune = 0)
    {
        std::vector<int8_t> d(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            d[size_t(i)] = int8_t((i / 8) % 2 ? 100 : -100);
        return sample(n, d, volume, finetune);
    }
    // Overrides the stored length word of a sample (to build malformed images).
    ModuleBuilder& headerLength(int n, int words) { samples_[n].headerLength = words; return *this; }
    ModuleBuilder& orders(std::vector<int> list) { orders_ = std::move(list); return *this; }
    // Order-list entries past the song length.
    ModuleBuilder& unplayedOrders(std::vector<int> list) { unplayed_ = std::move(list); return *this; }
    ModuleBuilder& songLength(int n) { songLength_ = n; return *this; }
    ModuleBuilder& restart(int r) { restart_ = r; return *this; }
    ModuleBuilder& cell(int pattern, int row, int channel, TestCell c)
    {
        cells_.push_back({pattern, row, channel, c});
        return *this;
    }

    int highestPattern() const
    {
        int h = 0;
        for (int o : orders_) h = o > h ? o : h;
        for (int o : unplayed_) h = o > h ? o : h;
        return h;
    }

    // The image plus PADDING zero bytes; imageSize() tells where the image ends.
    static constexpr size_t PADDING = 64;
    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> image(1084, 0);
        std::memcpy(image.data(), "builder test song", 17);
        for (int n = 1; n <= 31; ++n) {
            const Sample& s = samples_[n];
            uint8_t* h = image.data() + 20 + (n - 1) * 30 + 22;
            int words = s.headerLength >= 0 ? s.headerLength : int(s.data.size() / 2);
            put16(h, words);
            h[2] = uint8_t(s.finetune);
            h[3] = uint8_t(s.volume);
            put16(h + 4, s.repeatStart / 2);
            put16(h + 6, s.repeatLength / 2);
        }
        image[950] = uint8_t(songLength_ >= 0 ? songLength_ : int(orders_.size()));
        image[951] = uint8_t(restart_);
        size_t i = 0;
        for (int o : orders_) image[952 + i++] = uint8_t(o);
        for (int o : unplayed_) image[952 + i++] = uint8_t(o);
        std::memcpy(image.data() + 1080, signature_.data(), 4);
        size_t patternBytes = size_t(channels_) * 256;
        image.resize(1084 + size_t(highestPattern() + 1) * patternBytes, 0);
        for (const Placed& p : cells_) {
            uint8_t* raw = image.data() + 1084 + size_t(p.pattern) * patternBytes +
                           size_t(p.row * channels_ + p.channel) * 4;
            int period = p.cell.rawPeriod >= 0 ? p.cell.rawPeriod
                         : p.cell.note >= 0    ? PERIOD_TABLE[0][p.cell.note]
                                               : 0;
            raw[0] = uint8_t((p.cell.instrument & 0xF0) | ((period >> 8) & 0x0F));
            raw[1] = uint8_t(period & 0xFF);
            raw[2] = uint8_t(((p.cell.instrument & 0x0F) << 4) | (p.cell.command & 0x0F));
            raw[3] = uint8_t(p.cell.parameter);
        }
        for (int n = 1; n <= 31; ++n)
            for (int8_t b : samples_[n].data) image.push_back(uint8_t(b));
        imageSize_ = image.size();
        image.resize(image.size() + PADDING, 0);
        return image;
    }
    size_t imageSize() const { return imageSize_; }

private:
    struct Sample {
        std::vector<int8_t> data;
        int volume = 0, finetune = 0, repeatStart = 0, repeatLength = 0, headerLength = -1;
    };
    struct Placed {
        int pattern, row, channel;
        TestCell cell;
    };
    static std::string defaultSignature(int channels)
    {
        if (channels == 4) return "M.K.";
        if (channels < 10) return std::to_string(channels) + "CHN";
        return std::to_string(channels) + "CH";
    }
    static void put16(uint8_t* p, int v)
    {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }

    int channels_;
    std::string signature_;
    Sample samples_[32];
    std::vector<int> orders_, unplayed_;
    int songLength_ = -1, restart_ = 0;
    std::vector<Placed> cells_;
    mutable size_t imageSize_ = 0;
};
