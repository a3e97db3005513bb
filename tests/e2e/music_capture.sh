#!/bin/bash
# Plays the program with SDL's disk audio driver, which writes what the audio
# callback produces to a file, stops it with SIGTERM after a few seconds, and
# checks that the captured audio is not silent and that its first ticks are
# byte for byte what modrender renders from the same module.
# Usage: music_capture.sh <program> <modrender> <module file>
set -u
program="$1" modrender="$2" module="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/capture.raw" \
    SDL_DISKAUDIODELAY=10 "$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
sleep 3
kill -TERM "$pid" 2>/dev/null
status=124
for i in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        break
    fi
    sleep 0.1
done
if [ "$status" = 124 ]; then
    echo "FAIL: the program did not end on SIGTERM" >&2
    kill -9 "$pid" 2>/dev/null
    exit 1
fi
if [ "$status" != 0 ]; then
    echo "FAIL: exit status $status" >&2
    cat "$work/stderr" >&2
    exit 1
fi

"$modrender" -t 10 -o "$work/reference.wav" "$module" 2>/dev/null || { echo "FAIL: modrender" >&2; exit 1; }
tail -c +45 "$work/reference.wav" >"$work/reference.raw"  # past the 44-byte WAV header

# The stream starts paused (SDL writes silence, in whole 2048-byte buffers),
# so the music's first byte is found by its first non-silent byte.
result=$(od -An -v -tu1 -w1 "$work/reference.raw" | awk -v capture="$work/capture.raw" '
    { ref[n++] = $1 + 0 }
    END {
        cmd = "od -An -v -tu1 -w1 \"" capture "\""
        m = 0
        while ((cmd | getline v) > 0) cap[m++] = v + 0
        close(cmd)
        for (k = 0; k < n && ref[k] == 128; ++k) ;
        for (f = 0; f < m && cap[f] == 128; ++f) ;
        loud = 0
        for (i = 0; i < m; ++i) if (cap[i] < 120 || cap[i] > 136) ++loud
        if (f == m) { print "silent capture"; exit }
        start = f - k
        if (start < 0 || start % 2048 != 0) { print "music does not start on a buffer boundary: " start; exit }
        count = 44100
        if (m - start < count) count = m - start
        if (count < 8192) { print "capture too short: " count " bytes of music"; exit }
        for (i = 0; i < count; ++i)
            if (cap[start + i] != ref[i]) { print "differs at music byte " i ": " cap[start + i] " vs " ref[i]; exit }
        print "ok " count " " loud
    }')
case "$result" in
ok*) ;;
*) echo "FAIL: $result" >&2; exit 1 ;;
esac
set -- $result
if [ "$3" -lt 1000 ]; then
    echo "FAIL: only $3 loud samples captured" >&2
    exit 1
fi
expected=$(printf '\nKKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.\n\n' | od -c)
if [ "$expected" != "$(od -c <"$work/stdout")" ]; then
    echo "FAIL: standard output is not the closing line" >&2
    exit 1
fi
echo "PASS: $2 bytes of captured music match modrender; $3 loud samples"
