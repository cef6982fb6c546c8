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
    uint64_t count = 0;               // interrupts so far, on all processors together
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
// How many times `irq` has fired; nothing when it has no row.
std::optional<uint64_t> InterruptCount(const InterruptUses &uses, uint32_t irq);

// The kernel's number for "no UART found here" in a device's type file.
inline constexpr int kUartUnknown = 0;

// One /dev/ttyS device as /sys/class/tty lists it.
struct KernelSerialPort {
    int number = 0;    // N of /dev/ttySN
    uint32_t port = 0; // 0: the kernel has no address for it
    uint32_t irq = 0;
    // What the kernel found at the address: kUartUnknown when no chip answered there.
    int uartType = kUartUnknown;
    bool console = false;   // the system console writes to it
    uint32_t uartClock = 0; // the UART's input clock in Hz: 16 times its baud_base
    bool readable = true;   // false: its port file could not be read, so it is left alone
};

// A UART the kernel found and drives: another device's, unless it is one of the card's.
bool HasUart(const KernelSerialPort &port);

// "16550A", or "type 17" for one without a name here.
std::string UartTypeName(int type);

struct KernelSerialPorts {
    std::vector<KernelSerialPort> ports; // in ascending number
    bool listed = false;                 // /sys/class/tty could be read
    // /sys/module/8250/parameters/nr_uarts: how many ttyS devices the kernel makes now.
    std::optional<int> uartCount;
    // What could not be read, each a sentence for the user.
    std::vector<std::string> problems;
};

// /sys/class/tty/ttyS*/{port,irq,type,console}, /proc/consoles and
// /sys/module/8250/parameters/nr_uarts under `root`.
KernelSerialPorts ReadKernelSerialPorts(const std::string &root);

// The listed device /dev/ttyS`number`, or nothing.
const KernelSerialPort *FindKernelSerialPort(const KernelSerialPorts &ports, int number);
// The listed device the kernel has at `address`, or nothing.
const KernelSerialPort *KernelSerialPortAt(const KernelSerialPorts &ports, uint32_t address);

// The kernel's own devices for the PC's COM1 to COM4 at 3F8, 2F8, 3E8 and 2E8: it probes
// those addresses at start-up, so no card port may be put there or on those devices.
inline constexpr int kPcComPorts = 4;
inline constexpr uint32_t kPcComAddresses[kPcComPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
// The COM number (1 to 4) whose 8 addresses overlap first..last; nothing for none.
std::optional<int> PcComPortAt(uint32_t first, uint32_t last);

// "/dev/ttyS0, the console", "/dev/ttyS5, a 16550A UART at 2A0", as messages name a device.
std::string DescribeKernelSerialPort(const KernelSerialPort &port);

// "ttyS4" -> 4; nothing for any other name.
std::optional<int> SerialDeviceNumber(const std::string &name);
