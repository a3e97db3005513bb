#!/bin/bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs
# each for a given time, at most JOBS at once, at the lowest priority.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]   run (default: all targets, 60 s each, 2 at once)
#   scripts/fuzz.sh --build-only                         only build the targets
#   scripts/fuzz.sh --seeds                              regenerate fuzz/corpus/ with make_seeds
#
# Each target starts from its seeds (fuzz/corpus/<target>/ and the inputs of
# past findings in fuzz/regressions/<target>/) and grows its own corpus in
# build-fuzz/corpus/<target>/; a finding is written to
# build-fuzz/findings/<target>/ (crash-, leak-, timeout-, oom-) and fails
# the run; slow inputs (slow-unit-) are kept there too but are no finding. The log of each run is
# build-fuzz/logs/<target>.log. Prints one line per target: executions,
# seconds, executions per second, corpus size, findings.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
ALL_TARGETS=(module iff jpeg texture scene_objects camera scene_animation mesh_list material_text)

seconds=60
jobs=2
mode=run
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        -t) seconds=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        --build-only) mode=build; shift ;;
        --seeds) mode=seeds; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")
for t in "${targets[@]}"; do
    case " ${ALL_TARGETS[*]} " in *" $t "*) ;; *) echo "fuzz.sh: no target $t" >&2; exit 2 ;; esac
done

# Debian's clang with its sanitizer and libFuzzer runtimes.
if ! command -v clang++ >/dev/null ||
    { command -v dpkg-query >/dev/null && ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q 'ok installed'; }; then
    echo "fuzz.sh: clang and its runtimes are needed (apt-get install clang libclang-rt-dev)" >&2
    exit 1
fi

configure() {
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DSHOW_FUZZ=ON -DSHOW_SANITIZE=address -DSHOW_BUILD_TESTS=OFF -DSHOW_BUILD_BENCH=OFF >/dev/null
    fi
}

build_targets() {
    configure
    local list=()
    for t in "$@"; do list+=(--target "$t"); done
    nice -n 19 cmake --build "$BUILD" -j"$jobs" "${list[@]}" >"$BUILD/build.log" 2>&1 || {
        tail -40 "$BUILD/build.log" >&2
        echo "fuzz.sh: build failed (log: $BUILD/build.log)" >&2
        exit 1
    }
}

if [ "$mode" = seeds ]; then
    build_targets make_seeds
    rm -rf "$ROOT/fuzz/corpus"
    "$BUILD/fuzz/make_seeds" "$ROOT"
    find "$ROOT/fuzz/corpus" -type f | sort | while read -r f; do
        printf '%8d  %s\n' "$(stat -c %s "$f")" "${f#$ROOT/}"
    done
    exit 0
fi

fuzzers=()
for t in "${targets[@]}"; do fuzzers+=("fuzz_$t"); done
build_targets "${fuzzers[@]}"
[ "$mode" = build ] && exit 0

mkdir -p "$BUILD/logs"
run_one() {
    local t=$1
    local corpus="$BUILD/corpus/$t" findings="$BUILD/findings/$t/"
    # Each run reports its own findings: keep an input worth keeping in
    # fuzz/regressions/<target>/ before running the target again.
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    local seeds=()
    for d in "$ROOT/fuzz/corpus/$t" "$ROOT/fuzz/regressions/$t"; do
        [ -d "$d" ] && seeds+=("$d")
    done
    # -close_fd_mask=2 hides the loaders' own messages (libjpeg's warnings);
    # sanitizer reports still reach the log.
    nice -n 19 "$BUILD/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
        -close_fd_mask=2 -artifact_prefix="$findings" >"$BUILD/logs/$t.log" 2>&1
}

start=$(date +%s)
pids=()
names=()
status=0
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done

printf '%-16s %12s %8s %10s %8s %s\n' target executions seconds exec/s corpus findings
for t in "${targets[@]}"; do
    log="$BUILD/logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    files=$(find "$BUILD/corpus/$t" -type f | wc -l)
    # Slow inputs (slow-unit-*) are kept for a look but are no finding.
    found=$(find "$BUILD/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    printf '%-16s %12s %8s %10s %8s %s\n' "$t" "${execs:-?}" "${time:-?}" "${rate:-?}" "$files" "$found"
    if [ "$found" -gt 0 ] || grep -q '^==[0-9]*==ERROR\|runtime error:' "$log"; then
        status=1
        echo "  finding: see $log and $BUILD/findings/$t/" >&2
    fi
done
echo "fuzz.sh: $(( $(date +%s) - start )) s in all"
exit $status
