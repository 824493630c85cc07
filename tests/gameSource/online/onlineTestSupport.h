#ifndef TANDREL_TESTS_GAMESOURCE_ONLINE_ONLINETESTSUPPORT_H
#define TANDREL_TESTS_GAMESOURCE_ONLINE_ONLINETESTSUPPORT_H

// What the tests of the online services share: bounded stepping of queued requests, and runs
// in a child process for what latches for the rest of a run.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "gameSource/online/serialWebRequests.h"

namespace onlineTest {

// Steps the handle about once a millisecond until it reports something other than 0 or the
// time runs out (then 0).
inline int stepUntilDone(int inHandle, int inTimeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int result = stepWebRequestSerial(inHandle);
        if (result != 0) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Steps the handle until the condition holds or the time runs out; returns the condition.
inline bool stepWhileNot(int inHandle, const std::function<bool()> &inCondition,
                         int inTimeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    while (!inCondition() && std::chrono::steady_clock::now() < deadline) {
        stepWebRequestSerial(inHandle);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return inCondition();
}

// Runs the function in a child process (a run of its own, so flags it latches stay there) and
// returns what it returned; "child failed" when the child did not end normally.
inline std::string runInChild(const std::function<std::string()> &inBody) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string report = inBody();
        ssize_t written = write(fds[1], report.data(), report.size());
        close(fds[1]);
        _exit(written == (ssize_t)report.size() ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        report.append(buffer, (size_t)n);
    }
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "child failed: " + report;
    }
    return report;
}

}  // namespace onlineTest

#endif
