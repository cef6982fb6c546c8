// settings-card end to end: the built executable run as a script or a user runs it, against
// the simulated card. Each test has a folder of its own for the card's state file, the
// simulator's port log, the records of its writes beside the state file, the user's state
// folder (XDG_STATE_HOME, HOME) and a small /proc/ioports
// (--root), and judges the exit status, what was said and which ports were touched.

#include "CardExample.h"
#include "CardTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kTool[] = SETTINGS_CARD_PATH;
constexpr unsigned kIndexPort = 0x301;
constexpr unsigned kDataPort = 0x302;
// A run that takes longer has hung; it is killed so that the test fails instead of the
// whole suite stalling.
constexpr auto kHangLimit = 20s;

using Registers = std::array<int, 13>;

using card_test::kExample;
using card_test::kExampleSerialConf;
using card_test::NoRawControls;
using card_test::ReadText;
using card_test::WriteText;

const Registers kExampleRegisters = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                     0x67, 0x04, 0x03, 0x0A, 0x0B, 0x05};
// Differs from a fresh card in every register, so a state file shows which were written.
const std::vector<std::string> kOther = {"A=200:5", "B=208:6", "C=210:7", "D=218:C", "E=220",
                                         "F=228",   "G=230",   "H=238",   "EFGH=F"};
const Registers kOtherRegisters = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                                   0x47, 0x05, 0x06, 0x07, 0x0C, 0x0F};
const Registers kFreshRegisters = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0, 0, 0, 0, 0};

// The example as a configuration file.
const char kGoodFile[] = "# ports\nA = 300:4\nB = 308:3\nC = 310:A\nD = 318:B\nE = 320\n"
                         "F = 328\nG = 330\nH = 338\nEFGH = 5\n";

// A machine with nothing near 300: the system board, a PCI bus and the first serial port.
constexpr char kQuietIoPorts[] = "0000-0cf7 : PCI Bus 0000:00\n"
                                 "  0000-001f : dma1\n"
                                 "  0020-0021 : pic1\n"
                                 "  0060-0060 : keyboard\n"
                                 "  0064-0064 : keyboard\n"
                                 "  03f8-03ff : serial\n"
                                 "0cf8-0cff : PCI conf1\n"
                                 "0d00-ffff : PCI Bus 0000:00\n";

constexpr char kBusyMessage[] = "Another program is using the card's configuration registers; "
                                "try again when it has finished.";

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string> &then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::string Words(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string Replaced(std::string text, std::string_view placeholder, const std::string &by) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + by.size()))
        text.replace(at, placeholder.size(), by);
    return text;
}

// Checks `done` until it holds or `limit` has passed.
bool PollUntil(const std::function<bool()> &done, Clock::duration limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct PortOperation {
    bool out = false;
    unsigned port = 0;
    unsigned value = 0;
};

// The simulator's log: "ms in|out PORT VALUE", hex. Absent means nothing was touched.
std::vector<PortOperation> PortLog(const fs::path &log) {
    std::vector<PortOperation> operations;
    std::istringstream lines(ReadText(log));
    std::string line, direction;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        unsigned long long ms = 0;
        PortOperation operation;
        words >> ms >> direction >> std::hex >> operation.port >> operation.value;
        operation.out = direction == "out";
        operations.push_back(operation);
    }
    return operations;
}

// Each data-port write as (register, value), the register being the index written just
// before it; 0 when the index port was not the port touched just before.
std::vector<std::pair<int, int>> RegisterWrites(const std::vector<PortOperation> &log) {
    std::vector<std::pair<int, int>> writes;
    for (size_t i = 0; i < log.size(); ++i) {
        if (!log[i].out || log[i].port != kDataPort) continue;
        const bool indexed = i > 0 && log[i - 1].out && log[i - 1].port == kIndexPort;
        writes.emplace_back(indexed ? static_cast<int>(log[i - 1].value) : 0,
                            static_cast<int>(log[i].value));
    }
    return writes;
}

// The 13 writes of `values` in register order.
std::vector<std::pair<int, int>> Sequence(const Registers &values) {
    std::vector<std::pair<int, int>> writes;
    for (int index = 1; index <= 13; ++index)
        writes.emplace_back(index, values[index - 1]);
    return writes;
}

// reg1 to reg13 of the simulator's state file; -1 for any not there.
Registers StateRegisters(const fs::path &state) {
    Registers registers;
    registers.fill(-1);
    std::istringstream lines(ReadText(state));
    std::string line;
    while (std::getline(lines, line)) {
        int index = 0;
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "reg%d = %x", &index, &value) == 2 && index >= 1 &&
            index <= 13)
            registers[index - 1] = static_cast<int>(value);
    }
    return registers;
}

struct Outcome {
    int status = -1; // the exit status; -1 when a signal ended the program
    int signal = 0;
    bool hung = false;
    std::string out, err;
};

std::ostream &operator<<(std::ostream &stream, const Outcome &outcome) {
    stream << "\n  exit " << outcome.status;
    if (outcome.signal) stream << ", signal " << outcome.signal;
    if (outcome.hung) stream << ", killed after hanging";
    return stream << "\n  stdout: " << outcome.out << "\n  stderr: " << outcome.err;
}

Outcome Ended(int status) {
    Outcome outcome;
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// A program still running, its output going to files.
struct Running {
    pid_t pid = -1;
    fs::path out, err;
};

// argv and envp as exec wants them, kept alive by the strings.
class Exec {
public:
    Exec(const std::vector<std::string> &arguments, std::vector<std::string> environment)
        : arguments_(Join({kTool}, arguments))
        , environment_(std::move(environment)) {
        for (std::string &argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        for (std::string &variable : environment_)
            envp_.push_back(variable.data());
        envp_.push_back(nullptr);
    }
    char *const *Argv() { return argv_.data(); }
    char *const *Envp() { return envp_.data(); }

private:
    std::vector<std::string> arguments_, environment_;
    std::vector<char *> argv_, envp_;
};

// A folder of the test's own, with the simulated card's files in it.
class SettingsCard : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-card-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        // The lock is named after the resolved state file; no link may stand in between.
        folder_ = fs::canonical(pattern);
        state_ = folder_ / "card.txt";
        log_ = folder_ / "ports.log";
        stateHome_ = folder_ / "state";
        home_ = folder_ / "home";
        root_ = folder_ / "root";
        fs::create_directories(home_);
        WriteText(root_ / "proc/ioports", kQuietIoPorts);
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // --sim and --root for the test's own card and machine.
    std::vector<std::string> Sim() const {
        return {"--sim=" + state_.string(), "--root=" + root_.string()};
    }

    // What every command that speaks of the simulated card says first.
    std::string SimulatedNote() const {
        return "Note: the card is simulated, kept in " + state_.string() +
               "; no port is touched.\n";
    }

    // A simulated card's records lie beside its state file, named after it.
    fs::path Journal(const std::string &base = "300") const {
        return state_.string() + ".write-journal-" + base + ".txt";
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> environment;
        for (char **variable = environ; *variable; ++variable) {
            const std::string_view text = *variable;
            if (text.starts_with("ORVANT_") || text.starts_with("HOME=") ||
                text.starts_with("XDG_STATE_HOME="))
                continue;
            environment.emplace_back(text);
        }
        environment.push_back("HOME=" + home_.string());
        environment.push_back("XDG_STATE_HOME=" + stateHome_.string());
        environment.push_back("ORVANT_SIM_LOG=" + log_.string());
        // Should a case lose its --sim, it still reaches the simulator, never real ports.
        environment.push_back("ORVANT_PORTIO=sim");
        environment.push_back("ORVANT_SIM_CARD=" + state_.string());
        // A test's own NAME=VALUE replaces any other for NAME: getenv takes the first.
        for (const std::string &replacement : replacements_) {
            const std::string name = replacement.substr(0, replacement.find('=') + 1);
            std::erase_if(environment,
                          [&](const std::string &variable) { return variable.starts_with(name); });
            environment.push_back(replacement);
        }
        return environment;
    }

    Running Start(const std::vector<std::string> &arguments, const fs::path &input = "/dev/null") {
        const std::string number = std::to_string(++runs_);
        Running running{-1, folder_ / ("out-" + number), folder_ / ("err-" + number)};
        Exec exec(arguments, Environment());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, running.out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, running.err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error =
            posix_spawn(&running.pid, kTool, &actions, nullptr, exec.Argv(), exec.Envp());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "cannot start " << kTool << ": " << std::strerror(error);
        if (error != 0) running.pid = -1;
        return running;
    }

    static Outcome Wait(const Running &running) {
        if (running.pid < 0) return {};
        int status = 0;
        const bool ended = PollUntil(
            [&] { return waitpid(running.pid, &status, WNOHANG) == running.pid; }, kHangLimit);
        if (!ended) {
            kill(running.pid, SIGKILL);
            waitpid(running.pid, &status, 0);
        }
        Outcome outcome = Ended(status);
        outcome.hung = !ended;
        outcome.out = ReadText(running.out);
        outcome.err = ReadText(running.err);
        return outcome;
    }

    Outcome Run(const std::vector<std::string> &arguments, const fs::path &input = "/dev/null") {
        return Wait(Start(arguments, input));
    }

    // Runs the tool on a pseudo-terminal and types `typed` at its question.
    Outcome RunOnTerminal(const std::vector<std::string> &arguments, const std::string &typed) {
        Exec exec(arguments, Environment());
        int terminal = -1;
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execve(kTool, exec.Argv(), exec.Envp());
            _exit(127);
        }
        EXPECT_GT(pid, 0) << "forkpty: " << std::strerror(errno);
        if (pid < 0) return {};

        std::string screen;
        bool asked = false;
        const auto deadline = Clock::now() + kHangLimit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd ready{terminal, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) break;
            char buffer[512];
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break; // EIO: the program closed the terminal's other side
            screen.append(buffer, static_cast<size_t>(got));
            if (!asked && screen.find("[y/N]") != std::string::npos) {
                EXPECT_EQ(write(terminal, typed.data(), typed.size()),
                          static_cast<ssize_t>(typed.size()));
                asked = true;
            }
        }
        int status = 0;
        const bool ended = PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 2s);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(terminal);
        Outcome outcome = Ended(status);
        outcome.hung = !ended;
        outcome.out = screen;
        EXPECT_TRUE(asked) << "the question never came" << outcome;
        return outcome;
    }

    size_t DataWritesSoFar() const { return RegisterWrites(PortLog(log_)).size(); }

    // As a user without root runs it; the same as Run when the test is not root.
    Outcome RunWithoutRoot(const std::vector<std::string> &arguments) {
        if (geteuid() != 0) return Run(arguments);
        constexpr uid_t kNobody = 65534;
        fs::permissions(folder_,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::add);
        const std::string number = std::to_string(++runs_);
        Running running{-1, folder_ / ("out-" + number), folder_ / ("err-" + number)};
        Exec exec(arguments, Environment());
        running.pid = fork();
        if (running.pid == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(running.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(running.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
                dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
                setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0)
                _exit(126);
            execve(kTool, exec.Argv(), exec.Envp());
            _exit(127);
        }
        EXPECT_GT(running.pid, 0) << "fork: " << std::strerror(errno);
        return Wait(running);
    }

    fs::path folder_, state_, log_, stateHome_, home_, root_;
    int runs_ = 0;
    std::vector<std::string> replacements_; // NAME=VALUE for the environment
};

// ---------------------------------------------------------------------------------------
// Command lines that must write nothing: each is answered before any port is touched.

struct QuietLine {
    const char *name;
    std::vector<std::string> arguments; // the test's --sim and --root follow unless noSim
    int status;
    std::string out; // a fragment of standard output, if any
    std::string err; // a fragment of standard error, if any
    bool noSim = false;
    std::string input = {}; // standard input when not empty; never a terminal
};

void PrintTo(const QuietLine &param, std::ostream *stream) {
    *stream << param.name;
}

class QuietCommandLine : public SettingsCard, public testing::WithParamInterface<QuietLine> {};

