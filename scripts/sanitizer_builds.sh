#!/bin/bash
# Builds the program alone (no tests, no benchmarks) under AddressSanitizer +
# UndefinedBehaviorSanitizer in build-show-asan/ and under ThreadSanitizer in
# build-show-tsan/, for the whole-show tests that ctest runs (label shell),
# and in build-show-asan/ the replays of the fuzz targets' seeds.
# Optimised lightly (-O1) with line tables, so reports name files and lines.
# Usage: scripts/sanitizer_builds.sh [address|thread ...]   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/compiler_cache.sh
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
for kind in "${kinds[@]}"; do
    case "$kind" in
        address) dir=build-show-asan ;;
        thread) dir=build-show-tsan ;;
        *) echo "sanitizer_builds.sh: address or thread, not $kind" >&2; exit 2 ;;
    esac
    cmake -S . -B "$dir" -DSHOW_SANITIZE="$kind" -DCMAKE_BUILD_TYPE=SanitizerRun \
        -DCMAKE_CXX_FLAGS_SANITIZERRUN="-O1 -g1" -DCMAKE_C_FLAGS_SANITIZERRUN="-O1 -g1" \
        -DSHOW_BUILD_TESTS=OFF -DSHOW_BUILD_BENCH=OFF "${CACHE_ARGS[@]}" >/dev/null
    # The data converters run during the build, sanitized too; their own
    # leaks at exit are no concern of the show.
    targets=(--target ceremony)
    if [ "$kind" = address ]; then
        # The fuzz targets' replays of their seeds and past findings.
        for t in module iff jpeg texture scene_objects camera scene_animation mesh_list material_text; do
            targets+=(--target "replay_$t")
        done
    fi
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >"$dir/build.log" 2>&1 || {
        tail -30 "$dir/build.log" >&2
        echo "sanitizer_builds.sh: the $kind build failed (log: $dir/build.log)" >&2
        exit 1
    }
    echo "sanitizer_builds.sh: $dir/src/ceremony ($kind)"
done
