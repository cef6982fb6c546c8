/*
 * Reads, merges and writes the setserial configuration that gives the card's /dev/ttyS devices
 * their address, IRQ and clock. Each line is split into blank-separated words. A line is a device
 * line only when its first word is a /dev/ path that SerialDeviceNumber turns into a number; every
 * other line is carried through the merge untouched. ParseSerialConf takes port, irq, baud_base
 * and a forced uart type out of device lines, while MergeSerialConf rebuilds the entries' device
 * lines with CardLine, keeping the user's other words, and appends missing devices under one
 * comment line. ReplaceSerialConf takes the SerialConfFile that ReadSerialConf returned: its text
 * becomes the .bak copy, and a read error recorded in it stops the write.
 */
#include "linux/SerialConf.h"

#include "base/AtomicFile.h"
#include "base/SystemFiles.h"
#include "card/PortConfiguration.h"
#include "linux/KernelSerial.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

// Written above the first appended line, and only when no line of the file already equals it
// exactly; MergeSerialConf compares whole lines against it.
constexpr char kComment[] = "# Ports A to H of the eight-port PC/104 card (settings-card serial)";
constexpr std::string_view kDevicePrefix = "/dev/";

// setserial's words that the card's line sets; the first three take a value.
constexpr std::string_view kPortWord = "port";
constexpr std::string_view kIrqWord = "irq";
constexpr std::string_view kBaudBaseWord = "baud_base";
constexpr std::string_view kUartWord = "uart";
constexpr std::string_view kAutoconfigWord = "autoconfig";

// The first lines the package's postinst deletes the file for.
constexpr std::string_view kDeletedHeaders[] = {"###AUTOSAVE###", "###AUTOSAVE-ONCE###",
                                                "###PORT STATE GENERATED USING AUTOSAVE-ONCE###",
                                                "#KERNEL"};

// Splits on blanks, tabs and carriage returns, so a CRLF line loses its trailing \r and runs of
// separators give no empty words. The views point into `line`, which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
        // find_first_of gives npos for the last word; min clamps that to the end of the line.
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The device a line sets up; nothing for comments, blank lines and other kinds of lines.
std::optional<int> LineDevice(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || !words[0].starts_with(kDevicePrefix)) return std::nullopt;
    // The rest after /dev/, such as "ttyS4", is numbered by SerialDeviceNumber; a line it gives no
    // number for is not a device line, and merging keeps it as it stands.
    return SerialDeviceNumber(std::string(words[0].substr(kDevicePrefix.size())));
}

// As setserial reads its numbers: 0x for hex, decimal otherwise.
std::optional<uint32_t> Number(std::string_view word) {
    if (word.starts_with("0x") || word.starts_with("0X")) return ParseHex(word.substr(2));
    // At most nine decimal digits, so the largest value, 999999999, fits uint32_t and strtoul
    // cannot overflow; "1000000000" is refused rather than wrapped.
    if (word.empty() || word.size() > 9 ||
        word.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(std::string(word).c_str(), nullptr, 10));
}

// What OtherOptions keeps of a device line: the words CardLine carries over, and the forced type
// that MergeSerialConf reports as dropped.
struct LineOptions {
    std::string kept;                // the user's own words, in their order
    std::optional<std::string> uart; // "uart 16550A" when the line forces a type
};

// What a line for one of the card's devices says beyond what the card's line sets.
LineOptions OtherOptions(std::string_view line) {
    LineOptions options;
    const std::vector<std::string_view> words = Words(line);
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const bool valued =
            word == kPortWord || word == kIrqWord || word == kBaudBaseWord || word == kUartWord;
        // A valued word that ends the line has no value to skip; it is dropped alone by the check
        // below.
        if (valued && i + 1 < words.size()) {
            if (word == kUartWord) options.uart = "uart " + std::string(words[i + 1]);
            ++i;
            continue;
        }
        if (word == kAutoconfigWord || valued) continue;
        options.kept += " " + std::string(word);
    }
    return options;
}

// The card's line with the user's own options before autoconfig, which comes last.
std::string CardLine(const SerialConfEntry &entry, const std::string &kept) {
    // For device 4, port 0x300, irq 5, baudBase 921600 and kept " low_latency" this gives
    // "/dev/ttyS4 port 0x300 irq 5 baud_base 921600 low_latency autoconfig"; a baudBase of 0
    // leaves the baud_base pair out.
    std::string line = SerialDevicePath(entry.device) + " port " + HexAddress(entry.port) +
                       " irq " + std::to_string(entry.irq);
    if (entry.baudBase != 0) line += " baud_base " + std::to_string(entry.baudBase);
    return line + kept + " autoconfig";
}

} // namespace

uint32_t BaudBase(BaudClock clock) {
    // The X8 clock is eight times X1: 115200 × 8 = 921600.
    return clock == BaudClock::X8 ? 921600 : 115200;
}

std::string BaudClockName(BaudClock clock) {
    return clock == BaudClock::X8 ? "X8" : "X1";
}

std::optional<BaudClock> ParseBaudClock(std::string_view text) {
    if (text == "x1" || text == "X1") return BaudClock::X1;
    if (text == "x8" || text == "X8") return BaudClock::X8;
    return std::nullopt;
}

std::string SerialDevicePath(int device) {
    return "/dev/ttyS" + std::to_string(device);
}

std::string SerialConfLine(const SerialConfEntry &entry) {
    // CardLine with no kept options: the line for a device not yet in the file.
    return CardLine(entry, {});
}

