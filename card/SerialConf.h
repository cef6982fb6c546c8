#pragma once
// Debian's setserial reads /etc/serial.conf at start-up and gives each /dev/ttyS device
// listed there its address and IRQ, one line per device:
//     /dev/ttyS4 uart 16550A port 0x300 irq 4
// The card's lines are merged into a file that may hold other devices, comments and an
// autosave header of its own, so everything that is not one of the card's devices is kept.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Under the root folder.
inline constexpr char kSerialConfPath[] = "etc/serial.conf";
inline constexpr char kSerialConfBackupSuffix[] = ".bak";

struct SerialConfEntry {
    int device = 0; // N of /dev/ttySN
    uint32_t port = 0;
    uint32_t irq = 0;
};

// "/dev/ttyS4"
std::string SerialDevicePath(int device);

// The line for `entry` as setserial writes such lines itself: lower-case hex with 0x,
// decimal IRQ.
std::string SerialConfLine(const SerialConfEntry &entry);

// The device lines of a serial.conf text that give an address; everything else is skipped.
std::vector<SerialConfEntry> ParseSerialConf(std::string_view text);

struct SerialConfMerge {
    std::string text;                 // the whole new file
    std::vector<std::string> removed; // old lines of the entries' devices that go
    std::vector<std::string> added;   // new lines that were not there as they are
    bool changed = false;
};

// `existing` with the entries' devices given the entries' lines: a device's first line is
// replaced where it stands, any later lines for it removed, devices not there yet added at
// the end. Other devices, comments, blank lines and the header are kept.
SerialConfMerge MergeSerialConf(std::string_view existing,
                                const std::vector<SerialConfEntry> &entries);

// A first line "###AUTOSAVE###" (or -ONCE, -AUTO) makes Debian's setserial write the
// kernel's settings over the file at shutdown: lines for ports the kernel does not have
// yet are lost by that.
bool SerialConfAutosaves(std::string_view text);

struct SerialConfFile {
    std::string path; // root/etc/serial.conf
    bool exists = false;
    std::string text;
    std::string error; // it is there but could not be read; empty otherwise
};

SerialConfFile ReadSerialConf(const std::string &root);

// Keeps the old file (if there was one) as serial.conf.bak, then renames `text` over it,
// so setserial finds the old file or the new one, never half of one.
bool ReplaceSerialConf(const SerialConfFile &old, const std::string &text, std::string &error);
