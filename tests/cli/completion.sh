#!/usr/bin/env bash
# settings-card's bash completion as a user meets it: a line typed into an interactive bash
# on a terminal, then TAB (or TAB TAB), and what bash put on the line and listed. Filling
# COMP_WORDS by hand would hide how bash splits the line, at "=" above all.
# Usage: completion.sh <completion file>
#
# The terminal is script(1), run as a coprocess: it comes with bsdutils, which every Debian
# has, so the test needs no interpreter or package of its own, and it passes keystrokes and
# output through unchanged. The test waits for what bash writes, never for a set time.
set -euo pipefail
completion="$(realpath "$1")"

if ! command -v script >/dev/null; then
    echo "SKIP: script (util-linux) is not installed"
    exit 77
fi
export LC_ALL=C

work="$(mktemp -d)"
terminal_pid="" bash_pid=""
cleanup() {
    # An interactive bash ignores SIGTERM, and one stuck in a completion outlives its
    # terminal: end its session, which holds all it started.
    if [ -n "$bash_pid" ]; then
        pkill -KILL -s "$bash_pid" 2>/dev/null || kill -KILL "$bash_pid" 2>/dev/null || true
    fi
    if [ -n "$terminal_pid" ]; then
        kill -KILL "$terminal_pid" 2>/dev/null || true
        wait "$terminal_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Something for the names to complete to.
mkdir -p "$work/home" "$work/files/records" "$work/files/roots"
touch "$work/files/cardfile.sim" "$work/files/my card.sim" "$work/files/records/old.sim"

# No bell, no paging or question before a long list, no bracketed paste around the line.
cat >"$work/inputrc" <<'EOF'
set bell-style none
set completion-query-items 1000
set page-completions off
set enable-bracketed-paste off
EOF
# C-x C-l prints the line being edited and empties it for the next case.
cat >"$work/rc" <<EOF
source '$completion'
printf '<<bash %s>>\n' "\$\$"
PS1='@ready@ '
bind -x '"\C-x\C-l": printf "<<line:%s>>\n" "\$READLINE_LINE"; READLINE_LINE=""'
EOF

cd "$work/files"
coproc TTY {
    exec env HOME="$work/home" INPUTRC="$work/inputrc" TERM=dumb SHELL=/bin/sh \
        script -q -e -c "stty cols 200 rows 50 && exec bash --norc --noprofile -i" /dev/null
}
terminal_pid="$TTY_PID"

# Reads what bash writes into `screen` until it ends with $1.
screen=""
read_until() {
    local end="$1" c deadline=$((SECONDS + 10))
    screen=""
    while [[ "$screen" != *"$end" ]]; do
        if ((SECONDS >= deadline)); then
            echo "FAIL: bash wrote no $(printf '%q' "$end"); it wrote:" >&2
            printf '%s\n' "$screen" | cat -v >&2
            exit 1
        fi
        c=""
        IFS= read -r -N 1 -t 1 c <&"${TTY[0]}" || [ $? -gt 128 ] || {
            echo "FAIL: bash ended; it wrote:" >&2
            printf '%s\n' "$screen" | cat -v >&2
            exit 1
        }
        screen+="$c"
    done
}

printf '. %s\n' "$work/rc" >&"${TTY[1]}"
read_until "@ready@ "
[[ "$screen" =~ \<\<bash\ ([0-9]+)\>\> ]] && bash_pid="${BASH_REMATCH[1]}"

failures=0
# check TYPED LINE LISTED: after TYPED (a line and TABs) bash shows LINE and has listed
# LISTED (names in the order shown, one blank between them), as it does for a second TAB
# that has nothing to add to the line.
check() {
    local typed="$1" expected_line="$2" expected_listed="$3"
    printf '%s\030\014' "$typed" >&"${TTY[1]}"
    read_until $'>>\r\n'
    local line="${screen##*<<line:}"
    line="${line%>>$'\r\n'}"

    # The first row echoes the line, the prompt opens the row where bash shows it again
    # after a list; whatever stands between is the list.
    local rows=() listed="" i last=0
    mapfile -t rows < <(printf '%s' "${screen%<<line:*}" | tr -d '\r')
    for ((i = 1; i < ${#rows[@]}; i++)); do
        [[ "${rows[i]}" == "@ready@ "* ]] && last=$i
    done
    if ((last > 1)); then
        listed="$(printf '%s\n' "${rows[@]:1:last-1}" | sed -E 's/ +$//; s/  +/\n/g' |
            sed '/^$/d' | paste -sd ' ')"
    fi

    if [ "$line" != "$expected_line" ] || [ "$listed" != "$expected_listed" ]; then
        echo "FAIL: $(printf '%q' "$typed"): line \"$line\", listed \"$listed\";" \
            "expected \"$expected_line\", \"$expected_listed\""
        failures=$((failures + 1))
    fi
}

tab=$'\t'
# Commands and the options each takes.
check "settings-card wr$tab" "settings-card write " ""
check "settings-card se$tab$tab" "settings-card se" "selftest serial serve"
check "settings-card write --base 300 --dr$tab" "settings-card write --base 300 --dry-run " ""
check "settings-card write --f$tab" "settings-card write --force " ""
check "settings-card check --c$tab$tab" "settings-card check --c" "--clock --config"
check "settings-card serial --i$tab" "settings-card serial --install " ""
check "settings-card read --y$tab$tab" "settings-card read --y" ""
# Option values.
check "settings-card selftest --clock x$tab$tab" "settings-card selftest --clock x" "x1 x8"
check "settings-card read --base 3$tab$tab" "settings-card read --base 3" \
    "300 320 340 360 380 3A0 3C0 3E0"
check "settings-card write --base 1E$tab" "settings-card write --base 1E0 " ""
# A port is given as NAME=VALUE: no blank after the "=", and nothing to offer for the value.
check "settings-card write EF$tab" "settings-card write EFGH=" ""
check "settings-card write A=$tab$tab" "settings-card write A=" ""
# Files and folders, apart from their option and after "=", where bash splits the word.
check "settings-card write --config $tab$tab" "settings-card write --config " \
    "- cardfile.sim my card.sim records/ roots/"
check "settings-card read --config $tab$tab" "settings-card read --config " \
    "cardfile.sim my card.sim records/ roots/"
check "settings-card check --root r$tab$tab" "settings-card check --root r" "records/ roots/"
check "settings-card read --sim=ca$tab" "settings-card read --sim=cardfile.sim " ""
check "settings-card read --sim=$tab$tab" "settings-card read --sim=" \
    "cardfile.sim my card.sim records/ roots/"
check "settings-card read --sim=my$tab" 'settings-card read --sim=my\ card.sim ' ""
check "settings-card read --sim=my\\ c$tab" 'settings-card read --sim=my\ card.sim ' ""
check "settings-card read --sim=records/$tab" "settings-card read --sim=records/old.sim " ""
check "settings-card check --root=$tab" "settings-card check --root=r" ""
check "settings-card check --sim --root=r$tab$tab" "settings-card check --sim --root=r" \
    "records/ roots/"
check "settings-card check --sim --root=ro$tab" "settings-card check --sim --root=roots/" ""
check "settings-card serial --sim=cardfile.sim --cl$tab" \
    "settings-card serial --sim=cardfile.sim --clock " ""
check "settings-card serve --sim=my\\ card.sim --sim$tab$tab" \
    "settings-card serve --sim=my\\ card.sim --sim" "--sim --sim="

printf 'exit\n' >&"${TTY[1]}"
deadline=$((SECONDS + 5))
while kill -0 "$terminal_pid" 2>/dev/null && ((SECONDS < deadline)); do
    sleep 0.05
done
[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