// Each pair of neighbouring words is tried as name and value, so a value is also tried as a name
// on the next step, which matches nothing. A repeated name later on the line overrides the earlier
// one. A line with no parseable port gives no entry, and several lines for one device give several
// entries, in file order.
std::vector<SerialConfEntry> ParseSerialConf(std::string_view text) {
    std::vector<SerialConfEntry> entries;
    for (const std::string &line : SplitLines(text)) {
        const std::optional<int> device = LineDevice(line);
        if (!device) continue;
        SerialConfEntry entry{*device};
        bool hasPort = false;
        const std::vector<std::string_view> words = Words(line);
        for (size_t i = 1; i + 1 < words.size(); ++i) {
            // "unknown" and "none" leave forcedType empty, as for a line that forces no type. The
            // type check comes before the number check because a type word is not a number.
            if (words[i] == kUartWord && words[i + 1] != "unknown" && words[i + 1] != "none")
                entry.forcedType = words[i + 1];
            const std::optional<uint32_t> value = Number(words[i + 1]);
            if (!value) continue;
            if (words[i] == kPortWord) {
                entry.port = *value;
                hasPort = true;
            } else if (words[i] == kIrqWord) {
                entry.irq = *value;
            } else if (words[i] == kBaudBaseWord) {
                entry.baudBase = *value;
            }
        }
        if (hasPort) entries.push_back(entry);
    }
    return entries;
}

SerialConfMerge MergeSerialConf(std::string_view existing,
                                const std::vector<SerialConfEntry> &entries) {
    SerialConfMerge merge;
    merge.removedHeader = SerialConfDeletedOnInstall(existing);
    // placed[i] records that entries[i] has been written where its first line stood, so later
    // lines for that device are only removed, and the loop at the end appends only the others.
    std::vector<bool> placed(entries.size(), false);
    bool commented = false;
    bool first = true;
    for (const std::string &line : SplitLines(existing)) {
        // std::exchange clears first on the first pass only, so only the file's first line can be
        // left out, and only when it is a header that gets the file deleted on install.
        if (std::exchange(first, false) && merge.removedHeader) continue;
        // Once the card's comment line is seen anywhere in the text, it is not written again above
        // appended lines.
        commented = commented || line == kComment;
        const std::optional<int> device = LineDevice(line);
        // When several entries share a device number, only the first of them is used.
        const auto entry =
            device ? std::find_if(entries.begin(), entries.end(),
                                  [&](const SerialConfEntry &e) { return e.device == *device; })
                   : entries.end();
        if (entry == entries.end()) {
            merge.text += line + "\n";
            continue;
        }
        const size_t index = static_cast<size_t>(entry - entries.begin());
        const LineOptions options = OtherOptions(line);
        const std::string wanted = CardLine(*entry, options.kept);
        // A line already equal to what would be written is neither removed nor added. Run on its
        // own output, the merge therefore reports no removed or added lines.
        if (placed[index] || line != wanted) merge.removed.push_back(line);
        if (placed[index]) continue;
        placed[index] = true;
        // The forced type is reported only from the line replaced in place, not from later
        // duplicates that are removed.
        if (options.uart) merge.droppedTypes.push_back(*options.uart);
        if (line != wanted) merge.added.push_back(wanted);
        merge.text += wanted + "\n";
    }
    for (size_t index = 0; index < entries.size(); ++index) {
        if (placed[index]) continue;
        // The comment goes directly above the first appended line, not at the top of the file.
        if (!commented) merge.text += std::string(kComment) + "\n";
        commented = true;
        merge.added.push_back(SerialConfLine(entries[index]));
        merge.text += merge.added.back() + "\n";
    }
    // Whole texts are compared, so a newline added after an unterminated last line, or a dropped
    // header, counts as a change even when no device line differs.
    merge.changed = merge.text != existing;
    return merge;
}

std::optional<std::string> SerialConfDeletedOnInstall(std::string_view text) {
    // On a text with one line, find gives npos and substr takes the whole text. A header must
    // match the first line exactly, so a trailing \r or blank keeps it from matching.
    const std::string_view first = text.substr(0, text.find('\n'));
    for (const std::string_view header : kDeletedHeaders)
        if (first == header) return std::string(header);
    return std::nullopt;
}

SerialConfFile ReadSerialConf(const std::string &root) {
    SerialConfFile file;
    file.path = JoinRoot(root, kSerialConfPath);
    std::error_code error;
    // A dangling link counts as there: it is not ours to replace.
    file.exists = std::filesystem::exists(std::filesystem::symlink_status(file.path, error));
    // A read failure leaves exists true, the reason in error and text emptied; ReplaceSerialConf
    // then refuses to write over the file.
    if (file.exists && !ReadSmallFile(file.path, file.text, file.error)) file.text.clear();
    return file;
}

void RemoveInterruptedInstall(const SerialConfFile &file) {
    // The temporaries of both the file and its backup copy are removed.
    RemoveStaleTemporaries(file.path);
    RemoveStaleTemporaries(file.path + kSerialConfBackupSuffix);
}

// The backup is written before the new text, so a failure there leaves serial.conf untouched. When
// no file existed, no backup is made.
bool ReplaceSerialConf(const SerialConfFile &old, const std::string &text, std::string &error) {
    if (!old.error.empty()) {
        error = old.error;
        return false;
    }
    // The copy is as private as the file: it takes the file's owner, mode and ACL, not those
    // of an older copy.
    if (old.exists &&
        !WriteFileAtomically(old.path + kSerialConfBackupSuffix, old.text, error, old.path))
        return false;
    return WriteFileAtomically(old.path, text, error);
}
