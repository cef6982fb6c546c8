// The port requests settings-card serves to the GUI: what is answered, what is refused
// without a port operation, and the card's lock between begin and end. Then the GUI's side,
// against the real built tool: round trips, refusals, a child that dies, and signals to
// the child in the middle of the GUI's write.

#include "serve/CardServer.h"
#include "CardTestFiles.h"
#include "RecordingPorts.h"
#include "card/AuditLog.h"
#include "card/CardLock.h"
#include "card/CardSequences.h"
#include "drivers/CardSimulator.h"
#include "serve/ServedCardSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using TestFolder = card_test::TempFolder;

// A machine whose parallel port sits at 340, in a folder of the test's own.
CardPlaces Places(const TestFolder &folder) {
    fs::create_directories(folder / "root/proc");
    std::ofstream(folder / "root/proc/ioports")
        << "0000-0cf7 : PCI Bus 0000:00\n  0060-0060 : keyboard\n  0340-035f : parport0\n";
    return {(folder / "root").string(), (folder / "state").string(), 20};
}

class CardServerTest : public testing::Test {
protected:
    TestFolder folder;
    CardPlaces places = Places(folder);
    // The simulated card, in a state file so that it has a lock; every port operation is
    // logged.
    RecordedCard card{CardSimulator::Options{(folder / "card.txt").string()}};
    LocalCardSession session{card, card.Card.Site(), places, &card.Card};
    CardServer server{session};
};

TEST_F(CardServerTest, ServesTheProbeAndTheCardsPortsAndNothingElse) {
    struct Step {
        const char *request;
        const char *answer; // the whole answer, or its start when it ends in '*'
        bool touchesPorts;
    };
    const Step steps[] = {
        {"in 61", "ok 20", true},
        {"out 61 00", "error port 061 is not served outside a sequence*", false},
        {"in 302", "error port 302 is not served outside a sequence*", false},
        {"out 301 01", "error port 301 is not served outside a sequence*", false},
        {"end", "error no sequence is open", false},
        {"begin cf7", "error refused *CF7 is none of them*", false},
        {"begin 5F", "error refused *05F is none of them*", false},
        {"begin 0", "error refused *system board*", false},
        {"begin 340", "error refused *parport0*", false},
        {"begin 300", "ok", false},
        {"begin 300", "error a sequence is already open*", false},
        {"out 301 01", "ok", true},
        {"in 302", "ok 60", true},
        {"out cf9 06", "error port CF9 is not a port of the card at 300", false},
        {"in 64", "error port 064 is not a port of the card at 300", false},
        {"out 303 00", "error port 303 is not a port of the card at 300", false},
        {"out 702 00", "error port 702 is not a port of the card at 300", false},
        {"out 302 100", "error malformed request*", false},
        {"out 302", "error malformed request*", false},
        {"out 302 1 2", "error malformed request*", false},
        {"in", "error malformed request*", false},
        {"in 10000", "error malformed request*", false},
        {"in -1", "error malformed request*", false},
        {"IN 302", "error malformed request", false},
        {"in\t302", "error malformed request: not plain text", false},
        {"\x01\xff\x7f", "error malformed request: not plain text", false},
        {"", "error malformed request", false},
        {"in 61", "ok 20", true},
        {"problem", "ok ", false},
        {"end", "ok", false},
        {"in 302", "error port 302 is not served outside a sequence*", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.request);
        const size_t before = card.Log.size();
        const std::string answer = server.Answer(step.request);
        std::string expected = step.answer;
        if (expected.back() == '*') {
            expected.pop_back();
            const size_t star = expected.find('*');
            EXPECT_EQ(answer.rfind(expected.substr(0, star), 0), 0u) << answer;
            if (star != std::string::npos) {
                EXPECT_NE(answer.find(expected.substr(star + 1)), std::string::npos) << answer;
            }
        } else {
            EXPECT_EQ(answer, expected);
        }
        EXPECT_EQ(card.Log.size() > before, step.touchesPorts);
    }
}

