#pragma once
// Debian's setserial reads /etc/serial.conf at start-up and runs setserial once per device
// line, so each /dev/ttyS device listed there gets its address, IRQ and clock:
//     /dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig
// "autoconfig" makes the kernel probe the chip at that address instead of being told its
// type: a forced type shows a UART where none answers, and a device past the kernel's own
// has no clock until baud_base gives it one. The card's lines are merged into a file that
// may hold other devices, comments and options of the user's own, and all of that is kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Under the root folder.
inline constexpr char kSerialConfPath[] = "etc/serial.conf";
inline constexpr char kSerialConfBackupSuffix[] = ".bak";

// The card's baud clock, set with its X8 jumper: the UARTs' clock divided by 16.
enum class BaudClock { X1, X8 };
uint32_t BaudBase(BaudClock clock);         // 115200 or 921600
std::string BaudClockName(BaudClock clock); // "X1" or "X8"
// "x1" or "x8", either case.
std::optional<BaudClock> ParseBaudClock(std::string_view text);

struct SerialConfEntry {
    int device = 0; // N of /dev/ttySN
    uint32_t port = 0;
    uint32_t irq = 0;
    uint32_t baudBase = 0; // 0: the line gives none
    // "16550A" when the line tells the kernel the UART's type instead of having it probed;
    // empty otherwise. Lines this program writes never do.
    std::string forcedType = {};
};

// "/dev/ttyS4"
std::string SerialDevicePath(int device);

// The line for `entry` with setserial's words in the order it applies them: lower-case hex
// with 0x, decimal IRQ and clock, then autoconfig. Also the command that sets the device up
// by hand, after "setserial ".
std::string SerialConfLine(const SerialConfEntry &entry);

// The device lines of a serial.conf text that give an address; everything else is skipped.
std::vector<SerialConfEntry> ParseSerialConf(std::string_view text);

struct SerialConfMerge {
    std::string text;                 // the whole new file
    std::vector<std::string> removed; // old lines of the entries' devices that go
    std::vector<std::string> added;   // new lines that were not there as they are
    // The first line that made Debian's setserial delete the whole file, now left out.
    std::optional<std::string> removedHeader;
    // Forced UART types left out of the card's devices' lines, as "uart 16550A".
    std::vector<std::string> droppedTypes;
    bool changed = false;
};

// `existing` with the entries' devices given the entries' lines: a device's first line is
// replaced where it stands, keeping options of the user's own (low_latency, closing_wait,
// ...), any later lines for it removed, devices not there yet added at the end. Other
// devices, comments and blank lines are kept, but not a first line that gets the file
// deleted when setserial is installed (see SerialConfDeletedOnInstall).
SerialConfMerge MergeSerialConf(std::string_view existing,
                                const std::vector<SerialConfEntry> &entries);

// Debian's setserial deletes /etc/serial.conf when it is first installed and the file's
// first line is one of its autosave headers ("###AUTOSAVE###", "###AUTOSAVE-ONCE###", ...).
// That line, or nothing.
std::optional<std::string> SerialConfDeletedOnInstall(std::string_view text);

struct SerialConfFile {
    std::string path; // root/etc/serial.conf
    bool exists = false;
    std::string text;
    std::string error; // it is there but could not be read; empty otherwise
};

SerialConfFile ReadSerialConf(const std::string &root);

// Removes the temporary files that an install killed half-way left beside serial.conf and
// its copy, also when this install has nothing to write.
void RemoveInterruptedInstall(const SerialConfFile &file);

// Keeps the old file (if there was one) as serial.conf.bak, then renames `text` over it,
// so setserial finds the old file or the new one, never half of one. Both keep the old
// file's owner, group, mode and ACL. A serial.conf that is a symbolic link stays one: its
// target is replaced, in the target's folder, and the copy is serial.conf.bak beside the link.
bool ReplaceSerialConf(const SerialConfFile &old, const std::string &text, std::string &error);
