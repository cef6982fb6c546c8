#!/usr/bin/env bash
# The collection driven by the real engine, as a fleet technician runs it: twenty hosts on
# the local connection, each with a simulated card of its own, five at a time.
# 1. the first run changes every card that differs and leaves each as asked;
# 2. the second run changes nothing anywhere;
# 3. --check changes no card file, and --diff shows the ports before and after;
# 4. a host whose card does not answer, one with a base the jumpers cannot set, one
#    without settings-card and one whose user may not reach the ports fail with settings-card's own message while the
#    others go on;
# 5. ansible-doc renders each module.
# Usage: fleet_play.sh <collections folder> <settings-card>
set -euo pipefail
collections="$1" tool="$2"

command -v ansible-playbook >/dev/null || {
    echo "SKIP: ansible-playbook is not installed (scripts/setup --test)"
    exit 77
}
# shellcheck source=engine.sh
source "$(dirname "$0")/engine.sh" "$collections"

# Twenty hosts; stack-1 to stack-5 already hold the ports, stack-19 has no card, stack-20 a
# base its jumpers cannot set.
{
    twenty_hosts
    echo "control_base=300"
    echo "tool=$tool"
} >"$work/inventory"
cat >>"$work/inventory" <<INI
[odd]
stack-20 control_base=301
[cards]
no-tool card=$work/card-no-tool.txt tool=$work/no-such-folder/settings-card
INI
ports='{A: "300:4", B: "308:3", C: "310:A", D: "318:B", E: "320", F: "328", G: "330", H: "338", EFGH: 5}'
cat >"$work/play.yml" <<YAML
- hosts: cards
  gather_facts: false
  tasks:
    - settingscard.serial_card.ports:
        base: "{{ control_base }}"
        ports: $ports
        simulator: "{{ card }}"
        settings_card: "{{ tool }}"
YAML
for n in 1 2 3 4 5; do
    "$tool" --sim="$work/card-$n.txt" write --base 300 --yes A=300:4 B=308:3 C=310:A D=318:B \
        E=320 F=328 G=330 H=338 EFGH=5 >/dev/null 2>&1 || fail "could not prepare stack-$n"
done
printf 'base = 300\ndriver = present\n' >"$work/card-19.txt"
for n in $(seq 13); do printf 'reg%d = FF\n' "$n" >>"$work/card-19.txt"; done

# A machine with the real card whose play runs as a user outside the group settings-card:
# the modules run as nobody (fed through standard input, so that nobody need not read
# the engine's files), and the port helper beside settings-card is root's and the
# group's, as the package installs it.
outsider=no
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    outsider=yes
    chmod 0711 "$work"
    install -d -m 0755 "$work/outsider" "$work/outsider/home"
    cp "$tool" "$(dirname "$tool")/settings-card-io" "$work/outsider/"
    chmod 0750 "$work/outsider/settings-card-io"
    chown 65534 "$work/outsider/home"
    cat >"$work/outsider/python" <<SH
#!/bin/sh
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$work/outsider/home /usr/bin/python3 "\$@"
SH
    chmod 0755 "$work/outsider/python"
    cat >>"$work/inventory" <<INI
[cards]
outsider card= tool=$work/outsider/settings-card ansible_pipelining=true ansible_python_interpreter=$work/outsider/python
INI
else
    echo "NOTE: not root, or no setpriv: the host outside the group is left out"
fi

recap() { sed -n "s/^$1 *: //p" "$2"; }
# 1. The first run.
ansible-playbook -i "$work/inventory" "$work/play.yml" >"$work/first.log" 2>&1 || true
for n in $(seq 18); do
    expected="changed=1"
    [ "$n" -le 5 ] && expected="changed=0"
    recap "stack-$n" "$work/first.log" | grep -q "ok=1 *$expected .*failed=0" ||
        fail "stack-$n after the first run: $(recap "stack-$n" "$work/first.log")"
    "$tool" --sim="$work/card-$n.txt" verify --base 300 --config - >/dev/null 2>&1 \
        <<<"A = 300:4
B = 308:3
C = 310:A
D = 318:B
E = 320
F = 328
G = 330
H = 338
EFGH = 5" || fail "stack-$n does not hold the ports asked for"
done
grep -q "no card answers at control base address 300" "$work/first.log" ||
    fail "stack-19 did not fail with settings-card's message: $(cat "$work/first.log")"
grep -q "control base address 301 may not be used" "$work/first.log" ||
    fail "stack-20 did not fail with settings-card's message"
recap stack-19 "$work/first.log" | grep -q "failed=1" || fail "stack-19 did not fail"
grep -q "$work/no-such-folder/settings-card is not on this host: install the package settings" \
    "$work/first.log" || fail "the host without settings-card did not say so"
recap no-tool "$work/first.log" | grep -q "failed=1" || fail "no-tool did not fail"
if [ "$outsider" = yes ]; then
    grep -q "Only the members of the group settings-card may reach the card's ports" \
        "$work/first.log" || fail "the outsider did not fail with settings-card's message"
    recap outsider "$work/first.log" | grep -q "failed=1" || fail "the outsider did not fail"
fi
grep -q "Traceback" "$work/first.log" && fail "a Python traceback: $(cat "$work/first.log")"

# 2. The second run changes nothing.
ansible-playbook -i "$work/inventory" "$work/play.yml" --limit 'cards:!stack-19:!stack-20:!outsider:!no-tool' \
    >"$work/second.log" 2>&1 || fail "the second run failed: $(cat "$work/second.log")"
[ "$(grep -c 'changed=0' "$work/second.log")" = 18 ] ||
    fail "the second run changed something: $(grep -A30 RECAP "$work/second.log")"

# 3. Check mode writes nothing; diff mode shows the port that would move.
sed -i 's/C: "310:A"/C: "2E8:5"/' "$work/play.yml"
before="$(cat "$work"/card-{1..18}.txt | md5sum)"
ansible-playbook -i "$work/inventory" "$work/play.yml" --limit 'cards:!stack-19:!stack-20:!outsider:!no-tool' \
    --check --diff >"$work/check.log" 2>&1 || fail "the check run failed: $(cat "$work/check.log")"
[ "$(cat "$work"/card-{1..18}.txt | md5sum)" = "$before" ] || fail "--check changed a card file"
[ "$(grep -c 'changed=1' "$work/check.log")" = 18 ] || fail "--check did not report the change"
grep -q -- '-        "base": "0x310",' "$work/check.log" &&
    grep -q -- '+        "base": "0x2e8",' "$work/check.log" ||
    fail "--diff does not show port C before and after: $(cat "$work/check.log")"

# 5. The engine's own documentation tool reads each module.
for module in ports port_info; do
    ansible-doc "settingscard.serial_card.$module" >"$work/doc-$module.log" 2>&1 ||
        fail "ansible-doc $module: $(cat "$work/doc-$module.log")"
    grep -q "EXAMPLES" "$work/doc-$module.log" || fail "ansible-doc $module shows no examples"
done
echo "PASS"
