#!/bin/bash
# Run by window_stop.sh (as E2E_BEFORE_STOP) once the window is up: waits a
# few seconds into the show, takes a screenshot of the window's part of the
# screen and checks it with screen_check (E2E_SCREEN_CHECK): a picture, doubled
# pixels, dark odd rows.
set -u
window="$1" work="$2"
sleep "${E2E_PICTURE_DELAY:-7}"
# Where the window is on the screen: xwininfo's absolute position holds under a
# window manager's frame, which xdotool getwindowgeometry counts twice.
eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ { print "X=" $4 } /Absolute upper-left Y:/ { print "Y=" $4 }
    /^ *Width:/ { print "WIDTH=" $2 } /^ *Height:/ { print "HEIGHT=" $2 }')"
# The screen as a whole: xwd of the window alone may pick a visual whose
# channels xwdtopnm reads in another order.
if ! xwd -root -silent >"$work/shot.xwd" ||
    ! xwdtopnm <"$work/shot.xwd" 2>/dev/null | pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" >"$work/shot.ppm"; then
    echo "FAIL: no screenshot of the window" >&2
    exit 1
fi
[ -n "${E2E_KEEP_SHOT:-}" ] && cp "$work/shot.ppm" "$E2E_KEEP_SHOT"
"$E2E_SCREEN_CHECK" "$work/shot.ppm"
