#pragma once
// Material text: one line per material, "M: " and the material name, then
// tab-separated fields "C: r g b" (colour), "T: file" (texture), "E: file"
// (environment texture), "B: file" (bump map), ended by a line feed. The text
// ends at the first line that does not begin with "M: ".

#include "scene3d/scene.h"

constexpr int TEXTURE_FILE_NAME_LENGTH = 13;

// Gives every object whose material has a line its colour, textures and
// render flags. 1 when scene is none, the text cannot be opened or a texture
// cannot be found or registered; 0 otherwise.
int applyMaterialText(const void* text, Scene* scene);

// Writes the material text of a 3DS material library (0x3DAA) or scene
// (0x4D4D with 0x3D3D) to path, or to the standard output when path is none.
// Returns the number of materials written, 0 on failure.
int writeMaterialText(const void* data, const char* path);
