#pragma once
// A writer killed with SIGKILL at random moments, as a power cut or the OOM killer would:
// it runs in a child process, writing over and over, until the kill comes.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace card_test {

// `rounds` times: a child runs write(0), write(1), ... until it is killed at a random moment
// up to `latest` after it was started, then `afterKill(round)` judges what it left. The
// writer ends its process with _exit on a failure of its own. Stops at the first failure.
inline void KillWriterRepeatedly(int rounds, std::chrono::microseconds latest,
                                 const std::function<void(int)> &write,
                                 const std::function<void(int)> &afterKill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, latest.count());
    for (int round = 0; round < rounds && !testing::Test::HasFailure(); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
        if (child == 0)
            for (int i = 0;; ++i)
                write(i);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself in round " << round << ", status " << status;
        afterKill(round);
    }
}

} // namespace card_test
