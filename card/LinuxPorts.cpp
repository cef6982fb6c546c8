/*
 * Turns the kernel's view of I/O ports, interrupts and ttyS devices into checks and advice for the
 * card's serial ports. ReadLinuxPortsState gathers /proc/ioports, /proc/interrupts, the ttyS list
 * and serial.conf into one snapshot. CheckPortsBeforeWriting uses that snapshot to report range
 * and IRQ conflicts before a new configuration is written, and asks PlanLinuxPorts which ttyS
 * device each port would get. PlanLinuxPorts picks distinct device numbers, works out whether the
 * kernel needs more UARTs and lists the user's steps; KernelStep words the command-line step for
 * both. CheckKernelPorts runs against the kernel after the restart and sorts each port into one of
 * four states, each with a fix.
 */
#include "LinuxPorts.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// A PC's own serial ports are /dev/ttyS0 to ttyS3; when the kernel's list cannot be read
// they are assumed taken rather than handed to the card.
constexpr int kStandardSerialPorts = 4;

// Upper-cases only the first character, so a reader's problem text can stand as a sentence; "could
// not" becomes "Could not", and text starting with '/' or empty text comes back unchanged.
std::string Sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Lower-cases only the first character so a sentence can follow a colon; applied to a note made by
// Sentence, it restores the reader's own wording.
std::string Lower(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// Lower-case hex with a 0x prefix, as the setserial commands in the fix texts take it; 16 bytes
// hold "0x" and all eight digits of any 32-bit value.
std::string Address(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", address);
    return text;
}

std::string Range(uint32_t first, uint32_t last) {
    return ToHex(first, 3) + "-" + ToHex(last, 3);
}

// As the program names IRQs, with the kernel's number where that differs.
std::string IrqName(uint32_t irq) {
    // Below 10 the hex digit and the decimal number agree; from 10 up the decimal number Linux
    // shows in /proc/interrupts is added, e.g. IRQ 10 also gets "(10 to Linux)".
    const std::string text = "IRQ " + ToHex(irq, 1);
    return irq < 10 ? text : text + " (" + std::to_string(irq) + " to Linux)";
}

// "/dev/ttyS4 to /dev/ttyS11", or a list when the numbers have gaps.
std::string DeviceNames(const std::array<int, kPortCount> &devices) {
    // The plan never gives two ports one device, so after sorting a span of kPortCount - 1 means
    // the numbers are consecutive and can be written as a range; e.g. 4 to 11 becomes "/dev/ttyS4
    // to /dev/ttyS11", while numbers with a gap are listed one by one.
    std::vector<int> sorted(devices.begin(), devices.end());
    std::sort(sorted.begin(), sorted.end());
    if (sorted.back() - sorted.front() == kPortCount - 1)
        return SerialDevicePath(sorted.front()) + " to " + SerialDevicePath(sorted.back());
    std::string names;
    for (int device : sorted)
        names += (names.empty() ? "" : ", ") + SerialDevicePath(device);
    return names;
}

std::string PortName(int port) {
    return std::string("port ") + PortLetter(port);
}

// Address 0 is both what CurrentPortBases stores for a register holding no valid base and what the
// kernel reports for a ttyS without an address, so it is excluded to keep the two from matching.
// With no current bases, nothing counts as the card's.
bool IsCurrentBase(const std::optional<PortBases> &currentBases, uint32_t address) {
    return currentBases && address != 0 &&
           std::find(currentBases->begin(), currentBases->end(), address) != currentBases->end();
}

// A ttyS device that the kernel has at one of the card's present bases is the card's.
bool IsCardDevice(const std::string &name, const std::optional<PortBases> &currentBases,
                  const KernelSerialPorts &serial) {
    // Names from /proc/interrupts that are not ttySN get no number and never count as the card's;
    // a listed device whose port file could not be read does not count either.
    const std::optional<int> number = SerialDeviceNumber(name);
    const KernelSerialPort *device = number ? FindKernelSerialPort(serial, *number) : nullptr;
    return device && device->readable && IsCurrentBase(currentBases, device->port);
}

} // namespace

// Each base register holds base / kPortBaseStep; a product off the valid range or grid is stored
// as 0, which IsCurrentBase never matches.
PortBases CurrentPortBases(const ConfigRegisterValues &registers) {
    PortBases bases{};
    for (int port = 0; port < kPortCount; ++port) {
        const uint32_t base = registers[port] * kPortBaseStep;
        bases[port] = IsPortBase(base) ? static_cast<uint16_t>(base) : 0;
    }
    return bases;
}

