#pragma once
// The texture registry: one list for the whole program through which
// materials share textures by use count and find them by name and bit depth.

#include <cstdint>

struct Texture;

struct TextureRegistryEntry {
    TextureRegistryEntry* next;
    Texture* texture;
    int32_t useCount;
};

// First entry of the registry, none while it is empty.
extern TextureRegistryEntry* textureRegistry;

// Use count after adding one (a new entry starts at 1); -1 for none or no memory.
int retainTexture(Texture* texture);
// Use count after taking one away (0: the entry is gone and the caller frees
// the texture); -1 for none or a texture not in the registry.
int releaseTexture(Texture* texture);
// The first registered texture whose name matches in its first 13 characters
// and whose bit depth is bits.
Texture* findTexture(const char* name, int bits);
// findTexture, else the texture loaded from the file of that name (not registered).
Texture* findOrLoadTexture(const char* name, int bits);
