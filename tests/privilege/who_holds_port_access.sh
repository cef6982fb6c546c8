#!/usr/bin/env bash
# Raw port access belongs to the port helper settings-card-io alone, and only while it opens
# a port:
# 1. the helper, started by an ordinary user who was given CAP_SYS_RAWIO, keeps it in its
#    permitted set only, with nothing effective but around the grant, and drops every other
#    capability it was given; settings-card, given the same, keeps nothing at all;
# 2. the helper holding the capability as the package gives it (a file capability) loads
#    no library the user preloads, cannot be traced or have its memory read by the user,
#    and closes the descriptors the user leaves open for it;
# 3. Settings, started by an ordinary user with a style plug-in of their own, gives that
#    plug-in no capability, and its port operations go to a settings-card serve child.
# Usage: who_holds_port_access.sh <Settings> <settings-card> <settings-card-io>
#        <capability recorder plug-in> <preload recorder library>
set -euo pipefail
settings="$1" tool="$2" helper="$3" plugin="$4" preload="$5"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "SKIP: needs root and setpriv to become an ordinary user"
    exit 77
fi

work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The ordinary user must reach the programs: copies in a folder everyone can read.
mkdir -p "$work/bin" "$work/plugins/styles" "$work/home"
cp "$settings" "$tool" "$helper" "$work/bin/"
cp "$plugin" "$work/plugins/styles/"
cp "$preload" "$work/preload.so"
chmod -R a+rX "$work"
chmod a+rwx "$work/home"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
rawio=0000000000020000
cap() { sed -n "/^$1:/{s/^$1:[[:space:]]*//;p;q}" <<<"$2"; }

# 1. The helper and the tool given CAP_SYS_RAWIO and CAP_NET_ADMIN (ambient, as a careless
#    setup might).
given=(--inh-caps=+sys_rawio,+net_admin --ambient-caps=+sys_rawio,+net_admin)
report="$("${as_user[@]}" "${given[@]}" "$work/bin/settings-card-io" --report-caps)"
started="$(sed -n '/^started:/,/^raised:/p' <<<"$report")"
raised="$(sed -n '/^raised:/,/^lowered:/p' <<<"$report")"
lowered="$(sed -n '/^lowered:/,$p' <<<"$report")"
[ "$(cap CapPrm "$started")" = "$rawio" ] || fail "permitted set at start: $report"
[ "$(cap CapEff "$started")" = 0000000000000000 ] || fail "effective set at start: $report"
[ "$(cap CapInh "$started")" = 0000000000000000 ] || fail "inheritable set: $report"
[ "$(cap CapAmb "$started")" = 0000000000000000 ] || fail "ambient set: $report"
[ "$(cap CapEff "$raised")" = "$rawio" ] || fail "raw port access not raised: $report"
[ "$(cap CapEff "$lowered")" = 0000000000000000 ] || fail "not lowered again: $report"
report="$("${as_user[@]}" "${given[@]}" "$work/bin/settings-card" --report-caps)"
for set in CapInh CapPrm CapEff CapAmb; do
    [ -z "$(grep "^$set:" <<<"$report" | grep -v '0000000000000000$')" ] ||
        fail "settings-card kept $set: $report"
done

# 2. The helper with the package's file capability, run by an ordinary user who tries what
#    such a user can. Some file systems keep no file capabilities: then there is nothing
#    to attack.
if setcap cap_sys_rawio+p "$work/bin/settings-card-io" 2>/dev/null; then
    record="$work/home/preloaded.txt"
    report="$("${as_user[@]}" env LD_PRELOAD="$work/preload.so" PRELOAD_RECORD="$record" \
        "$work/bin/settings-card-io" --report-caps)"
    [ "$(cap CapPrm "$(sed -n '/^started:/,/^raised:/p' <<<"$report")")" = "$rawio" ] ||
        fail "the file capability did not reach the helper: $report"
    [ ! -e "$record" ] || fail "the helper loaded a preloaded library: $(cat "$record")"
    # The user's own library does load into a program without the capability: the check
    # above would have seen it.
    "${as_user[@]}" env LD_PRELOAD="$work/preload.so" PRELOAD_RECORD="$record" /bin/true
    [ -s "$record" ] || fail "the preloaded library records nothing even where it loads"

    # Serving, with a descriptor of the user's left open for it.
    mkfifo "$work/requests"
    chmod a+rw "$work/requests"
    "${as_user[@]}" "$work/bin/settings-card-io" serve <"$work/requests" >"$work/answers" \
        9<"$work/preload.so" &
    pid=$!
    exec 8>"$work/requests"
    echo problem >&8
    for _ in $(seq 100); do
        [ -s "$work/answers" ] && break
        sleep 0.05
    done
    [ -s "$work/answers" ] || fail "the helper did not answer"
    descriptors="$(ls /proc/"$pid"/fd | sort -n | tr '\n' ' ')"
    [ "$descriptors" = "0 1 2 " ] || fail "the helper kept descriptors $descriptors"
    # A tracer, and a reader of its memory, of the same user but without the capability.
    "${as_user[@]}" /usr/bin/python3 - "$pid" <<'EOF_PY' || fail "the user could reach into the helper"
import ctypes, os, sys
pid = int(sys.argv[1])
libc = ctypes.CDLL(None, use_errno=True)
PTRACE_ATTACH = 16
if libc.ptrace(PTRACE_ATTACH, pid, None, None) == 0:
    sys.exit("ptrace attached to the helper")
try:
    open(f"/proc/{pid}/mem", "rb").close()
    sys.exit("opened the helper's memory")
except PermissionError:
    pass
EOF_PY
    exec 8>&-
    wait "$pid" || fail "the helper did not end when its requests did"
    pid=""
else
    echo "NOTE: this file system keeps no file capabilities; the helper's is not attacked"
fi

# 3. Settings with the user's own style plug-in.
record="$work/home/record.txt"
env -i PATH=/usr/bin:/bin HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    QT_PLUGIN_PATH="$work/plugins" QT_STYLE_OVERRIDE=recorder CAPABILITY_RECORD="$record" \
    ORVANT_PORTIO=sim "${as_user[@]}" "$work/bin/Settings" >"$work/settings.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    [ -s "$record" ] && pgrep -P "$pid" -f 'settings-card serve' >/dev/null && break
    sleep 0.1
done
[ -s "$record" ] || fail "the plug-in was never loaded: $(cat "$work/settings.log")"
records="$(cat "$record")"
for set in CapInh CapPrm CapEff CapAmb; do
    [ "$(cap "$set" "$records")" = 0000000000000000 ] || fail "the plug-in got $set: $records"
done
pgrep -P "$pid" -f 'settings-card serve' >/dev/null ||
    fail "Settings started no settings-card serve for its port operations"
echo "PASS"
