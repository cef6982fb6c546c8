#!/usr/bin/env bash
# The card's eight ports through the Linux kernel's own 8250 driver, on a PC that QEMU
# emulates with the ports as 16550A UARTs on the ISA bus. The steps settings-card prints
# are followed literally, across a restart:
#   before   a fresh machine: settings-card serial, then the command it gives "As root:";
#            its kernel parameter (8250.nr_uarts=N) and /etc/serial.conf go to the next boots;
#            bases on the IDE controller's and the CGA adapter's ports must be named, by
#            root from /proc/ioports and by another user from what sysfs shows everyone
#   restart  the same machine with them: check and selftest must pass, and every port must
#            carry data back through its UART's loopback with interrupts on its IRQ;
#            selftest leaves alone a device another program has open or has locked, and
#            gives each device it tested its settings back, also when SIGTERM comes in the
#            middle of a device's test
#   faults   port D's UART missing; ports A and B wired to IRQ 7, not to their own IRQs 4
#            and 3 (on IRQ 4, COM1's interrupts must not make up for port A's)
#   forced   port D's UART missing while serial.conf forces its type, as older lines did
#   com1     the configuration gives port A the machine's own COM1 (the console)
# What each boot must show is the table below. Logs: <output folder>/<boot>.log.
# Skips (77) only where QEMU cannot start at all.
#   serial_restart.sh <settings-card> <uart_loopback> <cache folder> <output folder>
set -euo pipefail
tool="$1" loopback="$2" cache="$3" out="$4"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$out"
mkdir -p "$out"
if ! command -v qemu-system-x86_64 >/dev/null; then
    echo "SKIP: qemu-system-x86_64 is not installed (scripts/setup --test installs qemu-system-x86)"
    exit 77
fi
if ! echo quit | timeout 60 qemu-system-x86_64 -M pc -accel tcg -nodefaults -display none -S \
    -monitor stdio >"$out/qemu-start.log" 2>&1; then
    echo "SKIP: qemu-system-x86_64 cannot start a PC here:"
    cat "$out/qemu-start.log"
    exit 77
fi

bash "$here/build_guest.sh" "$cache" "$out/guest" "$tool" "$loopback"

# The card's layout as the user gives it, and the same ports as the machine's UARTs
# (letter, hex base, decimal IRQ): A to D on IRQs of their own, E to H sharing IRQ 5.
# Port A shares IRQ 4 with COM1, the console; the 8250 driver chains ports on one IRQ.
ports="A=300:4 B=308:3 C=310:A D=318:B E=320 F=328 G=330 H=338 EFGH=5"
layout="A:300:4 B:308:3 C:310:10 D:318:11 E:320:5 F:328:5 G:330:5 H:338:5"
# The same configuration with port A on COM1's base.
ports_on_com1="A=3F8:4 B=308:3 C=310:A D=318:B E=320 F=328 G=330 H=338 EFGH=5"
# Port A on the IDE controller's second channel, port D on the CGA adapter's ports.
ports_on_others="A=170:4 B=308:3 C=310:A D=3D0:B E=320 F=328 G=330 H=338 EFGH=5"

