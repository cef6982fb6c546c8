/*
 * Decides how the card's serial ports become Linux ttyS devices, and checks them against what the
 * kernel reports before the card is written and after the restart. ReadLinuxPortsState gathers I/O
 * port claims, interrupts, 8250 devices, /etc/serial.conf and whether setserial is present into
 * one LinuxPortsState that every later step reads. PlanLinuxPorts picks a ttyS number for each
 * port and builds the serial.conf entries and the user's steps; CheckPortsBeforeWriting reports
 * address and IRQ conflicts and reuses that plan for its notes. CheckKernelPorts runs
 * KernelPortChecker on each port to give it a state, a message, a fix and commands, and
 * PortsWithSameFix, PortsSharingFix and PortsNamed let callers print a fix shared by several ports
 * once.
 */
#include "linux/LinuxPorts.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "base/Wording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

std::string Sentence(std::string text) {
    // Capitalises only a leading ASCII lowercase letter, so a problem phrase from KernelSerial can
    // stand as its own sentence; Lower undoes that so such a phrase can follow a colon.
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
    // Below 10 hex and decimal agree, so one digit is enough; from 10 up the decimal follows, so
    // IRQ 11 shows its hex digit and then "(11 to Linux)".
    return irq < 10 ? Worded(Phrase("LinuxPlan", "IRQ %1"), {ToHex(irq, 1)})
                    : Worded(Phrase("LinuxPlan", "IRQ %1 (%2 to Linux)"),
                             {ToHex(irq, 1), std::to_string(irq)});
}

// "/dev/ttyS4 to /dev/ttyS11", or a list when the numbers have gaps.
std::string DeviceNames(const std::array<int, kPortCount> &devices) {
    std::vector<int> sorted(devices.begin(), devices.end());
    std::sort(sorted.begin(), sorted.end());
    // The plan's device numbers are distinct, so a span of exactly kPortCount - 1 between the
    // smallest and the largest means no gaps and the range form is used; otherwise every path is
    // listed in ascending order.
    if (sorted.back() - sorted.front() == kPortCount - 1)
        return Worded(Phrase("LinuxPlan", "%1 to %2"),
                      {SerialDevicePath(sorted.front()), SerialDevicePath(sorted.back())});
    std::string names;
    for (int device : sorted)
        names += (names.empty() ? "" : ", ") + SerialDevicePath(device);
    return names;
}

bool IsCurrentBase(const std::optional<PortBases> &currentBases, uint32_t address) {
    // Without known bases, or for address 0, nothing counts as a current base.
    return currentBases && address != 0 &&
           std::find(currentBases->begin(), currentBases->end(), address) != currentBases->end();
}

// The console's device and the PC's own COM ports are never the card's.
bool IsPcPort(const KernelSerialPort &device) {
    // ttyS0 to ttyS3 are held back by number even when their address lies elsewhere, and any
    // device whose address falls within a COM port's eight addresses is held back as well.
    return device.console || device.number < kPcComPorts ||
           PcComPortAt(device.port, device.port).has_value();
}

// A ttyS device that the kernel has at one of the card's present bases is the card's.
bool IsCardDevice(const KernelSerialPort &device, const std::optional<PortBases> &currentBases) {
    // readable is needed because a device whose port file failed has address 0.
    return device.readable && !IsPcPort(device) && IsCurrentBase(currentBases, device.port);
}

bool IsCardDevice(const std::string &name, const std::optional<PortBases> &currentBases,
                  const KernelSerialPorts &serial) {
    // Names that are not ttySN, such as i8042, and devices sysfs does not list are never the
    // card's, so they count as other users of an IRQ.
    const std::optional<int> number = SerialDeviceNumber(name);
    const KernelSerialPort *device = number ? FindKernelSerialPort(serial, *number) : nullptr;
    return device && IsCardDevice(*device, currentBases);
}

