#!/bin/bash
# Installs the Debian/Ubuntu packages the show needs (only the missing ones),
# then configures and builds a Release in build/.
# Usage: [SETUP_TARGETS="target ..."] scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    build-essential cmake pkg-config python3
    libsdl1.2-dev libsdl1.2-compat libjpeg-dev libpng-dev libfreetype-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-apps x11-utils openbox wmctrl
    # jq: the check that every test has a time limit reads ctest's listing.
    clang jq
    # ccache: the compiled objects kept between builds and checkouts.
    ccache
    xmp libxmp-dev assimp-utils netpbm libjpeg-turbo-progs sox ffmpeg
    # The Debian package and its checks (tests/package; hardening-check is in devscripts).
    dpkg-dev desktop-file-utils appstream lintian man-db devscripts
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    if [ "$(id -u)" = 0 ]; then
        SUDO=()
    elif command -v sudo >/dev/null; then
        SUDO=(sudo)
    else
        echo "Please install as root: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

source scripts/compiler_cache.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${CACHE_ARGS[@]}" "$@" >/dev/null
# SETUP_TARGETS limits the build (show.sh builds only the program).
# shellcheck disable=SC2086
cmake --build build -j"$(nproc)" ${SETUP_TARGETS:+--target $SETUP_TARGETS}
