#!/usr/bin/env bash
# Builds the test guest: Debian's own amd64 kernel and a first file system (initramfs) with
# busybox, Debian's setserial and its boot script, settings-card with its port helper and
# uart_loopback.
#   build_guest.sh <cache folder> <guest folder> <settings-card> <uart_loopback>
# Leaves <guest folder>/vmlinuz and <guest folder>/base.cpio.gz. The kernel and setserial
# come from Debian's archive through apt-get download; the cache folder keeps what was
# taken from them, so later runs download nothing.
set -euo pipefail
cache="$1" guest="$2" tool="$3" loopback="$4"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$cache" "$guest"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"

# The package the linux-image-amd64 metapackage stands for, e.g. linux-image-6.1.0-58-amd64.
kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null |
        sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*-amd64\)$/\1/p' | head -n 1
}

# A .deb of the package: apt's own cache when it holds one, or a download into $cache.
fetch_deb() {
    local package="$1" deb
    deb="$(ls /var/cache/apt/archives/"${package}"_*_amd64.deb "$cache/${package}"_*_amd64.deb \
        2>/dev/null | head -n 1 || true)"
    if [ -z "$deb" ]; then
        (cd "$cache" && apt-get download -q "$package" >&2) || return 1
        deb="$(ls "$cache/${package}"_*_amd64.deb | head -n 1)"
    fi
    echo "$deb"
}

package="$(kernel_package)"
if [ -z "$package" ]; then
    $sudo apt-get update -qq >&2 || true
    package="$(kernel_package)"
fi
if [ -z "$package" ]; then
    # Without apt's lists, a kernel extracted before still serves.
    vmlinuz="$(ls "$cache"/vmlinuz-* 2>/dev/null | head -n 1 || true)"
    [ -n "$vmlinuz" ] || {
        echo "no kernel: apt-cache does not resolve linux-image-amd64 and $cache holds none" >&2
        exit 1
    }
else
    vmlinuz="$cache/vmlinuz-${package#linux-image-}"
    if [ ! -s "$vmlinuz" ]; then
        deb="$(fetch_deb "$package")" || {
            echo "could not download $package" >&2
            exit 1
        }
        dpkg-deb --fsys-tarfile "$deb" | tar -x -O "./boot/$(basename "$vmlinuz")" >"$vmlinuz.part"
        mv "$vmlinuz.part" "$vmlinuz"
        # Only the kernel itself is kept: the package is 70 MB, mostly modules the guest
        # does not load.
        case "$deb" in "$cache"/*) rm -f "$deb" ;; esac
        find "$cache" -maxdepth 1 -name 'vmlinuz-*' ! -path "$vmlinuz" -delete
    fi
fi
cp "$vmlinuz" "$guest/vmlinuz"

setserial="$cache/setserial"
if [ ! -x "$setserial/bin/setserial" ]; then
    deb="$(fetch_deb setserial)" || {
        echo "could not download setserial" >&2
        exit 1
    }
    rm -rf "$setserial" && mkdir -p "$setserial"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$setserial" ./bin/setserial ./etc/init.d/etc-setserial
fi

root="$guest/root"
rm -rf "$root"
mkdir -p "$root"/{bin,dev,etc/init.d,lib/lsb,lib/kernel-test,proc,root,run,sys,tmp,usr/bin}

# A program and the shared libraries it loads, at the same paths as here.
install_program() {
    local program="$1" target="$2" library
    cp "$program" "$root$target"
    for library in $(ldd "$program" 2>/dev/null | grep -o '/[^ ]*' || true); do
        mkdir -p "$root$(dirname "$library")"
        cp -L "$library" "$root$library"
    done
}

busybox="$(command -v busybox || true)"
[ -n "$busybox" ] || {
    echo "busybox is missing (scripts/setup --test installs busybox-static)" >&2
    exit 1
}
install_program "$busybox" /bin/busybox
for applet in $("$busybox" --list); do
    [ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"
done
install_program "$setserial/bin/setserial" /bin/setserial
cp "$setserial/etc/init.d/etc-setserial" "$root/etc/init.d/"
# etc-setserial sources it for form's sake and calls nothing in it.
echo "# LSB init functions: none needed here" >"$root/lib/lsb/init-functions"
install_program "$tool" /usr/bin/settings-card
# Its port helper, beside it as in the build folder, where the tool looks first.
install_program "$(dirname "$tool")/settings-card-io" /usr/bin/settings-card-io
install_program "$loopback" /usr/bin/uart_loopback
# Root and the user the steps run unprivileged commands as.
printf 'root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/bin/sh\n' \
    >"$root/etc/passwd"
printf 'root:x:0:\nnogroup:x:65534:\n' >"$root/etc/group"
install -m 755 "$here/guest/init" "$root/init"
cp "$here/guest/steps.sh" "$root/lib/kernel-test/"

(cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc -R 0:0 --quiet) | gzip -1 >"$guest/base.cpio.gz"
