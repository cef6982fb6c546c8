#pragma once
// What the running kernel says about interrupts and its 8250 serial ports: the tables
// the card's ports are checked against before a write and after the restart. Every
// reader takes the root folder ("/" on a running system) and never fails: what could not
// be read is said in a sentence for the user, and the rest is still used.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One numbered row of /proc/interrupts: an interrupt line and the devices that asked for it.
struct InterruptUse {
    uint32_t irq = 0;
    std::vector<std::string> devices; // "ttyS0", "i8042", ...
};

struct InterruptUses {
    std::vector<InterruptUse> uses;
    bool known = false;
    std::string unknownReason; // why not, as "/proc/interrupts could not be read (...)"
};

// /proc/interrupts under `root`. Rows that are not numbered (NMI, LOC, ...) are left out.
InterruptUses ReadInterruptUses(const std::string &root);

// The devices using `irq`; empty when none does or nothing is known.
std::vector<std::string> InterruptDevices(const InterruptUses &uses, uint32_t irq);

// One /dev/ttyS device as /sys/class/tty lists it.
struct KernelSerialPort {
    int number = 0;    // N of /dev/ttySN
    uint32_t port = 0; // 0: the kernel has no address for it
    uint32_t irq = 0;
    bool readable = true; // false: its port file could not be read, so it is left alone
};

struct KernelSerialPorts {
    std::vector<KernelSerialPort> ports; // in ascending number
    bool listed = false;                 // /sys/class/tty could be read
    // /sys/module/8250/parameters/nr_uarts: how many ttyS devices the kernel makes now.
    std::optional<int> uartCount;
    // What could not be read, each a sentence for the user.
    std::vector<std::string> problems;
};

// /sys/class/tty/ttyS*/{port,irq} and /sys/module/8250/parameters/nr_uarts under `root`.
KernelSerialPorts ReadKernelSerialPorts(const std::string &root);

// The listed device /dev/ttyS`number`, or nothing.
const KernelSerialPort *FindKernelSerialPort(const KernelSerialPorts &ports, int number);
// The listed device the kernel has at `address`, or nothing.
const KernelSerialPort *KernelSerialPortAt(const KernelSerialPorts &ports, uint32_t address);

// "ttyS4" -> 4; nothing for any other name.
std::optional<int> SerialDeviceNumber(const std::string &name);
