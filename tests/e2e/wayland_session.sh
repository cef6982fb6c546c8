#!/usr/bin/env bash
# In a Wayland session with XWayland (here: WAYLAND_DISPLAY naming no compositor, DISPLAY
# the test's X server), Settings picks the xcb platform itself: its main window comes up on
# the X server, and Qt's Wayland platform, which Qt itself would try first, is never tried.
# Usage: wayland_session.sh <Settings executable> [output folder]
set -euo pipefail
settings="${1:?usage: wayland_session.sh <Settings executable> [output folder]}"
output="${2:-$PWD}"
source "$(dirname "$0")/x_session.sh"

# A run-time folder of the test's own, so no real compositor's socket can be found.
mkdir -m 0700 "$work/runtime"
write_card "$work/card.txt" present
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-settings-test XDG_SESSION_TYPE=wayland \
    XDG_RUNTIME_DIR="$work/runtime" ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" \
    "$settings" >"$work/settings.log" 2>&1 &
pids+=($!)
find_main() { xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1; }
wait_for 30 find_main || fail "no main window titled \"Setup\" came up on the X server"
if grep -iE 'wayland|wl_display' "$work/settings.log"; then
    fail "Qt's Wayland platform was tried"
fi
echo "PASS"