// One snapshot of all four sources, so the conflict checks and the device plan see the same state;
// the claim, interrupt and serial results carry their own flags and problem texts for what could
// not be read.
LinuxPortsState ReadLinuxPortsState(const std::string &root) {
    return {ReadIoPortClaims(root), ReadInterruptUses(root), ReadKernelSerialPorts(root),
            ReadSerialConf(root)};
}

LinuxPortPlan PlanLinuxPorts(const PortConfiguration &configuration,
                             const KernelSerialPorts &serial,
                             const std::vector<SerialConfEntry> &serialConf) {
    LinuxPortPlan plan;
    std::set<int> taken;
    // -1 marks a port that has no device yet; taken holds every number handed out, so no device
    // serves two ports.
    plan.devices.fill(-1);
    // A device already at a port's base keeps it, so a second run gives the same answer.
    for (int port = 0; port < kPortCount; ++port) {
        const KernelSerialPort *device = KernelSerialPortAt(serial, configuration.bases[port]);
        // insert(...).second is false when an earlier port already got this device; the later port
        // then goes on to the serial.conf and free-number passes.
        if (device && taken.insert(device->number).second) plan.devices[port] = device->number;
    }
    // Then one that serial.conf gives the base to, as an earlier run may have done.
    for (int port = 0; port < kPortCount; ++port) {
        if (plan.devices[port] >= 0) continue;
        for (const SerialConfEntry &entry : serialConf) {
            const KernelSerialPort *device = FindKernelSerialPort(serial, entry.device);
            // The kernel lists this device and either cannot show its port or has it at some
            // address, so serial.conf's claim on it is not taken; a device at this very base was
            // already matched by the first pass.
            const bool elsewhere = device && (!device->readable || device->port != 0);
            if (entry.port == configuration.bases[port] && !elsewhere &&
                taken.insert(entry.device).second) {
                plan.devices[port] = entry.device;
                break;
            }
        }
    }
    // Another device's line in serial.conf keeps its device from the card.
    const auto configuredElsewhere = [&](int number) {
        // A serial.conf line whose port is none of the card's bases belongs to another serial
        // port, so its device number is kept out of the free-number search.
        for (const SerialConfEntry &entry : serialConf)
            if (entry.device == number &&
                std::find(configuration.bases.begin(), configuration.bases.end(), entry.port) ==
                    configuration.bases.end())
                return true;
        return false;
    };
    const auto free = [&](int number) {
        // Without the kernel's list, ttyS0 to ttyS3 are skipped and higher numbers assumed free;
        // with it, a number is free when the kernel lists no such device or lists it readable with
        // no address. A device whose port file could not be read is never chosen.
        if (taken.count(number) || configuredElsewhere(number)) return false;
        if (!serial.listed) return number >= kStandardSerialPorts;
        const KernelSerialPort *device = FindKernelSerialPort(serial, number);
        return !device || (device->readable && device->port == 0);
    };
    bool unlisted = false;
    for (int port = 0; port < kPortCount; ++port) {
        if (plan.devices[port] >= 0) continue;
        int number = 0;
        // Ends, since only finitely many numbers are listed, taken or configured elsewhere.
        while (!free(number))
            ++number;
        taken.insert(number);
        plan.devices[port] = number;
    }
    for (int port = 0; port < kPortCount; ++port) {
        plan.entries.push_back(
            {plan.devices[port], configuration.bases[port], PortIrq(configuration, port)});
        // ttySN exists only when the kernel makes at least N+1 UARTs, so the highest chosen number
        // plus one is the count needed.
        plan.uartsNeeded = std::max(plan.uartsNeeded, plan.devices[port] + 1);
        unlisted = unlisted || !FindKernelSerialPort(serial, plan.devices[port]);
    }
    plan.uartCount = serial.uartCount;
    // E.g. devices 4 to 11 need 12; with nr_uarts at 4 and ttyS4 unlisted, the step is needed and
    // the parameter is 8250.nr_uarts=12. When every chosen device is listed, no step is needed
    // whatever the count; an unknown count with an unlisted device asks for it.
    plan.kernelStepNeeded = unlisted && (!plan.uartCount || *plan.uartCount < plan.uartsNeeded);
    plan.kernelParameter = "8250.nr_uarts=" + std::to_string(plan.uartsNeeded);

    // Reader problems become sentences here; CheckPortsBeforeWriting later puts its own prefix
    // before them and lower-cases the first letter again.
    for (const std::string &problem : serial.problems)
        plan.notes.push_back(Sentence(problem) + ".");
    if (!serial.listed)
        plan.notes.push_back("Devices /dev/ttyS0 to /dev/ttyS3 are left to the PC's own serial "
                             "ports, as the kernel's list could not be read.");

    // The restart goes last, after the kernel parameter, serial.conf and jumper changes it is to
    // pick up.
    if (plan.kernelStepNeeded) plan.steps.push_back(KernelStep(plan));
    plan.steps.push_back("Put the lines for " + DeviceNames(plan.devices) +
                         " into /etc/serial.conf, which Debian's setserial package reads at "
                         "start-up (install setserial if it is missing).");
    plan.steps.push_back("Remove the card's DF jumper.");
    plan.steps.push_back("Restart the machine.");
    return plan;
}

