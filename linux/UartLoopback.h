#pragma once
// After the restart: does each of the card's ports really work through the kernel's driver?
// For each port's /dev/ttyS device the UART is put in its internal loopback (TIOCM_LOOP,
// so nothing leaves the connector), a pattern is sent and read back, and the port's IRQ
// count in /proc/interrupts must rise. Only access to the devices is needed (the dialout
// group); a device that another program has open or has locked is left alone, and each
// device tested gets its settings back.

#include "card/WriteJournal.h"
#include "linux/LinuxPorts.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

enum class SelfTestVerdict {
    Ok,
    NoUart,       // no device at the base, or no chip answers there
    NoInterrupts, // the UART's interrupts do not reach the kernel on the port's IRQ
    DataLost,     // interrupts came, but the pattern did not come back whole
    Skipped,      // another program uses the device, or it is the console's
    NotTested,    // the device could not be opened or set up
};

struct PortSelfTest {
    int port = 0; // 0 to 7
    uint32_t base = 0;
    uint32_t irq = 0;
    std::optional<int> device; // N of /dev/ttySN
    SelfTestVerdict verdict = SelfTestVerdict::NotTested;
    std::string message;   // "ok", "no UART: ...", "skipped: ..."; lower case, no full stop
    std::string clockNote; // the device's baud_base does not follow the card's clock
};

// A device a test left in loopback when it was killed, given its settings back.
struct RestoredDevice {
    int device = 0;      // N of /dev/ttySN
    std::string message; // what was found and done, a sentence
};

// Which process has which /dev/ttyS device open: "/dev/ttyS4" -> "1234 (minicom)". Only
// processes whose open files this one may see are found: root's own, once it has dropped
// its capabilities, are hidden from it, so root takes this list first.
using SerialDeviceUsers = std::map<std::string, std::string>;
struct SerialDeviceScan {
    SerialDeviceUsers users;
    // Processes whose open files this one may not see (another user's, root's): any of them
    // may hold a device.
    int unseen = 0;
};
SerialDeviceScan FindSerialDeviceUsers(const std::string &root);

// The calls the loopback test makes on one serial device: the kernel's driver's, or a
// test's stand-in for them.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Opens the device for this process alone: 0, or the errno of the failure.
    virtual int Open(const std::string &path) = 0;
    // False with errno set when they cannot be had or set.
    virtual bool Settings(termios &settings, int &modemLines) = 0;
    virtual bool SetSettings(const termios &settings) = 0;
    virtual bool SetModemLines(int lines) = 0;
    virtual bool SetLoopback(bool on) = 0;
    virtual void Flush() = 0;
    virtual ssize_t Write(const void *data, size_t size) = 0;
    // What arrives within timeoutMs, up to `size` bytes; 0 when nothing does.
    virtual ssize_t Read(void *data, size_t size, int timeoutMs) = 0;
    virtual void Close() = 0;
};

struct SelfTestPlaces {
    std::string root = "/";       // proc, sys and run/lock
    std::string devices = "/dev"; // the ttyS device files
    // Taken earlier, while every process could be seen; read from root/proc when absent.
    std::optional<SerialDeviceScan> users = std::nullopt;
    // Test a device even where a process that could not be looked at may hold it; without
    // it such devices are skipped.
    bool force = false;
    // Where a test records each device's settings while the device is looped back
    // (selftest-ttySN.txt), so that a test killed outright (SIGKILL) is undone by the next;
    // nowhere when absent.
    std::optional<CardRecords> records = std::nullopt;
    // Stands in for the kernel's driver on every device; the driver's own when empty.
    SerialDevice *device = nullptr;
};

// Gives back their settings, modem lines and loopback bit to the devices whose test was
// killed before it could (its record there, its process gone), and removes its lock.
std::vector<RestoredDevice> RestoreAfterKilledTests(const SelfTestPlaces &places);

// Tests the ports one after the other, so ports that share an IRQ do not hide each other.
// Each is tested under its serial lock (SerialLock.h), and a signal that would end the
// program waits until the device has its settings back and the lock is gone.
std::vector<PortSelfTest> SelfTestPorts(const PortConfiguration &configuration,
                                        const SelfTestPlaces &places, BaudClock clock);

// How a self-test came out, counted once for both programs to word.
struct SelfTestSummary {
    int passed = 0;
    int failed = 0;    // NoUart, NoInterrupts, DataLost
    int notTested = 0; // nothing could be tried on the port
    int skipped = 0;   // another program holds the device
    bool AllPassed() const { return failed == 0 && notTested == 0 && skipped == 0; }
    // Skipping a device another program holds is no failure, but a run that tested no
    // port at all has shown nothing either.
    bool Failed() const { return failed > 0 || notTested > 0 || passed == 0; }
};
SelfTestSummary SummarizeSelfTests(const std::vector<PortSelfTest> &tests);
