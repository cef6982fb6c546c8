#!/usr/bin/env bash
# The circles' popups as the window manager sees them, on a screen of the given size: each
# opens wholly on the screen, frame and title bar included, with its whole title in the title
# bar; each is transient for the main window and kept above every other window. The first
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
# Each popup with the kind menu that lists it and its place there.
readonly popups=(
    's 0 Control Base Address'
    's 1 Baud Clock Rate'
    's 2 Port Resources'
    's 3 Port Disable'
    'o 0 P2 Highlight'
    'o 1 P3 Highlight'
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

# The window's frame as the window manager drew it: fx, fy, fw, fh, and the title bar's
# height inside it (ft).
fx=0 fy=0 fw=0 fh=0 ft=0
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
    ft=$t
}
on_screen() {
    frame_geometry "$1" &&
        ((fx >= 0 && fy >= 0 && fx + fw <= screen_width && fy + fh <= screen_height))
}
title_bar() { frame_geometry "$1" && import -silent -window root -crop "${fw}x${ft}+$fx+$fy" +repage "$2"; }

# The title as the window manager draws it in full, on a window of another program wide
# enough for it: the ink between the icon and the buttons, cut out against each row's
# background. Both title bars are captured active, as they look alike then.
reference_title() {
    local title=$1 reference middle bbox tw th tx ty
    xmessage -title "$title" -geometry "$((screen_width - 40))x40+0+0" '' 2>/dev/null &
    pids+=($!)
    wait_for 10 other_program || fail "the reference window \"$title\" did not appear"
    reference="$found"
    activate "$reference"
    title_bar "$reference" "$work/reference.png" || fail "no title bar on the reference window"
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
    middle=$((fw - 160))
    convert "$work/reference.png" -crop "${middle}x${ft}+60+0" +repage "$work/middle.png"
    bbox="$(convert "$work/middle.png" \
        \( +clone -crop "1x$ft+0+0" +repage -scale "${middle}x$ft!" \) \
        -compose difference -composite -colorspace gray -threshold 8% -format '%@' info:)"
    read -r tw th tx ty < <(tr 'x+' '  ' <<<"$bbox")
    ((tw > 20 && tw < middle)) || fail "no title found on the reference window ($bbox)"
    convert "$work/middle.png" -crop "${tw}x$th+$tx+$ty" +repage "$work/title.png"
}
# Whether the title bar shows the whole reference title, pixel for pixel.
shows_whole_title() {
    local result
    result="$(compare -metric AE -dissimilarity-threshold 1 -subimage-search "$1" \
        "$work/title.png" null: 2>&1 || true)"
    [[ "$result" =~ ^0\ @ ]]
}

wait_for 30 appeared Setup || fail "no window titled \"Setup\" appeared"
main="$found"
wait_for 20 appeared "$help_title" || fail "the help window did not open by itself"
activate "$found"
xdotool key --clearmodifiers alt+F4
wait_for 10 gone "$help_title" || fail "the help window did not close"

for entry in "${popups[@]}"; do
    read -r menu place title <<<"$entry"
    # Before the popup opens: kept above every window, it would cover the reference.
    reference_title "$title"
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

    activate "$popup"
    title_bar "$popup" "$work/popup-title.png" || fail "\"$title\" lost its frame"
    if ! shows_whole_title "$work/popup-title.png"; then
        mkdir -p "$output" && cp "$work/popup-title.png" "$work/title.png" "$work/reference.png" "$output/"
        fail "the title bar of \"$title\" (${fw} wide) does not show the whole title"
    fi

    xdotool key --clearmodifiers alt+F4
    wait_for 10 gone "$title" || fail "\"$title\" did not close"
done

# The first popup again: with the main window it is minimised and restored, above it.
IFS=' ' read -r menu place title <<<"${popups[0]}"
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