bool SetserialInstalled(const std::string &root) {
    std::error_code error;
    // exists reports false when the probe fails, so a path that cannot be checked counts as
    // absent.
    for (const char *path : {"usr/bin/setserial", "bin/setserial", "usr/sbin/setserial"})
        if (std::filesystem::exists(JoinRoot(root, path), error)) return true;
    return false;
}

// The setserial command that gives a device its port now, as the line does at start-up.
std::string SetserialCommand(const SerialConfEntry &entry) {
    // The arguments come from SerialConfLine, so the command sets now what the serial.conf line
    // sets at start-up.
    return "sudo setserial " + SerialConfLine(entry);
}

const Phrase kInstallSetserial(
    "LinuxPlan",
    "Install Debian's setserial package (sudo apt install setserial): at every start-up it "
    "gives the devices listed in /etc/serial.conf their ports. Install it before the lines "
    "go in, since its first installation deletes an /etc/serial.conf that begins with an "
    "autosave line.");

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
    // Claims the caller has already read are reused instead of being read again.
    state.claims = ioports ? *ioports : ReadIoPortClaims(root);
    state.interrupts = ReadInterruptUses(root);
    state.serial = ReadKernelSerialPorts(root);
    // ReadPortClaims takes both the claims and the serial ports, so it must come after both reads.
    state.portClaims = ReadPortClaims(root, state.claims, state.serial);
    state.serialConf = ReadSerialConf(root);
    state.setserialInstalled = SetserialInstalled(root);
    // The root is kept so that the checker's printed commands run on the same root.
    state.root = root;
    return state;
}

LinuxPortPlan PlanLinuxPorts(const PortConfiguration &configuration, const LinuxPortsState &state,
                             BaudClock clock) {
    const KernelSerialPorts &serial = state.serial;
    const std::vector<SerialConfEntry> serialConf = ParseSerialConf(state.serialConf.text);
    LinuxPortPlan plan;
    plan.clock = clock;
    // Holds every device number already given to a port, so no two ports share a device.
    std::set<int> taken;
    // -1 marks a port that has no device yet between the passes.
    plan.devices.fill(-1);
    // A device already at a port's base keeps it, so a second run gives the same answer.
    for (int port = 0; port < kPortCount; ++port) {
        const KernelSerialPort *device = KernelSerialPortAt(serial, configuration.bases[port]);
        // For a second port with the same base the insert fails, leaving that port to the later
        // passes.
        if (device && !IsPcPort(*device) && taken.insert(device->number).second)
            plan.devices[port] = device->number;
    }
    // Then one that serial.conf gives the base to, as an earlier run may have done.
    for (int port = 0; port < kPortCount; ++port) {
        if (plan.devices[port] >= 0) continue;
        for (const SerialConfEntry &entry : serialConf) {
            const KernelSerialPort *device = FindKernelSerialPort(serial, entry.device);
            // A listed device that has an address (not this base, or the first pass would have
            // found it) or whose port file failed is in use elsewhere; a listed device with
            // address 0, or an unlisted number, may take the base.
            const bool elsewhere = device && (!device->readable || device->port != 0);
            // Lines for ttyS0 to ttyS3 and for the console are never followed, and the first
            // matching line wins.
            if (entry.port == configuration.bases[port] && entry.device >= kPcComPorts &&
                !elsewhere && !(device && device->console) && taken.insert(entry.device).second) {
                plan.devices[port] = entry.device;
                break;
            }
        }
    }
    // Another device's line in serial.conf keeps its device from the card.
    const auto configuredElsewhere = [&](int number) {
        // A serial.conf line for the number whose port is none of the card's bases means that
        // device is set up for something else.
        for (const SerialConfEntry &entry : serialConf)
            if (entry.device == number &&
                std::find(configuration.bases.begin(), configuration.bases.end(), entry.port) ==
                    configuration.bases.end())
                return true;
        return false;
    };
    const auto free = [&](int number) {
        // For example, with ttyS4 and ttyS5 at addresses and ttyS6 listed with address 0, no UART
        // and no console, the search from kPcComPorts stops at 6, unless serial.conf sets up 6 for
        // another address.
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
        // The search always ends: taken and serial.conf hold finitely many numbers, and any number
        // past every listed device and line is free.
        while (!free(number))
            ++number;
        taken.insert(number);
        plan.devices[port] = number;
    }
    for (int port = 0; port < kPortCount; ++port) {
        // Each entry carries the device, the port's base and IRQ and the baud_base the clock
        // implies.
        plan.entries.push_back({plan.devices[port], configuration.bases[port],
                                PortIrq(configuration, port), BaudBase(clock)});
        // nr_uarts counts from ttyS0, so the need is the highest device plus one: a highest device
        // of 11 needs 12.
        plan.uartsNeeded = std::max(plan.uartsNeeded, plan.devices[port] + 1);
        unlisted = unlisted || !FindKernelSerialPort(serial, plan.devices[port]);
    }
    plan.uartCount = serial.uartCount;
    // The kernel step is needed only when some chosen device has no sysfs entry and nr_uarts is
    // unknown or below the need; if every device is listed, the kernel already makes them.
    plan.kernelStepNeeded = unlisted && (!plan.uartCount || *plan.uartCount < plan.uartsNeeded);
    plan.kernelParameter = "8250.nr_uarts=" + std::to_string(plan.uartsNeeded);

    // Each reading problem becomes a note sentence ending with a period.
    for (const std::string &problem : serial.problems)
        plan.notes.push_back(Sentence(problem) + ".");

    if (!state.setserialInstalled) plan.steps.push_back(Worded(kInstallSetserial));
    if (plan.kernelStepNeeded) plan.steps.push_back(KernelStep(plan));
    // The index of the serial.conf step, which shifts by one for each optional step before it.
    plan.serialConfStep = plan.steps.size();
    plan.steps.push_back(Worded(Phrase("LinuxPlan", "Put the lines for %1 into /etc/serial.conf."),
                                {DeviceNames(plan.devices)}));
    plan.steps.push_back(Worded(Phrase("LinuxPlan", "Remove the card's DF jumper.")));
    plan.steps.push_back(Worded(Phrase("LinuxPlan", "Restart the machine.")));
    return plan;
}

