#!/bin/bash
# Runs the program built under a sanitizer (scripts/sanitizer_builds.sh) from
# start-up to its closing line, headless, and fails on any sanitizer report.
#
#   sanitized_show.sh <program> quit    dummy video and audio drivers, so SDL's
#                                       real audio thread plays the music in real
#                                       time; CEREMONY_QUIT_AFTER ends the show
#                                       after QUIT_SECONDS (default 15) through
#                                       the quit event a user's quit makes
#   sanitized_show.sh <program> whole   every scene: the disk audio driver with a
#                                       1 ms pause per buffer plays the music about
#                                       ten times faster than real time, and the
#                                       show runs until the song's end ends it
#
# The sanitizer options (suppressions, halt on error) come from the
# environment CTest sets. When the program was not built: exit 77 (skipped),
# or a failure under SHOW_REQUIRE_ALL_TOOLS=1 (see skip_or_fail.sh).
set -u
program="$1" mode="$2"
. "$(dirname "$0")/skip_or_fail.sh"
[ -x "$program" ] || skip_or_fail "$program (scripts/sanitizer_builds.sh builds it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=dummy
case "$mode" in
    quit)
        export SDL_AUDIODRIVER=dummy CEREMONY_QUIT_AFTER="${QUIT_SECONDS:-15}"
        ;;
    whole)
        # A backstop only: the song ends the show long before it.
        export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE="$work/music.raw" CEREMONY_QUIT_AFTER=300
        ;;
    *)
        echo "usage: sanitized_show.sh <program> quit|whole" >&2
        exit 2
        ;;
esac

start=$(date +%s)
"$program" >"$work/stdout" 2>"$work/stderr"
status=$?
seconds=$(( $(date +%s) - start ))

fail=0
if [ "$status" != 0 ]; then
    echo "FAIL: exit status $status"
    fail=1
fi
if ! grep -qx 'KKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.' "$work/stdout"; then
    echo "FAIL: no closing line on standard output"
    fail=1
fi
if grep -q 'Sanitizer\|runtime error:' "$work/stderr"; then
    echo "FAIL: sanitizer report"
    fail=1
fi
if [ "$mode" = whole ]; then
    # 223 s of 44100 Hz 8-bit mono: the whole song was played.
    bytes=$(stat -c %s "$work/music.raw" 2>/dev/null || echo 0)
    echo "music played: $bytes bytes ($(( bytes / 44100 )) s)"
    if [ "$bytes" -lt $(( 220 * 44100 )) ]; then
        echo "FAIL: the show ended before the song did"
        fail=1
    fi
fi
echo "$program ($mode): status $status after $seconds s"
if [ "$fail" != 0 ]; then
    echo "--- standard error:"
    head -200 "$work/stderr"
fi
exit $fail
