#!/usr/bin/env bash
# With the card's driver missing, the start-up "Warning" stands alone until it is answered:
# no help window (nor any other window of the program) maps over or beside it. Once it is
# answered, the main window comes up maximised and the help window opens centred on it.
# Usage: startup_warning.sh <Settings executable> [output folder]
set -euo pipefail
settings="${1:?usage: startup_warning.sh <Settings executable> [output folder]}"
output="${2:-$PWD}"
source "$(dirname "$0")/x_session.sh"
readonly help_title='Instructions for Settings utility'

write_card "$work/card.txt" missing
env QT_QPA_PLATFORM=xcb ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" \
    "$settings" >"$work/settings.log" 2>&1 &
settings_pid=$!
pids+=("$settings_pid")

visible_windows() { xdotool search --onlyvisible --pid "$settings_pid" 2>/dev/null || true; }
find_box() { box="$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -n 1)"; [ -n "$box" ]; }
wait_for 30 find_box || fail "no \"Warning\" box came up with the driver missing"

# Long enough for the idle set-up that used to open the help window over the box.
sleep 1.5
for window in $(visible_windows); do
    [ "$window" = "$box" ] && continue
    fail "window \"$(xdotool getwindowname "$window")\" showed while the warning waited"
done

xdotool windowactivate --sync "$box" key --clearmodifiers Return
find_main() { main="$(xdotool search --onlyvisible --name '^Setup$' 2>/dev/null | head -n 1)"; [ -n "$main" ]; }
wait_for 15 find_main || fail "no main window after the warning was answered"
find_help() { help="$(xdotool search --onlyvisible --name "^$help_title\$" 2>/dev/null | head -n 1)"; [ -n "$help" ]; }
wait_for 15 find_help || fail "the help window did not open after the warning"

centre() {
    local info
    info="$(xwininfo -id "$1")" || return 1
    local x y w h
    x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
    y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
    w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
    h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
    echo "$((x + w / 2)) $((y + h / 2))"
}
help_centred() {
    read -r mx my < <(centre "$main") && read -r hx hy < <(centre "$help") &&
        ((mx - hx <= 30 && hx - mx <= 30 && my - hy <= 40 && hy - my <= 40))
}
wait_for 10 help_centred ||
    fail "the help window ($(centre "$help")) is not centred on the main window ($(centre "$main"))"
echo "PASS"
