#!/bin/bash
# Stopping the show in a window, as a viewer does: the program runs on a
# virtual X display under a window manager (openbox), the mouse is moved over
# its window a few hundred times (events the show has no use for), and then
# the show is asked to stop in one way. It must end within STOP_LIMIT seconds
# with status 0 and the closing line.
#
#   window_stop.sh PROGRAM WAY
#
#   WAY     the request
#   escape  Escape held down
#   button  the left mouse button held down over the window
#   tap     Escape pressed and released at once (xdotool key --delay 0): a press that
#           comes and goes between two of the show's checks
#   click   the left mouse button pressed and released at once over the window
#   term    SIGTERM
#   int     SIGINT (Ctrl-C in the program's terminal)
#   close   the window's close button: the window manager sends WM_DELETE_WINDOW
#
# E2E_MOVES       motion events before the request (default 300)
# E2E_SCREEN      the virtual screen, WIDTHxHEIGHTxDEPTH (default 1024x768x24)
# E2E_WINDOW_SIZE the size of the program's window, WIDTHxHEIGHT (default
#                 640x480; the screen's size for the full screen)
# E2E_BEFORE_STOP run with the window id and a work folder once the window is up
# E2E_EXPECT_SDL  the folder the program must load its SDL from
# E2E_REQUIRED_TOOLS  programs the E2E_BEFORE_STOP script needs (program:package ...)
#
# Without xvfb-run, xdotool, openbox, wmctrl, those programs or the SDL of
# E2E_EXPECT_SDL it skips, or fails under SHOW_REQUIRE_ALL_TOOLS=1 (see skip_or_fail.sh).
set -u
STOP_LIMIT=5

# Runs inside xvfb-run; writes the status and the seconds from the request to the end.
inner() {
    local program="$1" way="$2" work="$3"
    # The program starts once the window manager has finished its own start-up
    # (--startup runs then): a window mapped earlier may never be managed.
    openbox --startup "touch $work/wm_ready" >"$work/openbox.log" 2>&1 &
    local wm=$! i
    for i in $(seq 200); do
        [ -e "$work/wm_ready" ] && break
        sleep 0.1
    done
    # As from a terminal: a background job of a script would start with SIGINT ignored.
    SDL_AUDIODRIVER=dummy env --default-signal=INT "$program" >"$work/stdout" 2>"$work/stderr" &
    local pid=$! window="" attempt
    # The program's top-level window, as the window manager lists it (by
    # process id), once it has its size. SDL 2 (sdl12-compat) may replace the
    # window it first made while it sets up its full screen: when the window
    # found is gone after its activation and the E2E_BEFORE_STOP script, the
    # program's new window is looked for and taken through both again.
    local size="${E2E_WINDOW_SIZE:-640x480}"
    for attempt in $(seq 5); do
        window=""
        for i in $(seq 200); do
            window=$(wmctrl -lpG 2>/dev/null | awk -v pid="$pid" -v w="${size%x*}" -v h="${size#*x}" \
                '$3 == pid && $6 == w && $7 == h { print $1; exit }')
            [ -n "$window" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if [ -z "$window" ]; then
            {
                echo "no $size window appeared on $DISPLAY"
                kill -0 "$pid" 2>/dev/null && echo "the program is running: $(grep State /proc/$pid/status)"
                [ -e "$work/wm_ready" ] || echo "openbox did not finish its start-up"
                echo "the window manager's windows:"
                wmctrl -lpG
                echo "windows on the screen:"
                xwininfo -root -children | grep -v 'has no name): ()  1x1'
            } >"$work/failure" 2>&1
            kill -9 "$pid" "$wm" 2>/dev/null
            wait
            return
        fi
        rm -f "$work/failure"
        xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null
        if [ -n "${E2E_BEFORE_STOP:-}" ] && ! "$E2E_BEFORE_STOP" "$window" "$work" 2>"$work/before_stop.err"; then
            { echo "$E2E_BEFORE_STOP failed:"; cat "$work/before_stop.err"; } >"$work/failure"
        fi
        xwininfo -id "$window" >/dev/null 2>&1 && break
        echo "window $window went away (attempt $attempt); looking for the program's new window" >>"$work/replaced"
    done

    # One xdotool call, each move to a new place inside the window.
    local moves=()
    for i in $(seq "${E2E_MOVES:-300}"); do
        moves+=(mousemove --window "$window" $((10 + i * 37 % 620)) $((10 + i * 53 % 460)))
    done
    [ ${#moves[@]} -gt 0 ] && xdotool "${moves[@]}"
    # Keys, the button and the close request reach the program behind the
    # moves, on the same connection, so they follow at once: the program may
    # take them all in at one check. A signal arrives by another road; it is
    # sent once the program has taken the moves in, a few frames later.
    case "$way" in term | int) sleep 0.5 ;; esac

    local start
    start=$(date +%s.%N)
    case "$way" in
    escape) xdotool keydown Escape ;;
    button) xdotool mousemove --window "$window" 320 240 mousedown 1 ;;
    tap) xdotool key --delay 0 Escape ;;
    click) xdotool mousemove --window "$window" 320 240 click 1 ;;
    term) kill -TERM "$pid" ;;
    int) kill -INT "$pid" ;;
    close) wmctrl -i -c "$window" ;;
    *) echo "unknown way $way" >"$work/failure" ;;
    esac
    local status=timeout
    for i in $(seq $((STOP_LIMIT * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            break
        fi
        sleep 0.05
    done
    awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f\n", b - a }' >"$work/seconds"
    case "$way" in
    escape) xdotool keyup Escape ;;
    button) xdotool mouseup 1 ;;
    esac
    [ "$status" = timeout ] && kill -9 "$pid" 2>/dev/null
    echo "$status" >"$work/status"
    kill "$wm" 2>/dev/null
    wait
}
if [ "$1" = --inner ]; then
    inner "$2" "$3" "$4"
    exit 0
fi

program="$1" way="$2"
. "$(dirname "$0")/skip_or_fail.sh"
# shellcheck disable=SC2086
require_tools xvfb-run:xvfb xdotool:xdotool openbox:openbox wmctrl:wmctrl ${E2E_REQUIRED_TOOLS:-}
require_expected_sdl "$program"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1024x768x24} -noreset" "$0" --inner "$program" "$way" "$work"

# Windows SDL replaced while setting up, if any.
[ -e "$work/replaced" ] && cat "$work/replaced"
if [ -e "$work/failure" ]; then
    echo "FAIL: $(cat "$work/failure")" >&2
    cat "$work/stderr" "$work/openbox.log" >&2
    exit 1
fi
status=$(cat "$work/status" 2>/dev/null || echo missing)
seconds=$(cat "$work/seconds" 2>/dev/null)
if [ "$status" = timeout ]; then
    echo "FAIL: the program was still running ${STOP_LIMIT} s after the request ($way)" >&2
    exit 1
fi
if [ "$status" != 0 ]; then
    echo "FAIL: exit status $status after the request ($way)" >&2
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
echo "PASS: after ${E2E_MOVES:-300} mouse moves, $way ended the program in $seconds s with status 0 and the closing line"
