/*
 * Picks each frame's caption lines from fixed texts and pen positions, by scene time d or by
 * MusicPosition; the helpers build a Captions of one or two lines or append one line.
 */
#include "shell/timeline_captions.h"

#include <cstring>

namespace {

Captions lines(Caption a)
{
    Captions c;
    c.line[0] = a;
    c.count = 1;
    return c;
}

Captions lines(Caption a, Caption b)
{
    Captions c;
    c.line[0] = a;
    c.line[1] = b;
    c.count = 2;
    return c;
}

void add(Captions& c, Caption a)
{
    // Appends with no bound check; the callers here add at most three lines, the size of line.
    c.line[c.count++] = a;
}

}  // namespace

const Caption BEAT_CAPTION = {"paukuti", 100, 100};
const Caption FAMILY_CAPTION = {"Family values", 10, 220};

Captions openingCaptions(int d)
{
    Captions c;
    // Between 840 and 980 neither line is added, so the caption goes off: d = 900 gives an empty
    // Captions.
    if (d >= 630 && d <= 1330) {
        if (d <= 839)
            add(c, {"Is everybody in?", 30, 130});
        if (d > 980)
            add(c, {"Is EVERYBODY in?", 30, 130});
    }
    // The ceremony lines build up: d = 1500 shows two lines, d = 1700 all three.
    if (d > 1330) {
        add(c, {"The ceremony is", 30, 100});
        if (d > 1400)
            add(c, {"about ... well", 60, 130});
        if (d > 1610)
            add(c, {"plaah", 110, 160});
    }
    return c;
}

bool showsBeatCaption(int sync)
{
    return sync >= 7 && sync <= 15;
}

Captions panoramaCaptions(uint32_t musicPosition)
{
    // Integer division picks a band of 100 positions: MP 450 gives 4.
    switch (musicPosition / 100) {
    case 3:
        return lines({"Beautiful people", 50, 40}, {"everywhere!", 70, 70});
    case 4:
        return lines({"Everyone's having", 20, 100}, {"lots of fun!", 85, 130});
    case 5:
        return lines({"Girl loves a boy and", 10, 160}, {"a boy loves a girl!", 20, 190});
    default:
        return {};
    }
}

int familyCaptionLength(int d)
{
    if (d < 490)
        return 0;
    if (d > 979)
        return int(std::strlen(FAMILY_CAPTION.text));
    // One character per 35 ticks: d = 560 gives 2; at d = 979, (979 - 490) / 35 is already 13, the
    // full length.
    return (d - 490) / 35;
}

Captions beachCaptions(uint32_t musicPosition)
{
    // Positions below 1000 wrap to a huge unsigned value and fall to default: MP 999 shows
    // nothing.
    switch ((musicPosition - 1000u) / 100u) {
    case 0:
        return lines({"Sun always shines", 40, 40});
    case 1:
        return lines({"Sand between", 100, 40}, {"my toes", 195, 70});
    case 2:
        return lines({"Romance", 170, 40});
    case 3:
        return lines({"Beautiful sunset", 65, 40});
    case 4:
        return lines({"Perfect life", 130, 40});
    default:
        return {};
    }
}

Captions credits(int d)
{
    if (d < 0)
        return {};
    // Band 0 (d below 350) and bands past 5 show nothing: d = 720 is band 2, Olvin.
    switch (d / 350) {
    case 1:
        return lines({"Vusk", 10, 40}, {"Code & Design", 10, 80});
    case 2:
        return lines({"Olvin", 220, 80}, {"Graphics", 170, 120});
    case 3:
        return lines({"Kep", 10, 110}, {"Music & Add. code", 10, 150});
    case 4:
        return lines({"Ulv", 260, 145}, {"3D & Design", 130, 185});
    case 5:
        return lines({"Sarn", 10, 170}, {"3D code", 10, 210});
    default:
        return {};
    }
}
