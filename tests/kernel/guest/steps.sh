# The guest's steps, each between markers the host reads back:
#   @@@ begin NAME
#   (what it printed, standard error included)
#   @@@ end NAME status N
# The output stays in /tmp/NAME.out for later steps of the same boot.

# step NAME COMMAND [ARGUMENTS...]: a program or a function of this file, given 30 seconds
# so that the boot still ends within the host's limit when one hangs.
step() {
    name="$1"
    shift
    echo "@@@ begin $name"
    timeout 30 sh -c '. /lib/kernel-test/steps.sh && "$@"' step "$@" >"/tmp/$name.out" 2>&1
    status=$?
    [ "$status" -eq 143 ] && echo "(stopped after 30 seconds)" >>"/tmp/$name.out"
    cat "/tmp/$name.out"
    echo "@@@ end $name status $status"
    return $status
}

# The /dev/ttyS device the kernel has at a base address given in hex ("308"), if any.
device_at() {
    want="0X$(echo "$1" | tr a-f A-F)"
    for file in /sys/class/tty/ttyS*/port; do
        if [ "0X$(cut -c3- "$file")" = "$want" ]; then
            name="${file%/port}"
            echo "/dev/${name##*/}"
            return 0
        fi
    done
    return 1
}

# card_loopback LETTER:BASE:IRQ...: finds each card port's device by its base, checks its
# IRQ and sends a pattern through it with uart_loopback. One "port X: ..." line each.
card_loopback() {
    failed=0
    for port in "$@"; do
        letter="${port%%:*}" rest="${port#*:}"
        base="${rest%%:*}" irq="${rest#*:}"
        if ! device="$(device_at "$base")"; then
            echo "port $letter: no serial device at 0x$base"
            failed=1
            continue
        fi
        has="$(cat "/sys/class/tty/${device#/dev/}/irq")"
        if [ "$has" != "$irq" ]; then
            echo "port $letter: $device has IRQ $has, not $irq"
            failed=1
        fi
        result="$(uart_loopback "$device")" || failed=1
        echo "port $letter: $result"
    done
    return $failed
}

# busy_selftest PORT=VALUE...: settings-card selftest while another program has port F's
# ttyS9 open and another has locked port G's ttyS10, after giving port A's ttyS4 a speed
# of its own; says whether ttyS4 got its settings back.
busy_selftest() {
    stty -F /dev/ttyS4 19200
    before="$(stty -F /dev/ttyS4 -g)"
    # Without clocal the open would wait for a carrier that never comes.
    stty -F /dev/ttyS9 clocal
    sleep 25 </dev/ttyS9 &
    holder=$!
    sleep 25 &
    locker=$!
    printf '%10d\n' "$locker" >/run/lock/LCK..ttyS10
    # The open waits until the shell's child runs.
    while [ "$(readlink "/proc/$holder/fd/0")" != /dev/ttyS9 ]; do sleep 0.1; done
    settings-card selftest "$@"
    status=$?
    kill "$holder" "$locker"
    rm -f /run/lock/LCK..ttyS10
    if [ "$(stty -F /dev/ttyS4 -g)" = "$before" ]; then
        echo "ttyS4's settings are as they were"
    else
        echo "ttyS4's settings changed: $(stty -F /dev/ttyS4 -a | head -n 1)"
    fi
    return $status
}

# interrupted_selftest PORT=VALUE...: settings-card selftest sent SIGTERM in the middle of
# a device's test (while it holds the device's lock); says how it ended, whether every card
# port has its settings as before (stty and setserial read them back) and whether a lock is
# left behind.
interrupted_selftest() {
    devices="4 5 6 7 8 9 10 11"
    for n in $devices; do stty -F "/dev/ttyS$n" 19200 -echo; done
    settings() {
        for n in $devices; do
            stty -F "/dev/ttyS$n" -g
            setserial -g "/dev/ttyS$n"
        done
    }
    before="$(settings)"
    settings-card selftest "$@" >/tmp/interrupted.out 2>&1 &
    tester=$!
    while ! ls /run/lock/LCK..ttyS* >/dev/null 2>&1; do :; done
    kill -TERM "$tester"
    wait "$tester"
    echo "selftest ended with status $?"
    after="$(settings)"
    if [ "$after" = "$before" ]; then
        echo "the ports' settings are as they were"
    else
        echo "the ports' settings changed:"
        echo "$after"
    fi
    if ls /run/lock/LCK..ttyS* >/dev/null 2>&1; then
        echo "a lock is left: $(ls /run/lock)"
    else
        echo "no lock is left"
    fi
}

# as_user COMMAND...: the command as the user nobody, without root's capabilities.
as_user() {
    su -s /bin/sh -c '"$0" "$@"' nobody -- "$@"
}

# What the kernel shows of its serial ports, interrupts and I/O ports.
facts() {
    echo "nr_uarts: $(cat /sys/module/8250/parameters/nr_uarts)"
    for tty in /sys/class/tty/ttyS*; do
        echo "${tty##*/}: port $(cat "$tty/port") irq $(cat "$tty/irq") type $(cat "$tty/type")" \
            "uartclk $(cat "$tty/uartclk")"
    done
    echo "--- /proc/tty/driver/serial"
    cat /proc/tty/driver/serial
    echo "--- /proc/interrupts"
    cat /proc/interrupts
    echo "--- /proc/ioports"
    cat /proc/ioports
    echo "--- /proc/consoles"
    cat /proc/consoles
    echo "--- /sys/class/tty/console/active"
    cat /sys/class/tty/console/active
    echo "--- /sys/bus/pci/devices/*/resource (the used rows)"
    for file in /sys/bus/pci/devices/*/resource; do
        echo "$file"
        grep -v '^0x0000000000000000 0x0000000000000000' "$file"
    done
    echo "--- /sys/bus/pnp/devices"
    ls /sys/bus/pnp/devices
    echo "--- /proc/cmdline"
    cat /proc/cmdline
}