std::string ClockAssumption(BaudClock clock) {
    return Worded(
        Phrase("LinuxPlan", "The lines assume the card's baud clock is %1 (baud_base %2)"),
        {BaudClockName(clock), std::to_string(BaudBase(clock))});
}

BaudClock OtherClock(BaudClock clock) {
    // X1 gives X8, and every other value gives X1.
    return clock == BaudClock::X1 ? BaudClock::X8 : BaudClock::X1;
}

std::string KernelStep(const LinuxPortPlan &plan) {
    const std::string needed = std::to_string(plan.uartsNeeded);
    // With nr_uarts unknown the text names only the need; a count of 1 takes the singular phrase
    // and any other count the plural.
    if (!plan.uartCount)
        return Worded(Phrase("LinuxPlan",
                             "How many serial ports the kernel makes is not known, and the card's "
                             "ports need %1: add %2 to the kernel command line (in "
                             "/etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then "
                             "run sudo update-grub."),
                      {needed, plan.kernelParameter});
    return Worded(*plan.uartCount == 1
                      ? Phrase("LinuxPlan",
                               "The kernel makes only %1 serial port now, and the card's ports "
                               "need %2: add %3 to the kernel command line (in "
                               "/etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then "
                               "run sudo update-grub.")
                      : Phrase("LinuxPlan",
                               "The kernel makes only %1 serial ports now, and the card's ports "
                               "need %2: add %3 to the kernel command line (in "
                               "/etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then "
                               "run sudo update-grub."),
                  {std::to_string(*plan.uartCount), needed, plan.kernelParameter});
}

