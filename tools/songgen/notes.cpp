/*
 * Converts between note text and numbers. Tracker notes map to indices into the period table and
 * back to names, and musical pitch names map to Hz through MIDI numbering. Both use the index 12 *
 * (octave + 1) + semitone, so C-1 is 24 and A4 is MIDI 69.
 */
#include "notes.h"

#include <cctype>
#include <cmath>

const int PERIODS[NOTE_COUNT] = {
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906,
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    107, 101, 95, 90, 85, 80, 75, 71, 67, 63, 60, 56,
    53, 50, 47, 45, 42, 40, 37, 35, 33, 31, 30, 28};

namespace {
int semitoneOf(char letter)
{
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
    }
}
}  // namespace

// Accepts only an uppercase letter, then '#' or '-', then an octave from 0 to 5; flats are
// rejected. For example, "A#2" gives 12 * 3 + 10 = 46.
int parseTrackerNote(const std::string& t)
{
    if (t.size() != 3) return -1;
    int s = semitoneOf(t[0]);
    if (s < 0 || !std::isupper(static_cast<unsigned char>(t[0]))) return -1;
    if (t[1] == '#') s += 1;
    else if (t[1] != '-') return -1;
    if (t[2] < '0' || t[2] > '5') return -1;
    int index = 12 * (t[2] - '0' + 1) + s;
    return index < NOTE_COUNT ? index : -1;
}

// Inverts the index formula. For example, 46 gives "A#" plus '0' + 3 - 1, which is "A#2".
std::string trackerNoteName(int index)
{
    static const char* NAMES[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    return std::string(NAMES[index % 12]) + char('0' + index / 12 - 1);
}

// The letter may be lowercase, 'b' lowers the note by one semitone, and the octave is a single
// digit. For example, "A4" gives MIDI 69, which is 440 Hz, and "C4" gives 60, which is about
// 261.63 Hz.
double parsePitch(const std::string& t)
{
    if (t.size() < 2) return 0;
    int s = semitoneOf(t[0]);
    if (s < 0) return 0;
    size_t i = 1;
    if (t[i] == '#') { s += 1; ++i; }
    else if (t[i] == 'b') { s -= 1; ++i; }
    if (i + 1 != t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return 0;
    int midi = 12 * (t[i] - '0' + 1) + s;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}