TEST_P(QuietCommandLine, AnswersWithoutTouchingAPort) {
    const QuietLine &line = GetParam();
    fs::path input = "/dev/null";
    if (!line.input.empty()) WriteText(input = folder_ / "answer.txt", line.input);
    std::vector<std::string> arguments;
    for (const std::string &argument : line.arguments)
        arguments.push_back(Replaced(argument, "{root}", root_.string()));
    const Outcome outcome = Run(line.noSim ? arguments : Join(arguments, Sim()), input);

    EXPECT_EQ(outcome.status, line.status) << outcome;
    EXPECT_NE(outcome.out.find(line.out), std::string::npos) << outcome;
    EXPECT_NE(outcome.err.find(line.err), std::string::npos) << outcome;
    EXPECT_TRUE(NoRawControls(outcome.out + outcome.err));
    // A script reads standard output: a refused command line leaves it empty, or holds the
    // one JSON object that says so when --json was asked for.
    if (line.status == 2) {
        const bool json =
            std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
        if (json) {
            EXPECT_NE(outcome.out.find("\"exit_status\": 2, \"errors\": [{\"code\": "
                                       "\"usage\", \"message\": \"" +
                                       line.err),
                      std::string::npos)
                << outcome;
        } else {
            EXPECT_EQ(outcome.out, "");
        }
    }
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
    EXPECT_FALSE(fs::exists(state_));
    EXPECT_FALSE(fs::exists(Journal()));
}

