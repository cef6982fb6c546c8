#include "cli/Serve.h"

#include "base/WriteAll.h"
#include "card/DeferredTermination.h"
#include "cli/CommandLine.h"
#include "drivers/Capabilities.h"
#include "serve/CardServer.h"
#include "serve/ServeProtocol.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#ifndef SETTINGS_PORT_HELPER
#define SETTINGS_PORT_HELPER "/usr/libexec/settings/settings-card-io"
#endif

void CloseInheritedDescriptors() {
    // Standard error stays: it is where the GUI's own diagnostics go, and this process's
    // few (a capability it cannot drop, a simulator log it cannot open) would be lost on
    // /dev/null.
    constexpr int kFirst = STDERR_FILENO + 1;
    if (close_range(kFirst, ~0U, 0) == 0) return;
    // Kernels before 5.9 have no close_range: close what /proc lists.
    if (DIR *folder = opendir("/proc/self/fd")) {
        std::vector<int> open;
        while (const dirent *entry = readdir(folder)) {
            const char *end = entry->d_name + std::strlen(entry->d_name);
            int fd = -1;
            if (std::from_chars(entry->d_name, end, fd).ptr == end && fd >= kFirst &&
                fd != dirfd(folder))
                open.push_back(fd);
        }
        closedir(folder);
        for (const int fd : open)
            close(fd);
        return;
    }
    // Without /proc either: every number a descriptor may have.
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long fd = kFirst; fd < limit; ++fd)
        close(static_cast<int>(fd));
}

int RunServe(LocalCardSession &card) {
    // A GUI that has gone is seen by a failed write, not by the end of this process.
    std::signal(SIGPIPE, SIG_IGN);

    CardServer server(card);
    // The GUI's terminal or session may signal the whole process group in the middle of
    // the GUI's register write, which the GUI finishes before it ends. From a sequence's
    // begin to its end such a signal waits here too, and ends this process once the GUI
    // has the answer to its end, or once the sequence of a GUI that went is closed.
    std::optional<DeferredTermination> deferred;
    const auto serveOne = [&](std::string_view request) {
        const std::string answer = server.Answer(request);
        if (server.InSequence() && !deferred) deferred.emplace();
        const bool sent = WriteAll(STDOUT_FILENO, answer + "\n");
        if (!sent) server.ClientGone();
        if (!server.InSequence()) deferred.reset();
        return sent;
    };

    std::string pending;
    bool skippingLongLine = false;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const std::string request = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (skippingLongLine) {
                skippingLongLine = false; // its answer has gone already
                continue;
            }
            if (!serveOne(request)) return kExitDone;
        }
        // A request can never be this long: answer once, then drop the rest of the line.
        if (pending.size() > kMaxRequestLength && !skippingLongLine) {
            skippingLongLine = true;
            pending.clear();
            if (!serveOne(std::string(kMaxRequestLength + 1, 'x'))) return kExitDone;
        } else if (skippingLongLine) {
            pending.clear();
        }
    }
    server.ClientGone();
    deferred.reset();
    return kExitDone;
}

void ClearInheritedSettings() {
    std::vector<std::string> names;
    for (char **entry = environ; *entry; ++entry) {
        const std::string name(*entry, std::strcspn(*entry, "="));
        if (name.rfind("LD_", 0) == 0 || name.rfind("LC_", 0) == 0 ||
            name.rfind("MALLOC_", 0) == 0 || name.rfind("GLIBC_", 0) == 0 || name == "LANG" ||
            name == "LANGUAGE" || name == "LOCPATH" || name == "NLSPATH" || name == "GCONV_PATH" ||
            name == "TZDIR" || name == "HOSTALIASES" || name == "RES_OPTIONS")
            names.push_back(name);
    }
    for (const std::string &name : names)
        unsetenv(name.c_str());
}

void ReportCapabilities() {
    std::cout << "started:\n" << CapabilityStatus();
    {
        const RawIoRaised raised;
        std::cout << "raised:\n" << CapabilityStatus();
    }
    std::cout << "lowered:\n" << CapabilityStatus();
}

std::string PortHelperPath() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path beside =
        fs::read_symlink("/proc/self/exe", error).parent_path() / "settings-card-io";
    // Whether it is there, not whether this user may run it: one who may not is told so.
    if (!error && access(beside.c_str(), F_OK) == 0) return beside.string();
    return SETTINGS_PORT_HELPER;
}

namespace {

std::string PortHelperProblem(const std::string &helper, int error) {
    if (error == EACCES || error == EPERM)
        return "Only the members of the group settings-card may reach the card's ports (through " +
               helper +
               "): ask the administrator to add you (sudo adduser $USER settings-card), then log "
               "in again.";
    if (error == ENOENT)
        return "The card's port helper " + helper +
               " is missing: install the settings package again.";
    return "The card's port helper " + helper + " cannot be started: " + std::strerror(error) + ".";
}

} // namespace

int ServeThroughPortHelper() {
    const std::string helper = PortHelperPath();
    char *const arguments[] = {const_cast<char *>(helper.c_str()), const_cast<char *>("serve"),
                               nullptr};
    execv(helper.c_str(), arguments);
    LocalCardSession unreachable(UnreachablePorts(PortHelperProblem(helper, errno)), CardSite{},
                                 CardPlaces{});
    return RunServe(unreachable);
}
