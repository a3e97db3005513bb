// pt_takemod on module images, then a few hundred replay ticks with the mixer
// rendering after each, so that pattern commands and sample loops of a hostile
// module are played as the audio thread would play them.

#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/player.h"

namespace {

constexpr int TICKS = 256;
constexpr int SAMPLES_PER_TICK = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The image is decoded in place (writable) and, as embedded, followed by
    // the padding the mixer may read past the last sample.
    std::vector<uint8_t> image(size + MODULE_IMAGE_PADDING, 0);
    if (size)
        std::memcpy(image.data(), data, size);

    installVoiceControl(nullptr);
    initMixer(44100);
    MIXER_VOICE_CONTROL.setAmplification(64);
    resetPlayerTables();
    if (!loadAndStartModule(image.data(), size))
        return 0;

    static uint8_t out[SAMPLES_PER_TICK * 2];
    for (int tick = 0; tick < TICKS; ++tick) {
        playerTick();
        updateInstrumentTicks();
        mixBlock(out, SAMPLES_PER_TICK, tick & 1);
        (void)playerPosition();
    }
    // The next input starts from an idle player: nothing may keep pointing
    // into this image.
    resetPlayerPosition();
    initMixer(44100);
    return 0;
}
