#!/bin/bash
# Sets everything up and plays the show in a window.
set -euo pipefail
cd "$(dirname "$0")"
SETUP_TARGETS=ceremony scripts/setup.sh  # the program only: the tests and tools wait for test.sh

if [ -z "${SDL_VIDEODRIVER:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running with SDL's dummy video driver (the show plays, but nothing is shown)."
    export SDL_VIDEODRIVER=dummy
fi

has_sound_output() {
    [ -n "${PULSE_SERVER:-}" ] && return 0
    [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] && return 0
    [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ] && return 0
    compgen -G "/dev/snd/pcmC*p" >/dev/null && return 0
    return 1
}
if [ -z "${SDL_AUDIODRIVER:-}" ] && ! has_sound_output; then
    echo "No sound device found: running with SDL's dummy audio driver (the show keeps its timing, silently)."
    export SDL_AUDIODRIVER=dummy
fi

exec build/src/ceremonyw
