#!/bin/bash
# Run by window_stop.sh (as E2E_BEFORE_STOP) once the full screen is up: the
# window's title, icon and class (window_looks.sh), then screenshots of the
# whole screen checked by screen_check --full (E2E_SCREEN_CHECK): the picture
# scaled by the largest whole factor, centred on black, with even lines. The
# show starts dark: shots are taken until lit pixels reach every edge of the
# picture (60 shots at most); any shot breaking the rules fails at once.
set -u
window="$1" work="$2"
"$(dirname "$0")/window_looks.sh" "$window" "$work" || exit 1
for i in $(seq 60); do
    if ! xwd -root -silent >"$work/shot.xwd" || ! xwdtopnm <"$work/shot.xwd" >"$work/shot.ppm" 2>/dev/null; then
        echo "FAIL: no screenshot" >&2
        exit 1
    fi
    "$E2E_SCREEN_CHECK" --full "$work/shot.ppm" >"$work/check.txt" 2>&1
    status=$?
    [ -n "${E2E_KEEP_SHOT:-}" ] && cp "$work/shot.ppm" "$E2E_KEEP_SHOT"
    case "$status" in
    0)
        cat "$work/check.txt"
        echo "the picture filled its place after $i screenshots"
        exit 0
        ;;
    3) sleep 0.5 ;;
    *)
        cat "$work/check.txt" >&2
        exit 1
        ;;
    esac
done
cat "$work/check.txt" >&2
echo "FAIL: after $i screenshots lit pixels still did not reach every edge of the picture" >&2
exit 1
