/*
 * Reads and writes a line-based material text. applyMaterialText scans the text from its start for
 * each scene object, matching "M: " lines against the object's material name and applying the
 * first match's T, E, B and C fields. A texture field finds or loads a texture and retains it,
 * while the slot's old texture gives its use back. writeMaterialText finds material chunks in a
 * material library or in a main chunk's editor data and writes one such line each. Both read
 * through a ChunkStream, so reads past the end return -1 or fail.
 */
#include "scene3d/material_text.h"

#include <cstdio>
#include <cstring>

#include "raster/texture.h"
#include "scene3d/chunk_reader.h"
#include "scene3d/scene_reader.h"
#include "scene3d/texture_registry.h"

namespace {

constexpr uint16_t CHUNK_MATERIAL_LIBRARY = 0x3DAA;
constexpr uint16_t CHUNK_MATERIAL = 0xAFFF;
constexpr uint16_t CHUNK_MATERIAL_NAME = 0xA000;
constexpr uint16_t CHUNK_AMBIENT = 0xA010;
constexpr uint16_t CHUNK_COLOUR_24 = 0x0011;
constexpr uint16_t CHUNK_LINEAR_COLOUR_24 = 0x0012;
constexpr uint16_t CHUNK_MAP_FILE = 0xA300;

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Reads the file name of a T, E or B field and gives the texture it names,
// registered (its use count grown), or none.
Texture* readTextureField(ChunkStream& s, int bits, int& result)
{
    // Skips the ": " after the field letter, as writeMaterial writes it.
    readStreamByte(s);
    readStreamByte(s);
    char name[TEXTURE_FILE_NAME_LENGTH + 1] = {};
    // The name ends at the next tab, which applyFields then reads as the field separator.
    readChunkString(s, name, TEXTURE_FILE_NAME_LENGTH);
    Texture* texture = findOrLoadTexture(name, bits);
    // If retaining fails, result becomes 1, the texture is freed and the slot keeps its old
    // texture.
    if (retainTexture(texture) == -1) {
        result = 1;
        freeTexture(texture);
        return nullptr;
    }
    return texture;
}

// A texture slot takes a new texture; the one it held gives its use back.
void replaceSlot(Texture*& slot, Texture* texture)
{
    // The old texture is freed only when its last use is released.
    if (slot && releaseTexture(slot) == 0)
        freeTexture(slot);
    slot = texture;
}

// Reads the fields of a matching line, up to and including its line feed.
void applyFields(ChunkStream& s, SceneObject& object, int& result)
{
    int c;
    do {
        c = readStreamByte(s);
        if (c == 'T' || c == 'E' || c == 'B') {
            const int field = c;
            Texture* texture = readTextureField(s, field == 'B' ? 8 : 32, result);
            if (texture) {
                if (field == 'T') {
                    replaceSlot(object.texture, texture);
                    // T keeps bit 8 and sets 4, E keeps bit 4 and sets 8, and B replaces all flags
                    // with 16.
                    object.renderFlags = (object.renderFlags & 8) | 4;
                } else if (field == 'E') {
                    replaceSlot(object.environmentTexture, texture);
                    object.renderFlags = (object.renderFlags & 4) | 8;
                } else {
                    replaceSlot(object.bumpTexture, texture);
                    object.renderFlags = 16;
                }
            }
        } else if (c == 'C') {
            readStreamByte(s);
            readStreamByte(s);
            uint32_t colour = 0;
            for (int component = 0; component < 3; ++component) {
                int number = 0, digits = 0;
                while (isDigit(c = readStreamByte(s))) {
                    // Only the first three digits count: "1234" gives 123.
                    if (digits++ < 3)
                        number = number * 10 + (c - '0');
                }
                // Components pack as r, g, b in successive bytes: "C: 255 128 0" gives 0xFF8000. A
                // line that ends after one number leaves only that value.
                colour = (colour << 8) + uint32_t(number);
                if (c == '\n' || c == -1)
                    break;
            }
            // c is now the character that ended the last number.
            object.colour = colour;
        }
    } while (c != '\n' && c != -1);
}

}  // namespace

int applyMaterialText(const void* text, Scene* scene)
{
    if (!scene)
        return 1;
    ChunkStream s;
    if (!openChunkStream(s, text))
        return 1;
    int result = 0;
    for (SceneNode* node = scene->objects ? scene->objects->first : nullptr; node; node = node->next) {
        SceneObject& object = *node->object;
        // Each object's scan starts again at the beginning of the text.
        seekStream(s, 0);
        // Objects that already hold any texture are skipped.
        if (object.texture || object.environmentTexture || object.bumpTexture)
            continue;
        for (;;) {
            char tag[3];
            for (char& t : tag)
                t = char(readStreamByte(s));
            // The first line without the "M: " tag ends the scan for this object.
            if (std::memcmp(tag, "M: ", 3) != 0)
                break;
            char name[MATERIAL_NAME_LENGTH] = {};
            readChunkString(s, name, MATERIAL_NAME_LENGTH);
            // The comparison is bounded, because a full-length name has no terminator.
            if (std::strncmp(name, object.materialName, MATERIAL_NAME_LENGTH) == 0) {
                applyFields(s, object, result);
                break;
            }
            // Skips the rest of a line that does not match.
            int c;
            do
                c = readStreamByte(s);
            while (c != '\n' && c != -1);
        }
    }
    closeChunkStream(s);
    // 1 if any texture failed to be retained, otherwise 0.
    return result;
}

