#include "linux/LinuxPorts.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

std::string Sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string Lower(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string Range(uint32_t first, uint32_t last) {
    return ToHex(first, 3) + "-" + ToHex(last, 3);
}

// As the program names IRQs, with the kernel's number where that differs.
std::string IrqName(uint32_t irq) {
    const std::string text = "IRQ " + ToHex(irq, 1);
    return irq < 10 ? text : text + " (" + std::to_string(irq) + " to Linux)";
}

// "/dev/ttyS4 to /dev/ttyS11", or a list when the numbers have gaps.
std::string DeviceNames(const std::array<int, kPortCount> &devices) {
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

bool IsCurrentBase(const std::optional<PortBases> &currentBases, uint32_t address) {
    return currentBases && address != 0 &&
           std::find(currentBases->begin(), currentBases->end(), address) != currentBases->end();
}

// The console's device and the PC's own COM ports are never the card's.
bool IsPcPort(const KernelSerialPort &device) {
    return device.console || device.number < kPcComPorts ||
           PcComPortAt(device.port, device.port).has_value();
}

// A ttyS device that the kernel has at one of the card's present bases is the card's.
bool IsCardDevice(const KernelSerialPort &device, const std::optional<PortBases> &currentBases) {
    return device.readable && !IsPcPort(device) && IsCurrentBase(currentBases, device.port);
}

bool IsCardDevice(const std::string &name, const std::optional<PortBases> &currentBases,
                  const KernelSerialPorts &serial) {
    const std::optional<int> number = SerialDeviceNumber(name);
    const KernelSerialPort *device = number ? FindKernelSerialPort(serial, *number) : nullptr;
    return device && IsCardDevice(*device, currentBases);
}

bool SetserialInstalled(const std::string &root) {
    std::error_code error;
    for (const char *path : {"usr/bin/setserial", "bin/setserial", "usr/sbin/setserial"})
        if (std::filesystem::exists(JoinRoot(root, path), error)) return true;
    return false;
}

// The setserial command that gives a device its port now, as the line does at start-up.
std::string SetserialCommand(const SerialConfEntry &entry) {
    return "sudo setserial " + SerialConfLine(entry);
}

const char kInstallSetserial[] =
    "Install Debian's setserial package (sudo apt install setserial): at every start-up it "
    "gives the devices listed in /etc/serial.conf their ports. Install it before the lines "
    "go in, since its first installation deletes an /etc/serial.conf that begins with an "
    "autosave line.";

} // namespace

PortBases CurrentPortBases(const ConfigRegisterValues &registers) {
    PortBases bases{};
    for (int port = 0; port < kPortCount; ++port)
        bases[port] = DecodePort(registers, port).base.value_or(0);
    return bases;
}

LinuxPortsState ReadLinuxPortsState(const std::string &root,
                                    const std::optional<IoPortClaims> &ioports) {
    LinuxPortsState state;
    state.claims = ioports ? *ioports : ReadIoPortClaims(root);
    state.interrupts = ReadInterruptUses(root);
    state.serial = ReadKernelSerialPorts(root);
    state.portClaims = ReadPortClaims(root, state.claims, state.serial);
    state.serialConf = ReadSerialConf(root);
    state.setserialInstalled = SetserialInstalled(root);
    state.root = root;
    return state;
}

LinuxPortPlan PlanLinuxPorts(const PortConfiguration &configuration, const LinuxPortsState &state,
                             BaudClock clock) {
    const KernelSerialPorts &serial = state.serial;
    const std::vector<SerialConfEntry> serialConf = ParseSerialConf(state.serialConf.text);
    LinuxPortPlan plan;
    plan.clock = clock;
    std::set<int> taken;
    plan.devices.fill(-1);
    // A device already at a port's base keeps it, so a second run gives the same answer.
    for (int port = 0; port < kPortCount; ++port) {
        const KernelSerialPort *device = KernelSerialPortAt(serial, configuration.bases[port]);
        if (device && !IsPcPort(*device) && taken.insert(device->number).second)
            plan.devices[port] = device->number;
    }
    // Then one that serial.conf gives the base to, as an earlier run may have done.
    for (int port = 0; port < kPortCount; ++port) {
        if (plan.devices[port] >= 0) continue;
        for (const SerialConfEntry &entry : serialConf) {
            const KernelSerialPort *device = FindKernelSerialPort(serial, entry.device);
            const bool elsewhere = device && (!device->readable || device->port != 0);
            if (entry.port == configuration.bases[port] && entry.device >= kPcComPorts &&
                !elsewhere && !(device && device->console) && taken.insert(entry.device).second) {
                plan.devices[port] = entry.device;
                break;
            }
        }
    }
    // Another device's line in serial.conf keeps its device from the card.
    const auto configuredElsewhere = [&](int number) {
        for (const SerialConfEntry &entry : serialConf)
            if (entry.device == number &&
                std::find(configuration.bases.begin(), configuration.bases.end(), entry.port) ==
                    configuration.bases.end())
                return true;
        return false;
    };
    const auto free = [&](int number) {
        if (number < kPcComPorts || taken.count(number) || configuredElsewhere(number))
            return false;
        const KernelSerialPort *device = FindKernelSerialPort(serial, number);
        return !device ||
               (device->readable && device->port == 0 && !HasUart(*device) && !device->console);
    };
    bool unlisted = false;
    for (int port = 0; port < kPortCount; ++port) {
        if (plan.devices[port] >= 0) continue;
        int number = kPcComPorts;
        while (!free(number))
            ++number;
        taken.insert(number);
        plan.devices[port] = number;
    }
    for (int port = 0; port < kPortCount; ++port) {
        plan.entries.push_back({plan.devices[port], configuration.bases[port],
                                PortIrq(configuration, port), BaudBase(clock)});
        plan.uartsNeeded = std::max(plan.uartsNeeded, plan.devices[port] + 1);
        unlisted = unlisted || !FindKernelSerialPort(serial, plan.devices[port]);
    }
    plan.uartCount = serial.uartCount;
    plan.kernelStepNeeded = unlisted && (!plan.uartCount || *plan.uartCount < plan.uartsNeeded);
    plan.kernelParameter = "8250.nr_uarts=" + std::to_string(plan.uartsNeeded);

    for (const std::string &problem : serial.problems)
        plan.notes.push_back(Sentence(problem) + ".");

    if (!state.setserialInstalled) plan.steps.push_back(kInstallSetserial);
    if (plan.kernelStepNeeded) plan.steps.push_back(KernelStep(plan));
    plan.serialConfStep = plan.steps.size();
    plan.steps.push_back("Put the lines for " + DeviceNames(plan.devices) +
                         " into /etc/serial.conf.");
    plan.steps.push_back("Remove the card's DF jumper.");
    plan.steps.push_back("Restart the machine.");
    return plan;
}

std::string ClockAssumption(BaudClock clock) {
    return "The lines assume the card's baud clock is " + BaudClockName(clock) + " (baud_base " +
           std::to_string(BaudBase(clock)) + ")";
}

BaudClock OtherClock(BaudClock clock) {
    return clock == BaudClock::X1 ? BaudClock::X8 : BaudClock::X1;
}

std::string KernelStep(const LinuxPortPlan &plan) {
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
    const PortClaims &claims = state.portClaims;
    for (int port = 0; port < kPortCount; ++port) {
        const uint32_t first = configuration.bases[port];
        const uint32_t last = first + kPortBaseStep - 1;
        // The kernel looks for the PC's own serial ports at these addresses at start-up.
        const std::optional<int> com = PcComPortAt(first, last);
        if (com) {
            const uint32_t address = kPcComAddresses[*com - 1];
            const KernelSerialPort *device = KernelSerialPortAt(state.serial, address);
            const std::string holder =
                device ? " (" + DescribeKernelSerialPort(*device) + ")" : std::string();
            checks.conflicts.push_back(
                {port, -1, "COM" + std::to_string(*com),
                 Sentence(PortName(port)) + " at " + Range(first, last) +
                     " overlaps the PC's own COM" + std::to_string(*com) + " at " +
                     Range(address, address + kPortBaseStep - 1) + holder +
                     ": the kernel looks for that port there at start-up and keeps its "
                     "device; give the card's port another base.",
                 true});
        }
        for (const PortClaim &claim : PortClaimsOverlapping(claims, first, last)) {
            if (claim.serial && (com || IsCurrentBase(currentBases, claim.first))) continue;
            checks.conflicts.push_back(
                {port, -1, claim.owner,
                 Sentence(PortName(port)) + " at " + Range(first, last) + " overlaps the range " +
                     Range(claim.first, claim.last) + " that the kernel gives to " +
                     Quoted(claim.owner) +
                     (claim.serial ? ", a serial port at an address the card is not using now"
                                   : "") +
                     "."});
        }
    }

    if (!state.interrupts.known) {
        checks.coverage.push_back("Could not check for conflicts with other devices' IRQs: " +
                                  state.interrupts.unknownReason + ".");
    }
    for (int owner = 0; owner < kIrqCount; ++owner) {
        const uint32_t irq = configuration.irqs[owner];
        std::vector<std::string> others;
        for (const std::string &device : InterruptDevices(state.interrupts, irq))
            if (!IsCardDevice(device, currentBases, state.serial)) others.push_back(device);
        const bool inTable = !others.empty();
        // A UART raises its IRQ only while its device is open, so the table misses the
        // others: the kernel's serial ports say which IRQ each UART found has.
        std::vector<std::string> uarts;
        for (const KernelSerialPort &device : state.serial.ports) {
            const std::string name = "ttyS" + std::to_string(device.number);
            if (HasUart(device) && device.irq == irq && !IsCardDevice(device, currentBases) &&
                std::find(others.begin(), others.end(), name) == others.end()) {
                others.push_back(name);
                uarts.push_back(DescribeKernelSerialPort(device));
            }
        }
        if (others.empty()) continue;
        std::string names, found;
        for (const std::string &name : others)
            names += (names.empty() ? "" : ", ") + name;
        for (const std::string &uart : uarts)
            found += (found.empty() ? "" : "; ") + uart;
        const std::string where = inTable && !uarts.empty() ? "/proc/interrupts; the kernel's "
                                                              "serial ports: " +
                                                                  found
                                  : inTable ? "/proc/interrupts"
                                            : "the kernel's serial ports: " + found;
        checks.conflicts.push_back({-1, owner, names,
                                    IrqName(irq) + " of " + IrqOwner(owner) + " is in use by " +
                                        Quoted(names) + " (" + where +
                                        "); ISA cards do not share interrupts."});
    }

    std::string sources;
    for (const std::string &source : claims.sources)
        sources += (sources.empty() ? "" : ", ") + source;
    if (!sources.empty())
        checks.coverage.push_back("Checked for other devices' ports against " + sources + ".");
    for (const std::string &unchecked : claims.unchecked)
        checks.coverage.push_back("Could not check for conflicts with every device's ports: " +
                                  Lower(unchecked));

    const LinuxPortPlan plan = PlanLinuxPorts(configuration, state, BaudClock::X1);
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

std::string ClockMismatch(const KernelSerialPort &device, BaudClock clock,
                          const std::string &install) {
    const uint32_t baudBase = device.uartClock / 16;
    if (device.uartClock == 0 || baudBase == BaudBase(clock)) return {};
    const std::string path = SerialDevicePath(device.number);
    return path + " has baud_base " + std::to_string(baudBase) + ", but the card's clock " +
           BaudClockName(clock) + " needs " + std::to_string(BaudBase(clock)) +
           ", so speeds set on it come out wrong: sudo setserial " + path + " baud_base " +
           std::to_string(BaudBase(clock)) + ", and give the same in /etc/serial.conf (" + install +
           " --clock " + (clock == BaudClock::X8 ? "x8" : "x1") + ").";
}

namespace {

// The commands the fixes name that are not settings-card's.
const std::string kUpdateGrub = "sudo update-grub";
const std::string kInstallSetserialPackage = "sudo apt install setserial";

// The check after the restart, one port at a time, against what the kernel and
// /etc/serial.conf say.
class KernelPortChecker {
public:
    KernelPortChecker(const PortConfiguration &configuration, const LinuxPortsState &state,
                      BaudClock clock)
        : configuration_(configuration)
        , state_(state)
        , clock_(clock)
        , lines_(ParseSerialConf(state.serialConf.text)) {
        // On the same root as this check: sudo leaves the caller's SETTINGS_SYSROOT
        // behind, env takes it along.
        const std::string root = state.root.empty() || state.root == "/"
                                     ? std::string()
                                     : "SETTINGS_SYSROOT=" + ShellWord(state.root) + " ";
        // The ports as words, so that each command runs as it is printed.
        const std::string tool = root + "settings-card";
        const std::string rootTool =
            "sudo " + (root.empty() ? "" : "env " + root) + "settings-card";
        const std::string ports = " " + ConfigurationWords(configuration);
        selfTest_ = tool + " selftest" + ports;
        installLines_ = rootTool + " serial --install" + ports;
        // One nr_uarts for every port that lacks its device.
        for (int port = 0; port < kPortCount; ++port)
            if (const SerialConfEntry *line = LineFor(configuration.bases[port]))
                uartsNeeded_ = std::max(uartsNeeded_, line->device + 1);
    }

    KernelPortCheck Check(int port) const {
        KernelPortCheck check;
        check.port = port;
        check.base = configuration_.bases[port];
        check.irq = PortIrq(configuration_, port);
        if (const std::optional<int> com = PcComPortAt(check.base, check.base + 7))
            AtPcComPort(check, *com);
        else if (const KernelSerialPort *device = KernelSerialPortAt(state_.serial, check.base))
            DeviceAtBase(check, *device);
        else
            NoDeviceAtBase(check);
        return check;
    }

private:
    const SerialConfEntry *LineFor(uint32_t base) const {
        for (const SerialConfEntry &line : lines_)
            if (line.port == base) return &line;
        return nullptr;
    }

    // A claim of another driver than the serial one on the port's eight addresses.
    std::optional<IoPortClaim> OtherClaim(uint32_t base) const {
        for (const IoPortClaim &claim :
             ClaimsOverlapping(state_.claims, base, base + kPortBaseStep - 1))
            if (!IsSerialPortClaim(claim)) return claim;
        return std::nullopt;
    }

    // The setserial command that gives `device` the port's base and IRQ now.
    std::string Setserial(const KernelPortCheck &check, int device) const {
        return SetserialCommand({device, check.base, check.irq, BaudBase(clock_)});
    }

    void AtPcComPort(KernelPortCheck &check, int com) const {
        const KernelSerialPort *device = KernelSerialPortAt(state_.serial, check.base);
        check.state = KernelPortState::PcPort;
        if (device) check.device = device->number;
        check.message = HexAddress(check.base) + " is the address of the PC's own COM" +
                        std::to_string(com) +
                        (device ? " (" + DescribeKernelSerialPort(*device) + ")" : "") +
                        ", not a port the card can be given";
        // Which base is the user's to choose: no command can be given whole.
        check.fix = "Give " + PortName(check.port) +
                    " another base: with the DF jumper fitted, write the card again with it, "
                    "then hand the new bases to Linux (settings-card serial).";
    }

    // The kernel has a device at the port's base: the card's port, if all else agrees.
    void DeviceAtBase(KernelPortCheck &check, const KernelSerialPort &device) const {
        check.device = device.number;
        check.kernelAddress = device.port;
        check.kernelIrq = device.irq;
        const std::string path = SerialDevicePath(device.number);
        const std::string setserial = Setserial(check, device.number);
        const SerialConfEntry *line = LineFor(check.base);
        if (device.console) {
            check.state = KernelPortState::PcPort;
            check.message = path + " at " + HexAddress(check.base) +
                            " is the system console's device, not a port of the card";
            check.fix = "Give " + PortName(check.port) + " another base, or move the console off " +
                        path + ".";
        } else if (!HasUart(device)) {
            check.state = KernelPortState::NoUart;
            check.message = "no UART answers at " + HexAddress(check.base) + ": the kernel has " +
                            path + " there, but found no chip (type unknown)";
            check.commands = {setserial};
            check.fix = "Make sure the card is in the stack with its DF jumper out and that "
                        "its registers hold this base (fit the DF jumper and read them), then "
                        "run " +
                        setserial + " (or restart).";
        } else if (device.irq != check.irq) {
            check.state = KernelPortState::DifferentIrq;
            check.message = "the kernel has it with a different IRQ: " + path + " at " +
                            HexAddress(check.base) + " has irq " + std::to_string(device.irq) +
                            ", not " + std::to_string(check.irq);
            check.commands = {installLines_, setserial};
            check.fix = "Give " + path + " irq " + std::to_string(check.irq) +
                        " in /etc/serial.conf (" + installLines_ + ") and now with " + setserial +
                        "; if the card's IRQ is the one the kernel has, write the card again.";
        } else if (line && line->device == device.number && !line->forcedType.empty()) {
            // The kernel reports the type it was told even where no chip answers.
            check.state = KernelPortState::ForcedType;
            check.message = "not known to work: /etc/serial.conf tells the kernel that " + path +
                            " is a " + Printable(line->forcedType) +
                            " instead of letting it probe the chip, so the kernel reports "
                            "one whether or not a UART answers at " +
                            HexAddress(check.base);
            check.commands = {installLines_, setserial, selfTest_};
            check.fix = "Rewrite the card's lines without the forced type (" + installLines_ +
                        "), then run " + setserial + " (or restart); " + selfTest_ +
                        " tests the port.";
        } else if (const std::optional<IoPortClaim> other = OtherClaim(check.base)) {
            // Two devices answering at the same addresses: neither can be trusted.
            check.state = KernelPortState::RangeClaimed;
            check.message = "the kernel has " + path + " at " + HexAddress(check.base) +
                            ", but /proc/ioports also gives " + Range(other->first, other->last) +
                            " to " + Quoted(other->owner) +
                            ", so two devices would answer at the same addresses";
            check.fix = "Give " + PortName(check.port) +
                        " a base no other device uses: with the DF jumper fitted, write the card "
                        "again with it, then hand the new bases to Linux (settings-card serial); "
                        "or move " +
                        Quoted(other->owner) + " elsewhere.";
        } else {
            check.clockNote = ClockMismatch(device, clock_, installLines_);
            check.state = KernelPortState::Ready;
            check.message = "ready as " + path + " (" + UartTypeName(device.uartType) + " at " +
                            HexAddress(check.base) + " irq " + std::to_string(check.irq) + ")";
        }
    }

    // No device at the port's base: serial.conf may give it to one the kernel has
    // elsewhere, or to none it set up.
    void NoDeviceAtBase(KernelPortCheck &check) const {
        const SerialConfEntry *line = LineFor(check.base);
        const KernelSerialPort *device =
            line ? FindKernelSerialPort(state_.serial, line->device) : nullptr;
        if (line) check.device = line->device;
        const std::string setserial = line ? Setserial(check, line->device) : "";
        if (device && device->readable && device->port != 0) {
            const std::string path = SerialDevicePath(device->number);
            check.state = KernelPortState::DifferentAddress;
            check.kernelAddress = device->port;
            check.kernelIrq = device->irq;
            check.message = "the kernel has it at a different address: /etc/serial.conf gives " +
                            HexAddress(check.base) + " to " + path + ", but the kernel has " +
                            path + " at " + HexAddress(device->port);
            check.commands = {setserial};
            check.fix = "Make sure no later line of /etc/serial.conf names " + path +
                        ", then run " + setserial + " (or restart).";
            return;
        }
        check.state = KernelPortState::NotKnown;
        check.message =
            "not known to the kernel yet: no /dev/ttyS device is at " + HexAddress(check.base);
        const std::optional<int> uarts = state_.serial.uartCount;
        if (!line) {
            check.commands = {installLines_};
            check.fix = "/etc/serial.conf has no line for " + HexAddress(check.base) +
                        ": put the card's lines there (" + installLines_ + "), then restart.";
        } else if (!device && uarts && line->device >= *uarts) {
            // The same words for every port it concerns: the step is one.
            check.fix = "The kernel makes only " + std::to_string(*uarts) +
                        " serial ports, too few for the card's devices up to " +
                        SerialDevicePath(uartsNeeded_ - 1) +
                        ": add 8250.nr_uarts=" + std::to_string(uartsNeeded_) +
                        " to the kernel command line (in /etc/default/grub, inside the quotes "
                        "of GRUB_CMDLINE_LINUX), run " +
                        kUpdateGrub + ", then restart.";
            check.commands = {kUpdateGrub};
        } else if (!state_.setserialInstalled) {
            check.fix = "/etc/serial.conf gives " + HexAddress(check.base) + " to " +
                        SerialDevicePath(line->device) +
                        ", but setserial, which reads it at start-up, is not installed: " +
                        kInstallSetserialPackage + ", then restart, or run " + setserial + " now.";
            check.commands = {kInstallSetserialPackage, setserial};
        } else {
            check.fix = "/etc/serial.conf gives " + HexAddress(check.base) + " to " +
                        SerialDevicePath(line->device) +
                        ", but it was not set up at start-up: run " + setserial +
                        " and see what it says.";
            check.commands = {setserial};
        }
    }

    const PortConfiguration &configuration_;
    const LinuxPortsState &state_;
    BaudClock clock_;
    std::vector<SerialConfEntry> lines_;
    int uartsNeeded_ = 0;
    // settings-card's commands as the fixes name them.
    std::string selfTest_, installLines_;
};

} // namespace

std::string PortsWithSameFix(const std::vector<KernelPortCheck> &checks, size_t index) {
    const KernelPortCheck &check = checks.at(index);
    if (check.state == KernelPortState::Ready) return {};
    std::string letters;
    for (const KernelPortCheck &other : checks)
        if (other.state != KernelPortState::Ready && other.fix == check.fix)
            letters += PortLetter(other.port);
    return letters;
}

std::string PortsSharingFix(const std::vector<KernelPortCheck> &checks, size_t index) {
    const std::string letters = PortsWithSameFix(checks, index);
    if (letters.empty() || letters.front() != PortLetter(checks.at(index).port)) return {};
    return letters;
}

std::string PortsNamed(const std::string &letters) {
    std::string named = letters.size() > 1 ? "ports " : "port ";
    for (size_t i = 0; i < letters.size(); ++i)
        named += std::string(i == 0 ? "" : i + 1 == letters.size() ? " and " : ", ") + letters[i];
    return named;
}

std::vector<KernelPortCheck> CheckKernelPorts(const PortConfiguration &configuration,
                                              const LinuxPortsState &state, BaudClock clock) {
    const KernelPortChecker checker(configuration, state, clock);
    std::vector<KernelPortCheck> checks;
    for (int port = 0; port < kPortCount; ++port)
        checks.push_back(checker.Check(port));
    return checks;
}
