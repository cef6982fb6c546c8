#include "CardSimulator.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ISA cards of this kind look at the low 10 address bits only.
constexpr uint32_t kDecodeMask = 0x3FF;
constexpr int kSavedRegisters = 13;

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
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    uint32_t result = 0;
    for (char c : text) {
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t digit = std::string_view("0123456789abcdef").find(lower);
        if (digit == std::string_view::npos) return false;
        result = result * 16 + static_cast<uint32_t>(digit);
        if (result > max) return false;
    }
    value = result;
    return true;
}

std::string Hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The whole file, or false with the reason; absent tells a file that is not there yet.
bool ReadFile(const std::string &path, std::string &text, bool &absent, std::string &error) {
    absent = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        absent = errno == ENOENT;
        error = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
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
    for (int i = 1; i <= 8; ++i) {
        registers_[i] = static_cast<uint8_t>(0x60 + i - 1);
    }
    if (!options_.statePath.empty()) Load();
    if (!options_.logPath.empty()) {
        CreateParentFolder(options_.logPath);
        logFd_ = open(options_.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd_ < 0) {
            std::fprintf(stderr, "Cannot open the simulated card's log %s: %s. Logging is off.\n",
                         options_.logPath.c_str(), std::strerror(errno));
        }
    }
}

CardSimulator::~CardSimulator() {
    if (logFd_ >= 0) close(logFd_);
}

std::unique_ptr<CardSimulator> CardSimulator::FromEnvironment() {
    Options options;
    if (const char *card = std::getenv("ORVANT_SIM_CARD")) options.statePath = card;
    if (const char *log = std::getenv("ORVANT_SIM_LOG")) options.logPath = log;
    return std::make_unique<CardSimulator>(std::move(options));
}

void CardSimulator::Load() {
    const std::string &path = options_.statePath;
    std::string text, error;
    bool absent;
    if (!ReadFile(path, text, absent, error)) {
        if (absent) return; // created at the first register write
        malformedReason_ = "The simulated card's state file " + path + " cannot be read: " + error;
    }

    // Parsed into copies so that a bad file leaves the defaults in place.
    uint32_t base = base_;
    bool driverPresent = driverPresent_;
    auto registers = registers_;
    std::set<std::string, std::less<>> seen;
    std::string_view rest = text;
    for (int lineNumber = 1; malformedReason_.empty() && !rest.empty(); ++lineNumber) {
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
            what = "expected \"key = value\", found \"" + std::string(line) + "\"";
        } else if (!seen.insert(key).second) {
            what = "\"" + key + "\" is given twice";
        } else if (key == "base") {
            if (ParseHex(value, 0xFFFF, number)) {
                base = number;
            } else {
                what =
                    "base must be a hex address from 0 to FFFF, not \"" + std::string(value) + "\"";
            }
        } else if (key == "driver") {
            if (value == "present" || value == "missing") {
                driverPresent = value == "present";
            } else {
                what =
                    "driver must be \"present\" or \"missing\", not \"" + std::string(value) + "\"";
            }
        } else {
            int index = 0;
            for (int i = 1; i <= kSavedRegisters; ++i) {
                if (key == "reg" + std::to_string(i)) index = i;
            }
            if (index == 0) {
                what = "unknown key \"" + key + "\" (the keys are base, driver and reg1 to reg13)";
            } else if (ParseHex(value, 0xFF, number)) {
                registers[index] = static_cast<uint8_t>(number);
            } else {
                what =
                    key + " must be a hex byte from 00 to FF, not \"" + std::string(value) + "\"";
            }
        }
        if (!what.empty()) {
            malformedReason_ = "The simulated card's state file " + path +
                               " is malformed at line " + std::to_string(lineNumber) + ": " + what;
        }
    }

    if (Malformed()) {
        std::fprintf(stderr,
                     "%s. The file is left as it is and the card behaves as if its driver were "
                     "missing.\n",
                     malformedReason_.c_str());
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
    text += "base = " + Hex(base_, 1) + "\n";
    text += driverPresent_ ? "driver = present\n" : "driver = missing\n";
    for (int i = 1; i <= kSavedRegisters; ++i) {
        text += "reg" + std::to_string(i) + " = " + Hex(registers_[i], 2) + "\n";
    }

    // Written beside the original and renamed over it, so readers never see half a file.
    CreateParentFolder(path);
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    bool saved = fd >= 0;
    if (saved) {
        struct stat original;
        fchmod(fd, stat(path.c_str(), &original) == 0 ? (original.st_mode & 07777) : 0644);
        saved = WriteAll(fd, text) && fsync(fd) == 0;
        saved = close(fd) == 0 && saved;
        saved = saved && rename(temporary.c_str(), path.c_str()) == 0;
        if (!saved) {
            int error = errno;
            unlink(temporary.c_str());
            errno = error;
        }
    }
    if (saved) {
        std::string folder = std::filesystem::path(path).parent_path().string();
        int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        saveFailed_ = false;
    } else if (!saveFailed_) {
        // Once per run of failures: a register sequence would otherwise repeat it many times.
        std::fprintf(stderr, "Cannot save the simulated card's state to %s: %s.\n", path.c_str(),
                     std::strerror(errno));
        saveFailed_ = true;
    }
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
        return "The simulated card's state file " + options_.statePath +
               " says the driver is missing (driver = missing). Change that line to "
               "\"driver = present\", then start the program again.";
    }
    return {};
}

uint8_t CardSimulator::Register(int index) const {
    return index >= 0 && index < kRegisterCount ? registers_[index] : 0xFF;
}
