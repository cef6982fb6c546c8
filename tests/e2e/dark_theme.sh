#!/usr/bin/env bash
# Under a dark desktop colour scheme the program follows it: the menu bar's labels stand
# out from the bar, and the help window's face is dark like the scheme's, not light. (The
# main window itself is white by design.)
# Usage: dark_theme.sh <Settings executable> [output folder]
set -euo pipefail
settings="${1:?usage: dark_theme.sh <Settings executable> [output folder]}"
output="${2:-$PWD}"
source "$(dirname "$0")/x_session.sh"
scheme=/usr/share/qt6ct/colors/darker.conf
if [ ! -f "$scheme" ]; then
    echo "SKIP: the qt6ct colour schemes are not installed"
    exit 77
fi

mkdir -p "$work/config/qt6ct"
printf '%s\n' '[Appearance]' "color_scheme_path=$scheme" 'custom_palette=true' 'style=Fusion' \
    >"$work/config/qt6ct/qt6ct.conf"
write_card "$work/card.txt" present
env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" \
    ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt" \
    "$settings" >"$work/settings.log" 2>&1 &
pids+=($!)

find_main() { main="$(xdotool search --onlyvisible --name '^Setup$' 2>/dev/null | head -n 1)"; [ -n "$main" ]; }
wait_for 30 find_main || fail "no main window"
sleep 1 # the first paint and the window manager's maximising

# Luminance (0-255) of every pixel in a region of a window, one per line.
luminances() {
    import -silent -window "$2" -crop "$1" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\1 \2 \3/p' |
        while read -r r g b; do echo $(((299 * 16#$r + 587 * 16#$g + 114 * 16#$b) / 1000)); done
}
# The menu bar: the labels "File" and "Help" on the bar's own colour.
read -r bar_most bar_spread < <(luminances 120x18+0+1 "$main" | sort -n | uniq -c | sort -rn | awk '
    NR == 1 { most = $2 } { v[NR] = $2 } END {
        spread = 0; for (i in v) { d = v[i] - most; if (d < 0) d = -d; if (d > spread) spread = d }
        print most, spread }')
((bar_spread >= 100)) ||
    fail "the menu bar's labels barely differ from the bar (background $bar_most, most different by $bar_spread)"
((bar_most < 128)) || fail "the menu bar stays light ($bar_most) under the dark scheme"

# The help window opens by itself; its face beside the Start button.
find_help() { help="$(xdotool search --onlyvisible --name '^Instructions for Settings utility$' 2>/dev/null | head -n 1)"; [ -n "$help" ]; }
wait_for 15 find_help || fail "the help window did not open"
help_height="$(xwininfo -id "$help" | sed -n 's/^ *Height: *//p')"
face="$(luminances "1x1+8+$((help_height - 12))" "$help")"
((face < 128)) || fail "the help window's face stays light ($face) under the dark scheme"
echo "PASS"
