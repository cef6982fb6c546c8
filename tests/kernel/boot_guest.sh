#!/usr/bin/env bash
# Boots the test guest once under QEMU (TCG, no KVM needed) and leaves its console in a log.
#   boot_guest.sh <guest folder> <log> <UARTs> <kernel parameters> <boot steps> [FILE=PATH...]
# <guest folder> is what build_guest.sh made. <UARTs> are the card's ports the machine has,
# as hex base and decimal IRQ ("300:4 308:3 ..."), each a 16550A on the ISA bus with
# nothing wired to it. The kernel parameters go after the guest's own; <boot steps> is a
# shell script the guest's /init runs; each FILE=PATH puts the host's FILE at PATH in the
# guest. Exits 0 when the guest ran to its end, 1 otherwise (the log's tail on stderr).
set -euo pipefail
guest="$1" log="$2" uarts="$3" parameters="$4" steps="$5"
shift 5

# This boot's files go into a second archive after the common one: the kernel unpacks
# them over it.
overlay="$(mktemp -d)"
trap 'rm -rf "$overlay"' EXIT
# The archive's top folder becomes the guest's /, which every user must be able to enter.
chmod 755 "$overlay"
cp "$steps" "$overlay/boot-steps.sh"
for file in "$@"; do
    mkdir -p "$overlay/$(dirname "${file#*=}")"
    cp "${file%%=*}" "$overlay/${file#*=}"
done
initrd="${log%.log}.initrd"
{
    cat "$guest/base.cpio.gz"
    (cd "$overlay" && find . | LC_ALL=C sort | cpio -o -H newc -R 0:0 --quiet) | gzip -1
} >"$initrd"

# COM1 (0x3F8, IRQ 4) is the console. QEMU counts ISA serial ports up to four and takes
# index only for its defaults, which base and IRQ override here, so every card port
# says index 3. Its ACPI tables then name several ports COM4 and the kernel reports the
# repeated names; pnpacpi=off keeps it from taking ports from those tables anyway, as a
# PC/104 machine's firmware knows nothing of the card.
devices=()
n=0
for uart in $uarts; do
    devices+=(-chardev "null,id=card$n"
        -device "isa-serial,index=3,iobase=0x${uart%%:*},irq=${uart#*:},chardev=card$n")
    n=$((n + 1))
done

rm -f "$log"
status=0
# loglevel=1 keeps the kernel's messages off the console, where the steps' output goes;
# the guest's last step prints them all (dmesg).
timeout 90 qemu-system-x86_64 -M pc -accel tcg -m 256M -smp 1 \
    -nodefaults -display none -no-reboot \
    -chardev "file,id=console,path=$log" -serial chardev:console \
    "${devices[@]}" \
    -kernel "$guest/vmlinuz" -initrd "$initrd" \
    -append "console=ttyS0 panic=-1 pnpacpi=off loglevel=1 $parameters" \
    </dev/null >"${log%.log}.qemu.log" 2>&1 || status=$?
rm -f "$initrd"

if [ "$status" -ne 0 ] || ! grep -q '^@@@ guest finished' "$log" 2>/dev/null; then
    {
        echo "the guest did not run to its end (QEMU exit status $status; 124 is the timeout)"
        cat "${log%.log}.qemu.log"
        echo "--- the last lines of $log"
        tail -n 40 "$log" 2>/dev/null | tr -d '\r'
    } >&2
    exit 1
fi