namespace {

// The name of the map block at the position (its 0xA300 child), or "".
void readMapName(ChunkStream& s, uint32_t blockLength, char* name)
{
    std::memset(name, 0, TEXTURE_FILE_NAME_LENGTH + 1);
    if (findChunk(s, CHUNK_MAP_FILE, blockLength) != 0)
        readChunkString(s, name, TEXTURE_FILE_NAME_LENGTH);
    // The terminator is forced, because readChunkString may fill every byte.
    name[TEXTURE_FILE_NAME_LENGTH] = 0;
}

void writeMaterial(ChunkStream& s, uint32_t body, uint32_t end, std::FILE* out)
{
    char name[18] = {};
    seekStream(s, body);
    if (findChunkBefore(s, CHUNK_MATERIAL_NAME, end) != 0)
        readChunkString(s, name, 17);
    name[17] = 0;
    std::fprintf(out, "M: %s", name);
    // Tab padding: a four-letter name gives n 17, 9 and 1, so three tabs.
    for (int n = 21 - int(std::strlen(name)); n > 0; n -= 8)
        std::fputc('\t', out);

    // Each lookup starts again at the body, so sub-chunk order does not matter.
    seekStream(s, body);
    const uint32_t ambient = findChunkBefore(s, CHUNK_AMBIENT, end);
    if (ambient != 0) {
        const uint32_t ambientBody = s.position;
        const uint32_t ambientEnd = ambientBody - CHUNK_HEADER_SIZE + ambient;
        // The linear colour is preferred, then the 24-bit colour from the ambient body.
        uint32_t colour = findChunkBefore(s, CHUNK_LINEAR_COLOUR_24, ambientEnd);
        if (colour == 0 && seekStream(s, ambientBody))
            colour = findChunkBefore(s, CHUNK_COLOUR_24, ambientEnd);
        uint8_t r = 0, g = 0, b = 0;
        // The colour is written only when all three bytes are read.
        if (colour != 0 && readU8(s, r) && readU8(s, g) && readU8(s, b))
            std::fprintf(out, "C: %i %i %i", r, g, b);
    }

    static const struct {
        uint16_t chunk;
        const char* field;
    } MAPS[] = {{0xA200, "\tT: "}, {0xA230, "\tB: "}, {0xA220, "\tE: "}};
    for (const auto& map : MAPS) {
        seekStream(s, body);
        const uint32_t block = findChunkBefore(s, map.chunk, end);
        if (block == 0)
            continue;
        char file[TEXTURE_FILE_NAME_LENGTH + 1];
        readMapName(s, block, file);
        std::fprintf(out, "%s%s", map.field, file);
    }
    std::fputc('\n', out);
}

}  // namespace

int writeMaterialText(const void* data, const char* path)
{
    ChunkStream s;
    if (!openChunkStream(s, data))
        return 0;
    uint32_t blocksStart = 0, blocksEnd = 0;
    uint32_t length = expectChunk(s, CHUNK_MATERIAL_LIBRARY);
    if (length != 0) {
        blocksStart = s.position;
        // The library chunk starts at offset 0, so its length is also its end offset.
        blocksEnd = length;
    } else if (seekStream(s, 0) && (length = expectChunk(s, CHUNK_MAIN)) != 0) {
        const uint32_t edit = findChunk(s, CHUNK_EDITOR, length);
        if (edit != 0) {
            blocksStart = s.position;
            blocksEnd = s.position - CHUNK_HEADER_SIZE + edit;
        }
    }
    // A body never starts at 0, so 0 means neither layout was found.
    if (blocksStart == 0) {
        closeChunkStream(s);
        return 0;
    }
    // A null path writes to stdout, which is flushed rather than closed.
    std::FILE* out = path ? std::fopen(path, "wt") : stdout;
    if (!out) {
        closeChunkStream(s);
        return 0;
    }
    int count = 0;
    uint32_t next = blocksStart;
    while (seekStream(s, next)) {
        const uint32_t material = findChunkBefore(s, CHUNK_MATERIAL, blocksEnd);
        if (material == 0)
            break;
        const uint32_t body = s.position;
        // Each material's end offset is where the next search starts.
        next = body - CHUNK_HEADER_SIZE + material;
        writeMaterial(s, body, next, out);
        ++count;
    }
    if (path)
        std::fclose(out);
    else
        std::fflush(out);
    closeChunkStream(s);
    // The number of materials written; 0 also covers failures.
    return count;
}
