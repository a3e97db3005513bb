#!/bin/bash
# Run by window_stop.sh (as E2E_BEFORE_STOP) once the window is up: what the
# window manager learns of the window from its properties. The title is
# "Ceremony" (WM_NAME and _NET_WM_NAME), there is an icon of the program's
# own (a 64 x 64 _NET_WM_ICON, or an icon pixmap with its mask in WM_HINTS,
# which is what classic SDL 1.2 sets), and WM_CLASS is the StartupWMClass of
# the desktop entry E2E_DESKTOP_ENTRY, the entry that starts this kind of window.
set -u
window="$1" work="$2"
xprop -id "$window" >"$work/xprop.txt" 2>&1
fail=0
failure() {
    echo "FAIL: $*" >&2
    fail=1
}
grep -qx 'WM_NAME(STRING) = "Ceremony"' "$work/xprop.txt" || failure "WM_NAME is not \"Ceremony\""
grep -qx '_NET_WM_NAME(UTF8_STRING) = "Ceremony"' "$work/xprop.txt" || failure "_NET_WM_NAME is not \"Ceremony\""
if ! grep -q '^_NET_WM_ICON(CARDINAL) = .*Icon (64 x 64):' "$work/xprop.txt" &&
    ! { grep -q 'bitmap id # to use for icon: 0x[1-9a-f]' "$work/xprop.txt" &&
        grep -q 'bitmap id # of mask for icon: 0x[1-9a-f]' "$work/xprop.txt"; }; then
    failure "the window has no icon of its own"
fi
class=$(sed -n 's/^StartupWMClass=//p' "$E2E_DESKTOP_ENTRY")
[ -n "$class" ] || failure "$E2E_DESKTOP_ENTRY has no StartupWMClass"
grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" "$work/xprop.txt" ||
    failure "WM_CLASS is not \"$class\" (StartupWMClass of $(basename "$E2E_DESKTOP_ENTRY"))"
if [ "$fail" != 0 ]; then
    grep -E '^(WM_NAME|_NET_WM_NAME|WM_CLASS|WM_HINTS|_NET_WM_ICON)|bitmap id' "$work/xprop.txt" | cut -c1-120 >&2
    exit 1
fi
echo "title \"Ceremony\", an icon, WM_CLASS \"$class\""
