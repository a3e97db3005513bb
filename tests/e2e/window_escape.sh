#!/bin/bash
# Starts the program in a window on a virtual X display, finds its 640 x 480
# window, holds Escape, and checks the exit status and the closing line.
set -u
program="$1"
# With E2E_EXPECT_SDL set, the program must load its SDL from that folder.
if [ "$program" != --inner ] && [ -n "${E2E_EXPECT_SDL:-}" ] && ! ldd "$program" | grep -q "$E2E_EXPECT_SDL/libSDL"; then
    echo "FAIL: $program does not load SDL from $E2E_EXPECT_SDL" >&2
    exit 1
fi

# Runs inside xvfb-run.
inner() {
    local program="$1" work="$2"
    SDL_AUDIODRIVER=dummy "$program" >"$work/stdout" 2>"$work/stderr" &
    local pid=$! window="" i
    for i in $(seq 200); do
        for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 640x480'; then
                window=$w
                break
            fi
        done
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "no 640x480 window appeared" >&2
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo 99 >"$work/status"
        return
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool mousemove --window "$window" 320 240
    if [ -n "${E2E_BEFORE_ESCAPE:-}" ] && ! "$E2E_BEFORE_ESCAPE" "$window" "$work"; then
        echo "$E2E_BEFORE_ESCAPE failed" >"$work/hook_failed"
    fi
    xdotool keydown Escape
    local status=124
    for i in $(seq 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    xdotool keyup Escape
    if [ "$status" = 124 ]; then
        echo "the program did not end on Escape" >&2
        kill -9 "$pid" 2>/dev/null
    fi
    echo "$status" >"$work/status"
}
if [ "$program" = --inner ]; then
    inner "$2" "$3"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$0" --inner "$program" "$work"

status=$(cat "$work/status" 2>/dev/null || echo missing)
if [ -e "$work/hook_failed" ]; then
    echo "FAIL: $(cat "$work/hook_failed")" >&2
    exit 1
fi
if [ "$status" != 0 ]; then
    echo "FAIL: exit status $status" >&2
    cat "$work/stderr" >&2
    exit 1
fi
expected=$(printf '\nKKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.\n\n' | od -c)
actual=$(od -c <"$work/stdout")
if [ "$expected" != "$actual" ]; then
    echo "FAIL: standard output is not the closing line:" >&2
    cat "$work/stdout" >&2
    exit 1
fi
echo "PASS: window found, Escape ended the program with status 0 and the closing line"
