#!/bin/bash
# Sets everything up and runs every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The program alone under ASan + UBSan and under TSan, for the whole-show tests.
scripts/sanitizer_builds.sh
# The web page (build-web/page) and what its browser tests need.
scripts/web.sh
cd build
# The set-up has installed every tool the tests check against (assimp, ffmpeg,
# sox, xmp, xvfb-run, xdotool, netpbm...) and built the sanitizer programs: a
# test that would skip for want of one fails here instead, naming it.
export SHOW_REQUIRE_ALL_TOOLS=1
# The whole show (label "long", about 4 minutes) runs with: cd build && ctest -L long
ctest --output-on-failure -j"$(nproc)" -LE long
