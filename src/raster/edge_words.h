#pragma once
// Which edge word holds which value. Both edge walkers write a mode's
// active attributes (render_mode.h) in increasing attribute order, one word
// each: word 0 is x, then coordinate pair 1, coordinate pair 2 and the shade
// as far as the mode carries them, and 256/depth last. A filler names the
// words it reads through one of the layouts below; fillers.h gives each
// filler its layout, and the raster tests check every filler's layout
// against the attribute bits of every mode word that selects it.

constexpr int NO_WORD = -1;

struct EdgeWords {
    int u = NO_WORD;     // the coordinates texture 1 is read at: pair 1, or
    int v = NO_WORD;     // pair 2 in a mode that carries pair 2 alone
    int envU = NO_WORD;  // coordinate pair 2 beside pair 1 (the environment)
    int envV = NO_WORD;
    int shade = NO_WORD;
    int depth = NO_WORD;  // 256/depth

    constexpr bool operator==(const EdgeWords&) const = default;
};

constexpr EdgeWords FLAT_WORDS{};
constexpr EdgeWords GOURAUD_WORDS{.shade = 1};
constexpr EdgeWords TEXTURE_WORDS{.u = 1, .v = 2};
constexpr EdgeWords TEXTURE_SHADED_WORDS{.u = 1, .v = 2, .shade = 3};
constexpr EdgeWords TWO_PAIRS_WORDS{.u = 1, .v = 2, .envU = 3, .envV = 4};
constexpr EdgeWords FLAT_Z_WORDS{.depth = 1};
constexpr EdgeWords GOURAUD_Z_WORDS{.shade = 1, .depth = 2};
constexpr EdgeWords TEXTURE_Z_WORDS{.u = 1, .v = 2, .depth = 3};
constexpr EdgeWords TEXTURE_SHADED_Z_WORDS{.u = 1, .v = 2, .shade = 3, .depth = 4};
constexpr EdgeWords TWO_PAIRS_Z_WORDS{.u = 1, .v = 2, .envU = 3, .envV = 4, .depth = 5};
