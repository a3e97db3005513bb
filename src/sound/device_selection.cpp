/*
 * Holds the selected sound mode, device name and active device, and makes a device active: the
 * mixer's VoiceControl is installed before the device is prepared, amplified and started.
 */
#include "sound/device_selection.h"

#include "sound/device_menu.h"
#include "sound/mixer.h"
#include "sound/voice_control.h"

int soundMode = SOUND_SILENT;
const char* activeDeviceName = "";
const char* soundError = "";

namespace {

// Each of the silent device's steps does nothing.
void nothing() {}

}  // namespace

const SoundDevice SILENT_DEVICE = {
    "Super Kiv NoSound Device 2.0c", nothing, nothing, nothing, nothing, nothing,
};

const SoundDevice* activeSoundDevice = nullptr;

void activateSoundDevice(const SoundDevice& device, int mode)
{
    activeSoundDevice = &device;
    soundMode = mode;
    activeDeviceName = device.name;
    installVoiceControl(&MIXER_VOICE_CONTROL);
    device.prepare();
    activeVoiceControl->setAmplification(64);
    device.start();
}
