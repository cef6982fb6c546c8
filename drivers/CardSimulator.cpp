#include "drivers/CardSimulator.h"

#include "base/HexText.h"

#include "base/AtomicFile.h"
#include "base/MessageText.h"
#include "base/RegularFile.h"
#include "base/WriteAll.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ISA cards of this kind look at the low 10 address bits only.
constexpr uint32_t kDecodeMask = 0x3FF;
constexpr int kSavedRegisters = 13;
// A state file is a few hundred bytes; this only stops a wrong path from being read whole.
constexpr size_t kMaxStateSize = 64 * 1024;

const char kStateHeader[] =
    "# Simulated eight-port serial card: control base address, driver and registers 1-13\n"
    "# (hex). Settings rewrites this file after every register write.\n";

std::string_view Trim(std::string_view text) {
    const char *blanks = " \t\r\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Hex with or without 0x; false unless the whole text is a number no larger than max.
bool ParseHex(std::string_view text, uint32_t max, uint32_t &value) {
    const std::optional<uint32_t> parsed = ParseHexAddress(text);
    if (!parsed || *parsed > max) return false;
    value = *parsed;
    return true;
}

// A fresh card: ports A-H at 300, 308, ... 338 (registers hold base / 8), the rest 0.
uint8_t DefaultRegister(int index) {
    return index >= 1 && index <= 8 ? static_cast<uint8_t>(0x60 + index - 1) : 0;
}

// Why a file that is not a regular one is refused.
std::string NotRegular(mode_t type) {
    const char *kind = S_ISDIR(type)                    ? "a folder"
                       : S_ISFIFO(type)                 ? "a FIFO"
                       : S_ISCHR(type) || S_ISBLK(type) ? "a device"
                       : S_ISSOCK(type)                 ? "a socket"
                                                        : "something else";
    return std::string("is ") + kind + ", not a regular file";
}

// The state file's text, or what is wrong with the file: "is empty", "cannot be read: ...".
// absent tells a file that is not there yet.
std::string ReadStateFile(const std::string &path, std::string &text, bool &absent) {
    RegularFileText file = ReadRegularFile(path, kMaxStateSize);
    absent = file.error == ENOENT;
    if (file.notRegular) return NotRegular(*file.notRegular);
    if (file.error) return std::string("cannot be read: ") + std::strerror(file.error);
    if (file.tooLarge) return "is larger than 64 KiB";
    text = std::move(file.text);
    if (text.empty()) return "is empty";
    // Otherwise a file cut short in its last value would read as a smaller number.
    if (text.back() != '\n') return "does not end with a newline, so it may have been cut short";
    return {};
}

bool IsTemporaryCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Earlier versions saved through target.XXXXXX, which a crash could leave behind. (Save()
// now leaves nothing that its next call does not remove.)
void RemoveLeftoverTemporaries(const std::string &target) {
    fs::path folder = fs::path(target).parent_path();
    std::string prefix = fs::path(target).filename().string() + ".";
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
            !std::all_of(name.begin() + prefix.size(), name.end(), IsTemporaryCharacter)) {
            continue;
        }
        std::error_code ignored;
        if (fs::is_regular_file(entry->symlink_status(ignored))) fs::remove(entry->path(), ignored);
    }
}

void CreateParentFolder(const std::string &path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored; // opening the file reports what went wrong
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
}

} // namespace

CardSimulator::CardSimulator(Options options)
    : options_(std::move(options)) {
    if (!options_.clock) {
        auto start = std::chrono::steady_clock::now();
        options_.clock = [start] {
            auto elapsed = std::chrono::steady_clock::now() - start;
            return static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        };
    }
    for (int i = 1; i <= kSavedRegisters; ++i) {
        registers_[i] = DefaultRegister(i);
    }
    // Leftover temporary files are not removed here: without the lock another program may
    // be about to rename its own.
    if (!options_.statePath.empty()) Load();
    if (!options_.logPath.empty()) OpenLog();
}

CardSimulator::~CardSimulator() {
    MakeDurable();
    if (logFd_ >= 0) close(logFd_);
}

void CardSimulator::MakeDurable() {
    if (unsynced_.empty()) return;
    for (const std::string &path : {unsynced_, fs::path(unsynced_).parent_path().string()}) {
        const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        fsync(fd);
        close(fd);
    }
    unsynced_.clear();
}

std::unique_ptr<CardSimulator> CardSimulator::FromEnvironment() {
    Options options;
    if (const char *card = std::getenv("ORVANT_SIM_CARD")) options.statePath = card;
    if (const char *log = std::getenv("ORVANT_SIM_LOG")) options.logPath = log;
    return std::make_unique<CardSimulator>(std::move(options));
}