PortChecks CheckPortsBeforeWriting(const PortConfiguration &configuration,
                                   const std::optional<PortBases> &currentBases,
                                   const LinuxPortsState &state) {
    PortChecks checks;
    const PortClaims &claims = state.portClaims;
    for (int port = 0; port < kPortCount; ++port) {
        const uint32_t first = configuration.bases[port];
        // The port occupies kPortBaseStep addresses from its base.
        const uint32_t last = first + kPortBaseStep - 1;
        // The kernel looks for the PC's own serial ports at these addresses at start-up.
        const std::optional<int> com = PcComPortAt(first, last);
        // The conflict names the COM and, if the kernel has a device at that COM's base, describes
        // it in the message.
        if (com) {
            const uint32_t address = kPcComAddresses[*com - 1];
            const KernelSerialPort *device = KernelSerialPortAt(state.serial, address);
            const Phrase overlap =
                device ? Phrase("LinuxPlan",
                                "Port %1 at %2 overlaps the PC's own COM%3 at %4 (%5): the kernel "
                                "looks for that port there at start-up and keeps its device; give "
                                "the card's port another base.")
                       : Phrase("LinuxPlan",
                                "Port %1 at %2 overlaps the PC's own COM%3 at %4: the kernel "
                                "looks for that port there at start-up and keeps its device; give "
                                "the card's port another base.");
            checks.conflicts.push_back(
                {port, -1, "COM" + std::to_string(*com),
                 Worded(overlap, {PortLetterText(port), Range(first, last), std::to_string(*com),
                                  Range(address, address + kPortBaseStep - 1),
                                  device ? DescribeKernelSerialPort(*device) : std::string()}),
                 true});
        }
        for (const PortClaim &claim : PortClaimsOverlapping(claims, first, last)) {
            // A serial claim is left out when the COM conflict above already covers the range, or
            // when it starts at one of the card's current bases, since that is the card's own
            // device; any other claim is a conflict, with wording that marks a serial port the
            // card is not using now.
            if (claim.serial && (com || IsCurrentBase(currentBases, claim.first))) continue;
            const Phrase overlap =
                claim.serial ? Phrase("LinuxPlan",
                                      "Port %1 at %2 overlaps the range %3 that the kernel gives "
                                      "to %4, a serial port at an address the card is not using "
                                      "now.")
                             : Phrase("LinuxPlan", "Port %1 at %2 overlaps the range %3 that the "
                                                   "kernel gives to %4.");
            checks.conflicts.push_back(
                {port, -1, claim.owner,
                 Worded(overlap, {PortLetterText(port), Range(first, last),
                                  Range(claim.first, claim.last), Quoted(claim.owner)})});
        }
    }

    // Even with the table unknown, InterruptDevices gives nothing and the serial-port pass below
    // still finds UARTs on the same IRQ.
    if (!state.interrupts.known) {
        checks.coverage.push_back(Worded(
            Phrase("LinuxPlan", "Could not check for conflicts with other devices' IRQs: %1."),
            {state.interrupts.unknownReason}));
    }
    for (int owner = 0; owner < kIrqCount; ++owner) {
        const uint32_t irq = configuration.irqs[owner];
        std::vector<std::string> others;
        // The card's own ttyS devices on this IRQ are not conflicts.
        for (const std::string &device : InterruptDevices(state.interrupts, irq))
            if (!IsCardDevice(device, currentBases, state.serial)) others.push_back(device);
        const bool inTable = !others.empty();
        // A UART raises its IRQ only while its device is open, so the table misses the
        // others: the kernel's serial ports say which IRQ each UART found has.
        std::vector<std::string> uarts;
        for (const KernelSerialPort &device : state.serial.ports) {
            const std::string name = "ttyS" + std::to_string(device.number);
            // Devices already named by the table are not added twice, so uarts describes only
            // those found through sysfs.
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
        // The wording follows where users were found: both sources, the table alone or the serial
        // ports alone; in the table-only case found is empty and unused.
        const Phrase inUse =
            inTable && !uarts.empty()
                ? Phrase("LinuxPlan", "%1 of %2 is in use by %3 (/proc/interrupts; the kernel's "
                                      "serial ports: %4); ISA cards do not share interrupts.")
            : inTable ? Phrase("LinuxPlan", "%1 of %2 is in use by %3 (/proc/interrupts); ISA "
                                            "cards do not share interrupts.")
                      : Phrase("LinuxPlan", "%1 of %2 is in use by %3 (the kernel's serial ports: "
                                            "%4); ISA cards do not share interrupts.");
        checks.conflicts.push_back(
            {-1, owner, names,
             Worded(inUse, {IrqName(irq), IrqOwner(owner), Quoted(names), found})});
    }

    std::string sources;
    // The sources and the unchecked parts come from the claims reading and tell the user what the
    // address check covered.
    for (const std::string &source : claims.sources)
        sources += (sources.empty() ? "" : ", ") + source;
    if (!sources.empty())
        checks.coverage.push_back(
            Worded(Phrase("LinuxPlan", "Checked for other devices' ports against %1."), {sources}));
    for (const std::string &unchecked : claims.unchecked)
        checks.coverage.push_back(Worded(
            Phrase("LinuxPlan", "Could not check for conflicts with every device's ports: %1"),
            {Lower(unchecked)}));

    // The clock sets only each entry's baud_base, which nothing here uses, so X1 is enough to
    // learn the device numbers, nr_uarts and the notes.
    const LinuxPortPlan plan = PlanLinuxPorts(configuration, state, BaudClock::X1);
    for (const std::string &note : plan.notes)
        checks.notes.push_back(
            Worded(Phrase("LinuxPlan", "Could not check for conflicts: %1"), {Lower(note)}));
    const std::string devices = DeviceNames(plan.devices);
    // With no kernel step needed and nr_uarts known, a note confirms it is enough; with nr_uarts
    // unknown and every device listed, nothing is said.
    if (plan.kernelStepNeeded) {
        checks.notes.push_back(KernelStep(plan));
    } else if (plan.uartCount) {
        checks.notes.push_back(
            Worded(Phrase("LinuxPlan",
                          "The kernel makes %1 serial ports, enough for the card's ports as %2."),
                   {std::to_string(*plan.uartCount), devices}));
    }
    return checks;
}

std::string ClockMismatch(const KernelSerialPort &device, BaudClock clock,
                          const std::string &install) {
    // The kernel's uartclk is 16 times baud_base: 1843200 Hz gives 115200.
    const uint32_t baudBase = device.uartClock / 16;
    // A clock that was not read (0), or a baud_base that already matches, gives no note.
    if (device.uartClock == 0 || baudBase == BaudBase(clock)) return {};
    const std::string path = SerialDevicePath(device.number);
    const std::string needed = std::to_string(BaudBase(clock));
    // The note names the setserial command that fixes the device now and the install with the
    // matching --clock for later start-ups.
    return Worded(Phrase("KernelCheck",
                         "%1 has baud_base %2, but the card's clock %3 needs %4, so speeds set on "
                         "it come out wrong: %5, and give the same in /etc/serial.conf (%6)."),
                  {path, std::to_string(baudBase), BaudClockName(clock), needed,
                   "sudo setserial " + path + " baud_base " + needed,
                   install + " --clock " + (clock == BaudClock::X8 ? "x8" : "x1")});
}

namespace {

// The commands the fixes name that are not settings-card's.
const std::string kUpdateGrub = "sudo update-grub";
const std::string kInstallSetserialPackage = "sudo apt install setserial";

// The check after the restart, one port at a time, against what the kernel and
// /etc/serial.conf say.
class KernelPortChecker {
public:
    // Keeps references to the configuration and the state, so both must outlive the checker, as
    // they do in CheckKernelPorts; serial.conf is parsed once here for every port.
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
        // The plain tool takes the assignment as a shell prefix; the root-run command needs env
        // after sudo to pass it on.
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
        // The order sets priority: a base within eight addresses of a COM port is reported as such
        // even when a device sits there, and only then is a device at the base examined.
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
        // The first line for a base wins, so an earlier line hides any later one for the same
        // base.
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
        // Builds the same entry PlanLinuxPorts would, with this checker's clock.
        return SetserialCommand({device, check.base, check.irq, BaudBase(clock_)});
    }

    void AtPcComPort(KernelPortCheck &check, int com) const {
        const KernelSerialPort *device = KernelSerialPortAt(state_.serial, check.base);
        // The state is PcPort whether or not the kernel has a device there; the device number is
        // filled in only when it does.
        check.state = KernelPortState::PcPort;
        if (device) check.device = device->number;
        check.message = Worded(
            device ? Phrase("KernelCheck",
                            "%1 is the address of the PC's own COM%2 (%3), not a port the card "
                            "can be given")
                   : Phrase("KernelCheck",
                            "%1 is the address of the PC's own COM%2, not a port the card can be "
                            "given"),
            {HexAddress(check.base), std::to_string(com),
             device ? DescribeKernelSerialPort(*device) : std::string()});
        // Which base is the user's to choose: no command can be given whole.
        check.fix = Worded(Phrase("KernelCheck",
                                  "Give port %1 another base: with the DF jumper fitted, write the "
                                  "card again with it, then hand the new bases to Linux "
                                  "(settings-card serial)."),
                           {PortLetterText(check.port)});
    }

    // The kernel has a device at the port's base: the card's port, if all else agrees.
    void DeviceAtBase(KernelPortCheck &check, const KernelSerialPort &device) const {
        // The kernel's address and IRQ are recorded whatever the outcome.
        check.device = device.number;
        check.kernelAddress = device.port;
        check.kernelIrq = device.irq;
        const std::string path = SerialDevicePath(device.number);
        const std::string setserial = Setserial(check, device.number);
        const SerialConfEntry *line = LineFor(check.base);
        // The tests run in order and the first that holds decides: console, no UART, wrong IRQ,
        // forced type, another driver's claim, then ready.
        if (device.console) {
            check.state = KernelPortState::PcPort;
            check.message = Worded(Phrase("KernelCheck",
                                          "%1 at %2 is the system console's device, not a port of "
                                          "the card"),
                                   {path, HexAddress(check.base)});
            check.fix = Worded(
                Phrase("KernelCheck", "Give port %1 another base, or move the console off %2."),
                {PortLetterText(check.port), path});
        } else if (!HasUart(device)) {
            // No chip answered, so the fix asks the user to check the card's jumper and registers
            // and then apply the address again with setserial.
            check.state = KernelPortState::NoUart;
            check.message = Worded(Phrase("KernelCheck", "no UART answers at %1: the kernel has "
                                                         "%2 there, but found no chip (type "
                                                         "unknown)"),
                                   {HexAddress(check.base), path});
            check.commands = {setserial};
            check.fix = Worded(Phrase("KernelCheck",
                                      "Make sure the card is in the stack with its DF jumper out "
                                      "and that its registers hold this base (fit the DF jumper "
                                      "and read them), then run %1 (or restart)."),
                               {setserial});
        } else if (device.irq != check.irq) {
            // An IRQ mismatch is fixed both in serial.conf for later start-ups and with setserial
            // now.
            check.state = KernelPortState::DifferentIrq;
            check.message = Worded(Phrase("KernelCheck", "the kernel has it with a different IRQ: "
                                                         "%1 at %2 has irq %3, not %4"),
                                   {path, HexAddress(check.base), std::to_string(device.irq),
                                    std::to_string(check.irq)});
            check.commands = {installLines_, setserial};
            check.fix = Worded(Phrase("KernelCheck",
                                      "Give %1 irq %2 in /etc/serial.conf (%3) and now with %4; if "
                                      "the card's IRQ is the one the kernel has, write the card "
                                      "again."),
                               {path, std::to_string(check.irq), installLines_, setserial});
        } else if (line && line->device == device.number && !line->forcedType.empty()) {
            // The kernel reports the type it was told even where no chip answers.
            check.state = KernelPortState::ForcedType;
            // This case applies only when the serial.conf line for this base names this same
            // device and forces a type.
            check.message = Worded(
                Phrase("KernelCheck",
                       "not known to work: /etc/serial.conf tells the kernel that %1 is a %2 "
                       "instead of letting it probe the chip, so the kernel reports one whether "
                       "or not a UART answers at %3"),
                {path, Printable(line->forcedType), HexAddress(check.base)});
            check.commands = {installLines_, setserial, selfTest_};
            check.fix = Worded(Phrase("KernelCheck",
                                      "Rewrite the card's lines without the forced type (%1), then "
                                      "run %2 (or restart); %3 tests the port."),
                               {installLines_, setserial, selfTest_});
        } else if (const std::optional<IoPortClaim> other = OtherClaim(check.base)) {
            // Two devices answering at the same addresses: neither can be trusted.
            check.state = KernelPortState::RangeClaimed;
            check.message = Worded(Phrase("KernelCheck",
                                          "the kernel has %1 at %2, but /proc/ioports also gives "
                                          "%3 to %4, so two devices would answer at the same "
                                          "addresses"),
                                   {path, HexAddress(check.base), Range(other->first, other->last),
                                    Quoted(other->owner)});
            check.fix = Worded(Phrase("KernelCheck",
                                      "Give port %1 a base no other device uses: with the DF "
                                      "jumper fitted, write the card again with it, then hand the "
                                      "new bases to Linux (settings-card serial); or move %2 "
                                      "elsewhere."),
                               {PortLetterText(check.port), Quoted(other->owner)});
        } else {
            // A ready port may still carry a clock note, which ClockMismatch leaves empty when
            // baud_base matches.
            check.clockNote = ClockMismatch(device, clock_, installLines_);
            check.state = KernelPortState::Ready;
            check.message = Worded(Phrase("KernelCheck", "ready as %1 (%2 at %3 irq %4)"),
                                   {path, UartTypeName(device.uartType), HexAddress(check.base),
                                    std::to_string(check.irq)});
        }
    }

    // No device at the port's base: serial.conf may give it to one the kernel has
    // elsewhere, or to none it set up.
    void NoDeviceAtBase(KernelPortCheck &check) const {
        const SerialConfEntry *line = LineFor(check.base);
        // The device that serial.conf gives this base to, if sysfs lists it.
        const KernelSerialPort *device =
            line ? FindKernelSerialPort(state_.serial, line->device) : nullptr;
        if (line) check.device = line->device;
        const std::string setserial = line ? Setserial(check, line->device) : "";
        // The device has an address, and it cannot be this base because KernelSerialPortAt found
        // nothing there, so something set it elsewhere.
        if (device && device->readable && device->port != 0) {
            const std::string path = SerialDevicePath(device->number);
            check.state = KernelPortState::DifferentAddress;
            check.kernelAddress = device->port;
            check.kernelIrq = device->irq;
            check.message = Worded(Phrase("KernelCheck",
                                          "the kernel has it at a different address: "
                                          "/etc/serial.conf gives %1 to %2, but the kernel has %2 "
                                          "at %3"),
                                   {HexAddress(check.base), path, HexAddress(device->port)});
            check.commands = {setserial};
            check.fix = Worded(Phrase("KernelCheck", "Make sure no later line of /etc/serial.conf "
                                                     "names %1, then run %2 (or restart)."),
                               {path, setserial});
            return;
        }
        // From here the kernel has no device at the base, and the fix depends on what is missing.
        check.state = KernelPortState::NotKnown;
        check.message = Worded(
            Phrase("KernelCheck", "not known to the kernel yet: no /dev/ttyS device is at %1"),
            {HexAddress(check.base)});
        const std::optional<int> uarts = state_.serial.uartCount;
        if (!line) {
            // With no line, only installing the card's lines helps, so that is the one command.
            check.commands = {installLines_};
            check.fix = Worded(Phrase("KernelCheck", "/etc/serial.conf has no line for %1: put the "
                                                     "card's lines there (%2), then restart."),
                               {HexAddress(check.base), installLines_});
        } else if (!device && uarts && line->device >= *uarts) {
            // The same words for every port it concerns: the step is one.
            check.fix = Worded(Phrase("KernelCheck",
                                      "The kernel makes only %1 serial ports, too few for the "
                                      "card's devices up to %2: add %3 to the kernel command line "
                                      "(in /etc/default/grub, inside the quotes of "
                                      "GRUB_CMDLINE_LINUX), run %4, then restart."),
                               {std::to_string(*uarts), SerialDevicePath(uartsNeeded_ - 1),
                                "8250.nr_uarts=" + std::to_string(uartsNeeded_), kUpdateGrub});
            // Only update-grub is offered as a command, since the kernel parameter must first be
            // added to the grub file by hand.
            check.commands = {kUpdateGrub};
        } else if (!state_.setserialInstalled) {
            // Reached when the line's device is listed with no address, or nr_uarts is unknown or
            // large enough, and setserial is absent: installing it and running the command now are
            // both offered.
            check.fix = Worded(Phrase("KernelCheck",
                                      "/etc/serial.conf gives %1 to %2, but setserial, which "
                                      "reads it at start-up, is not installed: %3, then restart, "
                                      "or run %4 now."),
                               {HexAddress(check.base), SerialDevicePath(line->device),
                                kInstallSetserialPackage, setserial});
            check.commands = {kInstallSetserialPackage, setserial};
        } else {
            // setserial is present yet the device has no address, so the fix asks the user to run
            // the command and read its output.
            check.fix = Worded(Phrase("KernelCheck", "/etc/serial.conf gives %1 to %2, but it was "
                                                     "not set up at start-up: run %3 and see what "
                                                     "it says."),
                               {HexAddress(check.base), SerialDevicePath(line->device), setserial});
            check.commands = {setserial};
        }
    }

    const PortConfiguration &configuration_;
    const LinuxPortsState &state_;
    BaudClock clock_;
    std::vector<SerialConfEntry> lines_;
    // One more than the highest device serial.conf gives any of the card's bases, or 0 when none
    // of them has a line.
    int uartsNeeded_ = 0;
    // settings-card's commands as the fixes name them.
    std::string selfTest_, installLines_;
};

} // namespace