std::vector<QuietLine> QuietLines() {
    const std::vector<std::string> read = {"read", "--base", "300"};
    const std::vector<std::string> write = {"write", "--base", "300"};
    // The example with one word changed.
    auto example = [](const std::string &from, const std::string &to) {
        std::vector<std::string> words;
        for (const std::string &word : kExample)
            if (word != from) words.push_back(word);
        if (!to.empty()) words.push_back(to);
        return Join({"write", "--base", "300", "--yes"}, words);
    };
    const std::string irqRule = "must be one of 2, 3, 4, 5, 6, 7, A, B, C, F, not ";
    const std::string baseRule = "the base address of port A must be a hex multiple of 8 from 100 "
                                 "to 3F8, not ";
    return {
        {"no_command", {}, 2, "", "no command given. Try settings-card --help."},
        {"unknown_command", {"erase", "--base", "300"}, 2, "", "unknown command \"erase\""},
        {"unknown_option", Join(read, {"--forceful"}), 2, "", "unknown option --forceful"},
        {"unknown_option_with_value", Join(read, {"--speed=9600"}), 2, "",
         "unknown option --speed."},
        {"missing_base", {"read"}, 2, "", "read needs the control base address, e.g. --base 300"},
        {"base_without_value", {"read", "--base"}, 2, "", "--base needs a value"},
        {"base_not_hex", {"read", "--base", "xyz"}, 2, "", "such as 300 or 0x300, not \"xyz\""},
        {"base_prefix_alone", {"read", "--base", "0x"}, 2, "", "not \"0x\""},
        {"stray_word", Join(read, {"A=300:4"}), 2, "", "unexpected argument \"A=300:4\""},
        // What the user typed is repeated without its control characters.
        {"option_with_an_escape", Join(read, {"--\x1B]0;owned\x07"}), 2, "",
         "unknown option --\\x1B]0;owned\\x07."},
        {"word_with_an_escape", Join(read, {"\x1B[2J"}), 2, "", "unexpected argument \"\\x1B[2J\""},
        {"base_with_an_escape", {"read", "--base", "300\x1B[8m"}, 2, "", "not \"300\\x1B[8m\""},
        {"port_with_a_carriage_return", example("A=300:4", "A=300:4\rB=308:3"), 2, "",
         "In \"A=300:4\\x0DB=308:3\" on the command line: the IRQ of port A"},
        {"port_base_not_hex", example("A=300:4", "A=3G0:4"), 2, "", baseRule + "\"3G0\""},
        {"port_base_0FF", example("A=300:4", "A=0FF:4"), 2, "", baseRule + "\"0FF\""},
        {"port_base_3F9", example("A=300:4", "A=3F9:4"), 2, "", baseRule + "\"3F9\""},
        {"port_base_400", example("A=300:4", "A=400:4"), 2, "", baseRule + "\"400\""},
        {"irq_9", example("C=310:A", "C=310:9"), 2, "", "the IRQ of port C " + irqRule + "\"9\""},
        {"irq_1", example("C=310:A", "C=310:1"), 2, "", "the IRQ of port C " + irqRule + "\"1\""},
        {"irq_10", example("C=310:A", "C=310:10"), 2, "",
         "the IRQ of port C " + irqRule + "\"10\""},
        {"shared_irq_0", example("EFGH=5", "EFGH=0"), 2, "",
         "the IRQ of ports E to H " + irqRule + "\"0\""},
        {"irq_after_a_shared_port", example("E=320", "E=320:5"), 2, "",
         "In \"E=320:5\" on the command line: ports E to H share one IRQ: give it as EFGH=5"},
        // Ports left out keep what the card holds, which a dry run does not read.
        {"missing_port_dry_run", Join({"write", "--base", "300", "--dry-run"}, {"A=300:4"}), 2, "",
         "no base address for port B: the ports left out keep what the card holds"},
        {"config_from_input_unasked",
         {"write", "--base", "300", "--config", "-"},
         2,
         "",
         "--config - reads the ports from standard input, where write cannot ask first"},
        {"port_given_twice", Join(example("", ""), {"B=340:3"}), 2, "", "port B is given twice"},
        {"unknown_port", Join(example("", ""), {"J=340"}), 2, "", "unknown port \"J\""},
        {"two_ports_one_base", example("C=310:A", "C=308:A"), 2, "",
         "ports B and C have the same base address"},
        {"json_with_serve", {"serve", "--json"}, 2, "", "--json does not go with serve"},
        {"json_and_config", Join(read, {"--json", "--config"}), 2, "",
         "choose --json or --config, not both"},
        {"yes_with_read", Join(read, {"--yes"}), 2, "",
         "--yes and --dry-run go with write and restore only"},
        {"force_with_read", Join(read, {"--force"}), 2, "",
         "--force goes with write, restore and selftest only"},
        {"write_without_ports", write, 2, "", "write needs either --config FILE or the ports"},
        {"verify_without_file",
         {"verify", "--base", "300"},
         2,
         "",
         "verify needs the file to compare with"},
        {"root_without_sim", Join(read, {"--root={root}"}), 2, "",
         "--root is for trying the tool with the simulated card (--sim) only", true},
        // A second value would silently replace the first.
        {"base_twice", Join(read, {"--base=320"}), 2, "", "--base is given twice."},
        {"config_twice",
         {"verify", "--base", "300", "--config", "a.conf", "--config=b.conf"},
         2,
         "",
         "--config is given twice."},
        {"clock_twice", Join({"serial", "--clock", "x1", "--clock=x8"}, kExample), 2, "",
         "--clock is given twice."},
        {"root_twice", Join(read, {"--root={root}"}), 2, "", "--root is given twice."},
        {"sim_twice", Join(read, {"--sim={root}/other-card.txt"}), 2, "",
         "--sim=FILE is given twice."},
        {"not_confirmed", Join(write, kExample), 6, "port C  base 310  IRQ A",
         "there is no terminal to ask on; add --yes to write without asking. Nothing was "
         "written."},
        // A "y" from a pipe is no answer from the user.
        {"not_confirmed_from_a_pipe", Join(write, kExample), 6, "", "no terminal to ask on", false,
         "y\n"},
        {"dry_run", Join(Join(write, kExample), {"--dry-run"}), 0,
         "Nothing was written (--dry-run).", ""},
        {"install_with_write", Join(example("", ""), {"--install"}), 2, "",
         "--install goes with serial only"},
        {"check_with_read", Join(read, {"--check"}), 2, "",
         "--check goes with write, restore and serial only"},
        {"serial_check_without_install", Join({"serial", "--check"}, kExample), 2, "",
         "--check goes with serial --install only"},
        {"check_and_dry_run", Join(Join(write, kExample), {"--check", "--dry-run"}), 2, "",
         "choose --check or --dry-run, not both"},
        {"clock_unknown", Join({"serial"}, Join(kExample, {"--clock", "x4"})), 2, "",
         "--clock takes the card's baud clock, x1 or x8, not \"x4\""},
        {"clock_with_read", Join(read, {"--clock=x8"}), 2, "",
         "--clock goes with serial, check and selftest only"},
        {"selftest_without_ports",
         {"selftest"},
         2,
         "",
         "selftest needs the control base address, e.g. --base 300 (or the ports"},
        {"check_without_ports",
         {"check"},
         2,
         "",
         "check needs the control base address, e.g. --base 300 (or the ports, as --config FILE "
         "or A=300:4 ...)"},
        {"serial_with_file_and_words", Join({"serial", "--config", "ports.conf"}, kExample), 2, "",
         "give the ports either as --config FILE or as A=300:4 ..., not both"},
        {"serial_with_a_wrong_word", Join({"serial"}, {"A=300:9"}), 2, "",
         "the IRQ of port A must be one of"},
        {"help", {"--help"}, 0, "Usage: settings-card COMMAND [OPTIONS]", ""},
        {"help_for_a_command", {"write", "-h"}, 0, "Exit status:", ""},
        {"version", {"--version"}, 0, "settings-card ", ""},
        {"version_short", {"-V"}, 0, "settings-card ", ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Lines, QuietCommandLine, testing::ValuesIn(QuietLines()),
                         [](const auto &info) { return std::string(info.param.name); });

// Addresses as the tool's own check output and serial.conf write them, with 0x.
TEST_F(SettingsCard, AddressesMayCarryTheirPrefix) {
    const Outcome plain = Run(Join(Join({"write", "--base", "300", "--dry-run"}, kExample), Sim()));
    std::vector<std::string> prefixed = {"write", "--base", "0x300", "--dry-run"};
    for (std::string word : kExample)
        prefixed.push_back(word.size() > 2 && word[1] == '=' ? word.insert(2, "0x") : word);
    const Outcome outcome = Run(Join(prefixed, Sim()));
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_EQ(outcome.out, plain.out);
}

TEST_F(SettingsCard, DryRunListsTheThirteenWritesInOrder) {
    const Outcome outcome =
        Run(Join(Join({"write", "--base", "300", "--dry-run"}, kExample), Sim()));
    ASSERT_EQ(outcome.status, 0) << outcome;
    std::vector<std::pair<int, int>> listed;
    const std::regex entry(R"(register +(\d+) = ([0-9A-F]{2}) )");
    for (std::sregex_iterator match(outcome.out.begin(), outcome.out.end(), entry), end;
         match != end; ++match)
        listed.emplace_back(std::stoi((*match)[1]), std::stoi((*match)[2], nullptr, 16));
    EXPECT_EQ(listed, Sequence(kExampleRegisters)) << outcome;
    EXPECT_NE(outcome.out.find("index port 301, data port 302"), std::string::npos) << outcome;
    EXPECT_NE(outcome.out.find("register 13 = 05   IRQ of ports E, F, G, & H: 5"),
              std::string::npos)
        << outcome;
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
}

// ---------------------------------------------------------------------------------------
// Control bases that would put register numbers into another device's ports.

struct RefusedBase {
    const char *name;
    std::string base;         // as typed
    std::string shown;        // as the messages name it, with three digits at least
    std::string fragment;     // in the refusal
    std::string ioPorts = {}; // the machine's /proc/ioports; empty: a quiet machine
};

void PrintTo(const RefusedBase &param, std::ostream *stream) {
    *stream << param.name;
}

class RefusedControlBase : public SettingsCard, public testing::WithParamInterface<RefusedBase> {};

TEST_P(RefusedControlBase, EveryCommandRefusesBeforeAnyPort) {
    const RefusedBase &refused = GetParam();
    if (!refused.ioPorts.empty()) WriteText(root_ / "proc/ioports", refused.ioPorts);
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    const std::vector<std::string> base = {"--base", refused.base};
    const std::vector<std::vector<std::string>> commands = {
        {"read"},
        {"read", "--json"},
        {"verify", "--config", file.string()},
        {"restore", "--yes"},
        Join({"write", "--yes"}, kExample),
        Join({"write", "--dry-run"}, kExample),
        {"write", "--yes", "--config", file.string()},
    };
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(Words(command));
        const Outcome outcome = Run(Join(Join(command, base), Sim()));
        EXPECT_EQ(outcome.status, 3) << outcome;
        EXPECT_NE(outcome.err.find("control base address " + refused.shown + " may not be used"),
                  std::string::npos)
            << outcome;
        EXPECT_NE(outcome.err.find(refused.fragment), std::string::npos) << outcome;
        EXPECT_NE(outcome.err.find("No port was touched."), std::string::npos) << outcome;
        EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
        EXPECT_FALSE(fs::exists(state_));
        EXPECT_FALSE(fs::exists(Journal()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bases, RefusedControlBase,
    // An address between the jumpers' steps is refused with the rule, and the address the
    // jumpers would give is offered only where it may be used itself.
    testing::Values(RefusedBase{"CF7", "CF7", "CF7",
                                "may use those from 100 to 3E0. CF7 is none of them; set the "
                                "card's jumpers to an address from 100 to 3E0."},
                    RefusedBase{"5F", "5F", "05F", "05F is none of them"},
                    RefusedBase{"33", "33", "033", "033 is none of them"},
                    RefusedBase{"301", "301", "301",
                                "Jumpers set for 301 would give 300; use the address the jumpers "
                                "on the card are set to."},
                    RefusedBase{"0", "0", "000", "lie in the system board's range 000-0FF"},
                    RefusedBase{"E0", "E0", "0E0",
                                "would use ports 0E1 and 0E2, which lie in the system board's"},
                    RefusedBase{"1000", "1000", "1000", "1000 is none of them"},
                    RefusedBase{"claimed_by_a_parallel_port", "300", "300",
                                "the range 300-31F that /proc/ioports gives to \"parport0\"",
                                "0000-0cf7 : PCI Bus 0000:00\n"
                                "  0300-031f : parport0\n"
                                "0cf8-0cff : PCI conf1\n"},
                    RefusedBase{"data_port_claimed", "300", "300", "gives to \"sensor\"",
                                "0000-0cf7 : PCI Bus 0000:00\n"
                                "  0302-0302 : sensor\n"}),
    [](const auto &info) { return std::string(info.param.name); });

struct AllowedBase {
    const char *name;
    std::optional<std::string> ioPorts; // nothing: the file cannot be read
    std::string note;
};

void PrintTo(const AllowedBase &param, std::ostream *stream) {
    *stream << param.name;
}

class AllowedControlBase : public SettingsCard, public testing::WithParamInterface<AllowedBase> {};

// A claim that may be this card's own serial ports, or claims that cannot be known, are
// no reason to refuse; the user is told.
TEST_P(AllowedControlBase, WritesWithANote) {
    const AllowedBase &allowed = GetParam();
    fs::remove(root_ / "proc/ioports");
    if (allowed.ioPorts) WriteText(root_ / "proc/ioports", *allowed.ioPorts);
    const Outcome outcome = Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim()));
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_NE(outcome.err.find("Note: " + allowed.note), std::string::npos) << outcome;
    EXPECT_EQ(StateRegisters(state_), kExampleRegisters);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, AllowedControlBase,
    testing::Values(
        AllowedBase{"serial_claim",
                    "0000-0cf7 : PCI Bus 0000:00\n"
                    "  0300-0307 : serial\n",
                    "Ports 301 and 302 lie in the range 300-307 that /proc/ioports gives to "
                    "\"serial\""},
        AllowedBase{"claims_unreadable", std::nullopt, "The I/O port claims could not be read"},
        AllowedBase{"claims_hidden",
                    "0000-0000 : PCI Bus 0000:00\n"
                    "  0000-0000 : dma1\n"
                    "  0000-0000 : serial\n",
                    "The kernel shows the I/O port claims only to the administrator"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Writing, reading back and comparing on the simulated card.

TEST_F(SettingsCard, WriteThenConfigFileRoundTrip) {
    const Outcome written = Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim()));
    ASSERT_EQ(written.status, 0) << written;
    EXPECT_NE(written.out.find("Written and verified"), std::string::npos) << written;
    EXPECT_EQ(StateRegisters(state_), kExampleRegisters) << ReadText(state_);
    // Each data write follows the index of its own register, in register order.
    EXPECT_EQ(RegisterWrites(PortLog(log_)), Sequence(kExampleRegisters)) << ReadText(log_);
    EXPECT_FALSE(fs::exists(Journal()));

    const Outcome listed = Run(Join({"read", "--base", "300"}, Sim()));
    ASSERT_EQ(listed.status, 0) << listed;
    EXPECT_NE(listed.out.find("port C  base 310  IRQ A\n"), std::string::npos) << listed;
    EXPECT_NE(listed.out.find("port H  base 338  IRQ 5\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.err, SimulatedNote());

    const Outcome read = Run(Join({"read", "--base", "300", "--config"}, Sim()));
    ASSERT_EQ(read.status, 0) << read;
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, read.out);
    const std::string stateBefore = ReadText(state_);

    // The card already holds the file: nothing is written, unless --force says so.
    fs::remove(log_);
    const Outcome unchanged =
        Run(Join({"write", "--base", "300", "--yes", "--config", file.string()}, Sim()));
    ASSERT_EQ(unchanged.status, 0) << unchanged;
    EXPECT_EQ(unchanged.out, "The card at 300 already holds these resources: nothing was "
                             "written, and no restart is needed (--force writes them anyway).\n");
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);

    fs::remove(log_);
    const Outcome rewritten =
        Run(Join({"write", "--base", "300", "--yes", "--force", "--config", file.string()}, Sim()));
    ASSERT_EQ(rewritten.status, 0) << rewritten;
    EXPECT_NE(rewritten.out.find("Written and verified"), std::string::npos) << rewritten;
    EXPECT_EQ(ReadText(state_), stateBefore);
    EXPECT_EQ(RegisterWrites(PortLog(log_)), Sequence(kExampleRegisters)) << ReadText(log_);

    fs::remove(log_);
    const Outcome matching =
        Run(Join({"verify", "--base", "300", "--config", file.string()}, Sim()));
    EXPECT_EQ(matching.status, 0) << matching;
    EXPECT_NE(matching.out.find("The card matches " + file.string() + "."), std::string::npos)
        << matching;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << "verify wrote:\n" << ReadText(log_);

    struct Edit {
        std::string from, to, says;
    };
    for (const Edit &edit : {
             Edit{"C = 310:A", "C = 340:A",
                  "register 3 (base of port C: 340 in the file) holds 62 on the card, not 68"},
             Edit{"D = 318:B", "D = 318:C",
                  "register 12 (IRQ of port D: C in the file) holds 0B on the card, not 0C"},
             Edit{"EFGH = 5", "EFGH = 7",
                  "register 13 (IRQ of ports E, F, G, & H: 7 in the "
                  "file) holds 05 on the card, not 07"},
         }) {
        SCOPED_TRACE(edit.to);
        const fs::path edited = folder_ / "edited.conf";
        ASSERT_NE(read.out.find(edit.from + "\n"), std::string::npos) << read.out;
        WriteText(edited, Replaced(read.out, edit.from + "\n", edit.to + "\n"));
        const Outcome differing =
            Run(Join({"verify", "--base", "300", "--config", edited.string()}, Sim()));
        EXPECT_EQ(differing.status, 1) << differing;
        EXPECT_NE(differing.out.find(edit.says), std::string::npos) << differing;
        EXPECT_NE(differing.out.find("differs from " + edited.string() + " in 1 register."),
                  std::string::npos)
            << differing;
    }
    EXPECT_EQ(ReadText(state_), stateBefore);
}

TEST_F(SettingsCard, ReadAsJson) {
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    const Outcome outcome = Run(Join({"read", "--base", "300", "--json"}, Sim()));
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_TRUE(outcome.out.starts_with("{\"version\": 2, \"command\": \"read\", \"host\": "))
        << outcome;
    EXPECT_NE(outcome.out.find("\"control_base\": \"0x300\", \"exit_status\": 0, \"errors\": []"),
              std::string::npos)
        << outcome;
    // The simulated card is named, in JSON as in text.
    EXPECT_NE(outcome.out.find("\"simulated\": true, \"state_file\": \"" + state_.string() + "\""),
              std::string::npos)
        << outcome;
    EXPECT_EQ(outcome.err, SimulatedNote());
    // Given the ports, serial does not speak of the card.
    EXPECT_EQ(Run(Join(Join({"serial"}, kExample), Sim())).err.find("simulated"),
              std::string::npos);
    EXPECT_NE(
        outcome.out.find("{\"port\": \"C\", \"base\": \"0x310\", \"irq\": 10, \"status\": \"ok\"}"),
        std::string::npos)
        << outcome;
    EXPECT_TRUE(outcome.out.ends_with("\"}]}\n")) << outcome;
}

// A fleet's change of one port: the ports left out keep what the card holds, the write
// shows all of them, and a file on standard input may carry the control base.
TEST_F(SettingsCard, WriteOfSomePortsKeepsTheOthers) {
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);

    const Outcome one = Run(Join({"write", "--base", "0x300", "--yes", "C=310:5"}, Sim()));
    ASSERT_EQ(one.status, 0) << one;
    for (const char *shown : {"  port A  base 300  IRQ 4\n", "  port C  base 310  IRQ 5\n",
                              "  port H  base 338  IRQ 5\n", "Written and verified"})
        EXPECT_NE(one.out.find(shown), std::string::npos) << shown << one;
    Registers expected = kExampleRegisters;
    expected[10] = 5; // register 11, the IRQ of port C
    EXPECT_EQ(StateRegisters(state_), expected);

    // The command line's base wins over the file's.
    const fs::path input = folder_ / "input.conf";
    WriteText(input, "base = 320   # another card's\nEFGH = 7\n");
    const Outcome given =
        Run(Join({"write", "--base", "300", "--yes", "--config", "-"}, Sim()), input);
    ASSERT_EQ(given.status, 0) << given;
    expected[12] = 7;
    EXPECT_EQ(StateRegisters(state_), expected);

    WriteText(input, "BASE = 0x300\nA = 308:4\nB = 300:3\n");
    const Outcome fromFile = Run(Join({"write", "--yes", "--config", "-"}, Sim()), input);
    ASSERT_EQ(fromFile.status, 0) << fromFile;
    expected[0] = 0x61;
    expected[1] = 0x60;
    EXPECT_EQ(StateRegisters(state_), expected);

    WriteText(input, "A = 308:4\n");
    const Outcome noBase = Run(Join({"write", "--yes", "--config", "-"}, Sim()), input);
    EXPECT_EQ(noBase.status, 2) << noBase;
    EXPECT_NE(noBase.err.find("write needs the control base address: --base BASE, or BASE = "
                              "BASE in the configuration file"),
              std::string::npos)
        << noBase;
}

// write --check reads the card and says, port by port, what a write would change, without a
// question and without writing; ports left out keep what the card holds.
TEST_F(SettingsCard, CheckSaysWhatAWriteWouldChangeAndWritesNothing) {
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    const std::string before = ReadText(state_);
    fs::remove(log_);
    const Outcome text = Run(Join({"write", "--base", "300", "--check", "C=2F8:3"}, Sim()));
    EXPECT_EQ(text.status, 0) << text;
    for (const char *line : {"The card at 300 holds, and the write would give:\n",
                             "  port B  base 308  IRQ 3   unchanged\n",
                             "  port C  base 310  IRQ A   -> base 2F8  IRQ 3\n",
                             "The write would change port C. Nothing was written (--check).\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text;
    EXPECT_NE(text.err.find("overlaps the PC's own COM2"), std::string::npos) << text;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);
    EXPECT_EQ(ReadText(state_), before);

    const Outcome json =
        Run(Join({"write", "--base", "300", "--check", "--json", "C=2F8:3", "D=310:B"}, Sim()));
    EXPECT_EQ(json.status, 0) << json;
    EXPECT_NE(json.out.find("\"changed\": false, \"would_change\": true"), std::string::npos)
        << json;
    EXPECT_NE(json.out.find("{\"port\": \"D\", \"base\": \"0x310\", \"irq\": 11, \"status\": "
                            "\"would_change\", \"card_base\": \"0x318\", \"card_irq\": 11}"),
              std::string::npos)
        << json;

    const fs::path file = folder_ / "ports.conf";
    WriteText(file, "BASE = 300\n" + std::string(kGoodFile));
    const Outcome same = Run(Join({"write", "--check", "--config", file.string()}, Sim()));
    EXPECT_EQ(same.status, 0) << same;
    EXPECT_NE(same.out.find("already: the write would change nothing."), std::string::npos) << same;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);
}

// Each write that changes the card keeps what it replaced; restore writes that back as a
// write would, and keeps what it replaces in turn, so a second restore undoes the first.
TEST_F(SettingsCard, RestoreWritesBackWhatTheLastWriteReplaced) {
    const Outcome none = Run(Join({"restore", "--base", "300", "--yes"}, Sim()));
    EXPECT_EQ(none.status, 2) << none;
    EXPECT_NE(none.err.find("no configuration of the card at 300 was kept to restore"),
              std::string::npos)
        << none;
    EXPECT_FALSE(fs::exists(state_));

    const auto write = [&](const std::vector<std::string> &ports) {
        return Run(Join(Join({"write", "--base", "300", "--yes"}, ports), Sim())).status;
    };
    ASSERT_EQ(write(kExample), 0);
    ASSERT_EQ(write(kOther), 0);
    // The same again keeps the way back as it was.
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes", "--force"}, kOther), Sim())).status,
              0);
    const fs::path previous = state_.string() + ".previous-300.conf";
    EXPECT_NE(ReadText(previous).find("\nC = 310:A\n"), std::string::npos) << ReadText(previous);

    const Outcome check = Run(Join({"restore", "--base", "300", "--check"}, Sim()));
    EXPECT_EQ(check.status, 0) << check;
    EXPECT_NE(check.out.find("  port C  base 210  IRQ 7   -> base 310  IRQ A\n"), std::string::npos)
        << check;
    EXPECT_EQ(StateRegisters(state_), kOtherRegisters);

    const Outcome restored = Run(Join({"restore", "--base", "300", "--yes"}, Sim()));
    EXPECT_EQ(restored.status, 0) << restored;
    EXPECT_NE(restored.out.find("Restoring the configuration the last write replaced"),
              std::string::npos)
        << restored;
    EXPECT_NE(restored.out.find("Written and verified"), std::string::npos) << restored;
    EXPECT_EQ(StateRegisters(state_), kExampleRegisters);
    ASSERT_EQ(Run(Join({"restore", "--base", "300", "--yes"}, Sim())).status, 0);
    EXPECT_EQ(StateRegisters(state_), kOtherRegisters);
}

// verify takes the files write takes: the ports a file leaves out are not compared.
TEST_F(SettingsCard, VerifyComparesOnlyThePortsAFileGives) {
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    const fs::path file = folder_ / "some.conf";
    struct Case {
        const char *text;
        int status;
        const char *said;
    };
    const Case cases[] = {
        {"BASE = 300\nC = 310:A\nEFGH = 5\n", 0,
         "The card matches FILE (the ports it leaves out were not compared).\n"},
        {"BASE = 300\nC = 2F8:A\n", 1,
         "register 3 (base of port C: 2F8 in the file) holds 62 on the card, not 5F\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(file, c.text);
        const Outcome outcome = Run(Join({"verify", "--config", file.string()}, Sim()));
        EXPECT_EQ(outcome.status, c.status) << outcome;
        EXPECT_NE(outcome.out.find(Replaced(c.said, "FILE", file.string())), std::string::npos)
            << outcome;
    }
    const Outcome json = Run(Join({"verify", "--json", "--config", file.string()}, Sim()));
    EXPECT_NE(json.out.find("{\"port\": \"A\", \"base\": \"0x300\", \"irq\": 4, \"status\": "
                            "\"not_given\"}"),
              std::string::npos)
        << json;
}

// A fresh card has no IRQs: its configuration file must be edited before it can go back.
// The file carries the control base, so an edited one goes back, and is verified, without
// --base.
TEST_F(SettingsCard, ConfigFileOfAFreshCardCannotBeWrittenBackUnedited) {
    const Outcome read = Run(Join({"read", "--base", "300", "--config"}, Sim()));
    ASSERT_EQ(read.status, 0) << read;
    EXPECT_NE(read.out.find("which is no IRQ"), std::string::npos) << read;
    EXPECT_NE(read.out.find("\nBASE = 300\n"), std::string::npos) << read;
    const fs::path file = folder_ / "fresh.conf";
    WriteText(file, read.out);
    fs::remove(log_);
    const Outcome written = Run(Join({"write", "--yes", "--config", file.string()}, Sim()));
    // Left out, A's IRQ would keep what the card holds: none. The file must be mended.
    EXPECT_EQ(written.status, 2) << written;
    EXPECT_NE(written.err.find(file.string() +
                               ": the IRQ of port A is left out, and the card's register 9 "
                               "holds 00, which is no IRQ (give it after the base"),
              std::string::npos)
        << written;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);
    EXPECT_FALSE(fs::exists(state_));

    WriteText(file, "BASE = 300\n" + std::string(kGoodFile));
    ASSERT_EQ(Run(Join({"write", "--yes", "--config", file.string()}, Sim())).status, 0);
    const Outcome again = Run(Join({"read", "--base", "300", "--config"}, Sim()));
    WriteText(file, again.out);
    const Outcome verified = Run(Join({"verify", "--config", file.string()}, Sim()));
    EXPECT_EQ(verified.status, 0) << verified;
}

// Reading a simulated card that was never written leaves no file of its own: not even its
// lock, which the first write then makes and keeps.
TEST_F(SettingsCard, ReadingACardNeverWrittenLeavesNoFile) {
    ASSERT_EQ(Run(Join({"read", "--base", "300"}, Sim())).status, 0);
    EXPECT_FALSE(fs::exists(state_.string() + ".lock"));
    EXPECT_FALSE(fs::exists(state_));
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    EXPECT_TRUE(fs::exists(state_.string() + ".lock"));
}

// The card's lock sits beside its state file, so a folder not made yet must not stop the
// first write.
TEST_F(SettingsCard, FirstWriteMakesTheStateFilesFolder) {
    const fs::path state = folder_ / "cards" / "new" / "card.txt";
    const Outcome outcome = Run(Join(Join({"write", "--base", "300", "--yes"}, kOther),
                                     {"--sim=" + state.string(), "--root=" + root_.string()}));
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_EQ(StateRegisters(state), kOtherRegisters);
}

// Jumpers at 300, the tool told 320: every register reads FF, which no card holds.
TEST_F(SettingsCard, NoCardAnswersAtAnotherControlBase) {
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    for (const std::vector<std::string> &command : {
             std::vector<std::string>{"read"},
             std::vector<std::string>{"read", "--json"},
             std::vector<std::string>{"verify", "--config", file.string()},
             std::vector<std::string>{"serial"},
         }) {
        SCOPED_TRACE(Words(command));
        const Outcome outcome = Run(Join(Join(command, {"--base", "320"}), Sim()));
        EXPECT_EQ(outcome.status, 11) << outcome;
        EXPECT_NE(outcome.err.find("no card answers at control base address 320: every register "
                                   "reads FF. Check that the card's DF jumper is fitted and that "
                                   "its jumpers A5 to A9 set 320."),
                  std::string::npos)
            << outcome;
        // With --json the object says so instead.
        if (command.back() == "--json")
            EXPECT_NE(outcome.out.find("\"exit_status\": 11"), std::string::npos) << outcome;
        else
            EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(fs::exists(state_)) << "nothing was written";
}

// Jumpers at 300, the tool told 320: the registers read before the write show that no
// card answers there, and nothing is written.
TEST_F(SettingsCard, WriteWhereNoCardAnswersWritesNothing) {
    const Outcome outcome = Run(Join(Join({"write", "--base", "320", "--yes"}, kExample), Sim()));
    EXPECT_EQ(outcome.status, 11) << outcome;
    EXPECT_NE(outcome.err.find("no card answers at control base address 320"), std::string::npos)
        << outcome;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);
    EXPECT_EQ(outcome.out.find("Written and verified"), std::string::npos) << outcome;
    EXPECT_FALSE(fs::exists(state_));
    EXPECT_FALSE(fs::exists(Journal("320")));
}

struct BadConfig {
    const char *name;
    std::function<void(const fs::path &)> make;
    std::string fragment; // {file} stands for the file's path
};

void PrintTo(const BadConfig &param, std::ostream *stream) {
    *stream << param.name;
}

class BadConfigFile : public SettingsCard, public testing::WithParamInterface<BadConfig> {};

TEST_P(BadConfigFile, RefusedWithAMessageAndNothingWritten) {
    const BadConfig &bad = GetParam();
    const fs::path file = folder_ / "ports.conf";
    bad.make(file);
    const std::string expected = Replaced(bad.fragment, "{file}", file.string());
    for (const std::vector<std::string> &command :
         {std::vector<std::string>{"write", "--yes"},
          std::vector<std::string>{"write", "--dry-run"}, std::vector<std::string>{"verify"}}) {
        SCOPED_TRACE(Words(command));
        const Outcome outcome =
            Run(Join(Join(command, {"--base", "300", "--config", file.string()}), Sim()));
        EXPECT_FALSE(outcome.hung) << outcome;
        EXPECT_EQ(outcome.status, 2) << outcome;
        EXPECT_NE(outcome.err.find(expected), std::string::npos) << outcome;
        EXPECT_TRUE(NoRawControls(outcome.err));
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
        EXPECT_FALSE(fs::exists(state_));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadConfigFile,
    testing::Values(
        BadConfig{"irq_on_line_4",
                  [](const fs::path &file) {
                      WriteText(file, Replaced(kGoodFile, "C = 310:A", "C = 310:9"));
                  },
                  "{file}:4: the IRQ of port C must be one of"},
        BadConfig{"no_equals_sign",
                  [](const fs::path &file) {
                      WriteText(file, Replaced(kGoodFile, "B = 308:3", "B 308:3"));
                  },
                  "{file}:3: expected PORT=BASE[:IRQ] or EFGH=IRQ, found \"B 308:3\""},
        BadConfig{"escape_sequence_in_a_line",
                  [](const fs::path &file) {
                      WriteText(file,
                                Replaced(kGoodFile, "B = 308:3", "B = 308:3\x1B]0;owned\x07"));
                  },
                  "{file}:3: the IRQ of port B must be one of 2, 3, 4, 5, 6, 7, A, B, C, F, not "
                  "\"3\\x1B]0;owned\\x07\"."},
        BadConfig{
            "port_twice",
            [](const fs::path &file) { WriteText(file, std::string(kGoodFile) + "A=340:5\n"); },
            "{file}:11: port A is given twice (first {file} line 2)"},
        BadConfig{
            "control_base_not_hex",
            [](const fs::path &file) { WriteText(file, std::string("base = 3G0\n") + kGoodFile); },
            "{file}:1: the control base address must be hexadecimal"},
        BadConfig{"larger_than_64_KiB",
                  [](const fs::path &file) {
                      WriteText(file, kGoodFile + std::string(65 * 1024, '#') + "\n");
                  },
                  "is larger than 64 KiB"},
        BadConfig{"a_fifo", [](const fs::path &file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
                  "{file} is a named pipe, not a regular file"},
        BadConfig{"a_folder", [](const fs::path &file) { fs::create_directory(file); },
                  "{file} is a folder, not a regular file"},
        BadConfig{"absent", [](const fs::path &) {},
                  "cannot read the configuration file: {file}: No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// One program at a time on the registers.

TEST_F(SettingsCard, SecondWriterWaitsForTheFirst) {
    const Running first = Start(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim()));
    ASSERT_TRUE(PollUntil([&] { return DataWritesSoFar() >= 1; })) << ReadText(log_);
    const Running second = Start(Join(Join({"write", "--base", "300", "--yes"}, kOther), Sim()));
    const Outcome firstOutcome = Wait(first);
    const Outcome secondOutcome = Wait(second);
    EXPECT_EQ(firstOutcome.status, 0) << firstOutcome;
    EXPECT_EQ(secondOutcome.status, 0) << secondOutcome;
    // The first one's journal, there while it wrote, is no write that was cut off.
    EXPECT_EQ(secondOutcome.out.find("stopped"), std::string::npos) << secondOutcome;
    EXPECT_EQ(secondOutcome.err.find("stopped"), std::string::npos) << secondOutcome;

    std::vector<std::pair<int, int>> expected = Sequence(kExampleRegisters);
    const std::vector<std::pair<int, int>> then = Sequence(kOtherRegisters);
    expected.insert(expected.end(), then.begin(), then.end());
    EXPECT_EQ(RegisterWrites(PortLog(log_)), expected) << ReadText(log_);
    EXPECT_EQ(StateRegisters(state_), kOtherRegisters);
}

// Holds the simulated card's lock as another program would.
class HeldLock {
public:
    explicit HeldLock(const fs::path &state)
        : fd_(open((state.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_GE(fd_, 0) << std::strerror(errno);
        EXPECT_EQ(flock(fd_, LOCK_EX), 0) << std::strerror(errno);
    }
    ~HeldLock() { Release(); }
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

TEST_F(SettingsCard, EveryCommandGivesUpOnAHeldLock) {
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    HeldLock lock(state_);
    // Started together: each waits its 2 s at the same time.
    std::vector<std::pair<std::string, Running>> running;
    for (const std::vector<std::string> &command : {
             std::vector<std::string>{"read"},
             std::vector<std::string>{"verify", "--config", file.string()},
             Join({"write", "--yes"}, kExample),
         })
        running.emplace_back(command[0], Start(Join(Join(command, {"--base", "300"}), Sim())));
    for (const auto &[command, process] : running) {
        SCOPED_TRACE(command);
        const Outcome outcome = Wait(process);
        EXPECT_EQ(outcome.status, 5) << outcome;
        EXPECT_NE(outcome.err.find(kBusyMessage), std::string::npos) << outcome;
    }
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
    EXPECT_FALSE(fs::exists(state_));
    EXPECT_FALSE(fs::exists(Journal()));
}

// Whether `pid` has `path` open.
bool HasOpen(pid_t pid, const fs::path &path) {
    std::error_code error;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code unreadable;
        if (fs::read_symlink(entry->path(), unreadable) == path) return true;
    }
    return false;
}

// The card may change while a program waits for it: what it reads is the card as it is
// once the lock is its own, not as it was when it started.
TEST_F(SettingsCard, ReadWaitingForTheLockSeesWhatTheHolderWrote) {
    HeldLock lock(state_);
    const Running reader = Start(Join({"read", "--base", "300", "--config"}, Sim()));
    ASSERT_TRUE(PollUntil([&] { return HasOpen(reader.pid, state_.string() + ".lock"); }));

    std::string text = "base = 300\ndriver = present\n";
    for (int index = 1; index <= 13; ++index) {
        char line[32];
        std::snprintf(line, sizeof line, "reg%d = %02X\n", index, kOtherRegisters[index - 1]);
        text += line;
    }
    WriteText(folder_ / "card.new", text);
    fs::rename(folder_ / "card.new", state_);
    lock.Release();

    const Outcome outcome = Wait(reader);
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_NE(outcome.out.find("A = 200:5\n"), std::string::npos) << outcome;
    EXPECT_NE(outcome.out.find("EFGH = F\n"), std::string::npos) << outcome;
}

// ---------------------------------------------------------------------------------------
// A write cut off half-way.

TEST_F(SettingsCard, KilledWriteIsReportedUntilAWriteCompletes) {
    const Running writer = Start(Join(Join({"write", "--base", "300", "--yes"}, kOther), Sim()));
    ASSERT_TRUE(PollUntil([&] { return DataWritesSoFar() >= 5; })) << ReadText(log_);
    kill(writer.pid, SIGKILL);
    const Outcome killed = Wait(writer);
    ASSERT_EQ(killed.signal, SIGKILL) << killed;
    ASSERT_LT(DataWritesSoFar(), 13u) << "the kill came after the last register";
    ASSERT_TRUE(fs::exists(Journal()));

    const Outcome read = Run(Join({"read", "--base", "300"}, Sim()));
    EXPECT_EQ(read.status, 0) << read;
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(read.err, stopped,
                                  std::regex(R"(last write to the card at 300 stopped after )"
                                             R"(register (\d+) of 13, so the card may hold a )"
                                             R"(mix of old and new values)")))
        << read;
    // The simulator logs a write before it saves it, and the record follows the save: the
    // record never claims a register the card does not hold, and lags the log by one at most.
    const int last = std::stoi(stopped[1]);
    const int out = static_cast<int>(RegisterWrites(PortLog(log_)).size());
    const Registers registers = StateRegisters(state_);
    int saved = 0;
    while (saved < 13 && registers[saved] == kOtherRegisters[saved])
        ++saved;
    EXPECT_GE(last, 4);
    EXPECT_LE(last, saved) << ReadText(state_);
    EXPECT_LE(saved, out) << ReadText(log_);
    EXPECT_GE(last, out - 1) << last << " recorded, " << out << " written";
    for (int index = saved + 1; index <= 13; ++index)
        EXPECT_EQ(registers[index - 1], kFreshRegisters[index - 1]) << "register " << index;

    // A verify says so too, and the next write warns before it asks.
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    const Outcome verify = Run(Join({"verify", "--base", "300", "--config", file.string()}, Sim()));
    EXPECT_NE(verify.err.find("stopped after register"), std::string::npos) << verify;

    const Outcome rewrite = Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim()));
    EXPECT_EQ(rewrite.status, 0) << rewrite;
    EXPECT_NE(rewrite.err.find("Warning: The last write to the card at 300 stopped after"),
              std::string::npos)
        << rewrite;
    EXPECT_FALSE(fs::exists(Journal()));

    const Outcome after = Run(Join({"read", "--base", "300"}, Sim()));
    EXPECT_EQ(after.status, 0) << after;
    EXPECT_EQ(after.err, SimulatedNote());
}

// An unfinished earlier write is among the errors of read --json and write --json alike, as
// well as on standard error.
TEST_F(SettingsCard, InterruptedWriteIsAmongTheJsonErrors) {
    for (const char *command : {"read", "write"}) {
        SCOPED_TRACE(command);
        WriteText(Journal(), "base 300\nintended 60 61 62 63 64 65 66 67 04 03 0A 0B 05\n"
                             "written 1\nwritten 2\nwritten 3\nwritten 4\nwritten 5\n");
        std::vector<std::string> words = {command, "--base", "300", "--json"};
        if (std::string(command) == "write") words = Join(Join(words, {"--yes"}), kExample);
        const Outcome outcome = Run(Join(words, Sim()));
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_NE(outcome.out.find("\"errors\": [{\"code\": \"interrupted_write\", \"message\": "
                                   "\"The last write to the card at 300 stopped after register 5 "
                                   "of 13"),
                  std::string::npos)
            << outcome;
    }
}

class TerminationSignal : public SettingsCard, public testing::WithParamInterface<int> {};

// A signal during the 13 writes is kept until the last of them is out; then the program
// ends by that signal, as asked.
TEST_P(TerminationSignal, EndsOnlyAfterAllThirteenRegisters) {
    const int signal = GetParam();
    card_test::NoCoreFiles();
    const Running writer = Start(Join(Join({"write", "--base", "300", "--yes"}, kOther), Sim()));
    ASSERT_TRUE(PollUntil([&] { return DataWritesSoFar() >= 5; })) << ReadText(log_);
    kill(writer.pid, signal);
    const Outcome outcome = Wait(writer);
    EXPECT_EQ(outcome.signal, signal) << outcome;
    EXPECT_EQ(RegisterWrites(PortLog(log_)), Sequence(kOtherRegisters)) << ReadText(log_);
    EXPECT_EQ(StateRegisters(state_), kOtherRegisters) << ReadText(state_);
    EXPECT_FALSE(fs::exists(Journal()));
}

// What a user, a terminal or a supervisor may send to end a program.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                         SIGALRM),
                         [](const auto &info) { return std::string(sigabbrev_np(info.param)); });

// ---------------------------------------------------------------------------------------
// The question before a write, on a terminal.

struct Answer {
    const char *name;
    std::string typed;
    int status;
};

void PrintTo(const Answer &param, std::ostream *stream) {
    *stream << param.name;
}

class AnswerOnTerminal : public SettingsCard, public testing::WithParamInterface<Answer> {};

TEST_P(AnswerOnTerminal, WritesOnlyOnYes) {
    const Answer &answer = GetParam();
    const Outcome outcome =
        RunOnTerminal(Join(Join({"write", "--base", "300"}, kOther), Sim()), answer.typed);
    EXPECT_EQ(outcome.status, answer.status) << outcome;
    if (answer.status == 0) {
        EXPECT_EQ(StateRegisters(state_), kOtherRegisters);
        EXPECT_NE(outcome.out.find("Written and verified"), std::string::npos) << outcome;
    } else {
        // On a line of its own, also after Ctrl-D, which ends the input without a newline.
        EXPECT_NE(outcome.out.find("\nNothing was written."), std::string::npos) << outcome;
        EXPECT_EQ(outcome.out.find("[y/N] Nothing"), std::string::npos) << outcome;
        EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);
        EXPECT_FALSE(fs::exists(state_));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerOnTerminal,
                         testing::Values(Answer{"n", "n\n", 6}, Answer{"enter", "\n", 6},
                                         Answer{"no", "no\n", 6}, Answer{"end_of_input", "\x04", 6},
                                         Answer{"y", "y\n", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// A simulated card whose state file cannot be used behaves as a card without its driver.

struct BadState {
    const char *name;
    std::function<void(const fs::path &)> make;
    std::string fragment;
};

void PrintTo(const BadState &param, std::ostream *stream) {
    *stream << param.name;
}

class BadStateFile : public SettingsCard, public testing::WithParamInterface<BadState> {};

TEST_P(BadStateFile, UnreachableAndLeftAlone) {
    const BadState &bad = GetParam();
    bad.make(state_);
    const auto unchanged = [&] {
        return fs::is_regular_file(state_) ? ReadText(state_) : std::string();
    };
    const std::string before = unchanged();
    for (const std::vector<std::string> &command :
         {std::vector<std::string>{"read"}, Join({"write", "--yes"}, kOther)}) {
        SCOPED_TRACE(Words(command));
        const Outcome outcome = Run(Join(Join(command, {"--base", "300"}), Sim()));
        EXPECT_FALSE(outcome.hung) << outcome;
        EXPECT_EQ(outcome.status, 4) << outcome;
        EXPECT_NE(outcome.err.find("the card's ports cannot be reached."), std::string::npos)
            << outcome;
        EXPECT_NE(outcome.err.find(bad.fragment), std::string::npos) << outcome;
        EXPECT_TRUE(NoRawControls(outcome.err));
        for (const PortOperation &operation : PortLog(log_))
            EXPECT_FALSE(operation.out) << ReadText(log_);
        EXPECT_EQ(unchanged(), before);
        EXPECT_FALSE(fs::exists(Journal()));
    }
}

std::string StateWithout(const std::string &key) {
    std::string text = "base = 300\ndriver = present\n";
    for (int index = 1; index <= 13; ++index)
        if (key != "reg" + std::to_string(index)) text += "reg" + std::to_string(index) + " = 00\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    States, BadStateFile,
    testing::Values(
        BadState{"a_fifo", [](const fs::path &state) { ASSERT_EQ(mkfifo(state.c_str(), 0644), 0); },
                 "is a FIFO, not a regular file"},
        BadState{"a_folder", [](const fs::path &state) { fs::create_directory(state); },
                 "is a folder, not a regular file"},
        BadState{"a_register_missing",
                 [](const fs::path &state) { WriteText(state, StateWithout("reg13")); },
                 "it lacks reg13"},
        BadState{"escape_sequence_in_a_value",
                 [](const fs::path &state) {
                     WriteText(state, Replaced(StateWithout(""), "reg1 = 00", "reg1 = \x1B[2J"));
                 },
                 "reg1 must be a hex byte from 00 to FF, not \"\\x1B[2J\""},
        BadState{"cut_short",
                 [](const fs::path &state) {
                     const std::string text = StateWithout("");
                     WriteText(state, text.substr(0, text.size() - 2));
                 },
                 "does not end with a newline"},
        BadState{"driver_missing",
                 [](const fs::path &state) {
                     WriteText(state, Replaced(StateWithout(""), "present", "missing"));
                 },
                 "says the driver is missing (driver = missing)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsCard, ProbeSaysWhetherThePortsAnswer) {
    const Outcome reachable = Run(Join({"probe"}, Sim()));
    EXPECT_EQ(reachable.status, 0) << reachable;
    EXPECT_NE(reachable.out.find("The card's ports can be reached"), std::string::npos)
        << reachable;
    WriteText(state_, Replaced(StateWithout(""), "present", "missing"));
    const Outcome missing = Run(Join({"probe"}, Sim()));
    EXPECT_EQ(missing.status, 4) << missing;
    EXPECT_NE(missing.err.find("driver = missing"), std::string::npos) << missing;
}

// ---------------------------------------------------------------------------------------
// Handing the ports to Linux: a machine laid out in the test's folder.

// A PC whose kernel makes four serial ports, ttyS0 to ttyS3 at the standard addresses.
void WriteStandardMachine(const fs::path &root, int uarts = 4) {
    WriteText(root / "proc/interrupts", "           CPU0\n"
                                        "  0:         44   IO-APIC   2-edge      timer\n"
                                        "  1:          9   IO-APIC   1-edge      i8042\n");
    const std::pair<const char *, int> standard[] = {
        {"0x3F8", 4}, {"0x2F8", 3}, {"0x3E8", 4}, {"0x2E8", 3}};
    for (int number = 0; number < 4; ++number) {
        const fs::path folder = root / ("sys/class/tty/ttyS" + std::to_string(number));
        WriteText(folder / "port", std::string(standard[number].first) + "\n");
        WriteText(folder / "irq", std::to_string(standard[number].second) + "\n");
    }
    WriteText(root / "sys/module/8250/parameters/nr_uarts", std::to_string(uarts) + "\n");
    fs::create_directories(root / "run/lock");
}

// The kernel's ttyS4 to ttyS11 where the example puts the card's ports.
void WriteExampleKernelPorts(const fs::path &root) {
    const int irqs[] = {4, 3, 10, 11, 5, 5, 5, 5};
    for (int port = 0; port < 8; ++port) {
        const fs::path folder = root / ("sys/class/tty/ttyS" + std::to_string(port + 4));
        char address[16];
        std::snprintf(address, sizeof address, "0x%X\n", 0x300 + 8 * port);
        WriteText(folder / "port", address);
        WriteText(folder / "irq", std::to_string(irqs[port]) + "\n");
        WriteText(folder / "type", "4\n"); // a 16550A found there
    }
}

// The lines as serial prints them.
const std::string kExampleLinesShown = Replaced(kExampleSerialConf, "/dev/", "  /dev/");

// setserial as the kernel test's guest has it: serial --install goes only after it.
void InstallSetserial(const fs::path &root) {
    WriteText(root / "usr/sbin/setserial", "");
}

// Every settings-card command that check's fixes and serial's steps name runs as it is
// printed: on the same machine, without a word to add. The machine lacks serial.conf lines for some
// ports and forces a UART type for another, so that each kind of fix is met.
TEST_F(SettingsCard, CommandsTheFixesNameRunAsPrinted) {
    if (geteuid() != 0) GTEST_SKIP() << "serial --install, as the fixes name it, is root's";
    WriteStandardMachine(root_, 12);
    InstallSetserial(root_);
    WriteExampleKernelPorts(root_);
    fs::remove_all(root_ / "sys/class/tty/ttyS5");
    WriteText(root_ / "etc/serial.conf",
              "/dev/ttyS4 uart 16550A port 0x300 irq 4 baud_base 115200\n");
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome check = Run(Join({"check", "--json"}, kExample));
    ASSERT_EQ(check.status, 8) << check;
    // The commands of every port, as JSON strings: only paths and words, no escapes.
    std::set<std::string> commands;
    const std::regex list("\"commands\": \\[([^\\]]*)\\]");
    const std::regex item("\"([^\"]*)\"");
    for (auto ports = std::sregex_iterator(check.out.begin(), check.out.end(), list);
         ports != std::sregex_iterator(); ++ports) {
        const std::string inside = (*ports)[1];
        for (auto word = std::sregex_iterator(inside.begin(), inside.end(), item);
             word != std::sregex_iterator(); ++word)
            if ((*word)[1].str().find("settings-card ") != std::string::npos)
                commands.insert((*word)[1]);
    }
    ASSERT_GE(commands.size(), 2u) << check;
    // serial's steps name the install, the check and the self-test in its sentences.
    const Outcome serial = Run(Join({"serial"}, kExample));
    ASSERT_EQ(serial.status, 0) << serial;
    const std::regex named("(?:sudo )?(?:env )?(?:SETTINGS_SYSROOT=\\S+ )?settings-card "
                           "(?:serial|check|selftest)(?: --[a-z]+| [A-H]+=[0-9A-F:]+)*");
    size_t fromSerial = 0;
    for (auto found = std::sregex_iterator(serial.out.begin(), serial.out.end(), named);
         found != std::sregex_iterator(); ++found, ++fromSerial)
        commands.insert(found->str());
    EXPECT_GE(fromSerial, 3u) << serial;
    const std::string folder = fs::path(kTool).parent_path().string();
    for (const std::string &command : commands) {
        SCOPED_TRACE(command);
        // As root already: sudo is the one word left out.
        const std::string run = command.starts_with("sudo ") ? command.substr(5) : command;
        const std::string shell =
            "PATH=" + folder + ":$PATH " + run + " >" + (folder_ / "run.out").string() + " 2>&1";
        const int status = std::system(shell.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        const std::string said = ReadText(folder_ / "run.out");
        EXPECT_NE(WEXITSTATUS(status), 2) << said;
        EXPECT_EQ(said.find("--help"), std::string::npos) << said;
    }
}

// Where each fragment is in `text`, failing for one that is not there.
std::vector<size_t> Positions(const std::string &text, const std::vector<std::string> &fragments) {
    std::vector<size_t> positions;
    for (const std::string &fragment : fragments) {
        positions.push_back(text.find(fragment));
        EXPECT_NE(positions.back(), std::string::npos) << "lacks " << fragment << " in\n" << text;
    }
    return positions;
}

TEST_F(SettingsCard, SerialGivesTheDevicesTheirLinesAndTheStepsInOrder) {
    WriteStandardMachine(root_);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome outcome = Run(Join({"serial"}, kExample));
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_NE(outcome.out.find(kExampleLinesShown), std::string::npos) << outcome;
    // setserial first: its installation deletes a serial.conf that begins with autosave.
    const std::vector<size_t> steps = Positions(
        outcome.out,
        {"The lines assume the card's baud clock is X1 (baud_base 115200); give --clock x8 if "
         "its X8 jumper is fitted.",
         "  1. Install Debian's setserial package (sudo apt install setserial)",
         "  2. The kernel makes only 4 serial ports now, and the card's ports need 12: add "
         "8250.nr_uarts=12 to the kernel command line (in /etc/default/grub, inside the quotes "
         "of GRUB_CMDLINE_LINUX), then run sudo update-grub.",
         "  3. Put the lines for /dev/ttyS4 to /dev/ttyS11 into /etc/serial.conf.",
         // On the same root: sudo would leave SETTINGS_SYSROOT behind, env takes it along.
         "As root: env SETTINGS_SYSROOT=" + root_.string() +
             " settings-card serial --install A=300:4 B=308:3",
         "  4. Remove the card's DF jumper.", "  5. Restart the machine.",
         "  6. Then SETTINGS_SYSROOT=" + root_.string() + " settings-card check A=300:4",
         "settings-card selftest A=300:4"});
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << outcome;
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);

    const Outcome json = Run(Join({"serial", "--json"}, kExample));
    ASSERT_EQ(json.status, 0) << json;
    EXPECT_NE(json.out.find("{\"port\": \"C\", \"base\": \"0x310\", \"irq\": 10, \"status\": "
                            "\"planned\", \"device\": \"/dev/ttyS6\", \"baud_base\": 115200}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.out.find("\"clock\": \"X1\", \"nr_uarts\": 4, \"nr_uarts_needed\": 12, "
                            "\"kernel_parameter\": \"8250.nr_uarts=12\""),
              std::string::npos)
        << json;

    // With setserial there and a kernel that makes enough ports, only the lines are left;
    // the X8 clock goes into each line and into the commands the steps name.
    WriteStandardMachine(root_, 32);
    WriteText(root_ / "usr/bin/setserial", "");
    const Outcome enough = Run(Join({"serial", "--clock", "x8"}, kExample));
    ASSERT_EQ(enough.status, 0) << enough;
    EXPECT_NE(enough.out.find("  /dev/ttyS11 port 0x338 irq 5 baud_base 921600 autoconfig\n"),
              std::string::npos)
        << enough;
    EXPECT_EQ(enough.out.find("nr_uarts"), std::string::npos) << enough;
    EXPECT_EQ(enough.out.find("Install Debian's setserial"), std::string::npos) << enough;
    EXPECT_NE(enough.out.find("  1. Put the lines"), std::string::npos) << enough;
    EXPECT_NE(enough.out.find("settings-card serial --install A=300:4 B=308:3 C=310:A D=318:B "
                              "E=320 F=328 G=330 H=338 EFGH=5 --clock x8."),
              std::string::npos)
        << enough;
}

// Device numbers of four digits: the columns of the device list must not break.
TEST_F(SettingsCard, SerialCopesWithThousandsOfKernelDevices) {
    WriteStandardMachine(root_);
    // ttyS4 to ttyS1099 belong to other UARTs; ttyS1100 is listed with no port.
    for (int number = 4; number <= 1100; ++number) {
        WriteText(root_ / ("sys/class/tty/ttyS" + std::to_string(number) + "/port"),
                  number < 1100 ? "0x1000\n" : "0x0\n");
    }
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome outcome = Run(Join({"serial"}, kExample));
    ASSERT_EQ(outcome.status, 0) << outcome;
    Positions(outcome.out, {"  port A  /dev/ttyS1100 base 300  IRQ 4\n",
                            "  port H  /dev/ttyS1107 base 338  IRQ 5\n",
                            "  /dev/ttyS1107 port 0x338 irq 5 baud_base 115200 autoconfig\n"});
}

// Without a configuration, serial reads the card's as read does.
TEST_F(SettingsCard, SerialReadsTheCardWhenNoPortsAreGiven) {
    WriteStandardMachine(root_);
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    fs::remove(log_);
    const Outcome outcome = Run(Join({"serial", "--base", "300"}, Sim()));
    ASSERT_EQ(outcome.status, 0) << outcome;
    EXPECT_NE(outcome.out.find(kExampleLinesShown), std::string::npos) << outcome;
    // The commands it names act on the same simulated card and root.
    EXPECT_NE(outcome.out.find("settings-card check --base 300 --sim=" + state_.string() +
                               " --root=" + root_.string() + " says"),
              std::string::npos)
        << outcome;
    EXPECT_TRUE(RegisterWrites(PortLog(log_)).empty()) << ReadText(log_);

    // A fresh card has no IRQs to give Linux.
    fs::remove(state_);
    const Outcome fresh = Run(Join({"serial", "--base", "300"}, Sim()));
    EXPECT_EQ(fresh.status, 1) << fresh;
    EXPECT_NE(fresh.err.find("the card at 300 holds no whole configuration to give Linux"),
              std::string::npos)
        << fresh;
    EXPECT_EQ(fresh.out, "");
}

const char kOtherDevices[] = "###AUTOSAVE###\n"
                             "# serial ports of this machine\n"
                             "\n"
                             "/dev/ttyS0 uart 16550A port 0x03f8 irq 4 baud_base 115200\n"
                             "/dev/ttyS4 uart 16450 port 0x2a0 irq 7\n";

TEST_F(SettingsCard, SerialInstallWithoutRootOnlySaysWhatWouldChange) {
    WriteStandardMachine(root_);
    InstallSetserial(root_);
    WriteText(root_ / "etc/serial.conf", kOtherDevices);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome words = RunWithoutRoot(Join({"serial", "--install"}, kExample));
    EXPECT_EQ(words.status, 7) << words;
    EXPECT_NE(words.out.find("  + /dev/ttyS5 port 0x300 irq 4 baud_base 115200 autoconfig\n"),
              std::string::npos)
        << words;
    EXPECT_NE(words.err.find(" needs root: run sudo env SETTINGS_SYSROOT=" + root_.string() +
                             " settings-card serial --install A=300:4"),
              std::string::npos)
        << words;
    EXPECT_NE(words.err.find("Nothing was changed."), std::string::npos) << words;
    EXPECT_EQ(ReadText(root_ / "etc/serial.conf"), kOtherDevices);
    EXPECT_FALSE(fs::exists(root_ / "etc/serial.conf.bak"));
}

// A step that concerns every port, raising nr_uarts, is said once and names its ports.
TEST_F(SettingsCard, CheckSaysAStepForSeveralPortsOnce) {
    WriteStandardMachine(root_, 4);
    InstallSetserial(root_);
    WriteText(root_ / "etc/serial.conf", kExampleSerialConf);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome check = Run(Join({"check"}, kExample));
    EXPECT_EQ(check.status, 8) << check;
    size_t steps = 0;
    for (size_t at = check.out.find("To do"); at != std::string::npos;
         at = check.out.find("To do", at + 1))
        ++steps;
    EXPECT_EQ(steps, 1u) << check;
    EXPECT_NE(check.out.find("port A  base 300  IRQ 4: not known to the kernel yet: no /dev/ttyS "
                             "device is at 0x300\n  To do (ports A, B, C, D, E, F, G and H): The "
                             "kernel makes only 4 serial ports, too few for the card's devices up "
                             "to /dev/ttyS11: add 8250.nr_uarts=12"),
              std::string::npos)
        << check;
}

// setserial first, as the steps say: without it serial --install changes nothing.
TEST_F(SettingsCard, SerialInstallWaitsForSetserial) {
    WriteStandardMachine(root_);
    WriteText(root_ / "etc/serial.conf", kOtherDevices);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome outcome = Run(Join({"serial", "--install"}, kExample));
    EXPECT_EQ(outcome.status, 9) << outcome;
    EXPECT_NE(outcome.err.find("Debian's setserial package is not installed: install it first "
                               "(sudo apt install setserial), then run this again. Nothing was "
                               "changed."),
              std::string::npos)
        << outcome;
    EXPECT_EQ(ReadText(root_ / "etc/serial.conf"), kOtherDevices);
}

// serial --install --json tells a script whether the file changed and how: the lines that
// went and came, and where the old file is; nothing changes without root, with --check
// (a plan, for anyone), or a second time.
TEST_F(SettingsCard, SerialInstallAsJsonSaysWhatChanged) {
    WriteStandardMachine(root_);
    InstallSetserial(root_);
    const fs::path file = root_ / "etc/serial.conf";
    WriteText(file, kOtherDevices);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const std::vector<std::string> install = Join({"serial", "--install", "--json"}, kExample);
    const std::string lines =
        "\"removed\": [\"###AUTOSAVE###\"], \"added\": [\"/dev/ttyS5 port 0x300 irq 4 "
        "baud_base 115200 autoconfig\", ";
    const Outcome asked = RunWithoutRoot(install);
    EXPECT_EQ(asked.status, 7) << asked;
    EXPECT_NE(asked.out.find("\"file\": \"" + file.string() + "\", \"changed\": false, " + lines),
              std::string::npos)
        << asked;
    EXPECT_NE(asked.out.find("\"code\": \"needs_root\""), std::string::npos) << asked;
    const Outcome planned = Run(Join(install, {"--check"}));
    EXPECT_EQ(planned.status, 0) << planned;
    EXPECT_NE(planned.out.find("\"changed\": false, \"would_change\": true, " + lines),
              std::string::npos)
        << planned;
    EXPECT_EQ(ReadText(file), kOtherDevices);
    if (geteuid() != 0) return;

    const Outcome written = Run(install);
    EXPECT_EQ(written.status, 0) << written;
    EXPECT_NE(written.out.find("\"changed\": true, " + lines), std::string::npos) << written;
    EXPECT_NE(written.out.find("\"backup\": \"" + file.string() + ".bak\""), std::string::npos)
        << written;
    EXPECT_NE(written.out.find("\"code\": \"serial_conf_header_left\""), std::string::npos)
        << written;
    const Outcome again = Run(install);
    EXPECT_EQ(again.status, 0) << again;
    EXPECT_NE(again.out.find("\"changed\": false, \"removed\": [], \"added\": [], "
                             "\"backup\": null"),
              std::string::npos)
        << again;
    const Outcome nothingToPlan = Run(Join(install, {"--check"}));
    EXPECT_NE(nothingToPlan.out.find("\"would_change\": false, \"removed\": []"), std::string::npos)
        << nothingToPlan;
}

// The lines shown come from the file, options of the user's own included: their control
// characters reach no terminal.
TEST_F(SettingsCard, SerialInstallShowsTheFilesLinesWithoutControlCharacters) {
    WriteStandardMachine(root_);
    InstallSetserial(root_);
    WriteText(root_ / "etc/serial.conf",
              "/dev/ttyS4 uart \x1B[2J port 0x300 irq 3 \x1B]0;owned\x07 low_latency\n");
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    // Root also writes the file, and then says which forced type it left out.
    const bool root = geteuid() == 0;
    const Outcome outcome = Run(Join({"serial", "--install"}, kExample));
    EXPECT_EQ(outcome.status, root ? 0 : 7) << outcome;
    Positions(outcome.out,
              {"  - /dev/ttyS4 uart \\x1B[2J port 0x300 irq 3 \\x1B]0;owned\\x07 low_latency\n",
               "  + /dev/ttyS4 port 0x300 irq 4 baud_base 115200 \\x1B]0;owned\\x07 low_latency "
               "autoconfig\n"});
    if (root) Positions(outcome.err, {"Note: \"uart \\x1B[2J\" is left out of a card port's line"});
    EXPECT_TRUE(NoRawControls(outcome.out + outcome.err));
}

TEST_F(SettingsCard, SerialInstallAsRootMergesAndKeepsTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "changing serial.conf is for root";
    WriteStandardMachine(root_);
    InstallSetserial(root_);
    const fs::path file = root_ / "etc/serial.conf";
    WriteText(file, kOtherDevices);
    // Root's file for a group root is not in, and one more user, to read: the tool, which
    // drops its other capabilities, still gives both files that group, mode and ACL.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    card_test::GiveReadAccess(file, 4323);
    const std::string acl = card_test::AccessAcl(file);
    ASSERT_EQ(chown(file.c_str(), 0, 4322), 0);
    struct stat original {};
    ASSERT_EQ(stat(file.c_str(), &original), 0);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome outcome = Run(Join({"serial", "--install"}, kExample));
    ASSERT_EQ(outcome.status, 0) << outcome;
    for (const fs::path &path : {file, root_ / "etc/serial.conf.bak"})
        card_test::ExpectAttributesKept(path, original, acl);
    const std::string conf = ReadText(root_ / "etc/serial.conf");
    // ttyS4 is another card's in serial.conf: the card's ports start at ttyS5. The autosave
    // line, for which setserial's installation would delete the file, is left out.
    const std::string others = std::string(kOtherDevices).substr(sizeof "###AUTOSAVE###\n" - 1);
    EXPECT_TRUE(conf.starts_with(others)) << conf;
    EXPECT_NE(conf.find("/dev/ttyS5 port 0x300 irq 4 baud_base 115200 autoconfig\n"),
              std::string::npos)
        << conf;
    EXPECT_NE(conf.find("/dev/ttyS12 port 0x338 irq 5 baud_base 115200 autoconfig\n"),
              std::string::npos)
        << conf;
    EXPECT_EQ(ReadText(root_ / "etc/serial.conf.bak"), kOtherDevices);
    Positions(outcome.err,
              {"Note: the first line \"###AUTOSAVE###\" is left out: Debian's setserial package "
               "deletes an /etc/serial.conf that begins with it when the package is installed."});
    Positions(outcome.out,
              {"  - ###AUTOSAVE###\n",
               "Still needed: The kernel makes only 4 serial ports now, and the card's ports need "
               "13: add 8250.nr_uarts=13"});

    // What an install killed half-way left goes, also when there is nothing to write.
    for (const char *name :
         {".serial.conf.settings-tmp-99999999-0", ".serial.conf.bak.settings-tmp-99999999-1"})
        WriteText(root_ / "etc" / name, "half\n");
    const Outcome again = Run(Join({"serial", "--install"}, kExample));
    ASSERT_EQ(again.status, 0) << again;
    EXPECT_EQ(card_test::FilesIn(root_ / "etc"),
              (std::vector<std::string>{"serial.conf", "serial.conf.bak"}));
    EXPECT_NE(again.out.find("already holds the card's lines; nothing to change."),
              std::string::npos)
        << again;
    EXPECT_EQ(ReadText(root_ / "etc/serial.conf"), conf);
    EXPECT_EQ(ReadText(root_ / "etc/serial.conf.bak"), kOtherDevices);
}

TEST_F(SettingsCard, CheckSaysPerPortWhatTheKernelHas) {
    WriteStandardMachine(root_, 12);
    WriteExampleKernelPorts(root_);
    WriteText(root_ / "etc/serial.conf", kExampleSerialConf);
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    const Outcome ready = Run({"check", "--config", file.string()});
    EXPECT_EQ(ready.status, 0) << ready;
    EXPECT_NE(
        ready.out.find("port C  base 310  IRQ A: ready as /dev/ttyS6 (16550A at 0x310 irq 10)\n"),
        std::string::npos)
        << ready;
    EXPECT_NE(ready.out.find("All eight ports are ready;"), std::string::npos) << ready;

    WriteText(root_ / "sys/class/tty/ttyS5/port", "0x2A0\n");
    fs::remove_all(root_ / "sys/class/tty/ttyS6");
    WriteText(root_ / "sys/class/tty/ttyS7/type", "0\n");
    WriteText(root_ / "sys/class/tty/ttyS11/irq", "7\n");
    const Outcome waiting = Run(Join({"check"}, kExample));
    EXPECT_EQ(waiting.status, 8) << waiting;
    Positions(waiting.out,
              {"port A  base 300  IRQ 4: ready as /dev/ttyS4",
               "port B  base 308  IRQ 3: the kernel has it at a different address: "
               "/etc/serial.conf gives 0x308 to /dev/ttyS5, but the kernel has /dev/ttyS5 at "
               "0x2a0\n  To do: ",
               "port C  base 310  IRQ A: not known to the kernel yet: no /dev/ttyS device is at "
               "0x310\n  To do: ",
               "port D  base 318  IRQ B: no UART answers at 0x318: the kernel has /dev/ttyS7 "
               "there, but found no chip (type unknown)\n  To do: ",
               "sudo setserial /dev/ttyS7 port 0x318 irq 11 baud_base 115200 autoconfig",
               "port H  base 338  IRQ 5: the kernel has it with a different IRQ: /dev/ttyS11 at "
               "0x338 has irq 7, not 5\n  To do: ",
               "4 of the eight ports are not ready.\n"});
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);

    // Without a configuration, after a write from this computer: what was written, with no
    // port operation (the registers do not answer with the DF jumper out).
    ASSERT_EQ(Run(Join(Join({"write", "--base", "300", "--yes"}, kExample), Sim())).status, 0);
    std::filesystem::remove(log_);
    const Outcome remembered = Run(Join({"check", "--base", "300"}, Sim()));
    EXPECT_EQ(remembered.status, 8) << remembered;
    EXPECT_NE(remembered.out.find("last written to the card at 300"), std::string::npos)
        << remembered;
    EXPECT_TRUE(PortLog(log_).empty()) << ReadText(log_);
}

// The card's present bases come from the card: serial ports there are its own; a printer
// port where the new configuration puts port H is named, and the write still goes on.
TEST_F(SettingsCard, WriteWarnsOfOtherDevicesBeforeWriting) {
    WriteText(root_ / "proc/ioports", std::string(kQuietIoPorts) + "  0300-0307 : serial\n"
                                                                   "  0378-037a : parport0\n");
    std::vector<std::string> words = kExample;
    words[7] = "H=378";
    const Outcome outcome = Run(Join(Join({"write", "--base", "300", "--yes"}, words), Sim()));
    ASSERT_EQ(outcome.status, 0) << outcome;
    const std::vector<size_t> order =
        Positions(outcome.out, {"To be written to the card at 300", "Written and verified"});
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << outcome;
    // Warnings are diagnostics: on standard error, the results alone on standard output.
    Positions(outcome.err, {"Warning: Port H at 378-37F overlaps the range 378-37A that the "
                            "kernel gives to \"parport0\"."});
    EXPECT_EQ(outcome.err.find("Warning: Port A"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.out.find("Warning:"), std::string::npos) << outcome;
}

// Whether the running machine's /proc/ioports gives 301 or 302 to a driver other than a
// serial port: then the control base 300 is refused there for a reason of its own.
bool RealClaimOn300() {
    std::istringstream lines(ReadText("/proc/ioports"));
    std::string line;
    while (std::getline(lines, line)) {
        unsigned first = 0, last = 0;
        char owner[128] = "";
        if (std::sscanf(line.c_str(), " %x-%x : %127[^\n]", &first, &last, owner) == 3 &&
            first <= 0x302 && last >= 0x301 && std::string_view(owner) != "serial" &&
            !std::string_view(owner).starts_with("PCI Bus"))
            return true;
    }
    return false;
}

// A user may fake /proc/ioports for the simulated card, never for the real one.
TEST_F(SettingsCard, SysrootCountsForTheControlBaseOnlyWithTheSimulator) {
    const fs::path machine = folder_ / "machine";
    WriteText(machine / "proc/ioports", "0000-0cf7 : PCI Bus 0000:00\n  0300-031f : made-up\n");
    const std::vector<std::string> dryRun = Join({"write", "--base", "300", "--dry-run"}, kExample);

    replacements_ = {"SETTINGS_SYSROOT=" + machine.string()};
    const Outcome simulated = Run(Join(dryRun, {"--sim=" + state_.string()}));
    EXPECT_EQ(simulated.status, 3) << simulated;
    EXPECT_NE(simulated.err.find("gives to \"made-up\""), std::string::npos) << simulated;

    if (RealClaimOn300()) GTEST_SKIP() << "this machine's own /proc/ioports claims 301 or 302";
    // Not the simulator, and no port back end that could reach a port.
    replacements_.push_back("ORVANT_PORTIO=none");
    const Outcome real = Run(dryRun);
    EXPECT_EQ(real.status, 0) << real;
    EXPECT_EQ(real.err.find("may not be used"), std::string::npos) << real;
    // The warnings before a write still come from SETTINGS_SYSROOT.
    EXPECT_NE(real.err.find("gives to \"made-up\""), std::string::npos) << real;
}

// Without a UART behind them the device files open but hold no terminal: each port says
// so and the test fails; the console's COM1 is never touched.
TEST_F(SettingsCard, SelftestSaysPerPortWhyItCouldNotTest) {
    WriteStandardMachine(root_, 12);
    WriteExampleKernelPorts(root_);
    WriteText(root_ / "sys/class/tty/ttyS0/type", "4\n");
    WriteText(root_ / "sys/class/tty/ttyS0/console", "Y\n");
    for (int device = 4; device < 12; ++device)
        WriteText(root_ / ("dev/ttyS" + std::to_string(device)), "");
    fs::remove(root_ / "dev/ttyS6");
    WriteText(root_ / "sys/class/tty/ttyS7/type", "0\n");
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    std::vector<std::string> words = kExample;
    words[7] = "H=3F8";
    const Outcome outcome = Run(Join({"selftest"}, words));
    EXPECT_EQ(outcome.status, 10) << outcome;
    Positions(outcome.out,
              {"assuming the card's baud clock is X1.\n",
               "port A  /dev/ttyS4  base 300  IRQ 4: not tested: its settings could not be read",
               "port C  /dev/ttyS6  base 310  IRQ A: not tested: " + root_.string() +
                   "/dev/ttyS6 does not exist, though the kernel has the port",
               "port D  /dev/ttyS7  base 318  IRQ B: no UART: the kernel found no chip at 0x318",
               "port H  /dev/ttyS0  base 3F8  IRQ 5: not tested: 0x3f8 is the address of the "
               "PC's own COM1 (/dev/ttyS0, the system console)",
               "0 of the eight ports passed, 1 failed, 7 not tested.\n"});
    EXPECT_EQ(card_test::FilesIn(root_ / "dev").size(), 7u) << "the device files stay as they were";
}

// Run by someone other than root, selftest cannot see what root's or another user's
// programs have open: it says so once and skips the ports, unless --force says to test them.
TEST_F(SettingsCard, SelftestWithoutRootSkipsPortsItCannotRuleOut) {
    WriteStandardMachine(root_, 12);
    WriteExampleKernelPorts(root_);
    for (int device = 4; device < 12; ++device)
        WriteText(root_ / ("dev/ttyS" + std::to_string(device)), "");
    fs::permissions(root_ / "run/lock", fs::perms::all | fs::perms::sticky_bit);
    // Root's process with a device open, whose open files only root may list.
    fs::create_directories(root_ / "proc/4321/fd");
    fs::create_symlink("/dev/ttyS4", root_ / "proc/4321/fd/3");
    fs::permissions(root_ / "proc/4321/fd", fs::perms::owner_all);
    replacements_ = {"SETTINGS_SYSROOT=" + root_.string()};
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";

    // Every port skipped: nothing was shown to work, which is no success.
    const Outcome skipped = RunWithoutRoot(Join({"selftest"}, kExample));
    EXPECT_EQ(skipped.status, 10) << skipped;
    EXPECT_NE(skipped.out.find("0 of the eight ports passed, 8 skipped.\n"), std::string::npos)
        << skipped;
    EXPECT_NE(skipped.out.find("port A  /dev/ttyS4  base 300  IRQ 4: skipped: a program of "
                               "another user may have "),
              std::string::npos)
        << skipped;
    const size_t note = skipped.err.find("could not be looked at");
    EXPECT_NE(note, std::string::npos) << skipped;
    EXPECT_EQ(note, skipped.err.rfind("could not be looked at")) << "said more than once";
    EXPECT_NE(skipped.err.find("give --force to test them anyway"), std::string::npos) << skipped;

    const Outcome forced = RunWithoutRoot(Join({"selftest", "--force"}, kExample));
    EXPECT_EQ(forced.out.find("skipped"), std::string::npos) << forced;
    EXPECT_NE(forced.err.find("--force tests such ports anyway"), std::string::npos) << forced;
}

// With --json a script gets its one object however the tool ends: a command line that is
// wrong gives it too, with the exit status and the error, and so does --version.
TEST_F(SettingsCard, JsonOfAWrongCommandLineIsOneObjectToo) {
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string members; // what the object holds after the host
    };
    const Case cases[] = {
        {{"read", "--json"},
         2,
         "\"control_base\": null, \"exit_status\": 2, \"errors\": [{\"code\": \"usage\", "
         "\"message\": \"read needs the control base address, e.g. --base 300\"}], "
         "\"warnings\": []}"},
        {{"frobnicate", "--json"},
         2,
         "\"control_base\": null, \"exit_status\": 2, \"errors\": [{\"code\": \"usage\", "
         "\"message\": \"unknown command \\\"frobnicate\\\"\"}], \"warnings\": []}"},
        {{"read", "--base", "300", "--base", "300", "--json"},
         2,
         "\"control_base\": \"0x300\", \"exit_status\": 2, \"errors\": [{\"code\": \"usage\", "
         "\"message\": \"--base is given twice\"}], \"warnings\": []}"},
        {{"--version", "--json"},
         0,
         "\"control_base\": null, \"exit_status\": 0, \"errors\": [], \"warnings\": [], "
         "\"settings_card\": \""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Words(c.words));
        const Outcome outcome = Run(c.words);
        EXPECT_EQ(outcome.status, c.status) << outcome;
        EXPECT_TRUE(outcome.out.starts_with("{\"version\": 2, \"command\": ")) << outcome;
        EXPECT_NE(outcome.out.find(c.members), std::string::npos) << outcome;
        EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome;
    }
}

// Every command's --json output is one object of the schema the manual gives, whatever
// way the command ends; Python's own JSON reader holds it to that.
TEST_F(SettingsCard, JsonOfEveryCommandFollowsTheSchema) {
    const fs::path file = folder_ / "ports.conf";
    WriteText(file, kGoodFile);
    // Each line of the list: the command, its exit status and the file with its output.
    const fs::path checker = folder_ / "schema.py";
    WriteText(checker, R"(import json, re, sys
# The codes the manual lists: each ".TP" then ".B code" of its section Codes.
manual = open(sys.argv[2]).read()
codes_section = manual.split(".SS Codes", 1)[1].split("\n.S", 1)[0]
codes = set(re.findall(r"^\.TP\n\.B ([a-z_]+)$", codes_section, re.M))
assert {"usage", "no_card", "irq_in_use"} <= codes, codes
seen, levels = set(), set()
for entry in open(sys.argv[1]).read().splitlines():
    command, status, path = entry.split(" ", 2)
    text = open(path).read()
    assert text.count("\n") == 1 and text.endswith("\n"), (command, text)
    report = json.loads(text)
    keys = list(report)
    assert keys[:6] == ["version", "command", "host", "control_base", "exit_status",
                        "errors"], keys
    assert report["version"] == 2
    assert report["command"] == command, report
    assert isinstance(report["host"], str) and report["host"], report
    base = report["control_base"]
    assert base is None or re.fullmatch("0x[0-9a-f]+", base), report
    assert report["exit_status"] == int(status), report
    assert keys[6] == "warnings", keys
    for entry in report["errors"] + report["warnings"]:
        assert list(entry)[:2] == ["code", "message"], entry
        assert entry["code"] in codes and entry["message"], entry
        seen.add(entry["code"])
    for entry in report["errors"]:
        assert len(entry) == 2, entry
    for entry in report["warnings"]:
        assert list(entry)[2:] == ["level"] and entry["level"] in ("warning", "note"), entry
        levels.add(entry["level"])
    if "ports" in report:
        assert [port["port"] for port in report["ports"]] == list("ABCDEFGH"), report
        for port in report["ports"]:
            assert port["base"] is None or re.fullmatch("0x[0-9a-f]+", port["base"]), port
            assert port["irq"] is None or isinstance(port["irq"], int), port
            assert isinstance(port["status"], str) and port["status"], port
# Errors and warnings of several kinds were met, so the codes above were really checked.
assert {"usage", "refused", "pc_com_port", "dry_run_unread"} <= seen, seen
assert levels == {"warning", "note"}, levels
)");
    const std::vector<std::vector<std::string>> commands = {
        {"probe"},
        {"read", "--base", "300"},
        {"read", "--base", "320"},
        Join({"write", "--base", "300", "--dry-run"}, kExample),
        Join({"write", "--base", "300", "--yes"}, kExample),
        Join({"write", "--base", "300", "--yes"}, kExample),
        {"write", "--base", "CF8", "--yes", "A=300:4"},
        {"write", "--base", "300", "--check", "C=2F8:3"},
        {"write", "--base", "300", "--dry-run", "A=300:4", "B=308:3", "C=2F8:3", "D=318:B", "E=320",
         "F=328", "G=330", "H=338", "EFGH=5"},
        {"write", "--base", "300"},
        {"verify", "--config", file.string()},
        {"restore", "--base", "300", "--yes"},
        {"verify", "--base", "300", "--config", file.string()},
        {"serial", "--base", "300"},
        Join({"check"}, kExample),
        Join({"selftest"}, kExample),
    };
    std::string list;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Outcome outcome = Run(Join(Join(commands[i], {"--json"}), Sim()));
        const fs::path output = folder_ / ("output-" + std::to_string(i) + ".json");
        WriteText(output, outcome.out);
        list +=
            commands[i][0] + " " + std::to_string(outcome.status) + " " + output.string() + "\n";
    }
    WriteText(folder_ / "outputs", list);
    const std::string check =
        "python3 " + checker.string() + " " + (folder_ / "outputs").string() + " " SETTINGS_MANUAL;
    EXPECT_EQ(std::system(check.c_str()), 0) << list;
}

} // namespace
