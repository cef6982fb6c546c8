/*
 * Runs settings-card serve as a child joined by a socket pair, and turns each session call into
 * one request line and one answer line. StartNow spawns the child lazily, on first use or ahead on
 * a thread via StartInBackground. Every entry point first joins that thread, so child_, socket_
 * and received_ are touched by one thread at a time. Stop closes the socket and reaps the child,
 * killing it and recording why when given a reason. A sequence lost that way fails later requests
 * until Begin or End clears it.
 */
#include "serve/ServedCardSession.h"

#include "base/HexText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Waiting for the card's lock takes up to 2 s; a child that answers nothing longer than
// this is taken for hung.
constexpr int kBeginTimeoutMs = 5000;
// How often someone waiting for begin's answer hears of it.
constexpr int kWaitingSliceMs = 20;

// A child ended by SIGKILL reads "killed by signal 9"; one that called exit(1) reads "exit status
// 1".
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

} // namespace

ServedCardSession::ServedCardSession(std::string tool, std::string client)
    : tool_(std::move(tool))
    , client_(std::move(client)) {}

// Joining the starter first keeps Stop from racing a StartNow still on that thread. With no
// reason, Stop closes the socket and waits for the child to leave by itself.
ServedCardSession::~ServedCardSession() {
    WaitForStart();
    Stop({});
}

void ServedCardSession::StartInBackground() {
    WaitForStart();
    // Joining an earlier starter first matters: assigning to a still joinable std::thread calls
    // std::terminate.
    starter_ = std::thread([this] { StartNow(); });
}

void ServedCardSession::WaitForStart() const {
    if (starter_.joinable()) starter_.join();
}

bool ServedCardSession::Start() const {
    WaitForStart();
    return StartNow();
}

pid_t ServedCardSession::Child() const {
    WaitForStart();
    return child_;
}

bool ServedCardSession::StartNow() const {
    // A live child is reused; after Stop sets child_ to -1, the next call spawns a new one.
    if (child_ > 0) return true;
    int ends[2];
    // Close-on-exec keeps both ends out of the child by default. dup2 gives the child copies at 0
    // and 1 without that flag, so its stdin and stdout are the same socket end.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        problem_ = std::string("Cannot make a channel to settings-card: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    char *const arguments[] = {const_cast<char *>(tool_.c_str()), const_cast<char *>("serve"),
                               nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, tool_.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copy of the child's end, so the child's exit shows here as end-of-file
    // from recv.
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        problem_ = client_ + " reaches the card's ports through " + tool_ +
                   ", which cannot be started: " + std::strerror(failed) + ". " +
                   (failed == EACCES
                        ? "Only members of the group settings-card may run it: ask the "
                          "administrator to add you (sudo adduser $USER settings-card), then log "
                          "in again."
                        : "Install settings-card beside " + client_ + ".");
        return false;
    }
    child_ = child;
    socket_ = ends[0];
    // Bytes left over from an earlier child belong to no request of the new one.
    received_.clear();
    return true;
}

void ServedCardSession::Stop(const std::string &why) const {
    if (socket_ >= 0) close(socket_); // the child sees the end of its input and leaves
    socket_ = -1;
    if (child_ > 0) {
        int status = 0;
        // A child that does not leave at once is one we gave up on.
        if (!why.empty()) kill(child_, SIGKILL);
        // Retried on EINTR so the child is always reaped and no zombie is left.
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        if (!why.empty())
            problem_ = "settings-card, which reaches the card's ports for " + client_ + ", " + why +
                       " (" + HowItEnded(status) + ").";
    }
    child_ = -1;
    // The new child that a later request would start holds no session, so Ask refuses everything
    // but begin until Begin or End clears this.
    if (!why.empty() && inSequence_) lostSequence_ = true;
}

