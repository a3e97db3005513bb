#!/bin/bash
# Plays the show with SDL's dummy video and audio drivers. With no seconds given
# it plays to the natural end (the music's freeze) and checks that the run took
# about as long as the song, which modrender measures; with seconds it plays
# that long, then sends SIGTERM, which SDL turns into a quit event (SIGINT
# would be ignored by a program started in the background), and checks that the show ends at once. Either way: status 0 and
# exactly the closing line on standard output.
#
#   whole_show.sh program modrender module [seconds]
set -u
program="$1" modrender="$2" module="$3" seconds="${4:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s%N)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
if [ -n "$seconds" ]; then
    sleep "$seconds"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the show ended before the quit event" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    quit=$(date +%s%N)
    kill -TERM "$pid"
fi
wait "$pid"
status=$?
end=$(date +%s%N)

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

if [ -n "$seconds" ]; then
    took=$(awk -v a="$quit" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
    echo "the show ended $took s after the quit event"
    if ! awk -v t="$took" 'BEGIN { exit !(t <= 2) }'; then
        echo "FAIL: the quit event took more than 2 s to end the show" >&2
        fail=1
    fi
else
    song=$("$modrender" "$module" 2>&1 >/dev/null | sed -n 's/^modrender: \([0-9.]*\) s of audio.*/\1/p')
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
    echo "the show took $took s; the song lasts $song s"
    # The dummy audio driver waits 46 ms for each 2048-sample buffer (46.4 ms of
    # sound), so it runs a little fast; a busy machine makes it slow.
    if [ -z "$song" ] || ! awk -v t="$took" -v s="$song" 'BEGIN { exit !(t >= s * 0.96 && t <= s * 1.12) }'; then
        echo "FAIL: the run time is not close to the song's length" >&2
        fail=1
    fi
fi
[ "$fail" = 0 ] && echo "PASS: the show ran, ended with status 0 and the closing line"
exit "$fail"
