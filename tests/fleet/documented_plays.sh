#!/usr/bin/env bash
# What the documentation shows runs as shown, with the real engine, on a machine with a
# simulated card and a kernel laid out in a folder (its serial ports where the card's
# ports are meant to be, as after the restart):
# 1. the README's playbook is the manual's, word for word;
# 2. in check mode it writes nothing and its diff shows the serial.conf lines to come; then
#    it configures the card (changed), asserts that every port is ready, and changes
#    nothing when run again;
# 3. every module's EXAMPLES, as ansible-doc gives them, run without a failure.
# Usage: documented_plays.sh <source tree> <settings-card>
set -euo pipefail
source_tree="$1" tool="$2"

command -v ansible-playbook >/dev/null || {
    echo "SKIP: ansible-playbook is not installed (scripts/setup --test)"
    exit 77
}
[ "$(id -u)" -eq 0 ] || {
    echo "SKIP: the playbook merges serial.conf lines, which is root's"
    exit 77
}
# shellcheck source=engine.sh
source "$(dirname "$0")/engine.sh" "$source_tree/fleet"
# The modules run on the local connection and take this environment along: the
# settings-card they find, its simulated card and the machine's folder.
mkdir "$work/bin"
ln -s "$tool" "$work/bin/settings-card"
export PATH="$work/bin:$PATH" ORVANT_PORTIO=sim ORVANT_SIM_CARD="$work/card.txt"
export SETTINGS_SYSROOT="$work/root" XDG_STATE_HOME="$work/state"

# The machine: a kernel that makes twelve serial ports, ttyS4 to ttyS11 at the card's
# ports with the IRQs the playbook gives them, and Debian's setserial.
root="$work/root"
mkdir -p "$root/proc" "$root/etc" "$root/run/lock" "$root/usr/sbin" \
    "$root/sys/module/8250/parameters"
touch "$root/usr/sbin/setserial"
echo 12 >"$root/sys/module/8250/parameters/nr_uarts"
printf '           CPU0\n  0:         44   IO-APIC   2-edge      timer\n' >"$root/proc/interrupts"
irqs=(4 3 10 11 5 5 5 5)
for port in {0..7}; do
    tty="$root/sys/class/tty/ttyS$((port + 4))"
    mkdir -p "$tty"
    printf '0x%X\n' $((0x300 + 8 * port)) >"$tty/port"
    echo "${irqs[$port]}" >"$tty/irq"
    echo 4 >"$tty/type" # a 16550A
done
printf '[card_machines]\nstack-1 ansible_connection=local ansible_python_interpreter=/usr/bin/python3\n' \
    >"$work/hosts"

# 1. The playbook as the README shows it, and as the manual does.
sed -n '/^## A fleet of card machines/,/^## /p' "$source_tree/README.md" |
    sed -n '/^```yaml$/,/^```$/p' | sed '1d;$d' >"$work/cards.yml"
[ -s "$work/cards.yml" ] || fail "no playbook in the README's fleet section"
sed -n '/^Machines kept by Ansible/,/^\.SH/p' "$source_tree/man/settings-card.8" |
    sed -n '/^\.RS$/,/^\.RE$/p' | sed '1d;$d' | sed 's/\\-/-/g; s/\\e/\\/g' >"$work/manual.yml"
diff -u "$work/manual.yml" "$work/cards.yml" >&2 || fail "the manual's playbook is not the README's"

recap() { sed -n 's/^stack-1 *: //p' "$1"; }
play() { # play LOG ARGUMENTS...: runs it; the log keeps what it said
    local log="$1"
    shift
    ansible-playbook -i "$work/hosts" "$@" >"$log" 2>&1 || fail "ansible-playbook $*: $(cat "$log")"
    ! grep -q Traceback "$log" || fail "a Python traceback: $(cat "$log")"
}

# 2. Plan, configure, then (the kernel already has the ports) assert that they are ready.
play "$work/plan.log" "$work/cards.yml" --tags configure --check --diff
recap "$work/plan.log" | grep -q "changed=1 .*failed=0" || fail "plan: $(cat "$work/plan.log")"
[ ! -e "$root/etc/serial.conf" ] || fail "check mode wrote serial.conf"
grep -q "^+/dev/ttyS11 port 0x338 irq 5 baud_base 115200 autoconfig" "$work/plan.log" ||
    fail "the diff shows no serial.conf line to come: $(cat "$work/plan.log")"
play "$work/configure.log" "$work/cards.yml" --tags configure
recap "$work/configure.log" | grep -q "ok=2 *changed=1 .*failed=0" ||
    fail "configure: $(cat "$work/configure.log")"
grep -q "Remove the DF jumper and restart" "$work/configure.log" ||
    fail "the written machine was not told to restart: $(cat "$work/configure.log")"
grep -q "^/dev/ttyS11 port 0x338 irq 5" "$root/etc/serial.conf" ||
    fail "serial.conf has not the card's lines: $(cat "$root/etc/serial.conf")"
play "$work/ready.log" "$work/cards.yml" --tags ready
recap "$work/ready.log" | grep -q "ok=1 *changed=0 .*failed=0" || fail "ready: $(cat "$work/ready.log")"
play "$work/again.log" "$work/cards.yml" --tags configure
recap "$work/again.log" | grep -q "ok=1 *changed=0 .*skipped=1" ||
    fail "configured again: $(cat "$work/again.log")"

# 3. Each module's examples, in a play of their own (port_info's first: ports' move a port
# away from where the kernel has it). The one that reads a configuration file gets the
# card's as it is, so that it moves port C back.
"$tool" read --base 300 --config >"$work/ports.conf" 2>/dev/null
for module in port_info ports; do
    ansible-doc --json "settingscard.serial_card.$module" >"$work/$module.json" ||
        fail "ansible-doc $module"
    {
        printf -- '- hosts: card_machines\n  gather_facts: false\n  tasks:\n'
        python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
for line in next(iter(doc.values()))["examples"].strip("\n").splitlines():
    print(("    " + line).rstrip())' "$work/$module.json"
    } >"$work/examples-$module.yml"
    play "$work/examples-$module.log" "$work/examples-$module.yml"
done
recap "$work/examples-port_info.log" | grep -q "ok=2 *changed=0 .*failed=0" ||
    fail "the examples of port_info: $(cat "$work/examples-port_info.log")"
recap "$work/examples-ports.log" | grep -q "ok=3 *changed=2 .*failed=0 *skipped=1" ||
    fail "the examples of ports: $(cat "$work/examples-ports.log")"
echo "PASS"