TEST_F(CardServerTest, OverlongRequestIsRefusedUnread) {
    EXPECT_EQ(server.Answer("begin 300"), "ok");
    const size_t before = card.Log.size();
    EXPECT_EQ(server.Answer("out 301 01" + std::string(1 << 20, ' ')),
              "error malformed request: too long");
    EXPECT_EQ(card.Log.size(), before);
}

TEST_F(CardServerTest, BeginHoldsTheCardsLockUntilEndOrTheClientGoes) {
    CardLock otherProgram;
    ASSERT_EQ(server.Answer("begin 300"), "ok");
    EXPECT_EQ(otherProgram.Take(card.Card.LockPath(), 0), CardLock::Result::Busy);
    ASSERT_EQ(server.Answer("end"), "ok");
    EXPECT_EQ(otherProgram.Take(card.Card.LockPath(), 0), CardLock::Result::Taken);

    // While another program holds it, begin waits a little and then says the card is busy.
    EXPECT_EQ(server.Answer("begin 300").rfind("error busy Another program is using", 0), 0u);
    EXPECT_FALSE(server.InSequence());
    otherProgram.Release();

    ASSERT_EQ(server.Answer("begin 300"), "ok");
    server.ClientGone();
    EXPECT_FALSE(server.InSequence());
    EXPECT_EQ(otherProgram.Take(card.Card.LockPath(), 0), CardLock::Result::Taken);
}

// The GUI's side of the channel, against the settings-card this build made.
class ServedCardSessionTest : public testing::Test {
protected:
    ServedCardSessionTest() {
        setenv("ORVANT_PORTIO", "sim", 1);
        setenv("ORVANT_SIM_CARD", (folder / "card.txt").c_str(), 1);
        unsetenv("ORVANT_SIM_LOG");
    }
    ~ServedCardSessionTest() override {
        unsetenv("ORVANT_PORTIO");
        unsetenv("ORVANT_SIM_CARD");
    }

    TestFolder folder;
    ServedCardSession ports{SETTINGS_CARD_TOOL};
};

TEST_F(ServedCardSessionTest, RoundTripsReachTheSimulatedCard) {
    EXPECT_EQ(ports.Child(), -1) << "started at the first port operation, not before";
    EXPECT_EQ(ports.In(0x61), 0x20);
    EXPECT_GT(ports.Child(), 0);
    ASSERT_EQ(ports.Begin(0x300).status, SessionStart::Status::Begun);
    ports.Out(0x301, 2);
    EXPECT_EQ(ports.In(0x302), 0x61);
    ports.Out(0x302, 0x7F);
    ports.End();
    EXPECT_EQ(ports.Problem(), "");
    EXPECT_TRUE(CardSimulator(CardSimulator::Options{(folder / "card.txt").string()}).Register(2) ==
                0x7F);
}

TEST_F(ServedCardSessionTest, RefusalsAreProblemsNeverAnswers) {
    EXPECT_EQ(ports.Begin(0xCF7).status, SessionStart::Status::Refused);
    ASSERT_EQ(ports.Begin(0x300).status, SessionStart::Status::Begun);
    ports.Out(0xCF9, 0x06);
    EXPECT_NE(ports.Problem().find("port CF9 is not a port of the card at 300"), std::string::npos)
        << ports.Problem();
    EXPECT_EQ(ports.In(0x2F8), kDriverMissing);
    ports.End();
}

TEST_F(ServedCardSessionTest, ChildThatDiesIsAMissingDriverWithTheReason) {
    ASSERT_EQ(ports.In(0x61), 0x20);
    kill(ports.Child(), SIGKILL);
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("settings-card"), std::string::npos) << ports.Problem();
    // The next sequence starts a new child.
    EXPECT_EQ(ports.Begin(0x300).status, SessionStart::Status::Begun);
    EXPECT_EQ(ports.Problem(), "");
    ports.End();
}