void CardSimulator::OpenLog() {
    const std::string &path = options_.logPath;
    const std::string &state = options_.statePath;
    // Log lines in the state file would make it malformed; compared before the log is
    // created so that a state file not made yet is not created empty.
    std::string refusal;
    if (!state.empty() && ResolveLinks(path) == ResolveLinks(state)) {
        refusal = "is the card's state file";
    } else {
        CreateParentFolder(path);
        std::optional<mode_t> notRegular;
        logFd_ = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, notRegular);
        if (notRegular) refusal = NotRegular(*notRegular);
        struct stat log, card;
        if (logFd_ >= 0 && !state.empty() && fstat(logFd_, &log) == 0 &&
            stat(state.c_str(), &card) == 0 && log.st_dev == card.st_dev &&
            log.st_ino == card.st_ino) {
            refusal = "is the card's state file " + Printable(state) + " under another name";
        }
    }
    if (!refusal.empty()) {
        std::fprintf(stderr, "The simulated card's log %s %s. Logging is off.\n",
                     Printable(path).c_str(), refusal.c_str());
        if (logFd_ >= 0) close(logFd_);
        logFd_ = -1;
    } else if (logFd_ < 0) {
        const std::string reason = std::strerror(errno);
        std::fprintf(stderr, "Cannot open the simulated card's log %s: %s. Logging is off.\n",
                     Printable(path).c_str(), reason.c_str());
    }
}

void CardSimulator::Load() {
    const std::string &path = options_.statePath;
    std::string previousReason = std::move(malformedReason_);
    malformedReason_.clear();

    // Parsed into copies so that a bad file leaves the card as it was. A file that is not
    // there gives a fresh card: it is created at the first register write.
    uint32_t base = kDefaultBase;
    bool driverPresent = true;
    auto registers = registers_;
    for (int i = 1; i <= kSavedRegisters; ++i) {
        registers[i] = DefaultRegister(i);
    }
    std::string text;
    bool absent;
    std::string problem = ReadStateFile(path, text, absent);
    if (absent) problem.clear();

    std::set<std::string, std::less<>> seen;
    std::string_view rest = text;
    for (int lineNumber = 1; problem.empty() && !rest.empty(); ++lineNumber) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;

        std::string what;
        size_t equals = line.find('=');
        std::string key(Trim(line.substr(0, equals)));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
        uint32_t number = 0;
        if (equals == std::string_view::npos) {
            what = "expected \"key = value\", found " + Quoted(line);
        } else if (!seen.insert(key).second) {
            what = Quoted(key) + " is given twice";
        } else if (key == "base") {
            if (ParseHex(value, 0xFFFF, number)) {
                base = number;
            } else {
                what = "base must be a hex address from 0 to FFFF, not " + Quoted(value);
            }
        } else if (key == "driver") {
            if (value == "present" || value == "missing") {
                driverPresent = value == "present";
            } else {
                what = "driver must be \"present\" or \"missing\", not " + Quoted(value);
            }
        } else {
            int index = 0;
            for (int i = 1; i <= kSavedRegisters; ++i) {
                if (key == "reg" + std::to_string(i)) index = i;
            }
            if (index == 0) {
                what =
                    "unknown key " + Quoted(key) + " (the keys are base, driver and reg1 to reg13)";
            } else if (ParseHex(value, 0xFF, number)) {
                registers[index] = static_cast<uint8_t>(number);
            } else {
                what = key + " must be a hex byte from 00 to FF, not " + Quoted(value);
            }
        }
        if (!what.empty()) {
            problem = "is malformed at line " + std::to_string(lineNumber) + ": " + what;
        }
    }

    // A register left out would silently read as its default.
    if (problem.empty() && !absent) {
        std::vector<std::string> missing;
        for (int i = 1; i <= kSavedRegisters; ++i) {
            std::string key = "reg" + std::to_string(i);
            if (!seen.contains(key)) missing.push_back(key);
        }
        for (size_t i = 0; i < missing.size(); ++i) {
            problem += i == 0                    ? "is malformed: it lacks "
                       : i + 1 == missing.size() ? " and "
                                                 : ", ";
            problem += missing[i];
        }
        if (!problem.empty()) problem += " (reg1 to reg13 must all be given)";
    }

    if (!problem.empty()) {
        malformedReason_ = "The simulated card's state file " + Printable(path) + " " + problem;
        // Refresh() runs before every sequence: say it once, not once per sequence.
        if (malformedReason_ != previousReason) {
            std::fprintf(stderr,
                         "%s. The file is left as it is and the card behaves as if its driver "
                         "were missing.\n",
                         malformedReason_.c_str());
        }
        return;
    }
    base_ = base;
    driverPresent_ = driverPresent;
    registers_ = registers;
}

