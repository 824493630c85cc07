/*
 * Exercises sealing a short text for the current user and opening it again, using a secret file
 * kept in the user's configuration folder. Each test gets its own temporary folder, with
 * XDG_CONFIG_HOME pointing into it, so the first seal creates a new secret. The tests then damage
 * the sealed text, the file, its modes, its owner or its folder and expect a null result.
 */
#include "brassLoom/crypto/userSecret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Takes ownership of the returned text and frees it. A null result becomes "<null>", so that
// refusals can be compared like any other string.
std::string take(char *inText) {
    std::string s = (inText == NULL) ? "<null>" : inText;
    delete [] inText;
    return s;
}

class UserSecret : public ::testing::Test {
    protected:
        UserSecret() : mConfig(mDir.file("config")), mXdg("XDG_CONFIG_HOME", mConfig.c_str()) {
            mkdir(mConfig.c_str(), 0755);
        }

        std::string secretPath() const { return mConfig + "/app/userSecret"; }

        // lstat looks at the entry itself and does not follow a link. A missing path gives -1,
        // which matches no expected mode.
        mode_t modeOf(const std::string &inPath) const {
            struct stat s;
            return lstat(inPath.c_str(), &s) == 0 ? (s.st_mode & 07777) : (mode_t)-1;
        }

        // Takes a C string rather than std::string so that a test can pass NULL through.
        std::string sealed(const char *inText) { return take(sealForUser("app", inText)); }
        std::string opened(const std::string &inText) {
            return take(openForUser("app", inText.c_str()));
        }

        // The order of these three matters: members are built in declaration order, mConfig needs
        // mDir, and mXdg reads mConfig.
        TempDir mDir;
        std::string mConfig;
        ScopedEnv mXdg;
};

}  // namespace

TEST_F(UserSecret, SealsAndOpensForTheSameUserWithPrivateModes) {
    std::string a = sealed("abcde-fghij");
    ASSERT_EQ(a.compare(0, 5, "0SB1_"), 0);
    EXPECT_EQ(a.find("abcde"), std::string::npos);
    EXPECT_EQ(opened(a), "abcde-fghij");
    // A fresh nonce each time.
    EXPECT_NE(sealed("abcde-fghij"), a);
    EXPECT_TRUE(isSealedForUser(a.c_str()));
    EXPECT_FALSE(isSealedForUser("ABCDE"));
    EXPECT_FALSE(isSealedForUser(NULL));

    EXPECT_EQ(modeOf(mConfig + "/app"), 0700u);
    EXPECT_EQ(modeOf(secretPath()), 0600u);
    struct stat s;
    ASSERT_EQ(stat(secretPath().c_str(), &s), 0);
    EXPECT_EQ(s.st_size, 32);
}

TEST_F(UserSecret, DamagedSealedTextsDoNotOpen) {
    std::string good = sealed("KEY");
    std::string flipped = good;
    // Position 10 lies past the five-character prefix. The replacement depends on the letter found
    // there, so the text really changes.
    flipped[10] = (flipped[10] == 'A') ? 'B' : 'A';
    std::string body = good.substr(5);
    const std::string cases[] = {
        flipped,
        good.substr(0, good.size() - 4),
        "0SB1_",
        "0SB1_AAAA",
        "0SB1_" + body + "AAAA",
        "0SB1_" + body.substr(0, 8) + "\n" + body.substr(8),
        "0SB1_" + body.substr(0, 8) + "!" + body.substr(9),
        "0SB1_" + std::string(20000, 'A'),
        "0SB2_" + body,
        "abcde-fghij",
        "",
    };
    for (const std::string &c : cases) {
        // Cut to 80 characters, as one case is over 20000 long.
        SCOPED_TRACE(c.substr(0, 80));
        EXPECT_EQ(opened(c), "<null>");
    }
    // The undamaged text still opens, so the refusals above come from the damage and not from a
    // lost secret.
    EXPECT_EQ(opened(good), "KEY");
}