bool ServedCardSession::Ask(const ServeRequest &request, std::string &answer, int timeoutMs,
                            const Waiting &waiting) const {
    WaitForStart();
    if (lostSequence_ && request.verb != ServeRequest::Verb::Begin) return false;
    if (!StartNow()) return false;
    const std::string line = RequestLine(request) + "\n";
    // MSG_NOSIGNAL keeps a child that has gone from raising SIGPIPE here; a short or failed send
    // is taken as the child's end.
    if (send(socket_, line.data(), line.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(line.size())) {
        Stop("has ended");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Answers may arrive split or several at once; bytes past the first newline stay in
        // received_ for the next Ask.
        const size_t newline = received_.find('\n');
        if (newline != std::string::npos) {
            answer = received_.substr(0, newline);
            received_.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{socket_, POLLIN, 0};
        // With someone waiting, in slices, so that they can keep their windows painting.
        const int slice = waiting ? std::min<int>(static_cast<int>(left.count()), kWaitingSliceMs)
                                  : static_cast<int>(left.count());
        // Once the deadline has passed poll is not called, and the zero result ends in "did not
        // answer".
        const int polled = left.count() > 0 ? poll(&ready, 1, slice) : 0;
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0 && waiting && left.count() > 0) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (waiting(static_cast<int>(waited.count()))) continue;
            // The child waits for the card's lock; it holds nothing yet.
            Stop("was stopped while it waited for the card");
            // Lets Begin tell a cancel by the waiting callback from a failure.
            cancelled_ = true;
            return false;
        }
        // A poll error other than EINTR is handled like a timeout.
        if (polled <= 0) {
            Stop("did not answer");
            return false;
        }
        char buffer[256];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        // recv gives 0 when the child has closed its end.
        if (got <= 0) {
            Stop("has ended");
            return false;
        }
        received_.append(buffer, static_cast<size_t>(got));
    }
}

uint16_t ServedCardSession::In(uint32_t port) {
    std::string answer;
    // Stop or StartNow has already put the reason in problem_.
    if (!Ask({ServeRequest::Verb::In, port}, answer)) return kDriverMissing;
    if (const std::optional<uint16_t> value = ParseByteAnswer(answer)) return *value;
    // The server's reason after "error " is kept, e.g. that the port is not served outside a
    // sequence.
    problem_ =
        "settings-card refused to read port " + ToHex(port, 1) + ": " + ParseAnswer(answer).text;
    return kDriverMissing;
}

void ServedCardSession::Out(uint32_t port, uint8_t value) {
    std::string answer;
    if (!Ask({ServeRequest::Verb::Out, port, value}, answer)) return;
    if (const ServeAnswer parsed = ParseAnswer(answer); !parsed.ok)
        problem_ = "settings-card refused to write port " + ToHex(port, 1) + ": " + parsed.text;
}

std::string ServedCardSession::Problem() const {
    WaitForStart();
    // A reason recorded here (a start failure, a child that ended, a refusal) wins over asking the
    // child.
    if (!problem_.empty()) return problem_;
    std::string answer;
    // A failed Ask may itself have set problem_ through Stop or StartNow.
    if (!Ask({ServeRequest::Verb::Problem}, answer)) return problem_;
    const ServeAnswer parsed = ParseAnswer(answer);
    return parsed.ok ? parsed.text : std::string();
}

SessionStart ServedCardSession::Begin(uint32_t controlBase) {
    WaitForStart();
    // A new session starts clean: an earlier refusal or a child that ended is history.
    problem_.clear();
    lostSequence_ = false;
    inSequence_ = false;
    std::string answer;
    // Reset before asking, so an earlier cancel is not taken for this one's.
    cancelled_ = false;
    // Begin alone gets the longer timeout and the waiting callback, as the child may wait for the
    // card's lock.
    if (!Ask({ServeRequest::Verb::Begin, controlBase}, answer, kBeginTimeoutMs, waiting_)) {
        // A failure carries the reason Stop or StartNow recorded.
        if (!cancelled_) return {SessionStart::Status::Failed, problem_};
        // A cancel leaves no problem behind.
        problem_.clear();
        return {SessionStart::Status::Cancelled, {}};
    }
    const SessionStart start = ParseBeginAnswer(answer);
    // Only a begun session counts as in a sequence, which a later reasoned Stop turns into a lost
    // one.
    inSequence_ = start.status == SessionStart::Status::Begun;
    return start;
}

void ServedCardSession::End() {
    std::string answer;
    // The answer is not looked at: the sequence ends here whatever the child says.
    Ask({ServeRequest::Verb::End}, answer);
    // A lost sequence ends here too; what follows may start a new child.
    inSequence_ = false;
    lostSequence_ = false;
}

std::string FindCardTool() {
    namespace fs = std::filesystem;
    std::error_code error;
    // On failure read_symlink gives an empty path, so the candidates become "settings-card" and
    // "cli/settings-card" relative to the working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = program.parent_path();
    for (const fs::path &candidate : {folder / "settings-card", folder / "cli" / "settings-card"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    // When no candidate is executable the path beside the program is still returned, so a failed
    // start names that place.
    return (folder / "settings-card").string();
}