# What each boot's steps must show. Kinds: "status" (a number, or nonzero), "line" (some
# line matches), "no-line" (no line matches) and "ports:LETTERS" (the line that starts
# "port X" matches, for each letter); the rest of the row is an extended regular expression.
# boot    step           kind             expected
expectations='
before    serial         status           0
before    serial         line             8250\.nr_uarts=[0-9]+
before    install        status           0
before    write          status           11
before    audit          line             settings-card.*serial\.conf by root \(uid 0\): "written", file "/etc/serial\.conf", removed none, added "/dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig"
before    audit          line             settings-card.*write by root \(uid 0\): "not written, no card answers", card at 3E0, registers 1-13 before FF(,FF){12}, to write 60,61,62,63,64,65,66,67,04,03,0A,0B,05$
before    root-conflicts status           0
before    root-conflicts line             ^Warning: Port A at 170-177 overlaps the range 170-177 that the kernel gives to "0000:00:01\.1"
before    root-conflicts line             ^Warning: Port D at 3D0-3D7 overlaps the range 3D4-3D5 that the kernel gives to "cga"
before    root-conflicts line             ^Note: Checked for other devices. ports against /proc/ioports\.
before    user-conflicts status           0
before    user-conflicts line             ^Warning: Port A at 170-177 overlaps the range 170-177 that the kernel gives to "PCI device 0000:00:01\.1"
before    user-conflicts line             ^Note: Checked for other devices. ports against the serial ports in /sys/class/tty, [0-9]+ PCI devices in /sys/bus/pci\.
before    user-conflicts line             ^Note: Could not check for conflicts with every device.s ports: the kernel shows the I/O port claims only to the administrator
restart   etc-setserial  no-line          Cannot|Invalid argument|No such
restart   check          status           0
restart   check          line             All eight ports are ready
restart   selftest       status           0
restart   selftest       ports:ABCDEFGH   \bok\b
restart   loopback       status           0
restart   loopback       ports:ABCDEFGH   : ok,
restart   selftest-busy  status           0
restart   selftest-busy  ports:ABCDEH     \bok\b
restart   selftest-busy  ports:F          skipped: /dev/ttyS9 is open in process [0-9]+ \(sleep\)
restart   selftest-busy  ports:G          skipped: process [0-9]+ has locked /dev/ttyS10 \(/run/lock/LCK\.\.ttyS10\)
restart   selftest-busy  line             ttyS4.s settings are as they were
restart   selftest-term  line             ^selftest ended with status 143$
restart   selftest-term  line             ^the ports. settings are as they were$
restart   selftest-term  line             ^no lock is left$
faults    loopback       ports:CEFGH      : ok,
faults    loopback       ports:D          no UART
faults    loopback       ports:AB         no interrupts
faults    check          status           nonzero
faults    check          ports:D          no UART
faults    selftest       status           nonzero
faults    selftest       ports:D          no UART
faults    selftest       ports:AB         no interrupts
faults    selftest       ports:CEFGH      \bok\b
forced    check          status           nonzero
forced    check          ports:D          not known to work: /etc/serial\.conf tells the kernel that /dev/ttyS7 is a 16550A
forced    selftest       status           nonzero
forced    selftest       ports:D          no UART|no interrupts|data lost
forced    selftest       ports:ABCEFGH    \bok\b
com1      check          status           nonzero
com1      check          ports:A          COM1
com1      check          ports:BCDEFGH    : ready
com1      selftest       status           nonzero
com1      selftest       ports:A          not tested|skipped
com1      selftest       ports:BCDEFGH    \bok\b
'

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A step's output in a boot's log, and its exit status.
section() {
    tr -d '\r' <"$out/$1.log" | sed -n "/^@@@ begin $2\$/,/^@@@ end $2 status /{/^@@@ /d;p}"
}
step_status() {
    tr -d '\r' <"$out/$1.log" | sed -n "s/^@@@ end $2 status \([0-9]*\)\$/\1/p" | tail -n 1
}

shown=" "
show_step() {
    case "$shown" in *" $1/$2 "*) return ;; esac
    shown+="$1/$2 "
    echo "--- $2 in $out/$1.log (status ${3:-none}):"
    section "$1" "$2" | sed 's/^/    /'
}

# Checks one boot's rows of the table.
check_boot() {
    local boot="$1" row_boot step kind expected status text letter line
    while read -r row_boot step kind expected; do
        [ "$row_boot" = "$boot" ] || continue
        status="$(step_status "$boot" "$step")"
        if [ -z "$status" ]; then
            fail "$boot: the step $step did not run"
            continue
        fi
        text="$(section "$boot" "$step")"
        case "$kind" in
        status)
            if [ "$expected" = nonzero ] && [ "$status" -ne 0 ]; then continue; fi
            [ "$status" = "$expected" ] && continue
            fail "$boot: $step exited with $status, not $expected"
            ;;
        line)
            grep -Eq -- "$expected" <<<"$text" && continue
            fail "$boot: $step printed no line matching /$expected/"
            ;;
        no-line)
            grep -Eq -- "$expected" <<<"$text" || continue
            fail "$boot: $step printed a line matching /$expected/"
            ;;
        ports:*)
            local ok=1
            for letter in $(echo "${kind#ports:}" | grep -o .); do
                line="$(grep -E "^port $letter([^[:alnum:]]|\$)" <<<"$text" | head -n 1 || true)"
                if [ -z "$line" ]; then
                    fail "$boot: $step printed no line for port $letter"
                    ok=0
                elif ! grep -Eq -- "$expected" <<<"$line"; then
                    fail "$boot: $step says of port $letter \"$line\", not /$expected/"
                    ok=0
                fi
            done
            [ "$ok" -eq 1 ] && continue
            ;;
        esac
        show_step "$boot" "$step" "$status"
    done <<<"$expectations"
}

