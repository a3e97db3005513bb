/*
 * Writes a mono PCM WAV file through stdio. openWav writes a provisional 44-byte header, appendWav
 * adds sample bytes and counts them, and finishWav pads, rewrites the header with the real sizes
 * and closes. WavWriter carries the file, the byte count and the first error. Once error is set,
 * appends do nothing and finishing reports failure; closeWav drops the file with its header
 * unfinished.
 */
#include "wav_writer.h"

#include <cerrno>
#include <cstring>

#include "sound/music_feed.h"

namespace {

// Little-endian, as RIFF fields are: 0x1234 is stored as 0x34 then 0x12.
void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

bool fail(WavWriter& wav, const char* what)
{
    // Keeps only the first failure's message; errno must still hold that failure's cause when this
    // is called.
    if (wav.error.empty())
        wav.error = std::string(what) + " " + wav.path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

void wavHeader(uint8_t header[44], int bits, uint32_t dataBytes)
{
    const uint32_t bytesPerSample = uint32_t(bits / 8);
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts from byte 8, that is 36 header bytes plus the data: 1001 data bytes
    // give 36 + 1001 + 1 = 1038.
    put32(header + 4, 36 + dataBytes + (dataBytes & 1));  // the pad byte of an odd data chunk counts
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1);  // PCM
    put16(header + 22, 1);  // mono
    put32(header + 24, OUTPUT_RATE);
    put32(header + 28, OUTPUT_RATE * bytesPerSample);
    // Block align is one sample, since there is a single channel.
    put16(header + 32, bytesPerSample);
    put16(header + 34, uint32_t(bits));
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, dataBytes);
}

bool openWav(WavWriter& wav, const std::string& path, int bits)
{
    wav = WavWriter();
    wav.path = path;
    wav.bits = bits;
    wav.file = std::fopen(path.c_str(), "wb");
    if (!wav.file)
        return fail(wav, "cannot create");
    // A pipe or device cannot seek, so the header written now is the one the file keeps.
    wav.streamed = std::fseek(wav.file, 0, SEEK_CUR) != 0;
    uint8_t header[44];
    // Data size 0xFFFFFFFE - 36 is even, so the RIFF size comes out as 0xFFFFFFFE.
    wavHeader(header, bits, wav.streamed ? 0xFFFFFFFEu - 36 : 0);
    if (std::fwrite(header, 1, sizeof header, wav.file) != sizeof header)
        return fail(wav, "cannot write");
    return true;
}

bool appendWav(WavWriter& wav, const void* bytes, size_t count)
{
    if (!wav.error.empty())
        return false;
    if (count > 0 && std::fwrite(bytes, 1, count, wav.file) != count)
        return fail(wav, "cannot write");
    wav.dataBytes += count;
    return true;
}

bool finishWav(WavWriter& wav)
{
    if (!wav.file)
        return false;
    bool ok = wav.error.empty();
    // 36 plus the data must fit the 32-bit RIFF size field.
    if (ok && wav.dataBytes > 0xFFFFFFFFu - 36) {
        errno = EFBIG;
        ok = fail(wav, "too much audio for");
    }
    if (ok) {
        uint8_t header[44];
        wavHeader(header, wav.bits, uint32_t(wav.dataBytes));
        // A byte of padding keeps an odd-sized data chunk aligned, as RIFF asks.
        if (wav.dataBytes % 2 == 1 && std::fputc(0, wav.file) == EOF)
            ok = fail(wav, "cannot write");
        else if (!wav.streamed && (std::fseek(wav.file, 0, SEEK_SET) != 0 ||
                                   std::fwrite(header, 1, sizeof header, wav.file) != sizeof header))
            ok = fail(wav, "cannot write");
        else if (std::fflush(wav.file) != 0)
            ok = fail(wav, "cannot write");
    }
    // Delayed write errors (a full disk, say) can first show up here.
    if (std::fclose(wav.file) != 0 && ok)
        ok = fail(wav, "cannot write");
    wav.file = nullptr;
    return ok;
}

void closeWav(WavWriter& wav)
{
    if (wav.file)
        std::fclose(wav.file);
    wav.file = nullptr;
}