std::string KernelStep(const LinuxPortPlan &plan) {
    // Used both for the plan's steps and for CheckPortsBeforeWriting's notes, so the two read the
    // same; "port" takes an s except for a count of 1.
    const std::string why = plan.uartCount
                                ? "The kernel makes only " + std::to_string(*plan.uartCount) +
                                      " serial port" + (*plan.uartCount == 1 ? "" : "s") + " now"
                                : "How many serial ports the kernel makes is not known";
    return why + ", and the card's ports need " + std::to_string(plan.uartsNeeded) + ": add " +
           plan.kernelParameter +
           " to the kernel command line (in /etc/default/grub, inside the quotes of "
           "GRUB_CMDLINE_LINUX), then run sudo update-grub.";
}

PortChecks CheckPortsBeforeWriting(const PortConfiguration &configuration,
                                   const std::optional<PortBases> &currentBases,
                                   const LinuxPortsState &state) {
    PortChecks checks;
    // Without known claims, ClaimsOverlapping is still called below; this note tells the user that
    // finding nothing there proves nothing.
    if (!state.claims.known) {
        checks.notes.push_back("Could not check for conflicts with other devices' ports: " +
                               Lower(state.claims.unknownReason) + ".");
    }
    for (int port = 0; port < kPortCount; ++port) {
        const uint32_t first = configuration.bases[port];
        // Each port spans kPortBaseStep addresses from its base, and any claim overlapping that
        // span is reported.
        const uint32_t last = first + kPortBaseStep - 1;
        for (const IoPortClaim &claim : ClaimsOverlapping(state.claims, first, last)) {
            const bool serial = IsSerialPortClaim(claim);
            // A serial driver's claim starting at a base the card already occupies is the card's
            // own port from an earlier setup, not a conflict.
            if (serial && IsCurrentBase(currentBases, claim.first)) continue;
            checks.conflicts.push_back(
                {port, -1, claim.owner,
                 Sentence(PortName(port)) + " at " + Range(first, last) + " overlaps the range " +
                     Range(claim.first, claim.last) + " that /proc/ioports gives to \"" +
                     claim.owner + "\"" +
                     (serial ? ", a serial port at an address the card is not using now" : "") +
                     "."});
        }
    }

    if (!state.interrupts.known) {
        checks.notes.push_back("Could not check for conflicts with other devices' IRQs: " +
                               state.interrupts.unknownReason + ".");
    }
    // owner is an IRQ slot: 0 to 3 for ports A to D, 4 for E to H together. Every device on that
    // line other than the card's own current ttyS devices is reported, since ISA cards do not
    // share interrupts.
    for (int owner = 0; owner < kIrqCount; ++owner) {
        const uint32_t irq = configuration.irqs[owner];
        std::string others;
        for (const std::string &device : InterruptDevices(state.interrupts, irq))
            if (!IsCardDevice(device, currentBases, state.serial))
                others += (others.empty() ? "" : ", ") + device;
        if (others.empty()) continue;
        checks.conflicts.push_back({-1, owner, others,
                                    IrqName(irq) + " of " + IrqOwner(owner) + " is in use by \"" +
                                        others +
                                        "\" (/proc/interrupts); ISA cards do not share "
                                        "interrupts."});
    }

    const LinuxPortPlan plan =
        PlanLinuxPorts(configuration, state.serial, ParseSerialConf(state.serialConf.text));
    for (const std::string &note : plan.notes)
        checks.notes.push_back("Could not check for conflicts: " + Lower(note));
    const std::string devices = DeviceNames(plan.devices);
    if (plan.kernelStepNeeded) {
        checks.notes.push_back(KernelStep(plan));
    } else if (plan.uartCount) {
        checks.notes.push_back("The kernel makes " + std::to_string(*plan.uartCount) +
                               " serial ports, enough for the card's ports as " + devices + ".");
    }
    return checks;
}

