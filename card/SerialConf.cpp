/*
 * Reads, merges and writes the setserial configuration text for the card's ports. ParseSerialConf
 * and MergeSerialConf both split the text with SplitLines and pick out device lines through
 * LineDevice. LineDevice takes a line only when its first word starts with "/dev/" and
 * SerialDeviceNumber accepts the rest of that word. MergeSerialConf rebuilds the whole file from
 * those lines and the wanted entries, and reports what it removed and added. ReadSerialConf keeps
 * the old text and any read error, and ReplaceSerialConf refuses to write while that error is set.
 */
#include "SerialConf.h"

#include "KernelSerial.h"
#include "PortConfiguration.h"
#include "SystemFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

constexpr char kComment[] = "# Ports A to H of the eight-port PC/104 card (settings-card serial)";
constexpr std::string_view kDevicePrefix = "/dev/";

// Splits on spaces, tabs and '\r', so a file with CRLF endings gives the same words: "/dev/ttyS4
// port 0x300\r" gives three words. A blank line gives none. When no separator follows,
// find_first_of returns npos, and the min turns that into the end of the line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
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
    return SerialDeviceNumber(std::string(words[0].substr(kDevicePrefix.size())));
}

// As setserial reads its numbers: 0x for hex, decimal otherwise.
std::optional<uint32_t> Number(std::string_view word) {
    // "0x300" and "0X300" go to ParseHex. "768" is read as decimal. "-1", "12a" and an empty word
    // give nothing.
    if (word.starts_with("0x") || word.starts_with("0X")) return ParseHex(word.substr(2));
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(std::string(word).c_str(), nullptr, 10));
}

} // namespace

std::string SerialDevicePath(int device) {
    return "/dev/ttyS" + std::to_string(device);
}

std::string SerialConfLine(const SerialConfEntry &entry) {
    char port[16];
    // "%x" writes lower-case hex, so port 768 prints as "0x300". Sixteen bytes hold "0x" plus the
    // eight digits of any 32-bit value and the terminator.
    std::snprintf(port, sizeof port, "0x%x", entry.port);
    return SerialDevicePath(entry.device) + " uart 16550A port " + port + " irq " +
           std::to_string(entry.irq);
}

std::vector<SerialConfEntry> ParseSerialConf(std::string_view text) {
    std::vector<SerialConfEntry> entries;
    for (const std::string &line : SplitLines(text)) {
        const std::optional<int> device = LineDevice(line);
        if (!device) continue;
        // The port and IRQ start at 0, so a line with a port but no irq gives an entry with IRQ 0.
        SerialConfEntry entry{*device};
        bool hasPort = false;
        const std::vector<std::string_view> words = Words(line);
        // Reads the words as keyword-value pairs: "uart 16550A port 0x300 irq 4" gives port 0x300
        // and IRQ 4. A value that is not a number, such as "16550A", is passed over. A later
        // "port" or "irq" on the same line wins.
        for (size_t i = 1; i + 1 < words.size(); ++i) {
            const std::optional<uint32_t> value = Number(words[i + 1]);
            if (!value) continue;
            if (words[i] == "port") {
                entry.port = *value;
                hasPort = true;
            } else if (words[i] == "irq") {
                entry.irq = *value;
            }
        }
        if (hasPort) entries.push_back(entry);
    }
    return entries;
}

SerialConfMerge MergeSerialConf(std::string_view existing,
                                const std::vector<SerialConfEntry> &entries) {
    SerialConfMerge merge;
    std::vector<bool> placed(entries.size(), false);
    bool commented = false;
    for (const std::string &line : SplitLines(existing)) {
        // Set once the card's comment line appears anywhere in the old text, so that line is added
        // at most once before appended device lines.
        commented = commented || line == kComment;
        const std::optional<int> device = LineDevice(line);
        const auto entry =
            device ? std::find_if(entries.begin(), entries.end(),
                                  [&](const SerialConfEntry &e) { return e.device == *device; })
                   : entries.end();
        if (entry == entries.end()) {
            merge.text += line + "\n";
            continue;
        }
        const size_t index = static_cast<size_t>(entry - entries.begin());
        const std::string wanted = SerialConfLine(*entry);
        // Example: the old text holds "/dev/ttyS4 uart 16550A port 0x2f8 irq 3" and the entry is
        // device 4, 0x300, IRQ 4. The old line goes to removed, the new line goes to added, and
        // the new line takes the old one's place. An identical line touches neither list. Any
        // second line for the same device is always removed.
        if (placed[index] || line != wanted) merge.removed.push_back(line);
        if (placed[index]) continue;
        placed[index] = true;
        if (line != wanted) merge.added.push_back(wanted);
        merge.text += wanted + "\n";
    }
    for (size_t index = 0; index < entries.size(); ++index) {
        if (placed[index]) continue;
        if (!commented) merge.text += std::string(kComment) + "\n";
        commented = true;
        merge.added.push_back(SerialConfLine(entries[index]));
        merge.text += merge.added.back() + "\n";
    }
    // Every kept line is written back with '\n', so an old file whose last line lacks one counts
    // as changed even when no line differs.
    merge.changed = merge.text != existing;
    return merge;
}

// Only the start of the text is tested, so "###AUTOSAVE-ONCE###" and "###AUTOSAVE-AUTO###" match
// too. A header after a blank first line does not.
bool SerialConfAutosaves(std::string_view text) {
    return text.starts_with("###AUTOSAVE");
}

SerialConfFile ReadSerialConf(const std::string &root) {
    SerialConfFile file;
    file.path = JoinRoot(root, kSerialConfPath);
    std::error_code error;
    // A dangling link counts as there: it is not ours to replace.
    file.exists = std::filesystem::exists(std::filesystem::symlink_status(file.path, error));
    // On a read failure the text is emptied and file.error is set. ReplaceSerialConf then refuses
    // to write, so unread content is never overwritten.
    if (file.exists && !ReadSmallFile(file.path, file.text, file.error)) file.text.clear();
    return file;
}

bool ReplaceSerialConf(const SerialConfFile &old, const std::string &text, std::string &error) {
    if (!old.error.empty()) {
        error = old.error;
        return false;
    }
    // The backup is written before the new text. If the backup fails, the old file is left as it
    // was. With no old file there is nothing to back up.
    if (old.exists && !WriteFileAtomically(old.path + kSerialConfBackupSuffix, old.text, error))
        return false;
    return WriteFileAtomically(old.path, text, error);
}
