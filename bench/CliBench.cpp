// settings-card as a script runs it against the simulated card: the wall time from
// starting the process to its exit, for a read and for a full write (13 registers on the
// 10 ms grid, at least 130 ms, then the read-back), each the median of 20 runs. /bin/true
// started the same way in the same run is what process creation alone costs here.

#include "Statistics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 20;

// One run's wall time in milliseconds, or a negative number when it did not exit 0.
double TimedRun(const std::string &program, const std::vector<std::string> &arguments,
                char *const *environment) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s did not succeed (status %d)\n", program.c_str(),
                     arguments.empty() ? "" : arguments[0].c_str(), status);
        return -1;
    }
    return ms;
}

// The median of kRuns runs after one warm-up; negative when any failed.
double MedianRun(const std::string &program, const std::vector<std::string> &arguments,
                 char *const *environment) {
    if (TimedRun(program, arguments, environment) < 0) return -1;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double ms = TimedRun(program, arguments, environment);
        if (ms < 0) return -1;
        times.push_back(ms);
    }
    return Median(times);
}
} // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "bench-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a folder: %s\n", std::strerror(errno));
        return 1;
    }
    const fs::path folder = pattern;
    // A machine of its own, so that whatever claims 300 here cannot refuse the base.
    fs::create_directories(folder / "root/proc");
    std::ofstream(folder / "root/proc/ioports") << "0000-0cf7 : PCI Bus 0000:00\n"
                                                   "  0060-0060 : keyboard\n"
                                                   "  03f8-03ff : serial\n"
                                                   "0d00-ffff : PCI Bus 0000:00\n";

    // The journal goes to the folder too; no simulator log, as when a user runs it.
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("ORVANT_", 0) == 0 || text.rfind("XDG_STATE_HOME=", 0) == 0 ||
            text.rfind("HOME=", 0) == 0)
            continue;
        variables.push_back(text);
    }
    variables.push_back("HOME=" + folder.string());
    variables.push_back("XDG_STATE_HOME=" + (folder / "state").string());
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    const std::vector<std::string> card = {"--sim=" + (folder / "card.txt").string(),
                                           "--root=" + (folder / "root").string(), "--base", "300"};
    std::vector<std::string> read = {"read"}, write = {"write", "--yes"};
    read.insert(read.end(), card.begin(), card.end());
    write.insert(write.end(), card.begin(), card.end());
    for (const char *port :
         {"A=300:4", "B=308:3", "C=310:A", "D=318:B", "E=320", "F=328", "G=330", "H=338", "EFGH=5"})
        write.push_back(port);

    const double baseline = MedianRun("/bin/true", {}, environment.data());
    const double writeMs = MedianRun(SETTINGS_CARD_PATH, write, environment.data());
    const double readMs = MedianRun(SETTINGS_CARD_PATH, read, environment.data());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (baseline < 0 || writeMs < 0 || readMs < 0) return 1;

    std::printf("cli_start_baseline_ms: %.2f ms\n", baseline);
    std::printf("cli_read_ms: %.2f ms\n", readMs);
    std::printf("cli_write_ms: %.1f ms\n", writeMs);
    return 0;
}
