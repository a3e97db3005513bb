#!/bin/bash
# Without a display, and without SDL_VIDEODRIVER naming a driver, the program
# must not fall back to SDL's text-mode or off-screen drivers: it writes
# "Cannot open the window display: " and the reason on standard error, nothing
# on standard output, and ends with status 2 within 2 seconds.
#
#   no_display.sh PROGRAM unused   DISPLAY names a display no server runs
#   no_display.sh PROGRAM unset    no DISPLAY (and no WAYLAND_DISPLAY)
#
# PROGRAM is the window link. E2E_EXPECT_SDL as in window_stop.sh.
set -u
program="$1" mode="$2"
. "$(dirname "$0")/skip_or_fail.sh"
require_expected_sdl "$program"
LIMIT=2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unset SDL_VIDEODRIVER WAYLAND_DISPLAY
case "$mode" in
unused)
    # A display number with neither a server's socket nor its lock file.
    for n in $(seq 850 999); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    export DISPLAY=":$n"
    ;;
unset) unset DISPLAY ;;
*)
    echo "usage: no_display.sh PROGRAM unused|unset" >&2
    exit 2
    ;;
esac

start=$(date +%s.%N)
# The time limit of timeout is only a backstop for a program that shows the
# show some other way; the time taken is checked below.
SDL_AUDIODRIVER=dummy timeout -s KILL 20 "$program" >"$work/stdout" 2>"$work/stderr" </dev/null
status=$?
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
fail=0
failure() {
    echo "FAIL: $*" >&2
    fail=1
}
[ "$status" = 2 ] || failure "exit status $status, expected 2"
grep -q '^Cannot open the window display: ' "$work/stderr" ||
    failure "standard error has no line beginning with \"Cannot open the window display: \""
[ -s "$work/stdout" ] && failure "$(wc -c <"$work/stdout") bytes on standard output"
awk -v s="$seconds" -v l="$LIMIT" 'BEGIN { exit !(s <= l) }' || failure "it took $seconds s, more than $LIMIT s"
if [ "$fail" != 0 ]; then
    echo "standard error:" >&2
    head -c 2000 "$work/stderr" >&2
    exit 1
fi
echo "PASS: with DISPLAY $mode ($(cat "$work/stderr")) status 2 in $seconds s, nothing on standard output"