TEST_F(UserSecret, AnotherSecretOpensNothing) {
    std::string a = sealed("KEY");
    ASSERT_EQ(unlink(secretPath().c_str()), 0);
    // Opening never makes a secret.
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_NE(access(secretPath().c_str(), F_OK), 0);
    // With the file gone, sealing makes a new secret; the text sealed under the old one stays
    // closed.
    std::string b = sealed("KEY");
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_EQ(opened(b), "KEY");
}

TEST_F(UserSecret, RefusesASecretFileWithLooseModesTheWrongSizeOrALink) {
    std::string a = sealed("KEY");
    ASSERT_EQ(opened(a), "KEY");

    // 0640 lets the group read the file and 0604 lets everyone else. Restoring 0600 makes the same
    // text open again, so only the modes were at fault.
    ASSERT_EQ(chmod(secretPath().c_str(), 0640), 0);
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_EQ(sealed("KEY"), "<null>");
    ASSERT_EQ(chmod(secretPath().c_str(), 0604), 0);
    EXPECT_EQ(opened(a), "<null>");
    ASSERT_EQ(chmod(secretPath().c_str(), 0600), 0);
    EXPECT_EQ(opened(a), "KEY");

    // A link to the real secret is refused, even though it points at a good file.
    std::string real = mDir.file("elsewhere");
    ASSERT_EQ(rename(secretPath().c_str(), real.c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), secretPath().c_str()), 0);
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_EQ(sealed("KEY"), "<null>");
    // Removes the link, not its target; otherwise the write below would go through it.
    ASSERT_EQ(unlink(secretPath().c_str()), 0);

    // One byte short of the 32 a secret has. The mode is set to 0600 next, so that the size alone
    // is wrong.
    ASSERT_TRUE(mDir.write("config/app/userSecret", std::string(31, 'x')));
    ASSERT_EQ(chmod(secretPath().c_str(), 0600), 0);
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_EQ(sealed("KEY"), "<null>");
}

TEST_F(UserSecret, RefusesAnotherUsersSecret) {
    std::string a = sealed("KEY");
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    // Root can still read the file and its mode is unchanged, so the refusal must come from the
    // owner.
    ASSERT_EQ(chown(secretPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(opened(a), "<null>");
    EXPECT_EQ(sealed("KEY"), "<null>");
}

TEST_F(UserSecret, RefusesALinkedFolder) {
    std::string a = sealed("KEY");
    std::string moved = mDir.file("movedApp");
    ASSERT_EQ(rename((mConfig + "/app").c_str(), moved.c_str()), 0);
    // The link leads to the genuine folder with its good secret, so only the link itself can cause
    // the refusal.
    ASSERT_EQ(symlink(moved.c_str(), (mConfig + "/app").c_str()), 0);
    EXPECT_EQ(opened(a), "<null>");
}

TEST_F(UserSecret, FindsItsFolderThroughHomeWhenTheConfigVariableIsNotAbsolute) {
    ScopedEnv home("HOME", mDir.path().c_str());
    for (const char *xdg : { "", "relative/config" }) {
        SCOPED_TRACE(xdg);
        ScopedEnv relative("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(opened(sealed("KEY")), "KEY");
        EXPECT_EQ(access((mDir.path() + "/.config/app/userSecret").c_str(), F_OK), 0);
    }
    // With neither variable there is no place for a secret, and sealing fails.
    ScopedEnv noHome("HOME", NULL);
    ScopedEnv unset("XDG_CONFIG_HOME", NULL);
    EXPECT_EQ(sealed("KEY"), "<null>");
}

TEST_F(UserSecret, SealsOnlyTextsOfOneTo1024Bytes) {
    EXPECT_EQ(sealed(""), "<null>");
    EXPECT_EQ(sealed(NULL), "<null>");
    EXPECT_EQ(sealed(std::string(1025, 'k').c_str()), "<null>");
    std::string longest(1024, 'k');
    EXPECT_EQ(opened(sealed(longest.c_str())), longest);
}
