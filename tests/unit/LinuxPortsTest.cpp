// Handing the card's ports to Linux, against small machines laid out in folders: the
// warnings before a write, the interrupt table, the /dev/ttyS device chosen for each port
// with its setserial line, the merge into serial.conf and the check after the restart.

#include "linux/LinuxPorts.h"
#include "CardExample.h"
#include "CardTestFiles.h"
#include "KilledWriter.h"
#include "base/SystemFiles.h"
#include "card/CardSequences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace card_test;

// Parses the words as a configuration from "the test". A refused parse records a test failure and
// hands back a default PortConfiguration, so the caller can carry on.
PortConfiguration Configuration(const std::vector<std::string> &words) {
    const ParsedConfiguration parsed = ParseConfiguration({"the test", words, false});
    EXPECT_TRUE(parsed.configuration) << parsed.error;
    return parsed.configuration.value_or(PortConfiguration{});
}

// The example with some words replaced, as "H=378".
PortConfiguration Example(const std::vector<std::string> &changes = {}) {
    // Each change replaces the word whose key, the text before '=', is the same. A change whose
    // key matches no word adds nothing.
    std::vector<std::string> words = kExample;
    for (const std::string &change : changes)
        for (std::string &word : words)
            if (word.substr(0, word.find('=')) == change.substr(0, change.find('='))) word = change;
    return Configuration(words);
}

// The example's bases of ports A to H, 8 addresses apart from 0x300. The tests use them as the
// card's present bases and as the expected serial.conf ports.
const PortBases kExampleBases = {0x300, 0x308, 0x310, 0x318, 0x320, 0x328, 0x330, 0x338};

// One /sys/class/tty/ttySN folder as Machine::Build writes it.
struct Tty {
    int number;
    // The text is written as given, so cases can put in "0x0", "port?" or control bytes to see how
    // the reader copes.
    std::string port; // as sysfs writes it
    int irq;
    int type = 0; // 4: a 16550A found there
    bool console = false;
};

// A device as sysfs shows it to every user: /sys/bus/pnp/devices/NAME or
// /sys/bus/pci/devices/NAME.
struct BusDevice {
    // The folder name under pnp or pci devices, which also becomes part of a claimant's name, as
    // in "PnP device 00:05".
    std::string name;
    std::string resources; // pnp: resources; pci: resource
    std::string id = {};   // pnp: id; pci: class
    std::string driver = {};
};

// A PC as the kernel shows it to the administrator: ttyS0 to ttyS3 at the standard
// addresses, a printer port, nothing open on the serial ports' IRQs.
struct Machine {
    // Holds serial ranges at the four standard COM addresses and parport0 at 378-37A, which is
    // what PrinterPort collides with.
    std::optional<std::string> ioports = "0000-0cf7 : PCI Bus 0000:00\n"
                                         "  0000-001f : dma1\n"
                                         "  0060-0060 : keyboard\n"
                                         "  02e8-02ef : serial\n"
                                         "  02f8-02ff : serial\n"
                                         "  0378-037a : parport0\n"
                                         "  03e8-03ef : serial\n"
                                         "  03f8-03ff : serial\n"
                                         "0cf8-0cff : PCI conf1\n";
    // Numbered lines only for 0, 1, 8 and 12. IRQ 12 is held by i8042, which MouseOnIrq12 relies
    // on.
    std::optional<std::string> interrupts = "           CPU0       CPU1\n"
                                            "  0:         44          0   IO-APIC   2-edge      "
                                            "timer\n"
                                            "  1:          9          0   IO-APIC   1-edge      "
                                            "i8042\n"
                                            "  8:          0          0   IO-APIC   8-edge      "
                                            "rtc0\n"
                                            " 12:        150          0   IO-APIC  12-edge      "
                                            "i8042\n"
                                            "NMI:          0          0   Non-maskable interrupts\n"
                                            "LOC:       9271       8120   Local timer interrupts\n";
    // The four PC ports are at the standard addresses with type 0. A case sets type 4 where a UART
    // should count as found.
    std::vector<Tty> ttys = {{0, "0x3F8", 4}, {1, "0x2F8", 3}, {2, "0x3E8", 4}, {3, "0x2E8", 3}};
    // The kernel makes four serial ports, so the card's eight ports need the nr_uarts step unless
    // a case raises this.
    std::optional<std::string> uarts = "4\n";
    // There is no /etc/serial.conf unless a case gives its text.
    std::optional<std::string> serialConf = std::nullopt;
    std::vector<BusDevice> pnp = {};
    std::vector<BusDevice> pci = {};
    // setserial is absent by default, so plans start with installing the package.
    bool setserial = false;

    // Every optional part is written only when set, so nullopt stands for a file the reader cannot
    // find. proc and sys/class/tty are always made, even when they stay empty.
    void Build(const TempFolder &root) const {
        fs::create_directories(root / "proc");
        fs::create_directories(root / "sys/class/tty");
        if (ioports) WriteText(root / "proc/ioports", *ioports);
        if (interrupts) WriteText(root / "proc/interrupts", *interrupts);
        for (const Tty &tty : ttys) {
            const fs::path folder = root / ("sys/class/tty/ttyS" + std::to_string(tty.number));
            WriteText(folder / "port", tty.port + "\n");
            WriteText(folder / "irq", std::to_string(tty.irq) + "\n");
            WriteText(folder / "type", std::to_string(tty.type) + "\n");
            WriteText(folder / "console", tty.console ? "Y\n" : "N\n");
        }
        for (const BusDevice &device : pnp) {
            WriteText(root / "sys/bus/pnp/devices" / device.name / "resources", device.resources);
            WriteText(root / "sys/bus/pnp/devices" / device.name / "id", device.id + "\n");
        }
        for (const BusDevice &device : pci) {
            const fs::path folder = root / "sys/bus/pci/devices" / device.name;
            WriteText(folder / "resource", device.resources);
            WriteText(folder / "class", device.id + "\n");
            // The link's target folder is never made, so the link points at nothing.
            // ClaimsUsersCanSee still expects "(ata_piix)" in the claimant's name.
            if (!device.driver.empty())
                fs::create_directory_symlink("../../../bus/pci/drivers/" + device.driver,
                                             folder / "driver");
        }
        // An empty file is enough, since only its presence matters here.
        if (setserial) WriteText(root / "usr/bin/setserial", "");
        if (uarts) WriteText(root / "sys/module/8250/parameters/nr_uarts", *uarts);
        if (serialConf) WriteText(root / "etc/serial.conf", *serialConf);
    }
};

// Puts a newline after each text, so an empty list gives "" and the joined parts can be searched
// as one text.
std::string All(const std::vector<std::string> &texts) {
    std::string all;
    for (const std::string &text : texts)
        all += text + "\n";
    return all;
}

// ---------------------------------------------------------------------------------------
// Before a write: what other devices hold.

struct ConflictCase {
    const char *name;
    // Changes are applied as Example applies them, replacing the word with the same key.
    std::vector<std::string> words; // changes to the example
    std::function<void(Machine &)> change;
    // The card's bases as they stand now. nullopt means the test does not know them, as the case
    // SerialPortAndTheCardsBasesUnknown shows.
    std::optional<PortBases> current;
    // A non-empty refusal makes the test expect the parse to fail with this text and stop there.
    std::string refusal = {};                // ParseConfiguration's, for a configuration refused
    std::vector<std::string> claimants = {}; // "A:parport0", "EFGH:snd" in order
    std::vector<std::string> fragments = {}; // of the warnings and notes together
};

