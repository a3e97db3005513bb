#!/bin/bash
# Sets everything up and runs every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cd build
ctest --output-on-failure -j"$(nproc)"
