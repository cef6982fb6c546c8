#!/usr/bin/env bash
# One journey through the built program on a real X server, with a window manager and its
# own session bus, against the simulated card: the main window comes up maximised without a
# warning and with its header line, the help window opens by itself centred on the main
# window, Enter presses its Start button and the tour opens the "Control Base Address"
# popup, which is closed; hovering that circle opens the popup again, a mouse click on its
# A5 jumper opens the jumper; the Help menu shows the help and support windows again; and
# closing the main window ends the program. On failure a screenshot and the logs are left
# in the output folder.
# Usage: settings_journey.sh <Settings executable> [output folder]
set -euo pipefail

settings="${1:?usage: settings_journey.sh <Settings executable> [output folder]}"
output="${2:-$PWD}"
readonly screen_width=1280 screen_height=1024
readonly menu_bar_height=20
# The main window's frame (fixed border 3, caption 19) around its client area, which the
# board picture (400 x 370) is centred in by the window's outer size.
readonly frame_width=6 frame_height=25
readonly board_width=400 board_height=370
# The "Control Base Address" circle's centre on the picture: 56, 272, 49 x 25.
readonly circle_x=$((56 + 49 / 2)) circle_y=$((272 + 25 / 2))
# The A5 jumper's centre in the popup's client area: the panel at the top left, the jumper
# at (120, 116) on it, 34 x 18.
readonly a5_x=$((120 + 17)) a5_y=$((116 + 9))
readonly closed_colour='#800000' open_colour='#808080'
readonly help_title='Instructions for Settings utility'
readonly support_title='Technical Support'
readonly popup_title='Control Base Address'

source "$(dirname "$0")/x_session.sh"

write_card "$work/card.txt" present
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

# Geometry of a window (inside the window manager's frame).
window_geometry() {
    local info
    info="$(xwininfo -id "$1")" || return 1
    w_left="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
    w_top="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
}
pixel() { import -silent -window root -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr 'A-F' 'a-f'; }
pixel_is() { [ "$(pixel)" = "$1" ]; }
# Closes a window as its title bar does, through the window manager.
close_window() {
    activate "$1"
    xdotool key --clearmodifiers alt+F4
}

# The header line across the top of the client area: dark text on white.
header_drawn() {
    read_geometry || return 1
    local mean
    mean="$(import -silent -window root -crop "$((width / 2))x24+$((left + width / 4))+$((top + menu_bar_height))" \
        -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)" || return 1
    awk -v m="$mean" 'BEGIN { exit !(m < 0.97) }'
}
wait_for 15 header_drawn || fail "no header line across the top of the main window"

# The help window opens by itself after start-up, centred on the main window.
wait_for 15 appeared "$help_title" || fail "the help window did not open by itself"
help="$found"
window_geometry "$help" || fail "the help window has no geometry"
help_info="$(xwininfo -id "$help")"
help_width="$(sed -n 's/^ *Width: *//p' <<<"$help_info")"
help_height="$(sed -n 's/^ *Height: *//p' <<<"$help_info")"
read_geometry
dx=$((w_left + help_width / 2 - (left + width / 2)))
dy=$((w_top + help_height / 2 - (top + height / 2)))
((dx * dx + dy * dy <= 40 * 40)) ||
    fail "the help window's centre is ($dx, $dy) away from the main window's"

# Start has the focus: Enter presses it, and the tour opens the first circle's popup.
xdotool windowactivate "$help" 2>/dev/null || true
wait_for 10 active "$help" || fail "the help window did not become active"
xdotool key --clearmodifiers Return
wait_for 10 gone "$help_title" || fail "Enter did not close the help window"
wait_for 10 appeared "$popup_title" || fail "Start opened no \"$popup_title\" popup"
close_window "$found"
wait_for 10 gone "$popup_title" || fail "the popup did not close"

# Hovering the circle opens its popup. No --sync: it never returns when the pointer is
# already there.
read_geometry
x=$((left + (width + frame_width - board_width) / 2 + circle_x))
y=$((top + menu_bar_height + (height + frame_height - board_height) / 2 + circle_y))
xdotool mousemove "$x" "$y"
wait_for 10 appeared "$popup_title" ||
    fail "hovering ($x, $y) opened no window titled \"$popup_title\""
popup="$found"

# The popup's A5 jumper shows the address 300 (closed); moving onto it keeps the popup open
# and a click opens the jumper.
window_geometry "$popup" || fail "the popup has no geometry"
x=$((w_left + a5_x))
y=$((w_top + a5_y))
wait_for 15 pixel_is "$closed_colour" ||
    fail "A5 at ($x, $y) shows $(pixel), not a closed jumper ($closed_colour)"
xdotool mousemove "$x" "$y" click 1
wait_for 10 pixel_is "$open_colour" ||
    fail "after the click A5 shows $(pixel), not an open jumper ($open_colour)"
[ -n "$(visible_named "$popup_title")" ] || fail "the popup closed under the pointer"

# The Help menu shows the help and the support windows again.
xdotool windowactivate "$window" 2>/dev/null || true
wait_for 10 active "$window" || fail "the main window did not become active"
xdotool key --clearmodifiers alt+h o
wait_for 10 appeared "$help_title" || fail "Help | How to use this program showed nothing"
close_window "$found"
wait_for 10 gone "$help_title" || fail "the help window did not close again"
xdotool windowactivate "$window" 2>/dev/null || true
wait_for 10 active "$window" || fail "the main window did not become active"
xdotool key --clearmodifiers alt+h t
wait_for 10 appeared "$support_title" || fail "Help | Technical Support showed nothing"

close_window "$window"
# Ended: gone, or a zombie waiting for us to collect its status.
exited() { [[ "$(ps -o stat= -p "$settings_pid" 2>/dev/null)" =~ ^Z|^$ ]]; }
wait_for 15 exited || fail "Settings still runs after its window was closed"
status=0
wait "$settings_pid" || status=$?
unset 'pids[-1]'
((status == 0)) || fail "Settings ended with status $status"
echo "PASS"
