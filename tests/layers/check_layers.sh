#!/usr/bin/env bash
# The layers of the code, bottom-up, and what each folder may include besides itself. An
# include names its folder ("card/CardSession.h"), so a layer crossing shows in the line;
# this fails on one that goes upward or sideways, and on a project header named without its
# folder.
#   check_layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"

declare -A allowed=(
  [base]=""
  [drivers]="base"
  [card]="base drivers"
  [serve]="base drivers card"
  [linux]="base drivers card"
  [workflow]="base drivers card linux"
  [cli]="base drivers card serve linux workflow"
  [vcl]="base"
  [SetupCtrls]="base drivers vcl"
  [template]="base drivers card linux workflow vcl SetupCtrls"
  [startup]=""
)

status=0
for folder in "${!allowed[@]}"; do
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      number="${line%%:*}"
      header="$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/' <<<"$line")"
      target="${header%%/*}"
      where="${file#"$root"/}:$number"
      if [ "$target" = "$header" ]; then
        echo "$where: \"$header\" does not name its folder" >&2
        status=1
      elif [ "$target" != "$folder" ] && [[ " ${allowed[$folder]} " != *" $target "* ]]; then
        echo "$where: $folder/ may not include $header (it may include: ${allowed[$folder]:-nothing else})" >&2
        status=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
  done
done
[ "$status" -eq 0 ] && echo "every include keeps to the layers"
exit "$status"