# boot NAME UARTS PARAMETERS STEPS [FILE=PATH...]: boots the guest with these steps, which
# find the configurations in $ports, $ports_on_com1 and $layout.
boot() {
    local name="$1" uarts="$2" parameters="$3" steps="$4" started
    shift 4
    {
        echo "ports='$ports' ports_on_com1='$ports_on_com1' layout='$layout'" \
            "ports_on_others='$ports_on_others'"
        printf '%s\n' "$steps"
    } >"$out/$name.steps.sh"
    started="$(date +%s)"
    if ! bash "$here/boot_guest.sh" "$out/guest" "$out/$name.log" "$uarts" "$parameters" \
        "$out/$name.steps.sh" "$@"; then
        fail "$name: the guest did not run to its end ($out/$name.log)"
        return 1
    fi
    echo "boot $name: $(($(date +%s) - started)) s"
    check_boot "$name"
}

# The machine's UARTs for a layout: "300:4 308:3 ...".
uarts() {
    local port
    for port in $1; do printf '%s ' "${port#*:}"; done
}

# 1. A fresh machine, without kernel parameters: the steps settings-card prints.
boot before "$(uarts "$layout")" "" "$(
    cat <<'EOF'
syslogd -O /tmp/messages
step serial settings-card serial $ports
install="$(sed -n 's/^.*As root: \(settings-card serial --install .*\)\.$/\1/p' /tmp/serial.out)"
[ -n "$install" ] && step install $install
[ -f /etc/serial.conf ] && step serial.conf cat /etc/serial.conf
# No card answers at 3E0: nothing is written, and the system log says who tried what.
step write settings-card write --base 3E0 --yes $ports
step audit cat /tmp/messages
step root-conflicts settings-card serial $ports_on_others
step user-conflicts as_user settings-card serial $ports_on_others
EOF
)" || true
parameter="$(section before serial | grep -oE '8250\.nr_uarts=[0-9]+' | head -n 1 || true)"
section before serial.conf >"$out/serial.conf"
if [ ! -s "$out/serial.conf" ]; then
    fail "before: no /etc/serial.conf after the steps"
    show_step before serial "$(step_status before serial)"
    show_step before install "$(step_status before install)"
    echo "$failures failure(s); the logs are in $out"
    exit 1
fi
echo "carried to the restart: kernel parameter '$parameter', /etc/serial.conf:"
sed 's/^/    /' "$out/serial.conf"
carried=("$out/serial.conf=etc/serial.conf")

# 2. After the restart: the parameter on the kernel's command line, serial.conf applied by
# Debian's boot script.
after_restart_steps="$(
    cat <<'EOF'
step check settings-card check $ports
step selftest settings-card selftest $ports
step loopback card_loopback $layout
EOF
)"
boot restart "$(uarts "$layout")" "$parameter" "$after_restart_steps
step selftest-busy busy_selftest \$ports
step selftest-term interrupted_selftest \$ports" "${carried[@]}" || true

# 3. Port D's UART missing; ports A and B on IRQ 7 while the card is set to IRQs 4 and 3.
faulty_uarts="$(uarts "$layout" | sed 's/318:11 //; s/300:4 /300:7 /; s/308:3 /308:7 /')"
boot faults "$faulty_uarts" "$parameter" "$after_restart_steps" "${carried[@]}" || true

# 4. Port D's UART missing again, but its line forces the UART's type, as lines that
# other tools write often do: the kernel then reports a 16550A where no chip answers.
sed 's|^/dev/ttyS7 .*|/dev/ttyS7 uart 16550A port 0x318 irq 11 baud_base 115200|' \
    "$out/serial.conf" >"$out/serial-forced.conf"
boot forced "$(uarts "$layout" | sed 's/318:11 //')" "$parameter" "$(
    cat <<'EOF'
step check settings-card check $ports
step selftest settings-card selftest $ports
EOF
)" "$out/serial-forced.conf=etc/serial.conf" || true

# 5. The configuration gives port A the base of COM1, the console.
boot com1 "$(uarts "$layout")" "$parameter" "$(
    cat <<'EOF'
step check settings-card check $ports_on_com1
step selftest settings-card selftest $ports_on_com1
EOF
)" "${carried[@]}" || true

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s); the logs are in $out"
    exit 1
fi
echo "The card's ports work through the kernel after the restart; the logs are in $out"
