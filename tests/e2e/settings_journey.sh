#!/usr/bin/env bash
# One journey through the built program on a real X server, with a window manager and its
# own session bus, against the simulated card: the main window comes up maximised without a
# warning, a mouse click on the A5 jumper opens it, and closing the window ends the program.
# Usage: settings_journey.sh <Settings executable>
set -euo pipefail

settings="${1:?usage: settings_journey.sh <Settings executable>}"
readonly screen_width=1280 screen_height=1024
readonly menu_bar_height=20
# The A5 jumper's centre in the client area: BasePanel at (24, 424), the jumper at (120, 116)
# on it, 34 x 18.
readonly a5_x=$((24 + 120 + 17)) a5_y=$((424 + 116 + 9))
readonly closed_colour='#800000' open_colour='#808080'

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
    done
    exit 1
}

# Runs the command until it succeeds, for at most the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The X server picks a free display itself and names it on fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! wait_for 15 test -s "$work/display"; then
    if ! kill -0 "${pids[0]}" 2>/dev/null; then
        echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"
        exit 77
    fi
    fail "Xvfb did not name its display"
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# Our own session bus, so that nothing starts a bus of its own that outlives the test.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>"$work/dbus.log" &
pids+=($!)
wait_for 10 test -s "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
export DBUS_SESSION_BUS_ADDRESS

# Without a window manager nothing is maximised.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 15 wm_running || fail "openbox did not start"

printf 'base = 300\ndriver = present\n' >"$work/card.txt"
env QT_QPA_PLATFORM=xcb ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" \
    "$settings" >"$work/settings.log" 2>&1 &
settings_pid=$!
pids+=("$settings_pid")

find_window() { window="$(xdotool search --onlyvisible --name '^Setup$' 2>/dev/null | head -n 1)"; [ -n "$window" ]; }
if ! wait_for 30 find_window; then
    xdotool search --name '^Warning$' >/dev/null 2>&1 && fail "a \"Warning\" box came up"
    fail "no window titled \"Setup\" appeared"
fi

# Geometry of the program's window (inside the window manager's frame).
read_geometry() {
    local info
    info="$(xwininfo -id "$window")" || return 1
    left="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
    top="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
    width="$(sed -n 's/^ *Width: *//p' <<<"$info")"
    height="$(sed -n 's/^ *Height: *//p' <<<"$info")"
}
maximised() {
    read_geometry && ((width >= screen_width * 9 / 10 && height >= screen_height * 8 / 10))
}
wait_for 15 maximised ||
    fail "the window is ${width:-?} x ${height:-?}, not maximised on ${screen_width} x ${screen_height}"
xdotool search --name '^Warning$' >/dev/null 2>&1 && fail "a \"Warning\" box came up"

x=$((left + a5_x))
y=$((top + menu_bar_height + a5_y))
pixel() { import -silent -window root -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr 'A-F' 'a-f'; }
pixel_is() { [ "$(pixel)" = "$1" ]; }

wait_for 15 pixel_is "$closed_colour" ||
    fail "A5 at ($x, $y) shows $(pixel), not a closed jumper ($closed_colour)"

# No --sync: it never returns when the pointer is already there.
xdotool mousemove "$x" "$y" click 1
wait_for 10 pixel_is "$open_colour" ||
    fail "after the click A5 shows $(pixel), not an open jumper ($open_colour)"

# Close the window as its title bar does, through the window manager.
xdotool windowactivate "$window" 2>/dev/null || true
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for 10 active || fail "the window did not become active"
xdotool key --clearmodifiers alt+F4
# Ended: gone, or a zombie waiting for us to collect its status.
exited() { [[ "$(ps -o stat= -p "$settings_pid" 2>/dev/null)" =~ ^Z|^$ ]]; }
wait_for 15 exited || fail "Settings still runs after its window was closed"
status=0
wait "$settings_pid" || status=$?
unset 'pids[-1]'
((status == 0)) || fail "Settings ended with status $status"
echo "PASS"
