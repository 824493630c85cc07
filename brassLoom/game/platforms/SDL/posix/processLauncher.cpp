/*
 * Starts child processes with posix_spawn and, where text is exchanged, joins their standard
 * streams to pipes. The two functions that run a program to its end keep one order: make the
 * pipes, spawn, close the child's ends here, write the input, close it, then collect the exit
 * status. An end left open in this process could leave a reader waiting for an end of file that
 * never comes. launchProgram returns at once instead and leaves the waiting to a thread.
 */
#include "brassLoom/game/platforms/SDL/processLauncher.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

extern char **environ;

namespace {

bool spawnChild(const char *inProgram, const char *const inArgs[], bool inSearchPath,
                posix_spawn_file_actions_t *inActions, pid_t *outPid) {
    int result;
    char *const *argv = const_cast<char *const *>(inArgs);
    if (inSearchPath) {
        result = posix_spawnp(outPid, inProgram, inActions, NULL, argv, environ);
    } else {
        result = posix_spawn(outPid, inProgram, inActions, NULL, argv, environ);
    }
    // posix_spawn returns an error number rather than setting errno, so the result itself is
    // tested.
    return result == 0;
}

bool waitForExitZero(pid_t inPid) {
    int status = 0;
    while (waitpid(inPid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // The exit code means something only when the child ended by itself; one killed by a signal
    // counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void writeAll(int inFD, const char *inText) {
    size_t left = strlen(inText);
    while (left > 0) {
        // write may take only a part: if 60 of 100 bytes go through, the next round offers the
        // other 40.
        ssize_t n = write(inFD, inText, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Stops without a report, for instance when the child no longer reads; the callers judge
        // the run by its exit status.
        if (n <= 0) {
            return;
        }
        inText += n;
        left -= (size_t)n;
    }
}

char *readAll(int inFD) {
    SimpleVector<char> bytes;
    char buffer[4096];
    while (true) {
        ssize_t n = read(inFD, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        bytes.appendArray(buffer, (int)n);
    }
    // Makes the bytes a C string. Output that holds a zero byte will look cut short there to
    // string functions.
    bytes.push_back('\0');
    return bytes.getElementArray();
}

}  // namespace

bool launchProgram(const char *inProgram, const char *const inArgs[], bool inSearchPath) {
    pid_t pid;
    if (!spawnChild(inProgram, inArgs, inSearchPath, NULL, &pid)) {
        return false;
    }
    // The caller does not wait; a waiting thread keeps the finished child from lingering.
    std::thread([pid]() {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

char *runProgramForOutput(const char *inProgram, const char *const inArgs[],
                          const char *inInput) {
    int outPipe[2];
    int inPipe[2];
    // Close-on-exec keeps the original pipe ends out of the started program. The copies that dup2
    // makes on 0 and 1 do not carry the flag, so they stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return NULL;
    }
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return NULL;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    pid_t pid;
    bool started = spawnChild(inProgram, inArgs, true, &actions, &pid);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. With outPipe[1] still open here, readAll would never
    // see the end of the output.
    close(inPipe[0]);
    close(outPipe[1]);
    if (!started) {
        close(inPipe[1]);
        close(outPipe[0]);
        return NULL;
    }
    // A reader that quits early must not kill this process with SIGPIPE.
    struct sigaction ignore, old;
    memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    if (inInput != NULL) {
        writeAll(inPipe[1], inInput);
    }
    // Tells a child that reads its input to the end that there is no more, so it has to come
    // before readAll waits for the output.
    close(inPipe[1]);
    sigaction(SIGPIPE, &old, NULL);
    char *output = readAll(outPipe[0]);
    close(outPipe[0]);
    // Output is kept only from a run that exited with status 0; this wait also reaps the child.
    if (!waitForExitZero(pid)) {
        delete [] output;
        return NULL;
    }
    return output;
}

bool runProgramWithInput(const char *inProgram, const char *const inArgs[],
                         const char *inInput) {
    int inPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    // With no output pipe, a background process left behind by the child cannot hold up this one.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    bool started = spawnChild(inProgram, inArgs, true, &actions, &pid);
    posix_spawn_file_actions_destroy(&actions);
    close(inPipe[0]);
    if (!started) {
        close(inPipe[1]);
        return false;
    }
    struct sigaction ignore, old;
    memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    writeAll(inPipe[1], inInput);
    close(inPipe[1]);
    sigaction(SIGPIPE, &old, NULL);
    return waitForExitZero(pid);
}

bool isProgramOnPath(const char *inProgram) {
    const char *path = getenv("PATH");
    if (path == NULL || strchr(inProgram, '/') != NULL) {
        return false;
    }
    int numParts = 0;
    char **parts = split(path, ":", &numParts);
    bool found = false;
    for (int i = 0; i < numParts; i++) {
        // Empty parts of PATH are passed over. After a match the loop only goes on to free the
        // remaining parts.
        if (!found && parts[i][0] != '\0') {
            char *candidate = autoSprintf("%s/%s", parts[i], inProgram);
            found = access(candidate, X_OK) == 0;
            delete [] candidate;
        }
        delete [] parts[i];
    }
    delete [] parts;
    return found;
}