// The child killed in the middle of the GUI's write: the write fails as the child's death,
// the registers left start no new child (whose "not served outside a sequence" would hide
// the cause), and the journal left behind and the audit line say why it stopped.
TEST_F(ServedCardSessionTest, ChildKilledMidWriteIsReportedAsItsDeath) {
    ASSERT_TRUE(ports.Start()) << ports.Problem();
    const pid_t child = ports.Child();
    std::vector<std::string> audited;
    const AuditSink previous =
        ReplaceAuditSink([&audited](const std::string &line) { audited.push_back(line); });
    uint32_t now = 0;
    int written = 0;
    const RegisterPacing pacing{[&now] { return now += 11; },
                                [&] {
                                    if (++written == 5) kill(child, SIGKILL);
                                },
                                {}};
    const CardWriting writing = WriteCard(ports, 0x300, ConfigRegisterValues{}, pacing);
    ReplaceAuditSink(previous);

    EXPECT_EQ(writing.status, CardStatus::Failed);
    for (const std::string &told : {writing.message, ports.Problem()}) {
        EXPECT_NE(told.find("has ended (killed by signal 9)"), std::string::npos) << told;
        EXPECT_EQ(told.find("refused"), std::string::npos) << told;
    }
    const std::optional<InterruptedWrite> left = FindInterruptedWrite(ports.Records(), 0x300);
    ASSERT_TRUE(left);
    EXPECT_NE(DescribeInterruptedWrite(*left).find("has ended (killed by signal 9)"),
              std::string::npos)
        << DescribeInterruptedWrite(*left);
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_NE(audited[0].find("failed: settings-card, which reaches the card's ports for "
                              "Settings, has ended (killed by signal 9)"),
              std::string::npos)
        << audited[0];

    // The next sequence starts a new child.
    EXPECT_EQ(ports.Begin(0x300).status, SessionStart::Status::Begun);
    EXPECT_EQ(ports.Problem(), "");
    ports.End();
}

// While another program holds the card, begin's wait is heard of again and again and may be
// given up; the child, which held nothing yet, is stopped and the next begin starts anew.
TEST_F(ServedCardSessionTest, WaitForTheCardCanBeGivenUp) {
    ASSERT_EQ(ports.In(0x61), 0x20);
    CardLock otherProgram;
    ASSERT_EQ(otherProgram.Take((folder / "card.txt.lock").string(), 0), CardLock::Result::Taken);
    int calls = 0;
    ports.SetWaiting([&calls](int waitedMs) {
        ++calls;
        return waitedMs < 100;
    });
    EXPECT_EQ(ports.Begin(0x300).status, SessionStart::Status::Cancelled);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(ports.Problem(), "");

    otherProgram.Release();
    EXPECT_EQ(ports.Begin(0x300).status, SessionStart::Status::Begun);
    ports.End();
}

TEST(ServedCardSessionMissingTool, IsAMissingDriverThatSaysWhereItLooked) {
    ServedCardSession ports("/nonexistent/settings-card");
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("/nonexistent/settings-card"), std::string::npos);
}

// The package lets only the group run the tool; a user outside it is told how to join.
TEST(ServedCardSessionMissingTool, ToolTheUserMayNotRunNamesTheGroup) {
    TestFolder folder;
    const fs::path tool = folder / "settings-card";
    std::ofstream(tool) << "#!/bin/sh\n";
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write); // no one may run it
    ServedCardSession ports(tool.string());
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("sudo adduser $USER settings-card"), std::string::npos)
        << ports.Problem();
}

// ---------------------------------------------------------------------------------------
// Signals to the serve child: the GUI's process group may get one in the middle of the
// GUI's write, which the GUI itself finishes before it ends.

// The wait status of `pid` once it has ended; nothing if it still runs after `limit`.
std::optional<int> WaitForEnd(pid_t pid, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
}

testing::AssertionResult EndedBySignal(const std::optional<int> &status, int signal) {
    if (!status)
        return testing::AssertionFailure()
               << "still running, or reaped by ServedCardSession after it ended on its own";
    if (WIFSIGNALED(*status) && WTERMSIG(*status) == signal) return testing::AssertionSuccess();
    if (WIFSIGNALED(*status))
        return testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    return testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
}

