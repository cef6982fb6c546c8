#!/usr/bin/env bash
# settings-card's bash completion, as bash runs it: the words it offers after what was typed.
set -uo pipefail
source "$1"

# complete WORDS...: what the completion offers for the last word, one line.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _settings_card 2>/dev/null
    echo "${COMPREPLY[*]}"
}

failures=0
expect() {
    local expected="$1"
    shift
    local got
    got="$(complete_words "$@")"
    if [ "$got" != "$expected" ]; then
        echo "FAIL: ${*}: offered \"$got\", expected \"$expected\""
        failures=$((failures + 1))
    fi
}

expect "write" settings-card wr
expect "serial selftest serve" settings-card se
expect "--dry-run" settings-card write --base 300 --dr
expect "--force" settings-card write --f
expect "--config --clock" settings-card check --c
expect "x1 x8" settings-card selftest --clock ""
expect "300 320 340 360 380 3A0 3C0 3E0" settings-card read --base 3
expect "1E0" settings-card write --base 1E
expect "--install" settings-card serial --i
expect "EFGH=" settings-card write EF
expect "" settings-card read --y
[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
