# shellcheck shell=bash
# What each run of the collection through the real engine starts from (the fleet tests and
# its benchmark source it): a folder of its own that goes at exit, and the engine pointed at
# the collection, with its own state kept in that folder, five hosts at a time.
# Usage: source engine.sh <collections folder> [prefix of a failure's line]
# Sets: work; defines fail and twenty_hosts.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failure_prefix="${2:-FAIL}"
fail() {
    echo "$failure_prefix: $*" >&2
    exit 1
}
export ANSIBLE_COLLECTIONS_PATH="$1" ANSIBLE_NOCOLOR=1 ANSIBLE_FORKS=5
export ANSIBLE_LOCAL_TEMP="$work/tmp" ANSIBLE_HOME="$work/ansible"

# The group cards: stack-1 to stack-20 on the local connection, each with a simulated card
# of its own in the work folder ({{ card }}).
twenty_hosts() {
    echo "[cards]"
    for n in $(seq 20); do echo "stack-$n card=$work/card-$n.txt"; done
    echo "[cards:vars]"
    echo "ansible_connection=local"
    echo "ansible_python_interpreter=/usr/bin/python3"
}
