#!/usr/bin/env bash
# The ports play against twenty hosts as a fleet technician runs it: the local connection,
# a simulated card of its own on each, five at a time, every card at control base 300.
# - fleet_20_hosts_first_s: the first run, which writes every card (timed once);
# - fleet_20_hosts_s: a run when every card already holds the ports, the steady state a
#   fleet meets (the median of the pairs' runs);
# - fleet_20_hosts_ratio: that run over a play that only runs `settings-card read --json`
#   on each host through the same engine, so the engine's own cost per host cancels: the
#   median of per-pair ratios, the two plays alternating which goes first.
# Usage: fleet_play.sh <collections folder> <settings-card>
set -euo pipefail
collections="$1" tool="$2"
pairs=5

# scripts/bench must go on without the engine.
command -v ansible-playbook >/dev/null || {
    echo "bench_fleet: ansible-playbook is not installed (scripts/setup --test); skipped" >&2
    exit 0
}
# shellcheck source=../tests/fleet/engine.sh
source "$(dirname "$0")/../tests/fleet/engine.sh" "$collections" bench_fleet
twenty_hosts >"$work/inventory"
cat >"$work/ports.yml" <<YAML
- hosts: cards
  gather_facts: false
  tasks:
    - settingscard.serial_card.ports:
        base: "300"
        ports: {A: "300:4", B: "308:3", C: "310:A", D: "318:B", E: "320", F: "328", G: "330", H: "338", EFGH: 5}
        simulator: "{{ card }}"
        settings_card: $tool
YAML
cat >"$work/read.yml" <<YAML
- hosts: cards
  gather_facts: false
  tasks:
    - ansible.builtin.command: "$tool read --base 300 --json --sim={{ card }}"
YAML

# Runs a play and prints its wall time in seconds; fails unless every host came through
# and, where a second argument is given, every host's recap also shows it.
play() {
    local log="$work/$1.log" start end
    start="$(date +%s.%N)"
    ansible-playbook -i "$work/inventory" "$work/$1.yml" >"$log" 2>&1 ||
        fail "the $1 play failed: $(cat "$log")"
    end="$(date +%s.%N)"
    [ "$(grep -cE '^stack-[0-9]+ +: ok=1 .*unreachable=0 +failed=0' "$log")" = 20 ] ||
        fail "not every host came through the $1 play: $(grep -A21 RECAP "$log")"
    [ -z "${2:-}" ] || [ "$(grep -cE "^stack-[0-9]+ +: .*$2" "$log")" = 20 ] ||
        fail "not every host shows $2 after the $1 play: $(grep -A21 RECAP "$log")"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

# The first run writes every card; the read play's first run warms the engine up for it.
first="$(play ports 'changed=1')"
play read >/dev/null

# Pair by pair, the first of the two alternating.
ports_times=() ratios=()
for i in $(seq "$pairs"); do
    if ((i % 2)); then
        p="$(play ports 'changed=0')"
        r="$(play read)"
    else
        r="$(play read)"
        p="$(play ports 'changed=0')"
    fi
    ports_times+=("$p")
    ratios+=("$(awk -v p="$p" -v r="$r" 'BEGIN { printf "%.4f\n", p / r }')")
done

# Figures go through awk, so that the locale's decimal point cannot change them.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "fleet_20_hosts_first_s: $(median "$first") s"
echo "fleet_20_hosts_s: $(median "${ports_times[@]}") s"
echo "fleet_20_hosts_ratio: $(median "${ratios[@]}") x"
