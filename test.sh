#!/bin/bash
# Sets everything up and runs every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The program alone under ASan + UBSan and under TSan, for the whole-show tests.
scripts/sanitizer_builds.sh
# The web page (build-web/page), the unit tests built for WebAssembly
# (build-web/show/wasm_tests) and what the browser tests need.
scripts/web.sh
cd build
# The set-up has installed every tool the tests check against (assimp, ffmpeg,
# sox, xmp, xvfb-run, xdotool, netpbm...) and built the sanitizer programs: a
# test that would skip for want of one fails here instead, naming it.
export SHOW_REQUIRE_ALL_TOOLS=1
# Every test: the unit tests (natively and, label wasm, built for WebAssembly
# under node), the end-to-end tests, the browser tests and the whole show on
# the desktop and in the browser (label long, about four minutes each; CTest
# starts them first and runs the rest beside them: two slots more than the
# cores, as those two mostly wait for the music's real time). The test that
# measures rates closely runs alone.
ctest --output-on-failure -j"$(( $(nproc) + 2 ))"