void PrintTo(const ConflictCase &c, std::ostream *stream) {
    *stream << c.name;
}

class ConflictsBeforeWriting : public testing::TestWithParam<ConflictCase> {};

TEST_P(ConflictsBeforeWriting, NamesTheClaimantOrRefuses) {
    const ConflictCase &c = GetParam();
    // This repeats Example's replacement but parses by hand as "the command line", so a refused
    // configuration's error can be checked rather than failed.
    std::vector<std::string> words = kExample;
    for (const std::string &change : c.words)
        for (std::string &word : words)
            if (word.substr(0, word.find('=')) == change.substr(0, change.find('='))) word = change;
    const ParsedConfiguration parsed = ParseConfiguration({"the command line", words, false});
    if (!c.refusal.empty()) {
        EXPECT_FALSE(parsed.configuration);
        EXPECT_TRUE(Contains(parsed.error, c.refusal));
        return;
    }
    ASSERT_TRUE(parsed.configuration) << parsed.error;

    TempFolder root;
    Machine machine;
    if (c.change) c.change(machine);
    machine.Build(root);
    const PortChecks checks =
        CheckPortsBeforeWriting(*parsed.configuration, c.current, ReadLinuxPortsState(root.Path()));
    std::vector<std::string> claimants;
    std::string said;
    for (const PortConflict &conflict : checks.conflicts) {
        // A conflict on a port's addresses carries that port's number. An IRQ conflict has port
        // below 0 and irqOwner: 4 stands for the IRQ shared by E to H and is shown as "EFGH", and
        // any other value as that port's letter.
        claimants.push_back((conflict.port >= 0 ? std::string(1, PortLetter(conflict.port))
                             : conflict.irqOwner == 4
                                 ? std::string("EFGH")
                                 : std::string(1, PortLetter(conflict.irqOwner))) +
                            ":" + conflict.claimant);
        said += conflict.message + "\n";
    }
    // Coverage lines and notes join the messages so that a fragment may come from any of them.
    said += All(checks.coverage) + All(checks.notes);
    EXPECT_EQ(claimants, c.claimants) << said;
    for (const std::string &fragment : c.fragments)
        EXPECT_TRUE(Contains(said, fragment));
    // Kernel text copied into the messages must hold no raw control characters.
    // KernelTextWithEscapeSequences expects them spelled out as \x1B.
    EXPECT_TRUE(NoRawControls(said));
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ConflictsBeforeWriting,
    testing::Values(
        ConflictCase{"ExampleOnAQuietPc", {}, {}, kExampleBases, "", {}, {"makes only 4 serial"}},
        ConflictCase{"EqualBasesAreRefused",
                     {"C=308:A"},
                     {},
                     std::nullopt,
                     "ports B and C have the same base address"},
        ConflictCase{"PrinterPort",
                     {"H=378"},
                     {},
                     kExampleBases,
                     "",
                     {"H:parport0"},
                     {"Port H at 378-37F overlaps the range 378-37A that the kernel gives to "
                      "\"parport0\".",
                      "Checked for other devices' ports against /proc/ioports."}},
        // The PC's own serial ports, which this card does not drive, are named once
        // whether or not a UART was found there, even as the card's present bases.
        ConflictCase{"ConsolesComPort",
                     {"A=3F8:4"},
                     [](Machine &m) {
                         // ttyS0 now has a UART found and is the console, which also makes its IRQ
                         // 4 clash with port A's.
                         m.ttys[0].type = 4;
                         m.ttys[0].console = true;
                     },
                     PortBases{0x3F8, 0x308, 0x310, 0x318, 0x320, 0x328, 0x330, 0x338},
                     "",
                     {"A:COM1", "A:ttyS0"},
                     {"Port A at 3F8-3FF overlaps the PC's own COM1 at 3F8-3FF (/dev/ttyS0, the "
                      "system console): the kernel looks for that port there at start-up",
                      "IRQ 4 of port A is in use by \"ttyS0\""}},
        ConflictCase{"EmptyComPort", {"D=2E8:B"}, {}, kExampleBases, "", {"D:COM4"}},
        // A UART raises its IRQ only while open; the kernel's serial ports still tell.
        ConflictCase{"ClosedUartOnTheSameIrq",
                     {},
                     [](Machine &m) { m.ttys[1].type = 4; },
                     kExampleBases,
                     "",
                     {"B:ttyS1"}},
        ConflictCase{
            "CardsOwnSerialPortsFromAnEarlierSetup",
            {},
            [](Machine &m) { *m.ioports += "  0300-0307 : serial\n  0338-033f : serial\n"; },
            kExampleBases,
            "",
            {}},
        ConflictCase{"SerialPortWhereTheCardIsNot",
                     {},
                     [](Machine &m) { *m.ioports += "  0300-0307 : serial\n"; },
                     PortBases{0x200, 0x208, 0x210, 0x218, 0x220, 0x228, 0x230, 0x238},
                     "",
                     {"A:serial"}},
        ConflictCase{"SerialPortAndTheCardsBasesUnknown",
                     {},
                     [](Machine &m) { *m.ioports += "  0330-0337 : serial\n"; },
                     std::nullopt,
                     "",
                     {"G:serial"}},
        ConflictCase{"MouseOnIrq12",
                     {"C=310:C"},
                     {},
                     kExampleBases,
                     "",
                     {"C:i8042"},
                     {"IRQ C (12 to Linux) of port C is in use by \"i8042\""}},
        ConflictCase{"SharedIrqWithTwoDevices",
                     {},
                     [](Machine &m) {
                         *m.interrupts +=
                             "  5:   3   0   IO-APIC   5-edge      snd_hda, parport0\n";
                     },
                     kExampleBases,
                     "",
                     {"EFGH:snd_hda, parport0"},
                     {"IRQ 5 of ports E, F, G, & H is in use by \"snd_hda, parport0\""}},
        ConflictCase{
            "OpenStandardSerialPortOnIrq4",
            {},
            [](Machine &m) { *m.interrupts += "  4:   3   0   IO-APIC   4-edge      ttyS0\n"; },
            kExampleBases,
            "",
            {"A:ttyS0"}},
        // ttyS4 is the card's port A from an earlier setup.
        ConflictCase{"CardsOwnOpenPortOnIrq4",
                     {},
                     [](Machine &m) {
                         *m.interrupts += "  4:   3   0   IO-APIC   4-edge      ttyS4\n";
                         // ttyS4 at 0x300 on IRQ 4 is the card's port A, so its open IRQ is no
                         // conflict. Raising nr_uarts to 8 lets a ttyS4 exist.
                         m.ttys.push_back({4, "0x300", 4});
                         m.uarts = "8\n";
                     },
                     kExampleBases,
                     "",
                     {}},
        ConflictCase{
            "ClaimsHiddenFromUsers",
            {"H=378"},
            [](Machine &m) { m.ioports = "0000-0000 : PCI Bus 0000:00\n  0000-0000 : parport0\n"; },
            kExampleBases,
            "",
            {},
            {"Checked for other devices' ports against the serial ports in /sys/class/tty.",
             "Could not check for conflicts with every device's ports: the kernel shows the I/O "
             "port claims only to the administrator, so ranges that drivers hold for devices "
             "that are neither PnP nor PCI"}},
        // What sysfs shows every user: a PnP printer port, an IDE controller's legacy ports
        // (the kernel puts them in its BARs), a VGA controller's fixed ports, a UART.
        ConflictCase{
            "ClaimsUsersCanSee",
            {"H=378", "A=170:4", "D=3D0:B", "E=2A0"},
            [](Machine &m) {
                // As in ClaimsHiddenFromUsers, /proc/ioports is of no use here, so only sysfs can
                // name the claimants.
                m.ioports = "0000-0000 : PCI Bus 0000:00\n  0000-0000 : parport0\n";
                // A found UART on ttyS4 at 0x2A0 clashes with port E's new base, and on IRQ 5 with
                // the group E to H.
                m.ttys.push_back({4, "0x2A0", 5, 4});
                m.pnp.push_back({"00:05", "state = active\nio 0x378-0x37a\nirq 7\n", "PNP0400"});
                // This PnP device is disabled, so its 330-337 range is not a claim and port G gets
                // no claimant. It still counts among the "2 PnP devices".
                m.pnp.push_back(
                    {"00:06", "state = disabled\nio 0x330-0x337 disabled\n", "PNP0600"});
                // The BAR at 0x170-0x177 clashes with A=170:4.
                m.pci.push_back({"0000:00:01.1",
                                 "0x00000000000001f0 0x00000000000001f7 0x0000000000000110\n"
                                 "0x00000000000003f6 0x00000000000003f6 0x0000000000000110\n"
                                 "0x0000000000000170 0x0000000000000177 0x0000000000000110\n"
                                 "0x0000000000000376 0x0000000000000376 0x0000000000000110\n"
                                 "0x000000000000c040 0x000000000000c04f 0x0000000000040101\n"
                                 "0x0000000000000000 0x0000000000000000 0x0000000000000000\n"
                                 // A bridge window past the BARs is no claim of its own.
                                 "0x0000000000000000 0x0000000000000fff 0x0000000000000100\n",
                                 "0x010180", "ata_piix"});
                // This device's resource holds only memory, yet D=3D0 is expected to clash with it
                // as "VGA", going by its class.
                m.pci.push_back({"0000:00:02.0",
                                 "0x00000000fd000000 0x00000000fdffffff 0x0000000000042208\n",
                                 "0x030000"});
            },
            kExampleBases,
            "",
            {"A:PCI device 0000:00:01.1 (ata_piix)", "D:PCI device 0000:00:02.0, VGA",
             "E:serial (/dev/ttyS4, a 16550A UART)", "H:PnP device 00:05 (PNP0400)", "EFGH:ttyS4"},
            {"Port A at 170-177 overlaps the range 170-177 that the kernel gives to \"PCI "
             "device 0000:00:01.1 (ata_piix)\".",
             "Checked for other devices' ports against the serial ports in /sys/class/tty, 2 PnP "
             "devices in /sys/bus/pnp, 2 PCI devices in /sys/bus/pci."}},
        ConflictCase{"NothingReadable",
                     {},
                     [](Machine &m) {
                         // The aggregate gives ioports, interrupts and nr_uarts as nullopt and no
                         // ttys, so none of those files is written. The later members keep their
                         // defaults.
                         m = {std::nullopt, std::nullopt, {}, std::nullopt};
                     },
                     kExampleBases,
                     "",
                     {},
                     {"Could not check for conflicts with every device's ports: the I/O port "
                      "claims could not be read (",
                      "Could not check for conflicts with other devices' IRQs: the interrupt "
                      "table could not be read (",
                      "how many serial ports the kernel allows could not be read ("}},
        // Whatever a driver calls itself reaches no terminal as a control sequence.
        ConflictCase{"KernelTextWithEscapeSequences",
                     {"H=380"},
                     [](Machine &m) {
                         *m.ioports += "  0380-0387 : \x1B]0;owned\x07\n";
                         *m.interrupts += "  5:   3   0   IO-APIC   5-edge      \x1B[2J\n";
                         // Control bytes in nr_uarts and in a device's port file must also come
                         // back escaped in the messages.
                         m.uarts = "\x1B[31m4\n";
                         m.ttys[1].port = "0x2F8\x1B[8m";
                     },
                     kExampleBases,
                     "",
                     {"H:\x1B]0;owned\x07", "EFGH:\x1B[2J"},
                     {"the kernel gives to \"\\x1B]0;owned\\x07\".", "is in use by \"\\x1B[2J\"",
                      "nr_uarts holds \"\\x1B[31m4\")", "ttyS1/port holds \"0x2F8\\x1B[8m\")"}},
        ConflictCase{"EnoughSerialPorts",
                     {},
                     [](Machine &m) { m.uarts = "32\n"; },
                     kExampleBases,
                     "",
                     {},
                     {"The kernel makes 32 serial ports, enough for the card's ports as "
                      "/dev/ttyS4 to /dev/ttyS11."}}),
    [](const testing::TestParamInfo<ConflictCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// /proc/interrupts as different kernels and machines write it.

struct InterruptsCase {
    const char *name;
    std::string text;
    // Maps each IRQ number to the device names expected on its line, split at ", ".
    std::map<uint32_t, std::vector<std::string>> devices; // empty and !known: unreadable
    bool known = true;
};

void PrintTo(const InterruptsCase &c, std::ostream *stream) {
    *stream << c.name;
}

class InterruptTable : public testing::TestWithParam<InterruptsCase> {};

// Lines that do not start with a number, such as NMI and ERR, carry no IRQ, and the tables below
// expect them to be left out.
TEST_P(InterruptTable, GivesEachNumberedLineItsDevices) {
    const InterruptsCase &c = GetParam();
    TempFolder root;
    WriteText(root / "proc/interrupts", c.text);
    const InterruptUses uses = ReadInterruptUses(root.Path());
    EXPECT_EQ(uses.known, c.known) << uses.unknownReason;
    // A repeated IRQ number would keep its last line's devices. No table here repeats one.
    std::map<uint32_t, std::vector<std::string>> devices;
    for (const InterruptUse &use : uses.uses)
        devices[use.irq] = use.devices;
    EXPECT_EQ(devices, c.devices);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InterruptTable,
    testing::Values(
        InterruptsCase{"TwoProcessors",
                       "           CPU0       CPU1       \n"
                       "  0:         44          0   IO-APIC   2-edge      timer\n"
                       "  1:          0          9   IO-APIC   1-edge      i8042, serial\n"
                       "  9:          0          0   IO-APIC   9-fasteoi   acpi\n"
                       " 24:          0          1  PCI-MSI 458752-edge      PCIe PME, pciehp\n"
                       "NMI:          0          0   Non-maskable interrupts\n"
                       "ERR:          0\n",
                       {{0, {"timer"}},
                        {1, {"i8042", "serial"}},
                        {9, {"acpi"}},
                        {24, {"PCIe PME", "pciehp"}}}},
        InterruptsCase{"OldKernelsChipAndTriggerInOne",
                       "           CPU0\n"
                       "  4:       1234   IO-APIC-edge  serial\n",
                       {{4, {"serial"}}}},
        InterruptsCase{"NoTriggerColumn",
                       "           CPU0\n"
                       "  3:         12          XT-PIC  ttyS1\n",
                       {{3, {"ttyS1"}}}},
        InterruptsCase{"LineWithCountsButNoDevice",
                       "           CPU0       CPU1\n"
                       "  7:          3          0   IO-APIC   7-edge\n",
                       {{7, {}}}},
        InterruptsCase{"NoHeader", "  4:   7   IO-APIC   4-edge   ttyS0\n", {{4, {"ttyS0"}}}},
        InterruptsCase{"Empty", "", {}, false},
        InterruptsCase{"NotATable", "hello\nworld: yes\n", {}, false}),
    [](const testing::TestParamInfo<InterruptsCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The device each port becomes, and whether the kernel must make more of them.

struct PlanCase {
    const char *name;
    std::function<void(Machine &)> change;
    // The ttyS number expected for each of ports A to H.
    std::array<int, kPortCount> devices;
    // The expected nr_uarts parameter. nullopt means the plan needs no kernel step.
    std::optional<std::string> kernelParameter; // nothing: no step
    std::string note = {};
    // Applied to the example through Example.
    std::vector<std::string> words = {}; // changes to the example
};

void PrintTo(const PlanCase &c, std::ostream *stream) {
    *stream << c.name;
}

class DeviceChoice : public testing::TestWithParam<PlanCase> {};

TEST_P(DeviceChoice, LowestFreeDevicesAndTheKernelStepOnlyWhenNeeded) {
    const PlanCase &c = GetParam();
    TempFolder root;
    Machine machine;
    if (c.change) c.change(machine);
    machine.Build(root);
    const PortConfiguration configuration = Example(c.words);
    const LinuxPortPlan plan =
        PlanLinuxPorts(configuration, ReadLinuxPortsState(root.Path()), BaudClock::X1);
    EXPECT_EQ(plan.devices, c.devices);
    // There is one entry per port, each with that port's device and base.
    ASSERT_EQ(plan.entries.size(), 8u);
    for (int port = 0; port < kPortCount; ++port) {
        EXPECT_EQ(plan.entries[port].device, c.devices[port]);
        EXPECT_EQ(plan.entries[port].port, configuration.bases[port]);
    }
    const std::string steps = All(plan.steps);
    EXPECT_EQ(plan.kernelStepNeeded, c.kernelParameter.has_value()) << steps;
    // setserial first, since its installation deletes a serial.conf with an autosave line.
    EXPECT_TRUE(BeginsWith(plan.steps.at(0), "Install Debian's setserial package"));
    if (c.kernelParameter) {
        EXPECT_EQ(plan.kernelParameter, *c.kernelParameter);
        // The kernel step comes right after setserial and names where the parameter goes.
        EXPECT_TRUE(Contains(plan.steps.at(1), "add " + *c.kernelParameter +
                                                   " to the kernel command line (in "
                                                   "/etc/default/grub, inside the quotes of "
                                                   "GRUB_CMDLINE_LINUX), then run sudo "
                                                   "update-grub."));
    } else {
        EXPECT_EQ(steps.find("nr_uarts"), std::string::npos) << steps;
    }
    // Then the lines, the jumper and the restart, in that order.
    ASSERT_GE(plan.steps.size(), 3u);
    // Whatever comes before them, the plan always ends with the serial.conf lines, the DF jumper
    // and the restart.
    const size_t last = plan.steps.size() - 1;
    EXPECT_TRUE(Contains(plan.steps[last - 2], "into /etc/serial.conf"));
    EXPECT_EQ(plan.steps[last - 1], "Remove the card's DF jumper.");
    EXPECT_EQ(plan.steps[last], "Restart the machine.");
    if (!c.note.empty()) {
        EXPECT_TRUE(Contains(All(plan.notes), c.note));
    }
}

// Devices the kernel lists with address 0x0 and no UART count as free to give.
std::vector<Tty> UnsetTtys(int from, int to) {
    std::vector<Tty> ttys;
    for (int number = from; number <= to; ++number)
        ttys.push_back({number, "0x0", 0});
    return ttys;
}

// With nr_uarts 32 and ttyS4 to ttyS31 free, every port finds a device and no kernel step is
// needed.
void ThirtyTwoDevices(Machine &m) {
    m.uarts = "32\n";
    for (const Tty &tty : UnsetTtys(4, 31))
        m.ttys.push_back(tty);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DeviceChoice,
    testing::Values(
        PlanCase{"FourStandardPorts", {}, {4, 5, 6, 7, 8, 9, 10, 11}, "8250.nr_uarts=12"},
        PlanCase{
            "KernelMakesThirtyTwo", ThirtyTwoDevices, {4, 5, 6, 7, 8, 9, 10, 11}, std::nullopt},
        // ttyS1 has no address, yet it stays the PC's COM2.
        PlanCase{"PcComDevicesAreNeverGiven",
                 [](Machine &m) {
                     // With address 0x0, ttyS1 would otherwise look free. PC devices are still
                     // skipped, so the card starts at ttyS4.
                     m.ttys[1].port = "0x0";
                     ThirtyTwoDevices(m);
                 },
                 {4, 5, 6, 7, 8, 9, 10, 11},
                 std::nullopt},
        // The console on ttyS4, and a UART found on ttyS5, at no card base.
        PlanCase{"ConsoleAndFoundUartsAreNotGiven",
                 [](Machine &m) {
                     ThirtyTwoDevices(m);
                     m.ttys[4].console = true;
                     // ttyS5 has a UART at 0x2A0, and ttyS4 is the console. Both are skipped, so
                     // the card takes 6 to 13.
                     m.ttys[5] = {5, "0x2A0", 5, 4};
                 },
                 {6, 7, 8, 9, 10, 11, 12, 13},
                 std::nullopt},
        // A base at COM1's address does not take over the console's ttyS0.
        PlanCase{"BaseAtTheConsolesAddress",
                 [](Machine &m) {
                     // A at 0x3F8 still gets ttyS4, not the console's ttyS0, and the plan stays
                     // the same as with the four standard ports.
                     m.ttys[0].type = 4;
                     m.ttys[0].console = true;
                 },
                 {4, 5, 6, 7, 8, 9, 10, 11},
                 "8250.nr_uarts=12",
                 "",
                 {"A=3F8:4"}},
        // ttyS5 is already at port A's base; ttyS4 holds another device.
        PlanCase{"DeviceAlreadyAtABaseKeepsIt",
                 [](Machine &m) {
                     // ttyS4 is taken by another UART. A keeps ttyS5, B to D take the free 6 to 8,
                     // and E to H go on to 12. Then 12 + 1 = 13.
                     m.uarts = "8\n";
                     m.ttys.push_back({4, "0x2a0", 5, 4});
                     m.ttys.push_back({5, "0x300", 4, 4});
                     m.ttys.push_back({6, "0x0", 0});
                     m.ttys.push_back({7, "0x0", 0});
                 },
                 {5, 6, 7, 8, 9, 10, 11, 12},
                 "8250.nr_uarts=13"},
        // An earlier run gave ttyS9 to 300; ttyS4 is another card's in serial.conf.
        PlanCase{"SerialConfLinesAreRespected",
                 [](Machine &m) {
                     // ttyS9 already names 0x300 and goes to A. ttyS4 belongs to another base and
                     // is skipped. B to E get 5 to 8, and F to H pass 9 to get 10 to 12, so the
                     // parameter is 13.
                     m.serialConf = "/dev/ttyS4 uart 16550A port 0x2a0 irq 5\n"
                                    "/dev/ttyS9 port 0x300 irq 4 baud_base 115200 autoconfig\n";
                 },
                 {9, 5, 6, 7, 8, 10, 11, 12},
                 "8250.nr_uarts=13"},
        PlanCase{"NrUartsUnreadable",
                 [](Machine &m) { m.uarts = "many\n"; },
                 {4, 5, 6, 7, 8, 9, 10, 11},
                 "8250.nr_uarts=12",
                 "How many serial ports the kernel allows could not be read"},
        PlanCase{"NoDevicesListed",
                 [](Machine &m) {
                     // With no devices listed, the plan still gives 4 to 11 and notes the empty
                     // list. nr_uarts 32 makes the kernel step unneeded.
                     m.ttys.clear();
                     m.uarts = "32\n";
                 },
                 {4, 5, 6, 7, 8, 9, 10, 11},
                 std::nullopt,
                 "The kernel lists no serial ports"},
        PlanCase{"OddAddressFileIsLeftAlone",
                 [](Machine &m) {
                     ThirtyTwoDevices(m);
                     // The device whose address cannot be read is neither given nor overwritten,
                     // so the card's ports move up to 5 to 12.
                     m.ttys[4].port = "port?";
                 },
                 {5, 6, 7, 8, 9, 10, 11, 12},
                 std::nullopt,
                 "The address of /dev/ttyS4 could not be read"}),
    [](const testing::TestParamInfo<PlanCase> &info) { return info.param.name; });

TEST(DeviceChoice, LinesFollowTheClockAndSetserialIsNotAskedForTwice) {
    TempFolder root;
    Machine machine;
    // With setserial present, no install step comes first, and the first step is about the port
    // count.
    machine.setserial = true;
    machine.Build(root);
    const LinuxPortsState state = ReadLinuxPortsState(root.Path());
    const LinuxPortPlan plan = PlanLinuxPorts(Example(), state, BaudClock::X1);
    std::string lines;
    for (const SerialConfEntry &entry : plan.entries)
        lines += SerialConfLine(entry) + "\n";
    EXPECT_EQ(lines, kExampleSerialConf);
    // uartCount is the 4 the machine makes. uartsNeeded is the highest device, 11, plus one.
    EXPECT_EQ(plan.uartCount, 4);
    EXPECT_EQ(plan.uartsNeeded, 12);
    EXPECT_TRUE(BeginsWith(plan.steps.at(0), "The kernel makes only 4 serial ports now"));

    const LinuxPortPlan fast = PlanLinuxPorts(Example(), state, BaudClock::X8);
    // The X8 clock gives 8 × 115200 = 921600 as baud_base.
    EXPECT_EQ(SerialConfLine(fast.entries[7]),
              "/dev/ttyS11 port 0x338 irq 5 baud_base 921600 autoconfig");
    EXPECT_TRUE(Contains(ClockAssumption(BaudClock::X8), "clock is X8 (baud_base 921600)"));
}

// ---------------------------------------------------------------------------------------
// serial.conf: the card's lines merged into what is there.

std::vector<SerialConfEntry> ExampleEntries() {
    std::vector<SerialConfEntry> entries;
    for (int port = 0; port < kPortCount; ++port)
        entries.push_back({port + 4, kExampleBases[port], PortIrq(Example(), port), 115200});
    return entries;
}

// This comment line goes before the card's lines whenever the merge appends them.
const char kCardComment[] = "# Ports A to H of the eight-port PC/104 card (settings-card serial)\n";

TEST(SerialConfMerge, ReplacesTheCardsDevicesAndKeepsEverythingElse) {
    // Lines an older run and the user left: a forced type, options of the user's own.
    const std::string existing = "###AUTOSAVE###\n"
                                 "#\n"
                                 "# Serial ports of this machine\n"
                                 "\n"
                                 "/dev/ttyS0 uart 16550A port 0x03f8 irq 4 baud_base 115200\n"
                                 "/dev/ttyS5 uart 16450 port 0x2a0 irq 7 low_latency "
                                 "closing_wait 300 baud_base 57600\n"
                                 "  # an old try:\n"
                                 "/dev/ttyS5 uart 16550A port 0x2a8 irq 7\n"
                                 "/dev/ttyS12 uart 16550A port 0x280 irq 9\n"
                                 "/dev/ttyS14 uart 16550A port 0x290 irq 9";
    // Both old ttyS5 lines name a card device. The first one's place keeps B's new line, with the
    // user's low_latency and closing_wait kept, its forced uart type dropped and baud_base set to
    // 115200. The other is removed, and the remaining card lines are appended after kCardComment.
    const SerialConfMerge merge = MergeSerialConf(existing, ExampleEntries());
    EXPECT_EQ(merge.text, "#\n"
                          "# Serial ports of this machine\n"
                          "\n"
                          "/dev/ttyS0 uart 16550A port 0x03f8 irq 4 baud_base 115200\n"
                          "/dev/ttyS5 port 0x308 irq 3 baud_base 115200 low_latency closing_wait "
                          "300 autoconfig\n"
                          "  # an old try:\n"
                          "/dev/ttyS12 uart 16550A port 0x280 irq 9\n"
                          "/dev/ttyS14 uart 16550A port 0x290 irq 9\n" +
                              std::string(kCardComment) +
                              "/dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig\n"
                              "/dev/ttyS6 port 0x310 irq 10 baud_base 115200 autoconfig\n"
                              "/dev/ttyS7 port 0x318 irq 11 baud_base 115200 autoconfig\n"
                              "/dev/ttyS8 port 0x320 irq 5 baud_base 115200 autoconfig\n"
                              "/dev/ttyS9 port 0x328 irq 5 baud_base 115200 autoconfig\n"
                              "/dev/ttyS10 port 0x330 irq 5 baud_base 115200 autoconfig\n"
                              "/dev/ttyS11 port 0x338 irq 5 baud_base 115200 autoconfig\n");
    EXPECT_EQ(merge.removed,
              (std::vector<std::string>{"/dev/ttyS5 uart 16450 port 0x2a0 irq 7 low_latency "
                                        "closing_wait 300 baud_base 57600",
                                        "/dev/ttyS5 uart 16550A port 0x2a8 irq 7"}));
    EXPECT_EQ(merge.added.size(), 8u);
    // The AUTOSAVE header goes, because installing setserial would delete a file that starts with
    // it.
    EXPECT_EQ(merge.removedHeader, "###AUTOSAVE###");
    EXPECT_EQ(merge.droppedTypes, std::vector<std::string>{"uart 16450"});
    EXPECT_TRUE(merge.changed);
    EXPECT_FALSE(SerialConfDeletedOnInstall(merge.text));

    // A second merge of the same lines changes nothing.
    const SerialConfMerge again = MergeSerialConf(merge.text, ExampleEntries());
    // The merged text already holds every card line as it should be, so a second merge returns it
    // unchanged.
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.text, merge.text);
    EXPECT_TRUE(again.removed.empty());
    EXPECT_TRUE(again.added.empty());
    EXPECT_FALSE(again.removedHeader);
}

TEST(SerialConfMerge, NoFileGivesTheCardsLinesOnly) {
    // With no old text, the result is just the card comment and the eight lines.
    const SerialConfMerge merge = MergeSerialConf("", ExampleEntries());
    EXPECT_EQ(merge.text, kCardComment + kExampleSerialConf);
    EXPECT_EQ(ParseSerialConf(merge.text).size(), 8u);
    EXPECT_EQ(ParseSerialConf(merge.text)[7].baudBase, 115200u);
}

// Each first line the package's installation deletes the file for, and near misses.
TEST(SerialConfMerge, OnlyTheHeadersSetserialDeletesTheFileForAreLeftOut) {
    // Each header is paired with whether installing setserial deletes a file starting with it.
    // Near misses must survive the merge.
    const std::vector<std::pair<std::string, bool>> headers = {
        {"###AUTOSAVE###", true},
        {"###AUTOSAVE-ONCE###", true},
        {"###PORT STATE GENERATED USING AUTOSAVE-ONCE###", true},
        {"#KERNEL", true},
        {"###AUTOSAVE-FULL###", false},
        {"# ###AUTOSAVE###", false},
        {"#", false}};
    for (const auto &[header, deleted] : headers) {
        const std::string text = header + "\n/dev/ttyS0 port 0x3f8 irq 4\n";
        EXPECT_EQ(SerialConfDeletedOnInstall(text).has_value(), deleted) << header;
        const SerialConfMerge merge = MergeSerialConf(text, ExampleEntries());
        // The merge drops a deleting header and keeps every other first line. Lines other than the
        // header survive either way.
        EXPECT_EQ(merge.text.starts_with(header + "\n"), !deleted) << header;
        EXPECT_TRUE(Contains(merge.text, "/dev/ttyS0 port 0x3f8 irq 4\n")) << header;
    }
}

TEST(SerialConfFile, ReplacedWholeWithTheOldFileKept) {
    TempFolder root;
    const fs::path path = root / "etc/serial.conf";
    const std::string old = "###AUTOSAVE###\n/dev/ttyS0 uart 16550A port 0x3f8 irq 4\n";
    // The file starts with an AUTOSAVE header, so the merge removes it.
    WriteText(path, old);
    // A second name for the old file: a rename leaves it the old text, a write in place not.
    fs::create_hard_link(path, root / "etc/held");

    // The path is root/etc/serial.conf, and the read gives the text the merge starts from.
    const SerialConfFile file = ReadSerialConf(root.Path());
    ASSERT_TRUE(file.exists);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.path, path.string());
    const SerialConfMerge merge = MergeSerialConf(file.text, ExampleEntries());
    std::string error;
    ASSERT_TRUE(ReplaceSerialConf(file, merge.text, error)) << error;

    EXPECT_EQ(ReadText(path), merge.text);
    // The backup holds the old text, and FilesIn shows no temporary file left behind.
    EXPECT_EQ(ReadText(root / "etc/serial.conf.bak"), old);
    EXPECT_EQ(ReadText(root / "etc/held"), old);
    EXPECT_EQ(FilesIn(root / "etc"),
              (std::vector<std::string>{"held", "serial.conf", "serial.conf.bak"}));
}

TEST(SerialConfFile, FirstFileHasNoBackupAndAFolderIsLeftAlone) {
    TempFolder root;
    // With no file there is no old text to keep, so no serial.conf.bak is made.
    const SerialConfFile none = ReadSerialConf(root.Path());
    EXPECT_FALSE(none.exists);
    std::string error;
    ASSERT_TRUE(ReplaceSerialConf(none, kExampleSerialConf, error)) << error;
    EXPECT_EQ(FilesIn(root / "etc"), std::vector<std::string>{"serial.conf"});

    TempFolder other;
    // A folder at the file's path is reported when read, and replacing it fails without touching
    // it or making a backup.
    fs::create_directories(other / "etc/serial.conf");
    const SerialConfFile folder = ReadSerialConf(other.Path());
    EXPECT_TRUE(Contains(folder.error, "is a folder, not a regular file"));
    EXPECT_FALSE(ReplaceSerialConf(folder, kExampleSerialConf, error));
    EXPECT_TRUE(fs::is_directory(other / "etc/serial.conf"));
    EXPECT_EQ(FilesIn(other / "etc"), std::vector<std::string>{"serial.conf"});
}

// An install killed at any moment leaves serial.conf and its copy each old or new, and the
// next install leaves no temporary file beside them (each child is the next install of the
// one killed before it).
TEST(SerialConfFile, AnInstallKilledAtAnyMomentLeavesWholeFiles) {
    TempFolder root;
    const std::string before = "/dev/ttyS0 port 0x3f8 irq 4\n";
    const std::string after = MergeSerialConf(before, ExampleEntries()).text;
    WriteText(root / "etc/serial.conf", before);
    KillWriterRepeatedly(
        200, std::chrono::microseconds(3000),
        [&](int i) {
            std::string error;
            // Odd rounds write the old text and even rounds the merged one, so consecutive rounds
            // always change the file. A failed replace exits with 2.
            if (!ReplaceSerialConf(ReadSerialConf(root.Path()), i % 2 ? before : after, error))
                _exit(2);
        },
        [&](int round) {
            for (const std::string name : {"serial.conf", "serial.conf.bak"}) {
                const fs::path path = root / ("etc/" + name);
                // serial.conf.bak is missing only if every earlier child was killed before it made
                // one.
                if (name.ends_with(".bak") && !fs::exists(path)) continue; // killed before it
                const std::string text = ReadText(path);
                EXPECT_TRUE(text == before || text == after) << name << " in round " << round;
            }
            // Killed between naming a file and renaming it: the name says whose it is.
            for (const std::string &name : FilesIn(root / "etc")) {
                if (!name.starts_with("serial.conf")) {
                    EXPECT_TRUE(name.starts_with(".serial.conf.settings-tmp-") ||
                                name.starts_with(".serial.conf.bak.settings-tmp-"))
                        << name << " in round " << round;
                }
            }
        });
    std::string error;
    // One run that is not killed is expected to clear every temporary file that killed runs left.
    ASSERT_TRUE(ReplaceSerialConf(ReadSerialConf(root.Path()), before, error)) << error;
    EXPECT_EQ(FilesIn(root / "etc"), (std::vector<std::string>{"serial.conf", "serial.conf.bak"}));
}

// The copy may hold what the file keeps from others' eyes: it gets the file's owner, mode
// and ACL, whatever an older copy had.
TEST(SerialConfFile, TheCopyIsAsPrivateAsTheFile) {
    TempFolder root;
    const fs::path conf = root / "etc/serial.conf", copy = root / "etc/serial.conf.bak";
    WriteText(conf, "old\n");
    // Mode 0640, a read grant to user 4321 and, when running as root, owner 4321 and group 4322:
    // all of these must pass to the copy.
    ASSERT_EQ(chmod(conf.c_str(), 0640), 0);
    GiveReadAccess(conf, 4321);
    // Taken after the grant, so it holds the ACL the copy is expected to get.
    const std::string acl = AccessAcl(conf); // empty where the file system has none
    if (geteuid() == 0) {
        ASSERT_EQ(chown(conf.c_str(), 4321, 4322), 0);
    }
    WriteText(copy, "older\n");
    // The older copy is readable by all, so keeping its mode would show up as a failure.
    ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
    struct stat original {};
    ASSERT_EQ(stat(conf.c_str(), &original), 0);

    std::string error;
    ASSERT_TRUE(ReplaceSerialConf(ReadSerialConf(root.Path()), "new\n", error)) << error;
    EXPECT_EQ(ReadText(conf), "new\n");
    EXPECT_EQ(ReadText(copy), "old\n");
    for (const fs::path &path : {conf, copy})
        ExpectAttributesKept(path, original, acl);
}

// A serial.conf that is a link stays one: its target is replaced where it lies, and the copy
// of the old text is beside the link. A link to nothing is not replaced.
TEST(SerialConfFile, ALinkedFileIsReplacedWhereItLies) {
    TempFolder root;
    WriteText(root / "etc/setserial/serial.conf", "old\n");
    // The link is relative, so its target lies inside root/etc.
    fs::create_symlink("setserial/serial.conf", root / "etc/serial.conf");
    std::string error;
    ASSERT_TRUE(ReplaceSerialConf(ReadSerialConf(root.Path()), "new\n", error)) << error;
    EXPECT_TRUE(fs::is_symlink(root / "etc/serial.conf"));
    EXPECT_EQ(ReadText(root / "etc/setserial/serial.conf"), "new\n");
    EXPECT_FALSE(fs::is_symlink(root / "etc/serial.conf.bak"));
    EXPECT_EQ(ReadText(root / "etc/serial.conf.bak"), "old\n");
    EXPECT_EQ(FilesIn(root / "etc/setserial"), std::vector<std::string>{"serial.conf"});
    EXPECT_EQ(FilesIn(root / "etc"),
              (std::vector<std::string>{"serial.conf", "serial.conf.bak", "setserial"}));

    // With the target gone, the link still exists as a file name, but replacing through it fails
    // and creates no target.
    fs::remove(root / "etc/setserial/serial.conf");
    const SerialConfFile dangling = ReadSerialConf(root.Path());
    EXPECT_TRUE(dangling.exists);
    EXPECT_FALSE(ReplaceSerialConf(dangling, "new\n", error));
    EXPECT_TRUE(FilesIn(root / "etc/setserial").empty());
}

// ---------------------------------------------------------------------------------------
// After the restart: where the kernel has each port.

struct KernelCase {
    const char *name;
    std::function<void(Machine &)> change;
    KernelPortState stateOfA;
    std::string message;  // of port A
    // Matched as a part of port A's fix. An empty fix means the port is expected to need none.
    std::string fix = {}; // of port A; "" when ready
};

void PrintTo(const KernelCase &c, std::ostream *stream) {
    *stream << c.name;
}

// A machine after the restart: the card's ports on ttyS4 to ttyS11 with UARTs found.
Machine Restarted() {
    // nr_uarts is 12, serial.conf holds the example's lines and setserial is installed.
    Machine machine;
    machine.uarts = "12\n";
    machine.serialConf = kExampleSerialConf;
    machine.setserial = true;
    // B to H sit on ttyS5 to ttyS11 with UARTs found. ToHex(…, 3) writes 0x308 and the like.
    for (int port = 1; port < kPortCount; ++port)
        machine.ttys.push_back(
            {port + 4, "0x" + ToHex(kExampleBases[port], 3), PortIrq(Example(), port), 4});
    // Port A's ttyS4 goes last, so cases reach it as m.ttys.back().
    machine.ttys.push_back({4, "0x300", 4, 4});
    return machine;
}

std::vector<KernelPortCheck> CheckAfterRestart(const Machine &machine,
                                               const PortConfiguration &configuration,
                                               BaudClock clock = BaudClock::X1) {
    // Each call builds its own folder, so checks on two machines never share files.
    TempFolder root;
    machine.Build(root);
    return CheckKernelPorts(configuration, ReadLinuxPortsState(root.Path()), clock);
}

class AfterTheRestart : public testing::TestWithParam<KernelCase> {};

// Ports B to H are ready on every machine here; port A is the case.
TEST_P(AfterTheRestart, SaysPerPortWhatTheKernelHas) {
    const KernelCase &c = GetParam();
    Machine machine = Restarted();
    if (c.change) c.change(machine);
    const std::vector<KernelPortCheck> checks = CheckAfterRestart(machine, Example());
    ASSERT_EQ(checks.size(), 8u);
    // Cases change only port A's device or lines, so B to H stay ready.
    for (int port = 1; port < kPortCount; ++port)
        EXPECT_EQ(checks[port].state, KernelPortState::Ready) << checks[port].message;
    EXPECT_EQ(checks[0].state, c.stateOfA) << checks[0].message;
    EXPECT_TRUE(Contains(checks[0].message, c.message));
    if (c.fix.empty()) {
        EXPECT_EQ(checks[0].fix, "");
    } else {
        EXPECT_TRUE(Contains(checks[0].fix, c.fix));
    }
}

const std::string kPortALine = "sudo setserial /dev/ttyS4 port 0x300 irq 4 baud_base 115200 "
                               "autoconfig";

// The commands a fix names are given apart as well, each as the fix says it; a ready port
// needs none.
TEST_P(AfterTheRestart, FixGivesTheCommandsItNames) {
    const KernelCase &c = GetParam();
    Machine machine = Restarted();
    if (c.change) c.change(machine);
    const KernelPortCheck portA = CheckAfterRestart(machine, Example())[0];
    // A fix that leaves the user a choice (which base, which device moves) names none.
    const bool choice = c.name == std::string("ConsoleAtTheBase") ||
                        c.name == std::string("AnotherDriverOnTheRange");
    EXPECT_EQ(portA.commands.empty(), portA.fix.empty() || choice);
    for (const std::string &command : portA.commands)
        EXPECT_TRUE(Contains(portA.fix, command));
    // A fix that says to run setserial must list port A's full setserial line as one of its
    // commands.
    if (c.fix.find("sudo setserial") != std::string::npos) {
        EXPECT_NE(std::find(portA.commands.begin(), portA.commands.end(), kPortALine),
                  portA.commands.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, AfterTheRestart,
    testing::Values(
        KernelCase{
            "Ready", {}, KernelPortState::Ready, "ready as /dev/ttyS4 (16550A at 0x300 irq 4)"},
        KernelCase{"DifferentIrq", [](Machine &m) { m.ttys.back().irq = 7; },
                   KernelPortState::DifferentIrq,
                   "the kernel has it with a different IRQ: /dev/ttyS4 at 0x300 has irq 7, not 4",
                   kPortALine},
        // autoconfig found no chip at the address: not ready, whatever else matches.
        KernelCase{"NoUartFound", [](Machine &m) { m.ttys.back().type = 0; },
                   KernelPortState::NoUart,
                   "no UART answers at 0x300: the kernel has /dev/ttyS4 there, but found no "
                   "chip (type unknown)",
                   kPortALine},
        KernelCase{"DifferentAddress", [](Machine &m) { m.ttys.back().port = "0x2A0"; },
                   KernelPortState::DifferentAddress,
                   "the kernel has it at a different address: /etc/serial.conf gives 0x300 to "
                   "/dev/ttyS4, but the kernel has /dev/ttyS4 at 0x2a0",
                   kPortALine},
        KernelCase{"SetserialMissing",
                   [](Machine &m) {
                       // No device is at 0x300 and setserial is missing, so the fix is to install
                       // it and restart, or run the line now.
                       m.ttys.back().port = "0x0";
                       m.setserial = false;
                   },
                   KernelPortState::NotKnown,
                   "not known to the kernel yet: no /dev/ttyS device is at 0x300",
                   "setserial, which reads it at start-up, is not installed: sudo apt install "
                   "setserial, then restart, or run " +
                       kPortALine},
        KernelCase{"NotSetUpAtStartUp", [](Machine &m) { m.ttys.back().port = "0x0"; },
                   KernelPortState::NotKnown, "not known to the kernel yet",
                   "it was not set up at start-up: run " + kPortALine},
        KernelCase{"BeyondNrUarts",
                   [](Machine &m) {
                       // ttyS4 is not there at all because the kernel makes only four ports, so
                       // the fix is the nr_uarts parameter.
                       m.ttys.pop_back();
                       m.uarts = "4\n";
                   },
                   KernelPortState::NotKnown, "not known to the kernel yet",
                   "add 8250.nr_uarts=12 to the kernel command line"},
        KernelCase{"NoLineInSerialConf",
                   [](Machine &m) {
                       m.ttys.pop_back();
                       // Removing the first line of kExampleSerialConf removes port A's, since the
                       // lines go in port order.
                       m.serialConf = kExampleSerialConf.substr(kExampleSerialConf.find('\n') + 1);
                   },
                   KernelPortState::NotKnown, "not known to the kernel yet",
                   "/etc/serial.conf has no line for 0x300"},
        // An older line forced the type: the kernel shows a 16550A whether one is there.
        KernelCase{"TypeForcedInSerialConf",
                   [](Machine &m) {
                       // Port A's line is swapped for one that forces uart 16550A, which the
                       // kernel reports without probing.
                       m.serialConf = "/dev/ttyS4 uart 16550A port 0x300 irq 4\n" +
                                      kExampleSerialConf.substr(kExampleSerialConf.find('\n') + 1);
                   },
                   KernelPortState::ForcedType,
                   "/etc/serial.conf tells the kernel that /dev/ttyS4 is a 16550A instead of "
                   "letting it probe the chip",
                   "settings-card serial --install A=300:4 B=308:3 C=310:A D=318:B E=320 F=328 "
                   "G=330 H=338 EFGH=5), then run " +
                       kPortALine},
        // Another driver on part of the port's range: two devices would answer there.
        KernelCase{"AnotherDriverOnTheRange",
                   [](Machine &m) { *m.ioports += "  0300-0301 : sensor\n  0308-030f : serial\n"; },
                   KernelPortState::RangeClaimed,
                   "but /proc/ioports also gives 300-301 to \"sensor\", so two devices would "
                   "answer at the same addresses",
                   "Give port A a base no other device uses"},
        // The console on a device at the card's base is never the card's port.
        KernelCase{"ConsoleAtTheBase", [](Machine &m) { m.ttys.back().console = true; },
                   KernelPortState::PcPort,
                   "/dev/ttyS4 at 0x300 is the system console's device, not a port of the card",
                   "Give port A another base"}),
    [](const testing::TestParamInfo<KernelCase> &info) { return info.param.name; });

// The commands a fix names act on the machine the check read: one laid out in a folder is
// named, through env where sudo would leave SETTINGS_SYSROOT behind.
TEST(AfterTheRestart, FixesNameTheMachineInAFolder) {
    TempFolder root;
    Machine machine = Restarted();
    // A forced type is used here because its fix carries the install command with the machine's
    // folder.
    machine.serialConf = "/dev/ttyS4 uart 16550A port 0x300 irq 4\n" +
                         kExampleSerialConf.substr(kExampleSerialConf.find('\n') + 1);
    machine.Build(root);
    const KernelPortCheck portA =
        CheckKernelPorts(Example(), ReadLinuxPortsState(root.Path()), BaudClock::X1)[0];
    // Under sudo, the variable is passed through env so that the install reads the same folder.
    const std::string variable = "SETTINGS_SYSROOT=" + root.Path().string();
    const std::string ports = " A=300:4 B=308:3 C=310:A D=318:B E=320 F=328 G=330 H=338 EFGH=5";
    EXPECT_EQ(portA.commands.at(0),
              "sudo env " + variable + " settings-card serial --install" + ports);
    // The self-test runs without sudo, so the variable goes straight before the program's name.
    EXPECT_EQ(portA.commands.at(2), variable + " settings-card selftest" + ports);
    EXPECT_TRUE(
        Contains(portA.fix, "(sudo env " + variable + " settings-card serial --install" + ports));
}

// The machine's own COM1 with a UART and the console answers at 3F8: a card port given
// that base is the PC's port, never ready.
TEST(AfterTheRestart, ACardPortOnThePcsComPortIsNeverReady) {
    Machine machine = Restarted();
    // COM1 gets its UART and the console, and A is moved to 0x3F8 by the configuration.
    machine.ttys[0].type = 4;
    machine.ttys[0].console = true;
    const std::vector<KernelPortCheck> checks = CheckAfterRestart(machine, Example({"A=3F8:4"}));
    EXPECT_EQ(checks[0].state, KernelPortState::PcPort);
    EXPECT_EQ(checks[0].message, "0x3f8 is the address of the PC's own COM1 (/dev/ttyS0, the "
                                 "system console), not a port the card can be given");
    EXPECT_TRUE(Contains(checks[0].fix, "Give port A another base"));
}

// A device set up with another clock still works, at wrong speeds: ready, with a note.
TEST(AfterTheRestart, ABaudBaseOtherThanTheClocksIsNoted) {
    TempFolder root;
    Machine machine = Restarted();
    machine.Build(root);
    // The clock is given for ttyS4 alone. 1843200 / 16 = 115200, the baud_base X1 expects, so only
    // X8 gets a note.
    WriteText(root / "sys/class/tty/ttyS4/uartclk", "1843200\n");
    const LinuxPortsState state = ReadLinuxPortsState(root.Path());
    const std::vector<KernelPortCheck> slow = CheckKernelPorts(Example(), state, BaudClock::X1);
    EXPECT_EQ(slow[0].state, KernelPortState::Ready);
    EXPECT_EQ(slow[0].clockNote, "");
    const std::vector<KernelPortCheck> fast = CheckKernelPorts(Example(), state, BaudClock::X8);
    EXPECT_EQ(fast[0].state, KernelPortState::Ready);
    EXPECT_TRUE(Contains(fast[0].clockNote, "/dev/ttyS4 has baud_base 115200, but the card's "
                                            "clock X8 needs 921600"));
    // Devices whose clock the kernel does not show get no note.
    EXPECT_EQ(fast[1].clockNote, "");
}

// ---------------------------------------------------------------------------------------
// SETTINGS_SYSROOT names the folder both programs read the machine from.

TEST(SystemRoot, ComesFromTheEnvironment) {
    // The caller's value is saved first and put back at the end, so later tests see the
    // environment unchanged.
    const char *saved = std::getenv("SETTINGS_SYSROOT");
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    unsetenv("SETTINGS_SYSROOT");
    EXPECT_EQ(SystemRoot(), "/");
    // An empty value counts as unset and gives "/".
    setenv("SETTINGS_SYSROOT", "", 1);
    EXPECT_EQ(SystemRoot(), "/");
    setenv("SETTINGS_SYSROOT", "/srv/machine", 1);
    EXPECT_EQ(SystemRoot(), "/srv/machine");
    EXPECT_EQ(CardPlaces().root, "/srv/machine");
    EXPECT_EQ(JoinRoot(SystemRoot(), "proc/ioports"), "/srv/machine/proc/ioports");
    if (before)
        setenv("SETTINGS_SYSROOT", before->c_str(), 1);
    else
        unsetenv("SETTINGS_SYSROOT");
}

} // namespace
