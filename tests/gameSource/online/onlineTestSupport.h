#ifndef TANDREL_TESTS_GAMESOURCE_ONLINE_ONLINETESTSUPPORT_H
#define TANDREL_TESTS_GAMESOURCE_ONLINE_ONLINETESTSUPPORT_H

// What the tests of the online services share: bounded stepping of queued requests, and runs
// in a child process for what latches for the rest of a run.

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
//
// The child is this test program started afresh on the current test alone, not a bare fork:
// a fork copies the locks that other threads (the file reader, a host lookup, the sanitizer's
// allocator) hold at that moment, and the child can wait on them for ever. In the new program
// the same test reaches this call again and, seeing the report descriptor in its environment,
// runs the function and ends at once.
inline std::string runInChild(const std::function<std::string()> &inBody) {
    const char *childFd = getenv("TANDREL_CHILD_REPORT_FD");
    if (childFd != NULL) {
        int fd = atoi(childFd);
        std::string report = inBody();
        ssize_t written = write(fd, report.data(), report.size());
        close(fd);
        _exit(written == (ssize_t)report.size() ? 0 : 1);
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." +
                         test->name();
    std::string fdSetting = "TANDREL_CHILD_REPORT_FD=" + std::to_string(fds[1]);
    std::vector<char *> env;
    for (char **e = environ; *e != NULL; e++) {
        env.push_back(*e);
    }
    env.push_back(const_cast<char *>(fdSetting.c_str()));
    env.push_back(NULL);
    char program[] = "/proc/self/exe";
    char *args[] = {program, const_cast<char *>(filter.c_str()), NULL};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program, &actions, NULL, args, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while (spawned == 0 && (n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        report.append(buffer, (size_t)n);
    }
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "child failed: " + report;
    }
    return report;
}

}  // namespace onlineTest

#endif
