#!/usr/bin/env bash
# The program looks as its committed screenshots show it, in English and in German: the
# help window, the main window, the "Control Base Address" popup and the Linux serial ports
# check, taken by scripts/screenshots and compared pixel for pixel with tests/e2e/screenshots/.
# A change that is meant to change them takes new ones (scripts/screenshots DIR BUILD
# LANGUAGE) and commits them. On a difference the new pictures are left in the output folder.
# Usage: screenshots.sh <Settings executable> [output folder]
set -euo pipefail
settings="$(realpath "${1:?usage: screenshots.sh <Settings executable> [output folder]}")"
output="${2:-$PWD/screenshots-output}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb (scripts/setup --test)"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for language in en de; do
    "$root/scripts/screenshots" "$work/$language" "$(dirname "$settings")" "$language" \
        >"$work/$language.log" 2>&1 || {
        mkdir -p "$output" && cp -r "$work/$language" "$output/"
        echo "FAIL: scripts/screenshots ($language): $(cat "$work/$language.log")" >&2
        exit 1
    }
    mkdir "$work/$language-compared"
    for picture in help main popup linux; do
        mv "$work/$language/$picture.png" "$work/$language-compared/"
    done
    if ! "$root/scripts/compare-screenshots" "$root/tests/e2e/screenshots/$language" \
        "$work/$language-compared"; then
        mkdir -p "$output/$language" && cp "$work/$language-compared"/*.png "$output/$language/"
        echo "FAIL: the $language screenshots differ from tests/e2e/screenshots/$language;" \
            "the new ones are in $output/$language" >&2
        exit 1
    fi
done
echo "PASS"
