# Sourced by the end-to-end scripts: a real X server with a window manager and a session
# bus of the test's own, a work folder, and clean-up of every process the test started.
# Expects `output` (where failures leave a screenshot and the logs) and optionally
# screen_width / screen_height. Provides: work, pids, fail, wait_for.

: "${screen_width:=1280}" "${screen_height:=1024}"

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
    mkdir -p "$output"
    if [ -n "${DISPLAY:-}" ] && import -silent -window root "$output/failure.png" 2>/dev/null; then
        echo "screenshot: $output/failure.png" >&2
    fi
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
        cp "$log" "$output/"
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

# Without a window manager nothing is maximised or kept on top.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 15 wm_running || fail "openbox did not start"

# Windows by their whole title: the first visible one (left in `found` by appeared), and
# the window that has the focus.
visible_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
appeared() { found="$(visible_named "$1")"; [ -n "$found" ]; }
gone() { [ -z "$(visible_named "$1")" ]; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
activate() {
    xdotool windowactivate "$1" 2>/dev/null || true
    wait_for 10 active "$1" || fail "window $1 did not become active"
}

# A simulated card's state file with the driver present or missing.
write_card() {
    printf '%s\n' 'base = 300' "driver = $2" \
        'reg1 = 60' 'reg2 = 61' 'reg3 = 62' 'reg4 = 63' 'reg5 = 64' 'reg6 = 65' 'reg7 = 66' \
        'reg8 = 67' 'reg9 = 00' 'reg10 = 00' 'reg11 = 00' 'reg12 = 00' 'reg13 = 00' >"$1"
}
