#pragma once
// Handing the card's eight ports to Linux: what to warn of before a write (port ranges and
// IRQs that other devices hold, too few serial ports in the kernel), which /dev/ttyS device
// each port becomes and the setserial lines and steps that get it there, and, after the
// restart, whether the kernel has each port where the card puts it with a UART answering.
// Both programs show these; neither word of advice here blocks a write.

#include "card/ControlBase.h"
#include "card/PortConfiguration.h"
#include "linux/KernelSerial.h"
#include "linux/PortClaims.h"
#include "linux/SerialConf.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

using PortBases = std::array<uint16_t, kPortCount>;

// The bases registers 1 to 8 hold; 0 for a register that holds no base.
PortBases CurrentPortBases(const ConfigRegisterValues &registers);

// The kernel's tables the advice is made from, read once.
struct LinuxPortsState {
    IoPortClaims claims;       // /proc/ioports
    InterruptUses interrupts;  // /proc/interrupts
    KernelSerialPorts serial;  // /sys/class/tty/ttyS*, nr_uarts
    PortClaims portClaims;     // /proc/ioports, or what sysfs shows everyone
    SerialConfFile serialConf; // /etc/serial.conf
    bool setserialInstalled = false;
    // Where they were read: "/", or a machine laid out in a folder (SETTINGS_SYSROOT), which
    // the commands in the advice then name so that they act on it too.
    std::string root = "/";
};

// `ioports` replaces /proc/ioports as read now: root reads it before dropping the
// capability that shows its addresses.
LinuxPortsState ReadLinuxPortsState(const std::string &root,
                                    const std::optional<IoPortClaims> &ioports = std::nullopt);

// Which /dev/ttyS device each port becomes.
struct LinuxPortPlan {
    std::array<int, kPortCount> devices{}; // ttyS number of ports A to H
    std::vector<SerialConfEntry> entries;  // the same, with base, IRQ and clock, A to H
    BaudClock clock = BaudClock::X1;
    int uartsNeeded = 0;          // highest device number + 1
    std::optional<int> uartCount; // what the kernel allows now, if known
    // 8250.nr_uarts must be raised on the kernel command line: the kernel allows fewer
    // devices than chosen, or how many it allows is not known.
    bool kernelStepNeeded = false;
    std::string kernelParameter; // "8250.nr_uarts=12", whether needed or not
    // The steps in the order they are done, each a sentence: setserial (when missing),
    // raising nr_uarts (when needed), the lines into /etc/serial.conf, the DF jumper, the
    // restart.
    std::vector<std::string> steps;
    // Which of the steps puts the lines into /etc/serial.conf: a program that can do it
    // names its own way there.
    size_t serialConfStep = 0;
    // What could not be read, each a sentence.
    std::vector<std::string> notes;
};

// Each port keeps a device the kernel, or else /etc/serial.conf, already has at its base;
// the others get the lowest devices past the PC's COM ports that the kernel has at no
// address (or does not list at all, as devices beyond nr_uarts) and that serial.conf gives
// to no other address. The console's device and the PC's COM1 to COM4 are never given.
LinuxPortPlan PlanLinuxPorts(const PortConfiguration &configuration, const LinuxPortsState &state,
                             BaudClock clock);

// "The lines assume the card's baud clock is X1 (baud_base 115200)", without a full stop:
// each program goes on with how its user chooses the other clock.
std::string ClockAssumption(BaudClock clock);
// The clock to choose instead when the X8 jumper says otherwise, and whether the jumper is
// then fitted.
BaudClock OtherClock(BaudClock clock);

// The kernel command-line step for `plan`, naming where Debian keeps the command line.
std::string KernelStep(const LinuxPortPlan &plan);

// Another device on a port range or an IRQ the configuration gives the card.
struct PortConflict {
    int port = -1;          // 0 to 7 when that port's 8 addresses are claimed
    int irqOwner = -1;      // 0 to 4 (as IrqOwner) when that IRQ is in use
    std::string claimant;   // "parport0", or "i8042, ttyS0" for an IRQ
    std::string message;    // a sentence naming the port, the range or IRQ and the claimant
    bool pcComPort = false; // the range is where the PC's own COM port is looked for
};

struct PortChecks {
    std::vector<PortConflict> conflicts; // warnings: the user may still go on
    // What the checks read, and what they could not check and why, each a sentence.
    std::vector<std::string> coverage;
    // Whether the kernel makes enough serial ports, and what of that could not be read.
    std::vector<std::string> notes;
};

// The checks before a write. `currentBases` are the card's bases before the write (from
// registers 1 to 8): serial ports there are the card's own, not another device's. Without
// them every serial port found counts as another device's. A base at one of the PC's COM
// addresses is always named.
PortChecks CheckPortsBeforeWriting(const PortConfiguration &configuration,
                                   const std::optional<PortBases> &currentBases,
                                   const LinuxPortsState &state);

// After the restart: where the kernel has each port.
enum class KernelPortState {
    Ready,
    NotKnown,         // no device at the base, and none of serial.conf's at another
    DifferentAddress, // serial.conf gives the base to a device the kernel has elsewhere
    DifferentIrq,     // a device is at the base with another IRQ
    NoUart,           // a device is at the base, but the kernel found no UART there
    PcPort,           // the base is the PC's own COM port or the console's
    ForcedType,       // serial.conf told the kernel the UART's type: it may answer or not
    RangeClaimed,     // /proc/ioports gives part of the port's range to another driver too
};

struct KernelPortCheck {
    int port = 0; // 0 to 7
    uint32_t base = 0;
    uint32_t irq = 0;
    KernelPortState state = KernelPortState::NotKnown;
    std::optional<int> device;  // the /dev/ttyS number concerned, when there is one
    uint32_t kernelAddress = 0; // what the kernel has for that device
    uint32_t kernelIrq = 0;
    std::string message; // "ready as /dev/ttyS4 (16550A at 0x300 irq 4)", "not known ..."
    std::string fix;     // what to do, with commands that work; empty when ready
    // The commands `fix` names, in its order, each as it is to be run.
    std::vector<std::string> commands;
    // The kernel's baud_base for the device differs from the card's clock: speeds set on
    // it come out wrong. Empty otherwise.
    std::string clockNote;
};

// The note for a device whose baud_base does not follow `clock`; empty when it does or
// the kernel does not say. `install` is the command that puts the card's lines into
// /etc/serial.conf.
std::string ClockMismatch(const KernelSerialPort &device, BaudClock clock,
                          const std::string &install);

std::vector<KernelPortCheck> CheckKernelPorts(const PortConfiguration &configuration,
                                              const LinuxPortsState &state, BaudClock clock);

// A step that concerns several ports (raising nr_uarts) is said once, under the first of
// them: the ports whose fix is the same as the `index`th check's ("ABC"), when that one is
// the first of them; empty for a ready port or one an earlier port's fix covers.
std::string PortsSharingFix(const std::vector<KernelPortCheck> &checks, size_t index);
// Every port whose fix is the same as the `index`th check's, that one included ("ABC");
// empty for a ready port.
std::string PortsWithSameFix(const std::vector<KernelPortCheck> &checks, size_t index);
// "ports A, B and C", or "port A".
std::string PortsNamed(const std::string &letters);
