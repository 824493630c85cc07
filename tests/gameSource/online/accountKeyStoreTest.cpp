/*
 * Stores the account key in the settings folder in a protected form and reads it back, checking
 * the files left on disk. Reading needs both the stored text and a secret kept in the user's
 * configuration folder; tests spoil one or the other and expect NULL. The fixture points
 * XDG_CONFIG_HOME and the working folder at a temporary place, so the user's own files stay out of
 * it.
 */
#include "gameSource/online/accountKeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Frees the array that the store returns and keeps NULL, meaning no key, apart from an empty text.
std::string take(char *inText) {
    std::string s = (inText == NULL) ? "<null>" : inText;
    delete [] inText;
    return s;
}

// A game folder with its settings, and the user's configuration beside it.
class AccountKeyStore : public ::testing::Test {
    protected:
        // Members are set up in the order of their declaration, which puts mDir before the paths
        // made from it.
        AccountKeyStore()
            : mConfig(mDir.file("config")), mXdg("XDG_CONFIG_HOME", mConfig.c_str()),
              mChdir(mDir.path()) {
            mkdir(mConfig.c_str(), 0700);
            mkdir(mDir.file("settings").c_str(), 0755);
        }

        std::string stored() const { return mDir.read("settings/accountKey.ini"); }
        std::string secretPath() const { return mConfig + "/tandrel/userSecret"; }

        TempDir mDir;
        std::string mConfig;
        ScopedEnv mXdg;
        ScopedChdir mChdir;
};

}  // namespace

TEST_F(AccountKeyStore, StoresOnlyTheProtectedFormAndReadsItBack) {
    EXPECT_EQ(take(readStoredAccountKey()), "<null>");
    storeAccountKey("abcde-fghij-klmno");
    std::string text = stored();
    EXPECT_EQ(text.compare(0, 5, "0SB1_"), 0);
    EXPECT_EQ(text.find("abcde"), std::string::npos);
    EXPECT_EQ(text.find("ABCDE"), std::string::npos);
    EXPECT_EQ(take(readStoredAccountKey()), "abcde-fghij-klmno");

    struct stat s;
    ASSERT_EQ(stat((mConfig + "/tandrel").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(secretPath().c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0600u);
}

TEST_F(AccountKeyStore, APlainValueOfAnEarlierInstallationIsReadThenReplaced) {
    ASSERT_TRUE(mDir.write("settings/accountKey.ini", "abcde-fghij-klmno\n"));
    EXPECT_EQ(take(readStoredAccountKey()), "abcde-fghij-klmno");
    storeAccountKey("abcde-fghij-klmno");
    EXPECT_EQ(stored().compare(0, 5, "0SB1_"), 0);
    EXPECT_EQ(take(readStoredAccountKey()), "abcde-fghij-klmno");
}

TEST_F(AccountKeyStore, ClearingWritesTheEmptyText) {
    storeAccountKey("KEY");
    storeAccountKey("");
    EXPECT_EQ(stored(), "");
    // The empty file reads as NULL and not as an empty key.
    EXPECT_EQ(take(readStoredAccountKey()), "<null>");
    storeAccountKey("KEY");
    storeAccountKey(NULL);
    EXPECT_EQ(stored(), "");
}

TEST_F(AccountKeyStore, StoredValuesThatDoNotOpenGiveNoKey) {
    storeAccountKey("abcde-fghij");
    std::string good = stored();
    std::string tampered = good;
    // The choice of letter makes sure the character changes even if it was an A.
    tampered[good.size() - 3] = (tampered[good.size() - 3] == 'A') ? 'B' : 'A';
    const std::string cases[] = {
        tampered,
        "0SB1_!!!!",
        "0SB1_" + good.substr(5, 20),
        "0SB1_",
    };
    for (const std::string &c : cases) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(mDir.write("settings/accountKey.ini", c));
        EXPECT_EQ(take(readStoredAccountKey()), "<null>");
    }
    // Only the first word counts.
    ASSERT_TRUE(mDir.write("settings/accountKey.ini", good + " trailing words\n"));
    EXPECT_EQ(take(readStoredAccountKey()), "abcde-fghij");
}

TEST_F(AccountKeyStore, AGroupReadableOrLinkedSecretGivesNoKeyAndStoresNothing) {
    storeAccountKey("abcde-fghij");
    std::string good = stored();
    ASSERT_EQ(chmod(secretPath().c_str(), 0640), 0);
    EXPECT_EQ(take(readStoredAccountKey()), "<null>");
    testing::internal::CaptureStdout();
    storeAccountKey("abcde-fghij");
    std::string out = testing::internal::GetCapturedStdout();
    // With the secret refused, storing writes the empty text over the old value instead of keeping
    // the key in plain form.
    EXPECT_EQ(stored(), "");
    EXPECT_NE(out.find("not kept"), std::string::npos);
    EXPECT_EQ(out.find("abcde"), std::string::npos);

    ASSERT_EQ(chmod(secretPath().c_str(), 0600), 0);
    std::string real = mDir.file("realSecret");
    ASSERT_EQ(rename(secretPath().c_str(), real.c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), secretPath().c_str()), 0);
    // The refused store above emptied the file, so the good value is put back. The link leads to
    // the same secret with mode 0600, which leaves the link itself as the reason for the refusal.
    ASSERT_TRUE(mDir.write("settings/accountKey.ini", good));
    EXPECT_EQ(take(readStoredAccountKey()), "<null>");
}

TEST_F(AccountKeyStore, AnotherUsersSecretGivesNoKey) {
    storeAccountKey("abcde-fghij");
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    // Root can read the file whoever owns it, so NULL has to come from a check of the owner and
    // not from a failed open.
    ASSERT_EQ(chown(secretPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(take(readStoredAccountKey()), "<null>");
}
