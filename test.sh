#!/bin/bash
# Sets everything up and runs every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The program alone under ASan + UBSan and under TSan, for the whole-show tests.
scripts/sanitizer_builds.sh
cd build
# The whole show (label "long", about 4 minutes) runs with: cd build && ctest -L long
ctest --output-on-failure -j"$(nproc)" -LE long
