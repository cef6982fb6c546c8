#!/usr/bin/env bash
# The circles' popups as the window manager sees them, on a screen of the given size: each
# opens wholly on the screen, frame and title bar included, at the width its panel gives it
# (a title that does not fit is the window manager's to shorten); each is transient for the main window and kept above every other window. The first
# is minimised and restored with the main window, stays above it, and stays above another
# program's window that is raised. On failure a screenshot and the logs are left in the
# output folder.
# Usage: popup_windows.sh <Settings executable> [output folder] [WIDTHxHEIGHT]
set -euo pipefail

usage="usage: popup_windows.sh <Settings executable> [output folder] [WIDTHxHEIGHT]"
settings="${1:?$usage}"
output="${2:-$PWD}"
size="${3:-800x600}"
screen_width="${size%x*}" screen_height="${size#*x}"
readonly help_title='Instructions for Settings utility'
# Each popup with the kind menu that lists it, its place there, and the client width its
# panel gives it: the panel's width, or 186 where the least outer width, 194, is more.
readonly popups=(
    's 0 186 Control Base Address'
    's 1 186 Baud Clock Rate'
    's 2 265 Port Resources'
    's 3 186 Port Disable'
    'o 0 186 P2 Highlight'
    'o 1 217 P3 Highlight'
)
# Where the pointer waits: the end of the menu bar, which opens nothing when hovered.
readonly rest_x=$((screen_width - 4)) rest_y=30

# shellcheck source=SCRIPTDIR/x_session.sh
source "$(dirname "$0")/x_session.sh"

write_card "$work/card.txt" present
env QT_QPA_PLATFORM=xcb ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" \
    "$settings" >"$work/settings.log" 2>&1 &
pids+=($!)
xdotool mousemove "$rest_x" "$rest_y"

# A window of xmessage, the other program.
other_program() {
    found="$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -n 1)"
    [ -n "$found" ]
}
hex() { printf '0x%x' "$1"; }
# Whether `upper` lies above `lower` in the window manager's stacking order.
stacked_above() {
    local upper lower order
    upper="$(hex "$1")" lower="$(hex "$2")"
    order="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g')"
    awk -v u="$upper" -v l="$lower" '{
        for (i = 1; i <= NF; i++) { if ($i == u) ui = i; if ($i == l) li = i }
        exit !(ui && li && ui > li) }' <<<"$order"
}
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }

# The window's frame as the window manager drew it: fx, fy, fw, fh.
fx=0 fy=0 fw=0 fh=0
frame_geometry() {
    local info extents l r t b
    info="$(xwininfo -id "$1")" || return 1
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')"
    [ -n "$extents" ] || return 1
    IFS=, read -r l r t b <<<"$extents"
    fx=$(($(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") - l))
    fy=$(($(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info") - t))
    fw=$(($(sed -n 's/^ *Width: *//p' <<<"$info") + l + r))
    fh=$(($(sed -n 's/^ *Height: *//p' <<<"$info") + t + b))
}
on_screen() {
    frame_geometry "$1" &&
        ((fx >= 0 && fy >= 0 && fx + fw <= screen_width && fy + fh <= screen_height))
}
wait_for 30 appeared Setup || fail "no window titled \"Setup\" appeared"
main="$found"
wait_for 20 appeared "$help_title" || fail "the help window did not open by itself"
activate "$found"
xdotool key --clearmodifiers alt+F4
wait_for 10 gone "$help_title" || fail "the help window did not close"

for entry in "${popups[@]}"; do
    read -r menu place width title <<<"$entry"
    activate "$main"
    xdotool key --clearmodifiers "alt+$menu"
    for ((i = 0; i < place; i++)); do xdotool key Down; done
    xdotool key Return
    wait_for 10 appeared "$title" || fail "the menu entry opened no \"$title\" popup"
    popup="$found"

    # Fitted once the window manager has framed it.
    wait_for 10 on_screen "$popup" ||
        fail "\"$title\" spans ($fx, $fy) to ($((fx + fw)), $((fy + fh))), off the ${size} screen"
    xprop -id "$popup" WM_TRANSIENT_FOR | grep -q "# $(hex "$main")\$" ||
        fail "\"$title\" is not transient for the main window: $(xprop -id "$popup" WM_TRANSIENT_FOR)"
    xprop -id "$popup" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
        fail "\"$title\" is not kept above other windows: $(xprop -id "$popup" _NET_WM_STATE)"

    client_width="$(xwininfo -id "$popup" | sed -n 's/^ *Width: *//p')"
    [ "$client_width" = "$width" ] ||
        fail "\"$title\" is $client_width wide inside its frame, not the $width its panel gives"

    xdotool key --clearmodifiers alt+F4
    wait_for 10 gone "$title" || fail "\"$title\" did not close"
done

# The first popup again: with the main window it is minimised and restored, above it.
IFS=' ' read -r menu place width title <<<"${popups[0]}"
activate "$main"
xdotool key --clearmodifiers "alt+$menu" Return
wait_for 10 appeared "$title" || fail "the menu entry opened no \"$title\" popup"
popup="$found"
xdotool windowminimize "$main"
wait_for 10 iconic "$main" || fail "the main window was not minimised"
wait_for 10 iconic "$popup" || fail "\"$title\" stayed on screen with the main window minimised"
activate "$main"
wait_for 10 viewable "$popup" || fail "\"$title\" did not come back with the main window"
stacked_above "$popup" "$main" || fail "\"$title\" came back below the main window"

# Another program's window raised where the popup is stays below it: the popup stays on top.
frame_geometry "$popup"
xmessage -title Unrelated -geometry "200x100+$((fx + 10))+$((fy + 10))" '' 2>/dev/null &
pids+=($!)
wait_for 10 other_program || fail "the other program's window did not appear"
unrelated="$found"
activate "$unrelated"
stacked_above "$popup" "$unrelated" || fail "\"$title\" went below another program's window"
stacked_above "$popup" "$main" || fail "\"$title\" went below the main window"
echo "PASS"
