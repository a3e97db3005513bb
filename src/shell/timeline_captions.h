#pragma once
// The show's captions and credits: which words stand where, by scene time d or
// by MusicPosition. The texts are ISO 8859-1 and drawn with the bitmap font at
// (pen x, baseline y).

#include <cstdint>

struct Caption {
    const char* text;
    int x, y;
};

// The captions of one frame (at most three lines at once).
struct Captions {
    Caption line[3];
    int count = 0;
};

// Scene 1, by d: "Is everybody in?" up to 839, "Is EVERYBODY in?" from 981
// (while d <= 1330); past 1330 "The ceremony is", then "about ... well" and "plaah".
Captions openingCaptions(int d);

// The beat caption of scene 1, shown while 7 <= sync <= 15.
bool showsBeatCaption(int sync);
extern const Caption BEAT_CAPTION;  // "paukuti"

// Scene 2, by MP / 100: 3, 4 and 5 each show two lines; anything else none.
Captions panoramaCaptions(uint32_t musicPosition);

// Scene 3: the caption that types itself, one character every 35 ticks from d = 490.
extern const Caption FAMILY_CAPTION;  // "Family values"
// How many characters of it show at d (0..13).
int familyCaptionLength(int d);

// Scene 4, by (MP - 1000) / 100 taken as unsigned: 0..4.
Captions beachCaptions(uint32_t musicPosition);

// Scene 5, by d / 350: the handle and the role line of credits 1..5; none otherwise.
Captions credits(int d);