std::string PortsWithSameFix(const std::vector<KernelPortCheck> &checks, size_t index) {
    const KernelPortCheck &check = checks.at(index);
    // Ready ports have no fix and are never grouped; the letters include this port's own and
    // follow port order.
    if (check.state == KernelPortState::Ready) return {};
    std::string letters;
    for (const KernelPortCheck &other : checks)
        if (other.state != KernelPortState::Ready && other.fix == check.fix)
            letters += PortLetter(other.port);
    return letters;
}

std::string PortsSharingFix(const std::vector<KernelPortCheck> &checks, size_t index) {
    const std::string letters = PortsWithSameFix(checks, index);
    // Only the first port of a group gets the letters, so a shared fix is printed once: in a group
    // of two, the first port gets both letters and the second gets nothing.
    if (letters.empty() || letters.front() != PortLetter(checks.at(index).port)) return {};
    return letters;
}

std::string PortsNamed(const std::string &letters) {
    // A single letter takes the singular form.
    if (letters.size() < 2) return Worded(Phrase("KernelCheck", "port %1"), {letters});
    std::string list;
    // All letters but the last are joined with commas, so "ABD" gives "ports A, B and D".
    for (size_t i = 0; i + 1 < letters.size(); ++i)
        list += std::string(i == 0 ? "" : ", ") + letters[i];
    return Worded(Phrase("KernelCheck", "ports %1 and %2"), {list, std::string(1, letters.back())});
}

std::vector<KernelPortCheck> CheckKernelPorts(const PortConfiguration &configuration,
                                              const LinuxPortsState &state, BaudClock clock) {
    const KernelPortChecker checker(configuration, state, clock);
    std::vector<KernelPortCheck> checks;
    for (int port = 0; port < kPortCount; ++port)
        checks.push_back(checker.Check(port));
    return checks;
}
