#!/usr/bin/env bash
# Without a display, Settings says so in one line that names settings-card and its manual
# page, and exits with status 1 instead of aborting in Qt: with no X server named, with the
# xcb platform asked for, with an X server named that is not there, and in a Wayland
# session with neither XWayland nor a compositor, after its note on the popups. The
# offscreen platform needs no display and still starts.
# Usage: no_display.sh <Settings executable> [output folder]
set -euo pipefail
settings="${1:?usage: no_display.sh <Settings executable> [output folder]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

readonly hint='settings-card does the same jobs from the command line: see settings-card(8).'
# Runs Settings for at most the given seconds, without this session's display variables
# but with the given ones: run SECONDS [NAME=VALUE...] [-- ARGUMENT...]. Leaves its standard
# error in $work/stderr and its exit status in $status (124 when it was stopped).
run() {
    local seconds=$1 variables=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM \
        ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" "${variables[@]}" \
        timeout "$seconds" "$settings" "$@" >/dev/null 2>"$work/stderr" || status=$?
}

# Neither X11 nor Wayland: the word, alone, and nothing of Qt's.
for platform in "" xcb; do
    run 20 ${platform:+QT_QPA_PLATFORM=$platform}
    [ "$status" -eq 1 ] || fail "QT_QPA_PLATFORM=\"$platform\": exit status $status, not 1"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -qF "Settings: cannot open a display" "$work/stderr" &&
        grep -qF "$hint" "$work/stderr" ||
        fail "QT_QPA_PLATFORM=\"$platform\": standard error is not the one line: $(cat "$work/stderr")"
done

# An X server named but not there: Qt finds out, and the program ends with the same word.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
run 20 DISPLAY=":$number"
[ "$status" -eq 1 ] || fail "DISPLAY=:$number (no server): exit status $status, not 1: $(cat "$work/stderr")"
tail -n 1 "$work/stderr" | grep -qF "$hint" ||
    fail "DISPLAY=:$number (no server): the last line is not the word: $(cat "$work/stderr")"

# A Wayland session without XWayland: a note on the popups, then Wayland, whose compositor
# is not there either (an empty run-time folder), so the same word ends it.
mkdir -m 0700 "$work/runtime"
run 20 WAYLAND_DISPLAY=wayland-settings-test XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/runtime"
[ "$status" -eq 1 ] || fail "Wayland without a compositor: exit status $status, not 1: $(cat "$work/stderr")"
head -n 1 "$work/stderr" | grep -qF "Settings: note: without XWayland" ||
    fail "Wayland without XWayland: no note first: $(cat "$work/stderr")"
tail -n 1 "$work/stderr" | grep -qF "$hint" ||
    fail "Wayland without a compositor: the last line is not the word: $(cat "$work/stderr")"

# The offscreen platform, on the command line: no display needed, the program runs until
# it is stopped.
run 3 -- -platform offscreen
[ "$status" -eq 124 ] || fail "-platform offscreen: exit status $status before it was stopped: $(cat "$work/stderr")"
echo "PASS"