std::vector<KernelPortCheck> CheckKernelPorts(const PortConfiguration &configuration,
                                              const KernelSerialPorts &serial,
                                              std::string_view serialConf) {
    const std::vector<SerialConfEntry> lines = ParseSerialConf(serialConf);
    // Only the first serial.conf line for a base counts.
    const auto lineFor = [&](uint32_t base) -> const SerialConfEntry * {
        for (const SerialConfEntry &line : lines)
            if (line.port == base) return &line;
        return nullptr;
    };
    // One nr_uarts for every port that lacks its device.
    int uartsNeeded = 0;
    // Taken over the lines for all the card's bases, so the one nr_uarts value suggested for any
    // port covers every port that may lack its device; e.g. a line giving a base to ttyS11 makes
    // it 8250.nr_uarts=12.
    for (int port = 0; port < kPortCount; ++port)
        if (const SerialConfEntry *line = lineFor(configuration.bases[port]))
            uartsNeeded = std::max(uartsNeeded, line->device + 1);

    std::vector<KernelPortCheck> checks;
    for (int port = 0; port < kPortCount; ++port) {
        KernelPortCheck check;
        check.port = port;
        check.base = configuration.bases[port];
        check.irq = PortIrq(configuration, port);
        const std::string where = Address(check.base) + " irq " + std::to_string(check.irq);
        // where is for messages; setserial is the tail of a setserial command line, with its
        // leading space.
        const std::string setserial =
            " port " + Address(check.base) + " irq " + std::to_string(check.irq);

        // A device at the base settles the port: Ready when its IRQ matches, DifferentIrq
        // otherwise; serial.conf is not consulted then.
        if (const KernelSerialPort *device = KernelSerialPortAt(serial, check.base)) {
            check.device = device->number;
            check.kernelAddress = device->port;
            check.kernelIrq = device->irq;
            const std::string path = SerialDevicePath(device->number);
            if (device->irq == check.irq) {
                check.state = KernelPortState::Ready;
                check.message = "ready as " + path + " (" + where + ")";
                checks.push_back(check);
                continue;
            }
            check.state = KernelPortState::DifferentIrq;
            check.message = "the kernel has it with a different IRQ: " + path + " at " +
                            Address(check.base) + " has irq " + std::to_string(device->irq) +
                            ", not " + std::to_string(check.irq);
            check.fix = "Give " + path + " irq " + std::to_string(check.irq) +
                        " in /etc/serial.conf (settings-card serial --install) and now with "
                        "sudo setserial " +
                        path + " irq " + std::to_string(check.irq) +
                        "; if the card's IRQ is the one the kernel has, write the card again.";
            checks.push_back(check);
            continue;
        }

        const SerialConfEntry *line = lineFor(check.base);
        const KernelSerialPort *device =
            line ? FindKernelSerialPort(serial, line->device) : nullptr;
        // The device serial.conf assigns is reported even when the kernel lacks it.
        if (line) check.device = line->device;
        // The assigned device exists but at another nonzero address, so serial.conf's line for it
        // has not taken effect.
        if (device && device->readable && device->port != 0) {
            const std::string path = SerialDevicePath(device->number);
            check.state = KernelPortState::DifferentAddress;
            check.kernelAddress = device->port;
            check.kernelIrq = device->irq;
            check.message = "the kernel has it at a different address: /etc/serial.conf gives " +
                            Address(check.base) + " to " + path + ", but the kernel has " + path +
                            " at " + Address(device->port);
            check.fix = "Make sure the setserial package is installed and no later line of "
                        "/etc/serial.conf names " +
                        path + ", then run sudo setserial " + path + setserial + " (or restart).";
            checks.push_back(check);
            continue;
        }

        check.state = KernelPortState::NotKnown;
        check.message =
            "not known to the kernel yet: no /dev/ttyS device is at " + Address(check.base);
        // Checked in order: no line for the base; the device is missing and its number is at or
        // beyond the kernel's UART count, so only nr_uarts can make it; otherwise the line exists
        // but nothing applied it, which also covers an unknown count and a device listed without
        // an address.
        if (!line) {
            check.fix = "/etc/serial.conf has no line for " + Address(check.base) +
                        ": put the card's lines there (as root: settings-card serial "
                        "--install), then restart.";
        } else if (!device && serial.uartCount && line->device >= *serial.uartCount) {
            check.fix = "The kernel makes only " + std::to_string(*serial.uartCount) +
                        " serial ports, so it has no " + SerialDevicePath(line->device) +
                        ": add 8250.nr_uarts=" + std::to_string(uartsNeeded) +
                        " to the kernel command line (in /etc/default/grub, inside the quotes "
                        "of GRUB_CMDLINE_LINUX), run sudo update-grub, then restart.";
        } else {
            check.fix = "/etc/serial.conf gives " + Address(check.base) + " to " +
                        SerialDevicePath(line->device) +
                        ", but setserial has not set it up: install the setserial package "
                        "(sudo apt install setserial), then restart, or run sudo setserial " +
                        SerialDevicePath(line->device) + setserial + ".";
        }
        checks.push_back(check);
    }
    return checks;
}
