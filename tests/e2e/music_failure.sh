#!/bin/bash
# With no usable sound output the program prints exactly "Music device
# failure." and a newline on standard error, opens nothing and exits with 1.
set -u
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver timeout 20 "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
if [ "$status" != 1 ]; then
    echo "FAIL: exit status $status, expected 1" >&2
    exit 1
fi
if [ "$(od -c <"$work/stderr")" != "$(printf 'Music device failure.\n' | od -c)" ]; then
    echo "FAIL: standard error is not the failure message:" >&2
    cat "$work/stderr" >&2
    exit 1
fi
if [ -s "$work/stdout" ]; then
    echo "FAIL: something was printed on standard output" >&2
    exit 1
fi
echo "PASS: music device failure reported with status 1"