void CardSimulator::Save() {
    const std::string &path = options_.statePath;
    if (path.empty()) return;

    std::string text = kStateHeader;
    text += "base = " + ToHex(base_, 1) + "\n";
    text += driverPresent_ ? "driver = present\n" : "driver = missing\n";
    for (int i = 1; i <= kSavedRegisters; ++i) {
        text += "reg" + std::to_string(i) + " = " + ToHex(registers_[i], 2) + "\n";
    }

    // Replaced whole, so readers never see half a file and a symbolic link to the file stays
    // one. No fsync per register: a sequence writes 13 of them 10 ms apart, and waiting for
    // the disk each time would hold up the program between writes. MakeDurable, at the end
    // of each sequence, makes it durable.
    const FileReplaced replaced = ReplaceFile(path, text, {.durable = false});
    const int error = replaced.error;
    if (error == 0) {
        unsynced_ = ResolveLinks(path);
        saveProblem_.clear();
        saveFailureReported_ = false;
        return;
    }
    saveProblem_ = "Cannot save the simulated card's state to " + Printable(path) + ": " +
                   std::strerror(error) + ". The card's registers were not kept.";
    // Once per run of failures: a register sequence would otherwise repeat it many times.
    if (!saveFailureReported_) {
        std::fprintf(stderr, "%s\n", saveProblem_.c_str());
        saveFailureReported_ = true;
    }
}

CardSite CardSimulator::SiteFor(const std::string &statePath) {
    if (statePath.empty()) return {{}, {}, kSimulatedInMemory};
    const std::string resolved = ResolveLinks(statePath);
    return {resolved + ".lock", resolved + ".", resolved};
}

std::string CardSimulator::RecordsPrefix() const {
    return Site().recordsPrefix;
}

bool CardSimulator::Kept() const {
    return !options_.statePath.empty() && access(options_.statePath.c_str(), F_OK) == 0;
}

std::string CardSimulator::LockPath() const {
    return Site().lockPath;
}

void CardSimulator::Refresh() {
    saveProblem_.clear();
    if (options_.statePath.empty()) return;
    RemoveLeftoverTemporaries(ResolveLinks(options_.statePath));
    RemoveStaleTemporaries(options_.statePath);
    Load();
}

void CardSimulator::Log(const char *direction, uint32_t port, unsigned value) {
    if (logFd_ < 0) return;
    char line[64];
    int length = std::snprintf(line, sizeof line, "%llu %s %X %X\n",
                               static_cast<unsigned long long>(options_.clock()), direction,
                               static_cast<unsigned>(port), value);
    // One write per line: other processes follow the log while the program runs.
    WriteAll(logFd_, std::string_view(line, static_cast<size_t>(length)));
}

uint16_t CardSimulator::In(uint32_t port) {
    uint16_t value = 0xFF;
    uint32_t decoded = port & kDecodeMask;
    uint32_t base = base_ & kDecodeMask;
    // Ports above 0xFFFF do not exist on the bus; the hardware back end refuses them too.
    if (!Answers() || port > 0xFFFF) {
        value = kDriverMissing;
    } else if (decoded == ((base + 1) & kDecodeMask)) {
        value = index_;
    } else if (decoded == ((base + 2) & kDecodeMask)) {
        value = Register(index_);
    } else if (port == kDriverProbePort) {
        value = systemPort_;
    }
    Log("in", port, value);
    return value;
}

void CardSimulator::Out(uint32_t port, uint8_t value) {
    Log("out", port, value);
    if (!Answers() || port > 0xFFFF) return;
    uint32_t decoded = port & kDecodeMask;
    uint32_t base = base_ & kDecodeMask;
    if (decoded == ((base + 1) & kDecodeMask)) {
        index_ = value;
    } else if (decoded == ((base + 2) & kDecodeMask)) {
        if (index_ >= kRegisterCount) return; // selects nothing
        registers_[index_] = value;
        Save();
    } else if (port == kDriverProbePort) {
        systemPort_ = value;
    }
}

std::string CardSimulator::Problem() const {
    if (Malformed()) {
        return malformedReason_ + ". Fix or delete the file, then start the program again.";
    }
    if (!driverPresent_) {
        return "The simulated card's state file " + Printable(options_.statePath) +
               " says the driver is missing (driver = missing). Change that line to "
               "\"driver = present\", then start the program again.";
    }
    return saveProblem_;
}

uint8_t CardSimulator::Register(int index) const {
    return index >= 0 && index < kRegisterCount ? registers_[index] : 0xFF;
}
