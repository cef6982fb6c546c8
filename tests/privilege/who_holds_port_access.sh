#!/usr/bin/env bash
# Raw port access belongs to settings-card alone, and only while it opens a port:
# 1. settings-card, started by an ordinary user who was given CAP_SYS_RAWIO, keeps it in
#    its permitted set only, with nothing effective but around the grant, and drops every
#    other capability it was given;
# 2. Settings, started by an ordinary user with a style plug-in of their own, gives that
#    plug-in no capability, and its port operations go to a settings-card serve child.
# Usage: who_holds_port_access.sh <Settings> <settings-card> <capability recorder plug-in>
set -euo pipefail
settings="$1" tool="$2" plugin="$3"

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
cp "$settings" "$tool" "$work/bin/"
cp "$plugin" "$work/plugins/styles/"
chmod -R a+rX "$work"
chmod a+rwx "$work/home"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
rawio=0000000000020000
cap() { sed -n "/^$1:/{s/^$1:[[:space:]]*//;p;q}" <<<"$2"; }

# 1. The tool given CAP_SYS_RAWIO and CAP_NET_ADMIN (ambient, as a careless setup might).
report="$("${as_user[@]}" --inh-caps=+sys_rawio,+net_admin --ambient-caps=+sys_rawio,+net_admin \
    "$work/bin/settings-card" --report-caps)"
started="$(sed -n '/^started:/,/^raised:/p' <<<"$report")"
raised="$(sed -n '/^raised:/,/^lowered:/p' <<<"$report")"
lowered="$(sed -n '/^lowered:/,$p' <<<"$report")"
[ "$(cap CapPrm "$started")" = "$rawio" ] || fail "permitted set at start: $report"
[ "$(cap CapEff "$started")" = 0000000000000000 ] || fail "effective set at start: $report"
[ "$(cap CapInh "$started")" = 0000000000000000 ] || fail "inheritable set: $report"
[ "$(cap CapAmb "$started")" = 0000000000000000 ] || fail "ambient set: $report"
[ "$(cap CapEff "$raised")" = "$rawio" ] || fail "raw port access not raised: $report"
[ "$(cap CapEff "$lowered")" = 0000000000000000 ] || fail "not lowered again: $report"

# 2. Settings with the user's own style plug-in.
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
