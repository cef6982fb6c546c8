/*
 * Reads what the kernel reports about interrupts and 8250 serial devices from text files under a
 * given root, and turns single devices into names for messages. ReadInterruptUses parses
 * /proc/interrupts row by row, first counting processor columns in the header so that ReadRow
 * knows where the counts end; InterruptDevices and InterruptCount then search those rows.
 * ReadKernelSerialPorts walks /sys/class/tty for ttySN entries, reads each one's attribute files,
 * adds console flags from /proc/consoles, reads nr_uarts and sorts the result. A file that cannot
 * be read becomes a sentence in the result; optional values quietly fall back to zero or unknown.
 * The lookups return pointers into the returned vector.
 */
#include "linux/KernelSerial.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "base/Wording.h"
#include "card/PortConfiguration.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace {

// /proc/interrupts grows with the number of processors: a large machine passes 64 KiB.
constexpr size_t kInterruptsLimit = 1024 * 1024;

constexpr std::string_view kBlanks = " \t\r\n";

// Cuts blanks from both ends; empty text, or text made only of blanks, gives an empty view.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Accepts only a whole unsigned decimal that fits 32 bits, because from_chars must use up every
// character without error: "12" gives 12, while "", "12a", "-1" or a value above 4294967295 give
// nothing.
std::optional<uint32_t> ParseDecimal(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Sysfs writes the address as "0x3F8", and "0x0" when there is none.
std::optional<uint32_t> ParseSysfsHex(std::string_view text) {
    // Only one prefix is stripped, so "0x3F8" reaches ParseHex as "3F8".
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return ParseHex(text);
}

// A word of a row and where it ends, so the text after a chosen column can be cut from the row
// itself with its spacing and commas kept.
struct Token {
    std::string_view text;
    size_t end = 0; // just after it, in the row
};

// Splits at runs of blanks: "a  bc" gives "a" ending at 1 and "bc" ending at 5.
std::vector<Token> Tokens(std::string_view row) {
    std::vector<Token> tokens;
    size_t at = 0;
    while ((at = row.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
        // For the last word find_first_of gives npos, which min turns into the row's length.
        const size_t end = std::min(row.find_first_of(kBlanks, at), row.size());
        tokens.push_back({row.substr(at, end - at), end});
        at = end;
    }
    return tokens;
}

bool IsCount(std::string_view token) {
    return ParseDecimal(token).has_value();
}

// The chip's trigger type ends the kernel's own columns: "4-edge", "IO-APIC-edge",
// "9-fasteoi", "Level".
bool IsTrigger(std::string_view token) {
    // Lowercases ASCII only, so "IO-APIC-edge" and "Level" match; the "eoi" suffix covers
    // "fasteoi".
    std::string lower(token);
    for (char &c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.ends_with("edge") || lower.ends_with("level") || lower.ends_with("eoi");
}

// "  4:   123   456   IO-APIC   4-edge      ttyS0, serial" after the colon, with the number
// of processor columns from the header.
InterruptUse ReadRow(uint32_t irq, std::string_view row, size_t processors) {
    InterruptUse use;
    use.irq = irq;
    const std::vector<Token> tokens = Tokens(row);
    size_t next = 0;
    // Leading decimal tokens are the per-processor counts. With a header count they stop after
    // that many, so a numeric chip column is not summed; with processors 0 every leading number is
    // taken.
    while (next < tokens.size() && (processors == 0 || next < processors) &&
           IsCount(tokens[next].text))
        use.count += *ParseDecimal(tokens[next++].text);
    // A row of counts alone has no device list.
    if (next == tokens.size()) return use;
    // Without a trigger column (an old "XT-PIC" row) the chip is the only column.
    size_t last = next;
    // The first token that looks like a trigger ends the kernel's columns; if none does, last
    // stays at the first token after the counts, the chip.
    for (size_t i = next; i < tokens.size(); ++i)
        if (IsTrigger(tokens[i].text)) {
            last = i;
            break;
        }
    // Everything after that token is the comma-separated device list: " ttyS0, serial" gives
    // "ttyS0" and "serial", and empty pieces from doubled commas are dropped.
    std::string_view names = row.substr(tokens[last].end);
    while (!names.empty()) {
        const size_t comma = names.find(',');
        const std::string_view name = Trim(names.substr(0, comma));
        if (!name.empty()) use.devices.emplace_back(name);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return use;
}

// The devices /proc/consoles lists, "ttyS0  -W- (EC p a)  4:64", for kernels whose
// devices have no console file of their own.
std::set<std::string> ConsoleDevices(const std::string &root) {
    std::set<std::string> names;
    std::string text, error;
    // An unreadable file gives an empty set, and consoles then come only from each device's own
    // console file.
    if (!ReadSmallFile(JoinRoot(root, "proc/consoles"), text, error)) return names;
    for (const std::string &line : SplitLines(text)) {
        const std::vector<Token> tokens = Tokens(line);
        // The first word of each line is the device name.
        if (!tokens.empty()) names.emplace(tokens[0].text);
    }
    return names;
}

} // namespace

bool HasUart(const KernelSerialPort &port) {
    // All three must hold: an entry whose port file was read, a nonzero address and a chip type
    // the kernel recognised.
    return port.readable && port.port != 0 && port.uartType != kUartUnknown;
}

std::string UartTypeName(int type) {
    // The kernel's PORT_* numbers of the 8250 family.
    static const std::map<int, const char *> names = {
        {1, "8250"},   {2, "16450"},   {3, "16550"}, {4, "16550A"},   {5, "Cirrus"},
        {6, "16650"},  {7, "16650V2"}, {8, "16750"}, {9, "Startech"}, {10, "16C950"},
        {11, "16654"}, {12, "16850"},  {13, "RSA"}};
    const auto name = names.find(type);
    return name != names.end() ? name->second
                               : Worded(Phrase("KernelSerial", "type %1"), {std::to_string(type)});
}

std::optional<int> PcComPortAt(uint32_t first, uint32_t last) {
    for (int com = 0; com < kPcComPorts; ++com)
        if (kPcComAddresses[com] <= last && first <= kPcComAddresses[com] + 7) return com + 1;
    return std::nullopt;
}

std::string DescribeKernelSerialPort(const KernelSerialPort &port) {
    const std::string text = "/dev/ttyS" + std::to_string(port.number);
    // The console wording takes precedence over any address.
    if (port.console) return Worded(Phrase("KernelSerial", "%1, the system console"), {text});
    const std::optional<int> com = PcComPortAt(port.port, port.port);
    // Only the exact base counts as the PC's COM port here; an address inside the eight but off
    // the base, such as 0x3FA, falls through to the UART type or the bare path.
    if (com && port.port == kPcComAddresses[*com - 1])
        return Worded(Phrase("KernelSerial", "%1, the PC's COM%2"), {text, std::to_string(*com)});
    if (HasUart(port))
        return Worded(Phrase("KernelSerial", "%1, a %2 UART"), {text, UartTypeName(port.uartType)});
    return text;
}

InterruptUses ReadInterruptUses(const std::string &root) {
    InterruptUses result;
    const std::string path = JoinRoot(root, "proc/interrupts");
    std::string text, error;
    // On a failed read, known stays false and the read's error text goes into unknownReason.
    if (!ReadSmallFile(path, text, error, kInterruptsLimit)) {
        result.unknownReason =
            Worded(Phrase("KernelSerial", "the interrupt table could not be read (%1)"), {error});
        return result;
    }
    size_t processors = 0;
    for (const std::string &line : SplitLines(text)) {
        // Numbered rows and named ones such as NMI have a colon; the header has none.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // The header: "           CPU0       CPU1"
            if (processors == 0)
                for (const Token &token : Tokens(line))
                    if (token.text.starts_with("CPU")) ++processors;
            continue;
        }
        const std::optional<uint32_t> irq =
            ParseDecimal(Trim(std::string_view(line).substr(0, colon)));
        // Named rows such as NMI or LOC fail the decimal parse and are skipped.
        if (!irq) continue;
        result.uses.push_back(ReadRow(*irq, std::string_view(line).substr(colon + 1), processors));
    }
    // A table with no numbered rows is treated as unknown, not as all lines free.
    if (result.uses.empty()) {
        result.unknownReason =
            Worded(Phrase("KernelSerial", "%1 lists no interrupt lines"), {path});
        return result;
    }
    result.known = true;
    return result;
}

std::vector<std::string> InterruptDevices(const InterruptUses &uses, uint32_t irq) {
    // The first row for the line wins; an unknown table has no rows, so both lookups come back
    // empty.
    for (const InterruptUse &use : uses.uses)
        if (use.irq == irq) return use.devices;
    return {};
}

std::optional<uint64_t> InterruptCount(const InterruptUses &uses, uint32_t irq) {
    for (const InterruptUse &use : uses.uses)
        if (use.irq == irq) return use.count;
    return std::nullopt;
}

std::optional<int> SerialDeviceNumber(const std::string &name) {
    // The length cap leaves at most four digits after "ttyS", so the number always fits an int;
    // "ttyS" alone and "ttyS1a" fail the parse.
    if (!name.starts_with("ttyS") || name.size() > 8) return std::nullopt;
    const std::optional<uint32_t> number = ParseDecimal(std::string_view(name).substr(4));
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

KernelSerialPorts ReadKernelSerialPorts(const std::string &root) {
    KernelSerialPorts result;
    namespace fs = std::filesystem;
    // Read first so each device's flag can be merged as it is listed.
    const std::set<std::string> consoles = ConsoleDevices(root);
    const std::string folder = JoinRoot(root, "sys/class/tty");
    std::error_code error;
    // The error_code forms report failure instead of throwing.
    fs::directory_iterator entry(folder, error);
    if (error) {
        result.problems.push_back(
            Worded(Phrase("KernelSerial", "the kernel's serial ports could not be listed (%1: %2)"),
                   {folder, error.message()}));
    } else {
        result.listed = true;
        for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
            // increment records a failure in error, and the loop stops there with what it has
            // gathered.
            if (error) break;
            const std::string name = entry->path().filename().string();
            const std::optional<int> number = SerialDeviceNumber(name);
            // Entries other than ttySN, such as tty1 or ttyUSB0, are skipped.
            if (!number) continue;
            KernelSerialPort port{*number};
            const std::string portPath = (entry->path() / "port").string();
            std::string text, why;
            std::optional<uint32_t> address;
            // A port file that reads but does not parse gets its quoted content as the reason; one
            // that cannot be read keeps the reason the read reported.
            if (ReadSmallFile(portPath, text, why)) {
                address = ParseSysfsHex(Trim(text));
                if (!address)
                    why = Worded(Phrase("KernelSerial", "%1 holds %2"),
                                 {portPath, Quoted(Trim(text))});
            }
            if (address) {
                port.port = *address;
            } else {
                // Such a device keeps address 0, so KernelSerialPortAt never finds it and HasUart
                // is false.
                port.readable = false;
                result.problems.push_back(
                    Worded(Phrase("KernelSerial", "the address of /dev/%1 could not be read (%2)"),
                           {name, why}));
            }
            // The irq, type and clock files are optional: a missing or unparsable value leaves 0
            // or kUartUnknown, and no problem is recorded.
            if (ReadSmallFile((entry->path() / "irq").string(), text, why))
                port.irq = ParseDecimal(Trim(text)).value_or(0);
            if (ReadSmallFile((entry->path() / "type").string(), text, why))
                port.uartType = static_cast<int>(ParseDecimal(Trim(text)).value_or(kUartUnknown));
            if (ReadSmallFile((entry->path() / "uartclk").string(), text, why))
                port.uartClock = ParseDecimal(Trim(text)).value_or(0);
            if (ReadSmallFile((entry->path() / "console").string(), text, why))
                port.console = Trim(text) == "Y";
            // Either the device's own file or /proc/consoles marks a console.
            port.console = port.console || consoles.count(name) > 0;
            result.ports.push_back(port);
        }
        // Every kernel with the 8250 driver lists its devices: an empty list is no list.
        if (result.ports.empty()) {
            result.listed = false;
            result.problems.push_back(
                Worded(Phrase("KernelSerial", "the kernel lists no serial ports in %1"), {folder}));
        }
        // Directory order is unspecified; sorting by number makes the order stable between runs.
        std::sort(result.ports.begin(), result.ports.end(),
                  [](const KernelSerialPort &a, const KernelSerialPort &b) {
                      return a.number < b.number;
                  });
    }

    const std::string uarts = JoinRoot(root, "sys/module/8250/parameters/nr_uarts");
    std::string text, why;
    if (!ReadSmallFile(uarts, text, why)) {
        result.problems.push_back(
            Worded(Phrase("KernelSerial",
                          "how many serial ports the kernel allows could not be read (%1)"),
                   {why}));
    } else if (const std::optional<uint32_t> count = ParseDecimal(Trim(text));
               count && *count < 1000) {
        result.uartCount = static_cast<int>(*count);
    } else {
        result.problems.push_back(
            Worded(Phrase("KernelSerial",
                          "how many serial ports the kernel allows could not be read (%1)"),
                   {Worded(Phrase("KernelSerial", "%1 holds %2"), {uarts, Quoted(Trim(text))})}));
    }
    return result;
}

const KernelSerialPort *FindKernelSerialPort(const KernelSerialPorts &ports, int number) {
    // The pointer refers into ports.ports and stays valid while that vector is unchanged.
    for (const KernelSerialPort &port : ports.ports)
        if (port.number == number) return &port;
    return nullptr;
}

const KernelSerialPort *KernelSerialPortAt(const KernelSerialPorts &ports, uint32_t address) {
    // Address 0 means no address, so it never matches, even a device whose port is 0; devices
    // whose port file failed are skipped.
    if (address == 0) return nullptr;
    for (const KernelSerialPort &port : ports.ports)
        if (port.readable && port.port == address) return &port;
    return nullptr;
}
