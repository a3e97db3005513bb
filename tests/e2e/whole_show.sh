#!/bin/bash
# Plays the whole show with SDL's dummy video driver to its natural end, the
# music's freeze, and checks status 0 and exactly the closing line on standard
# output.
#
#   whole_show.sh program modrender module          real time (dummy audio): the
#                                                   run takes about as long as the
#                                                   song, which modrender measures
#   whole_show.sh program modrender module fast     the disk audio driver with a
#                                                   1 ms pause a buffer plays the
#                                                   music some 40 times faster; the
#                                                   captured sound must reach the
#                                                   song's end (no early exit)
set -u
program="$1" modrender="$2" module="$3" mode="${4:-real}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

song=$("$modrender" "$module" 2>&1 >/dev/null | sed -n 's/^modrender: \([0-9.]*\) s of audio.*/\1/p')
if [ -z "$song" ]; then
    echo "FAIL: modrender gave no song length" >&2
    exit 1
fi

export SDL_VIDEODRIVER=dummy
if [ "$mode" = fast ]; then
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE="$work/music.raw"
else
    export SDL_AUDIODRIVER=dummy
fi
start=$(date +%s%N)
"$program" >"$work/stdout" 2>"$work/stderr"
status=$?
end=$(date +%s%N)
took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')

fail=0
if [ "$status" != 0 ]; then
    echo "FAIL: exit status $status" >&2
    cat "$work/stderr" >&2
    fail=1
fi
expected=$(printf '\nKKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.\n\n' | od -c)
if [ "$expected" != "$(od -c <"$work/stdout")" ]; then
    echo "FAIL: standard output is not the closing line:" >&2
    cat "$work/stdout" >&2
    fail=1
fi

if [ "$mode" = fast ]; then
    # 8-bit mono at 44100 Hz: the seconds of music played before the show ended.
    played=$(awk -v n="$(stat -c %s "$work/music.raw" 2>/dev/null || echo 0)" 'BEGIN { printf "%.2f", n / 44100 }')
    echo "the show took $took s and played $played s of music; the song lasts $song s"
    if ! awk -v p="$played" -v s="$song" 'BEGIN { exit !(p >= s - 0.1 && p <= s + 20) }'; then
        echo "FAIL: the show did not end where the song does" >&2
        fail=1
    fi
else
    echo "the show took $took s; the song lasts $song s"
    # The dummy audio driver waits 46 ms for each 2048-sample buffer (46.4 ms of
    # sound), so it runs a little fast; a busy machine makes it slow.
    if ! awk -v t="$took" -v s="$song" 'BEGIN { exit !(t >= s * 0.96 && t <= s * 1.12) }'; then
        echo "FAIL: the run time is not close to the song's length" >&2
        fail=1
    fi
fi
[ "$fail" = 0 ] && echo "PASS: the show played to the song's end, status 0, the closing line"
exit "$fail"
