/*
 * Turns the sound-device answer into a sound mode, asking on the console only when the answer
 * starts with '2'.
 */
#include "sound/device_menu.h"

char SOUND_DEVICE_ANSWER[DEVICE_ANSWER_SIZE] = "1";

int chooseSoundMode(char* answer, FILE* in, FILE* out)
{
    if (answer[0] == '2') {
        std::fputs("Select your sound device:\n", out);
        std::fputs("0 - None\n", out);
        std::fputs("1 - 8-bit 22kHz\n", out);
        std::fputs("2 - 16-bit 44kHz\n", out);
        std::fflush(out);
        // %99s fits a 100-byte answer with its terminator; a failed read keeps '2', so 16-bit is
        // chosen.
        if (std::fscanf(in, "%99s", answer) != 1) {
            // Nothing to read: the answer keeps its '2'.
        }
    }
    switch (answer[0]) {
    case '0': return SOUND_SILENT;
    case '1': return SOUND_8BIT;
    case '2': return SOUND_16BIT;
    default: return -1;
    }
}
