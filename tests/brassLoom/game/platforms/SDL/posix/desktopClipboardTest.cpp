/*
 * Runs the desktop clipboard and the process-launching helpers against real programs. The
 * clipboard round trip starts a private Xvfb, points DISPLAY at it and only then fetches the
 * backend, so the text travels through a real X selection. Both clipboard tests change DISPLAY for
 * the whole process, so each sets the state it needs first. The launcher test needs no display.
 */
#include "brassLoom/game/platforms/SDL/clipboard.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>

#include "brassLoom/game/platforms/SDL/processLauncher.h"

extern char **environ;

namespace {

// An X server of the test's own, so that the program that keeps the selection ends with it.
class OwnDisplay {
    public:
        // Blocks until the server reports its display number on the pipe, so "99\n" becomes ":99".
        // If the pipe, the spawn or the server fails, mName stays empty and the test stops at its
        // first assertion.
        OwnDisplay() {
            int fds[2];
            if (pipe(fds) != 0) {
                return;
            }
            std::string fd = std::to_string(fds[1]);
            const char *args[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", NULL};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            int r = posix_spawnp(&mPid, "Xvfb", &actions, NULL, const_cast<char **>(args),
                                 environ);
            posix_spawn_file_actions_destroy(&actions);
            // The parent must drop its write end before reading; otherwise a server that exits
            // silently would never cause end of file, and the loop below would hang.
            close(fds[1]);
            if (r != 0) {
                mPid = -1;
                close(fds[0]);
                return;
            }
            char c;
            std::string number;
            while (read(fds[0], &c, 1) == 1 && c != '\n') {
                number += c;
            }
            close(fds[0]);
            if (!number.empty()) {
                mName = ":" + number;
            }
        }
        ~OwnDisplay() {
            if (mPid > 0) {
                // The check above matters because kill with -1 would signal every process the user
                // may signal.
                kill(mPid, SIGTERM);
                waitpid(mPid, NULL, 0);
            }
        }
        std::string mName;

    private:
        pid_t mPid = -1;
};

}  // namespace

TEST(DesktopClipboard, TextGoesInAndComesBackOut) {
    OwnDisplay display;
    ASSERT_FALSE(display.mName.empty());
    setenv("DISPLAY", display.mName.c_str(), 1);
    ClipboardBackend *clipboard = getDesktopClipboard();
    ASSERT_TRUE(clipboard->isSupported()) << "xclip is missing";

    // Spaces, shell syntax and a newline would come back changed if a shell ever interpreted the
    // text.
    const char *text = "two words; $(id) `id`\nand a second line";
    ASSERT_TRUE(clipboard->setText(text));
    char *back = clipboard->getText();
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, text);
    delete [] back;
}

TEST(DesktopClipboard, UnsupportedWithoutADisplay) {
    unsetenv("DISPLAY");
    ClipboardBackend *clipboard = getDesktopClipboard();
    EXPECT_FALSE(clipboard->isSupported());
    EXPECT_EQ(clipboard->getText(), nullptr);
    EXPECT_FALSE(clipboard->setText("x"));
}

TEST(ProcessLauncher, OutputOfAProgramAndItsFailure) {
    // "a b" must stay one argument and "$(c)" must stay literal.
    const char *echoArgs[] = {"printf", "%s|%s", "a b", "$(c)", NULL};
    char *out = runProgramForOutput("printf", echoArgs, NULL);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "a b|$(c)");
    delete [] out;

    const char *catArgs[] = {"cat", NULL};
    out = runProgramForOutput("cat", catArgs, "piped in");
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "piped in");
    delete [] out;

    const char *falseArgs[] = {"false", NULL};
    EXPECT_EQ(runProgramForOutput("false", falseArgs, NULL), nullptr);
    const char *missingArgs[] = {"noSuchProgramAnywhere", NULL};
    EXPECT_EQ(runProgramForOutput("noSuchProgramAnywhere", missingArgs, NULL), nullptr);
    EXPECT_FALSE(runProgramWithInput("noSuchProgramAnywhere", missingArgs, "x"));
    EXPECT_FALSE(launchProgram("/no/such/program", missingArgs, false));
    EXPECT_TRUE(isProgramOnPath("cat"));
    EXPECT_FALSE(isProgramOnPath("noSuchProgramAnywhere"));
    EXPECT_FALSE(isProgramOnPath("/bin/cat"));
}
