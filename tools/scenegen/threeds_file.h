#pragma once
// Writes scene descriptions as 3D Studio files and material libraries.

#include <cstdint>
#include <vector>

#include "scene_model.h"

std::vector<uint8_t> write3ds(const SceneDescription& scene);

// A material library: the main chunk 0x3DAA holding one block per material.
std::vector<uint8_t> writeMaterialLibrary(const std::vector<Material>& materials);
