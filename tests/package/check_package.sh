#!/usr/bin/env bash
# The Debian package, checked the way a technician gets it: lintian passes it; its launcher
# and AppStream metadata validate, and they and the icons at every size go by one
# application id, under a launcher name of the program's own; apt installs it; the port
# helper belongs to root and the group settings-card with mode 0750 and holds
# cap_sys_rawio+p, and the tool and Settings hold nothing; a member of the group reads the
# simulated card with the installed tool, starts the helper, which starts with
# CAP_SYS_RAWIO permitted, and sees the installed Settings' main window under X, of the
# window class the launcher names; a user outside the group may ask the tool for help and
# use the simulated card, cannot start the helper, and is told which group reaches the
# card; the engine finds the fleet's collection and a member runs it; purging removes the
# group and the helper's owner and mode record, and leaves the member's files. On failure
# the logs and a screenshot are left in the output folder.
# Usage: check_package.sh <package.deb> [output folder]
set -euo pipefail
deb="$(realpath "${1:?usage: check_package.sh <package.deb> [output folder]}")"
output="${2:-$PWD/package-check}"
readonly group=settings-card tool=/usr/bin/settings-card gui=/usr/bin/Settings
readonly helper=/usr/libexec/settings/settings-card-io
readonly user=settings-check

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
command -v apt-get >/dev/null || skip "apt-get is not here to install the package"
for command in lintian desktop-file-validate appstreamcli identify getcap setpriv useradd adduser; do
    command -v "$command" >/dev/null || skip "$command is not installed (scripts/setup --test)"
done
package="$(dpkg-deb --field "$deb" Package)"
version="$(dpkg-deb --field "$deb" Version)"
# Whatever was there before would be removed with the package at the end.
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    skip "$package is installed on this machine already"
fi
getent group "$group" >/dev/null && skip "the group $group exists on this machine already"
id "$user" >/dev/null 2>&1 && skip "the user $user exists on this machine already"

source "$(dirname "$0")/../e2e/x_session.sh"
remove_package() {
    userdel "$user" >/dev/null 2>&1 || true
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        apt-get purge -y -qq "$package" >/dev/null 2>&1 || true
    fi
}
trap 'cleanup; remove_package' EXIT

# The package as it is built.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
grep -v '^running with root privileges' "$work/lintian.log" || echo "lintian: no errors or warnings"
dpkg-deb --extract "$deb" "$work/contents"
for desktop in "$work"/contents/usr/share/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate $(basename "$desktop")"
done
for metainfo in "$work"/contents/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $(basename "$metainfo")"
done

# One application id for the metadata, the launcher and its icons; a launcher name that is
# not the desktop's own settings application's.
metainfo="$(ls "$work"/contents/usr/share/metainfo/*.metainfo.xml)"
app_id="$(sed -n 's:^ *<id>\(.*\)</id>$:\1:p' "$metainfo")"
[ "$metainfo" = "$work/contents/usr/share/metainfo/$app_id.metainfo.xml" ] ||
    fail "the metadata $(basename "$metainfo") is not named after its id \"$app_id\""
