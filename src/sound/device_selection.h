#pragma once
// What selecting a sound device is on every platform (the platform files
// sound_device_sdl.cpp and sound_device_web.cpp open their own output): the
// silent device, and making a device the active one.

#include "sound/sound_device.h"

// "Super Kiv NoSound Device 2.0c": no output, nothing to prepare or close.
extern const SoundDevice SILENT_DEVICE;

// The active device (nullptr before a selection).
extern const SoundDevice* activeSoundDevice;

// Makes an opened device the active one in a sound mode (device_menu.h):
// records the mode and the name, installs the mixer's VoiceControl, prepares
// the device, sets the amplification to 64 and starts the device.
void activateSoundDevice(const SoundDevice& device, int mode);
