/*
 * Keeps one linked list of textures with use counts for the whole program. retainTexture appends
 * at the tail or counts up an existing entry, and releaseTexture counts down and unlinks the entry
 * at its last use. findTexture returns the first entry matching both bit depth and name, and
 * findOrLoadTexture falls back to loading a file, which it does not register.
 */
#include "scene3d/texture_registry.h"

#include <cstdlib>
#include <cstring>

#include "assets/asset_source.h"
#include "raster/texture.h"

TextureRegistryEntry* textureRegistry = nullptr;

int retainTexture(Texture* texture)
{
    if (!texture)
        return -1;
    TextureRegistryEntry** link = &textureRegistry;
    // Walking by link pointer leaves link at the tail's next field (or at the head) when nothing
    // matches, so the new entry is stored there with no separate empty-list case.
    for (; *link; link = &(*link)->next) {
        if ((*link)->texture == texture)
            return ++(*link)->useCount;
    }
    auto* entry = static_cast<TextureRegistryEntry*>(std::calloc(1, sizeof(TextureRegistryEntry)));
    if (!entry)
        return -1;
    entry->texture = texture;
    entry->useCount = 1;
    *link = entry;
    return 1;
}

int releaseTexture(Texture* texture)
{
    if (!texture)
        return -1;
    for (TextureRegistryEntry** link = &textureRegistry; *link; link = &(*link)->next) {
        TextureRegistryEntry* entry = *link;
        if (entry->texture != texture)
            continue;
        if (entry->useCount == 1) {
            *link = entry->next;
            std::free(entry);
            return 0;
        }
        return --entry->useCount;
    }
    return -1;
}

Texture* findTexture(const char* name, int bits)
{
    if (!name)
        return nullptr;
    for (TextureRegistryEntry* entry = textureRegistry; entry; entry = entry->next) {
        const TextureHeader* header = textureHeader(entry->texture);
        if (header->bits == bits && std::strncmp(header->name, name, TEXTURE_NAME_BYTES) == 0)
            return entry->texture;
    }
    return nullptr;
}

Texture* findOrLoadTexture(const char* name, int bits)
{
    if (Texture* found = findTexture(name, bits))
        return found;
    // Texture files are looked for in the current directory only: a name
    // from scene data never reaches another folder.
    if (!name || name[0] == 0 || name[0] == '.' || std::strpbrk(name, "/\\") != nullptr)
        return nullptr;
    const AssetSource* previous = currentAssetSource;
    // File loads need source 0; the caller's source is put back afterwards.
    selectAssetSource(0);
    Texture* loaded = loadTexture(name, bits);
    currentAssetSource = previous;
    return loaded;
}