launcher="$work/contents/usr/share/applications/$app_id.desktop"
[ -f "$launcher" ] || fail "no launcher $app_id.desktop"
grep -qx "Name=Serial Card Settings" "$launcher" || fail "the launcher's name: $(grep '^Name=' "$launcher")"
grep -qx "Icon=$app_id" "$launcher" || fail "the launcher's icon: $(grep '^Icon=' "$launcher")"
icons="$work/contents/usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/$app_id.svg" ] || fail "no scalable icon $app_id.svg"
for size in 16 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$app_id.png"
    [ "$(identify -format '%wx%h' "$png" 2>&1)" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon: $(identify "$png" 2>&1)"
done
# The drawing made for 16 pixels, for desktops that prefer SVG at that size.
cmp -s "$icons/16x16/apps/$app_id.svg" "$(dirname "$0")/../../assets/launcher-icon-16.svg" ||
    fail "the 16x16 icon is not the drawing made for 16 pixels as SVG"
others="$(find "$icons" -type f ! -name "$app_id.png" ! -name "$app_id.svg")"
[ -z "$others" ] || fail "icons under another name: $others"

# Installed as the README says.
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install did not install the package"
[ "$(stat -c '%U:%G %a' "$helper")" = "root:$group 750" ] ||
    fail "$helper is $(stat -c '%U:%G %a' "$helper"), not root:$group 750"
grep -Eq "cap_sys_rawio[+=]p$" <<<"$(getcap "$helper")" ||
    fail "$helper holds \"$(getcap "$helper")\", not cap_sys_rawio+p"
[ "$(stat -c '%U:%G %a' "$tool")" = "root:root 755" ] ||
    fail "$tool is $(stat -c '%U:%G %a' "$tool"), not root:root 755"
for program in "$tool" "$gui"; do
    [ -z "$(getcap "$program")" ] || fail "$program holds a capability: $(getcap "$program")"
done
[ "$("$gui" --version)" = "Settings $version" ] || fail "Settings --version: $("$gui" --version)"
[ "$("$tool" --version)" = "settings-card $version" ] || fail "settings-card --version"
[ -f /usr/share/bash-completion/completions/settings-card ] ||
    fail "no bash completion for settings-card"
# The real card's lock and records: root's and the group's alone, the lock not removable
# by a member.
for expected in "/run/settings-card root:$group 3770" "/run/settings-card/card.lock root:$group 644" \
    "/var/lib/settings-card root:$group 2770"; do
    path="${expected%% *}"
    [ "$path $(stat -c '%U:%G %a' "$path" 2>/dev/null)" = "$expected" ] ||
        fail "$path is \"$(stat -c '%U:%G %a' "$path" 2>&1)\", not \"${expected#* }\""
done

# A member of the group, added the README's way, with a home of their own.
useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user"
adduser --quiet "$user" "$group"
home="$work/home"
mkdir -p "$home"
chown "$user:" "$home"
chmod 0711 "$work"
write_card "$home/card.txt" present
chown "$user:" "$home/card.txt"
as_member=(setpriv --reuid="$user" --regid="$user" --init-groups env HOME="$home")

"${as_member[@]}" "$tool" --sim="$home/card.txt" read --base 300 >"$work/read.log" 2>&1 ||
    fail "a member of $group could not read the simulated card with $tool"
"${as_member[@]}" "$helper" --report-caps >"$work/caps.log" 2>&1 || fail "$helper --report-caps"
# The fleet's collection where the package puts it: the engine finds it unasked, its
# documentation reads, and a member's ad-hoc task reads the simulated card through it.
if command -v ansible >/dev/null; then
    env -u ANSIBLE_COLLECTIONS_PATH ansible-doc settingscard.serial_card.ports \
        >"$work/ansible-doc.log" 2>&1 || fail "ansible-doc: $(cat "$work/ansible-doc.log")"
    "${as_member[@]}" env -u ANSIBLE_COLLECTIONS_PATH ANSIBLE_REMOTE_TMP="$home/.ansible/tmp" \
        ansible localhost -c local \
        -e ansible_python_interpreter=/usr/bin/python3 -m settingscard.serial_card.port_info \
        -a "base=300 simulator=$home/card.txt" >"$work/ansible.log" 2>&1 ||
        fail "the collection's port_info, as a member: $(cat "$work/ansible.log")"
    grep -q '"port": "H"' "$work/ansible.log" || fail "port_info read no port: $(cat "$work/ansible.log")"
else
    echo "NOTE: ansible-core is not installed here; the collection is not run"
fi
# A member may take the real card's lock and keep records; a user outside the group may
# do neither, nor remove the lock.
"${as_member[@]}" flock -n /run/settings-card/card.lock true ||
    fail "a member of $group could not take the card's lock"
"${as_member[@]}" sh -c 'echo x >/var/lib/settings-card/member-test && rm /var/lib/settings-card/member-test' ||
    fail "a member of $group could not keep records in /var/lib/settings-card"

grep -m 1 '^CapPrm:' "$work/caps.log" | grep -q '0000000000020000$' ||
    fail "$helper did not start with CAP_SYS_RAWIO permitted for a member of $group"
# Anyone may ask the tool and try the simulated card.
install -d -o 65534 -g 65534 "$work/outsider"
outsider=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/outsider")
"${outsider[@]}" "$tool" --help >"$work/outsider-help.log" 2>&1 ||
    fail "a user outside $group could not ask $tool --help"
"${outsider[@]}" "$tool" --sim="$work/outsider/card.txt" read --base 300 \
    >"$work/outsider-sim.log" 2>&1 || fail "a user outside $group could not use the simulated card"
# Some sandboxes' kernels run a program whatever its execute bits say: there the mode,
# checked above, is all that can be checked.
install -m 0700 /bin/true "$work/root-only"
if "${outsider[@]}" "$work/root-only" 2>/dev/null; then
    echo "NOTE: this kernel ignores execute permission; a non-member's refusal is not checked"
else
    if "${outsider[@]}" "$helper" --report-caps >"$work/outsider.log" 2>&1 ||
        ! grep -q 'Permission denied' "$work/outsider.log"; then
        fail "a user outside $group could start $helper"
    fi
    # The real card: the tool names the group and the command that adds the user.
    "${outsider[@]}" "$tool" read --base 300 >"$work/outsider-read.log" 2>&1 &&
        fail "a user outside $group read the real card"
    grep -q "sudo adduser \$USER settings-card" "$work/outsider-read.log" ||
        fail "a user outside $group was not told of the group: $(cat "$work/outsider-read.log")"
    "${outsider[@]}" flock -n /run/settings-card/card.lock true 2>/dev/null &&
        fail "a user outside $group could take the card's lock"
    "${as_member[@]}" rm -f /run/settings-card/card.lock 2>/dev/null || true
    [ -e /run/settings-card/card.lock ] || fail "a member of $group removed the card's lock"
fi

# The installed Settings for the member, with a session bus of the member's own, finds
# the installed tool beside it and shows its main window without a warning.
"${as_member[@]}" dbus-daemon --session --nofork --print-address=3 3>"$work/user-bus" \
    2>"$work/user-dbus.log" &
user_bus_pid=$!
pids+=("$user_bus_pid")
wait_for 10 test -s "$work/user-bus" || fail "the member's session bus did not start"
"${as_member[@]}" DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/user-bus")" \
    QT_QPA_PLATFORM=xcb ORVANT_PORTIO=sim ORVANT_SIM_CARD="$home/card.txt" \
    "$gui" >"$work/settings.log" 2>&1 &
settings_pid=$!
pids+=("$settings_pid")
find_main() { main="$(xdotool search --onlyvisible --name '^Setup$' 2>/dev/null | head -n 1)"; [ -n "$main" ]; }
wait_for 30 find_main || fail "the installed Settings showed no window titled \"Setup\""
# X11 desktops find the launcher of a window by its class.
window_class="$(sed -n 's/^StartupWMClass=//p' "$launcher")"
xprop -id "$main" WM_CLASS | grep -qF "\"$window_class\"" ||
    fail "the main window's $(xprop -id "$main" WM_CLASS) is not the launcher's StartupWMClass \"$window_class\""
# Its icon is the launcher's, with the drawing made for 16 pixels among its sizes.
for size in 16 32 48; do
    xprop -id "$main" _NET_WM_ICON | grep -q "Icon ($size x $size)" ||
        fail "the main window offers no ${size}x${size} icon: $(xprop -id "$main" _NET_WM_ICON | grep Icon)"
done
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 &&
    fail "the installed Settings came up with a \"Warning\""
kill "$settings_pid" "$user_bus_pid"
wait "$settings_pid" "$user_bus_pid" 2>/dev/null || true

# Purged: what the package added is gone, the member's own files are not.
userdel "$user" || fail "the member $user could not be removed"
DEBIAN_FRONTEND=noninteractive apt-get purge -y "$package" >"$work/purge.log" 2>&1 ||
    fail "apt-get purge failed"
! getent group "$group" >/dev/null || fail "the group $group is still there after the purge"
[ ! -e "$tool" ] && [ ! -e "$helper" ] || fail "$tool or $helper is still there after the purge"
[ -z "$(dpkg-statoverride --list "$helper")" ] || fail "the owner and mode record of $helper is left"
[ -f "$home/card.txt" ] || fail "the purge removed the member's files"
[ ! -e /run/settings-card ] && [ ! -e /var/lib/settings-card ] ||
    fail "the card's lock or records are still there after the purge"
echo "PASS"