// settings-card serve started as any program might start it, without ServedCardSession: the
// test's end of a socket pair on its standard input and output, and every descriptor of
// the test's that is not close-on-exec.
class ServeChild {
public:
    ServeChild() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            ADD_FAILURE() << "socketpair: " << std::strerror(errno);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        char *const arguments[] = {const_cast<char *>(SETTINGS_CARD_TOOL),
                                   const_cast<char *>("serve"), nullptr};
        const int failed =
            posix_spawn(&pid_, SETTINGS_CARD_TOOL, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            ADD_FAILURE() << "cannot start " << SETTINGS_CARD_TOOL << ": " << std::strerror(failed);
            close(ends[0]);
            pid_ = -1;
            return;
        }
        client_ = ends[0];
    }
    ~ServeChild() {
        CloseChannel();
        if (pid_ > 0 && !Ended(2s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ServeChild(const ServeChild &) = delete;
    ServeChild &operator=(const ServeChild &) = delete;

    pid_t Pid() const { return pid_; }

    // The answer line, or "(no answer)" when none came within 2 s.
    std::string Ask(const std::string &request) {
        const std::string line = request + "\n";
        if (send(client_, line.data(), line.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(line.size()))
            return "(no answer)";
        std::string answer;
        char c = 0;
        for (;;) {
            pollfd ready{client_, POLLIN, 0};
            if (poll(&ready, 1, 2000) <= 0 || recv(client_, &c, 1, 0) != 1) return "(no answer)";
            if (c == '\n') return answer;
            answer += c;
        }
    }

    void CloseChannel() {
        if (client_ >= 0) close(client_);
        client_ = -1;
    }

    // How the child ended, once it has; it is reaped then.
    std::optional<int> Ended(std::chrono::milliseconds limit) {
        const std::optional<int> status = WaitForEnd(pid_, limit);
        if (status) pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int client_ = -1;
};

// The serve child's environment: the simulated card with a log of every port operation,
// and the test's machine, where the control base 300 is free.
class ServeSignal : public ServedCardSessionTest, public testing::WithParamInterface<int> {
protected:
    ServeSignal() {
        card_test::NoCoreFiles();
        setenv("ORVANT_SIM_LOG", log.c_str(), 1);
        setenv("SETTINGS_SYSROOT", places.root.c_str(), 1);
    }
    ~ServeSignal() override {
        unsetenv("ORVANT_SIM_LOG");
        unsetenv("SETTINGS_SYSROOT");
    }

    size_t DataWritesSoFar() const {
        std::ifstream lines(log);
        size_t count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find(" out 302 ") != std::string::npos) ++count;
        return count;
    }

    uint8_t Register(int index) const {
        return CardSimulator(CardSimulator::Options{(folder / "card.txt").string()})
            .Register(index);
    }

    const fs::path log = folder / "ports.log";
    const CardPlaces places = Places(folder);
};

// Every register differs from a fresh card's, so the card shows which were written.
const ConfigRegisterValues kNewValues = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                                         0x47, 0x05, 0x06, 0x07, 0x0C, 0x0F};

// The GUI's write as the GUI makes it, in real time: about 130 ms for the 13 registers.
RegisterPacing RealTimePacing() {
    return {[] {
                return static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
            },
            {},
            [](uint32_t maxWaitMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(maxWaitMs));
            }};
}

// The signal to the child after the fifth register: the GUI's write still goes through
// whole, and the child ends by the signal once the GUI ends the sequence.
TEST_P(ServeSignal, WaitsForTheEndOfTheGuisWrite) {
    const int signal = GetParam();
    ASSERT_TRUE(ports.Start()) << ports.Problem();
    const pid_t child = ports.Child();
    CardWriting writing;
    std::thread gui([&] { writing = WriteCard(ports, 0x300, kNewValues, RealTimePacing()); });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (DataWritesSoFar() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    const size_t writtenBefore = DataWritesSoFar();
    kill(child, signal);
    gui.join();

    EXPECT_GE(writtenBefore, 5u);
    EXPECT_LT(writtenBefore, 13u) << "the signal came after the last register";
    EXPECT_EQ(writing.status, CardStatus::Done) << writing.message;
    for (int index = 1; index <= kConfigRegisterCount; ++index)
        EXPECT_EQ(Register(index), kNewValues[index - 1]) << "register " << index;
    EXPECT_TRUE(EndedBySignal(WaitForEnd(child), signal));
}

// A GUI that goes in the middle of a sequence: the child serves what came before, closes
// the sequence and only then ends by the signal.
TEST_P(ServeSignal, WaitsForTheSequenceOfAGuiThatGoesToBeClosed) {
    const int signal = GetParam();
    ServeChild serve;
    ASSERT_EQ(serve.Ask("begin 300"), "ok");
    ASSERT_EQ(serve.Ask("out 301 01"), "ok");
    kill(serve.Pid(), signal);
    EXPECT_EQ(serve.Ask("out 302 40"), "ok");
    EXPECT_EQ(serve.Ask("in 302"), "ok 40");
    EXPECT_FALSE(serve.Ended(10ms)) << "ended in the middle of the sequence";
    serve.CloseChannel();
    EXPECT_TRUE(EndedBySignal(serve.Ended(5s), signal));
    EXPECT_EQ(Register(1), 0x40);
}

// Between sequences nothing waits: the signal ends the child at once.
TEST_P(ServeSignal, EndsTheChildAtOnceOutsideASequence) {
    const int signal = GetParam();
    ServeChild serve;
    ASSERT_EQ(serve.Ask("begin 300"), "ok");
    ASSERT_EQ(serve.Ask("end"), "ok");
    kill(serve.Pid(), signal);
    EXPECT_TRUE(EndedBySignal(serve.Ended(2s), signal));
}

// What the GUI's terminal or session sends its process group.
INSTANTIATE_TEST_SUITE_P(Signals, ServeSignal, testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto &info) {
                             return std::string("SIG") + sigabbrev_np(info.param);
                         });

// ---------------------------------------------------------------------------------------
// The serve child holds raw port access: nothing its parent had open reaches it.

// The descriptors `pid` has open, in order.
std::vector<int> OpenDescriptors(pid_t pid) {
    std::vector<int> open;
    std::error_code error;
    for (const fs::directory_entry &entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        open.push_back(std::stoi(entry.path().filename().string()));
    std::sort(open.begin(), open.end());
    return open;
}

// A parent that left a file, both ends of a pipe and a high-numbered copy of the file open
// without close-on-exec, as a careless library in the GUI might.
class InheritedDescriptors : public ServedCardSessionTest {
protected:
    InheritedDescriptors() {
        leaked_.push_back(open((folder / "secret.txt").c_str(), O_RDWR | O_CREAT, 0600));
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        leaked_.insert(leaked_.end(), {ends[0], ends[1], dup2(leaked_.front(), 900)});
        for (const int fd : leaked_)
            EXPECT_GE(fd, 3);
    }
    ~InheritedDescriptors() override {
        for (const int fd : leaked_)
            if (fd >= 0) close(fd);
    }

    const std::vector<int> kStandardOnly = {0, 1, 2};

private:
    std::vector<int> leaked_;
};

TEST_F(InheritedDescriptors, ServeChildOfTheGuiKeepsOnlyItsChannelAndStandardError) {
    ASSERT_TRUE(ports.Start());
    EXPECT_EQ(ports.Problem(), ""); // answered, so past its start
    EXPECT_EQ(OpenDescriptors(ports.Child()), kStandardOnly);
}

TEST_F(InheritedDescriptors, ServeChildOfAnyProgramKeepsOnlyItsChannelAndStandardError) {
    ServeChild serve;
    ASSERT_EQ(serve.Ask("problem"), "ok ");
    EXPECT_EQ(OpenDescriptors(serve.Pid()), kStandardOnly);
}

} // namespace
