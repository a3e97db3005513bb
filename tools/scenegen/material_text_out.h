#pragma once
// The material text of the show's scenes, written by the engine's own writer
// from the material library our 3DS writer made, so the text and the scene
// data agree.

#include <string>

// Writes textPath from the library at libraryPath and ends it with the empty
// line that ends a material text. False (with a message) on failure.
bool writeShowMaterialText(const std::string& libraryPath, const std::string& textPath, int expectedMaterials);
