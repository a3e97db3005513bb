#pragma once
// The beach's sand: a seamlessly tiling picture of warm sand with grain,
// wind ripples, pebbles and a few shells.

#include <cstdint>
#include <string>
#include <vector>

constexpr int SAND_WIDTH = 166;
constexpr int SAND_HEIGHT = 182;

// RGB bytes, row by row.
std::vector<uint8_t> drawSand();

// Baseline JPEG, 3 components; false on failure.
bool writeJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int quality);
