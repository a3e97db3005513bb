#!/bin/bash
# Fill rates of every filler, an older rasteriser beside this one, measured in
# one session. Prints a Markdown table: each filler's Large and Small rate for
# both and the ratio new / old. Other work on a shared machine only ever slows
# a run down, often for longer than one program runs (a quarter of the
# programs, on some days, ran 1.3 to 2 times slower throughout), so each side
# counts its fastest run over all its rounds and repetitions: the run the
# machine touched least. Old and new alternate benchmark by benchmark, so both
# sides meet the same stretches of load.
#
#   scripts/bench_raster_compare.sh BASE [ROUNDS]
#
# BASE is the commit to compare with. It is checked out as a git worktree in
# $OLD_DIR (default build-bench-old/src) and built there; the benchmark source
# of this tree is used for both, so both builds run the same program against
# their own rasteriser. Every benchmark runs ROUNDS times (default 7) on each
# side, old and new one right after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
BASE=${1:?usage: $0 BASE [ROUNDS]}
ROUNDS=${2:-7}
OLD_DIR=${OLD_DIR:-build-bench-old/src}
OUT=${OUT_DIR:-build-bench-old/runs}
JOBS=${JOBS:-2}
FILTER=${FILTER:-^(Large|Small)/}  # a regular expression over the benchmark names
REPEAT=${REPEAT:-5}

if [ ! -d "$OLD_DIR" ]; then
    git worktree add --detach "$OLD_DIR" "$BASE" >/dev/null
else
    git -C "$OLD_DIR" checkout --detach -q "$BASE"
fi
cp bench/bench_raster.cpp "$OLD_DIR/bench/bench_raster.cpp"
cmake -S "$OLD_DIR" -B "$OLD_DIR/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$OLD_DIR/build" -j"$JOBS" --target bench_raster >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$JOBS" --target bench_raster >/dev/null

rm -rf "$OUT"
mkdir -p "$OUT"
NAMES=$(build/bench/bench_raster --benchmark_list_tests --benchmark_filter="$FILTER")
echo "$NAMES" >"$OUT/names.txt"
# Old and new take turns benchmark by benchmark, so that a change in the
# machine's load between two runs touches both sides of a pair alike; which
# of the two goes first alternates from round to round.
for round in $(seq "$ROUNDS"); do
    if [ $((round % 2)) = 1 ]; then order="old new"; else order="new old"; fi
    for name in $NAMES; do
        for side in $order; do
            if [ "$side" = old ]; then bench="$OLD_DIR/build/bench/bench_raster"; else bench=build/bench/bench_raster; fi
            "$bench" --benchmark_filter="^$name\$" --benchmark_min_time=0.02 \
                --benchmark_repetitions="$REPEAT" --benchmark_format=json \
                >"$OUT/$side-$round-${name//\//_}.json"
        done
    done
done

python3 - "$OUT" "$BASE" "$(git rev-parse --short HEAD)" <<'EOF'
import glob, json, re, sys
out, base, head = sys.argv[1:4]

runs = {}  # name -> round -> side -> (fastest cpu time, pixels)
for path in glob.glob(f"{out}/*-*.json"):
    side, rnd = re.match(r".*/(old|new)-(\d+)-", path).groups()
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue  # the repetitions' mean, median and deviation
        name = b.get("run_name", b["name"])
        best = runs.setdefault(name, {}).setdefault(rnd, {}).get(side)
        if best is None or b["cpu_time"] < best[0]:
            runs[name][rnd][side] = (b["cpu_time"], b["pixels"])

rows = {}
slowed = {"old": 0, "new": 0}
total = 0
order = open(f"{out}/names.txt").read().split()
for name in sorted(runs, key=order.index):
    rounds = runs[name]
    size, filler = name.split("/")
    pairs = [r for r in rounds.values() if "old" in r and "new" in r]
    o = min(r["old"][0] for r in pairs)
    n = min(r["new"][0] for r in pairs)
    for side, fastest in (("old", o), ("new", n)):
        slowed[side] += sum(r[side][0] > 1.15 * fastest for r in pairs)
    total += len(pairs)
    ratio = o / n
    pixels = pairs[0]["old"][1]
    rows.setdefault(filler, {})[size] = (pixels / o * 1e3, pixels / n * 1e3, ratio)  # Mpixels/s

print(f"Fill rate in Mpixels/s (fastest CPU time over {len(pairs)} rounds), old = {base}, new = {head}.\n")
print("| filler | Large old | Large new | Large new/old | Small old | Small new | Small new/old |")
print("|---|---:|---:|---:|---:|---:|---:|")
worst = 9.9
for filler, r in rows.items():
    lo, ln, lr = r.get("Large", (0, 0, 9.9))
    so, sn, sr = r.get("Small", (0, 0, 9.9))
    worst = min(worst, lr, sr)
    print(f"| {filler} | {lo:.0f} | {ln:.0f} | {lr:.3f} | {so:.0f} | {sn:.0f} | {sr:.3f} |")
print(f"\nLowest ratio: {worst:.3f}")
print(f"Rounds in which a side ran over 15 % slower than its fastest: old {slowed['old']}, new {slowed['new']} of {total} each.")
EOF
