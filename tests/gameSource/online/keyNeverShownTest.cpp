// The account key is a secret: after a run of signed actions, with a restart among them, neither
// form of it appears in what the client printed, logged or stored in its settings.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/log/FileLog.h"
#include "brassLoom/util/log/PrintLog.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/online/accountKeyStore.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/online/serverActionPage.h"
#include "gameSource/online/webActionProtocol.h"
#include "tests/gameSource/online/onlineTestSupport.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using onlineTest::stepUntilDone;
using onlineTest::stepWhileNot;

namespace {

// Collects action parameters and builds a URL from them. It owns copies of the names and values,
// which the destructor frees. add returns the object itself so that calls can be chained on a
// temporary, which lives until the end of the full expression and so through the call to url.
class Parameters {
    public:
        ~Parameters() {
            mNames.deallocateStringElements();
            mValues.deallocateStringElements();
        }
        Parameters &add(const char *inName, const std::string &inValue) {
            mNames.push_back(stringDuplicate(inName));
            mValues.push_back(stringDuplicate(inValue.c_str()));
            return *this;
        }
        // With inSigned true, buildActionURL signs the request; with false, the caller adds its
        // own hash_value. The returned buffer is copied and released here.
        std::string url(const std::string &inService, const char *inAction, bool inSigned) {
            char *u = buildActionURL(inService.c_str(), inAction, &mNames, &mValues, inSigned);
            std::string s(u);
            delete [] u;
            return s;
        }

    private:
        SimpleVector<char *> mNames;
        SimpleVector<char *> mValues;
};

// Depends on the account key in the game state, so it can be called only after setAccountKey.
std::string hmacOf(const std::string &inText) {
    char *h = hmacUnderPureAccountKey(inText.c_str());
    std::string s(h);
    delete [] h;
    return s;
}

// Joins names and contents of the files, so that a key used in a file name would be found as well.
// A folder that cannot be opened gives an empty string, so the caller needs a separate check that
// something was there.
std::string allFilesIn(const TempDir &inDir, const std::string &inFolder) {
    std::string all;
    DIR *d = opendir(inDir.file(inFolder).c_str());
    if (d == NULL) {
        return all;
    }
    while (struct dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            all += name + "\n" + inDir.read(inFolder + "/" + name) + "\n";
        }
    }
    closedir(d);
    return all;
}

}  // namespace

TEST(AccountKeyNeverShown, NotInStdoutTheLogOrTheSettings) {
    TempDir dir;
    // The log file and the settings folder are named relative to the working directory, so this
    // comes before either is used.
    ScopedChdir chdir(dir.path());
    ASSERT_EQ(mkdir(dir.file("settings").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("config").c_str(), 0700), 0);
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
    AppLog::setLog(new FileLog("log.txt", 1000000));
    // At trace level the log takes in the most detailed messages too, which gives the search below
    // the most to look through.
    AppLog::setLoggingLevel(Log::TRACE_LEVEL);
    ManualWallClock clock;
    LoopbackWebServices services;
    // Keeps the last request of the test open until the client gives up waiting and restarts it.
    services.setBehaviour("get_token_count", LoopbackWebServices::neverAnswer);
    // Capturing starts before the key is stored, so output from storing and reading it is searched
    // as well.
    testing::internal::CaptureStdout();

    storeAccountKey(LoopbackWebServices::testAccountKey);
    char *key = readStoredAccountKey();
    ASSERT_NE(key, nullptr);
    setAccountKey(key);
    // delete [] alone would leave the characters in freed memory. The length has to be taken
    // before the wipe, and setAccountKey must have been called by then.
    sodium_memzero(key, strlen(key));
    delete [] key;

    std::string service = services.url();
    // The first URL is signed by the builder; the others carry a hash made here, over the sequence
    // number 5 and over 12v1, which is the poll ID, a v and the vote number. The e-mail is passed
    // already escaped, %40 being the at sign.
    std::string urls[] = {
        Parameters().add("email", "a%40b.c").url(service, "reflect", true),
        Parameters().add("email", "a%40b.c").add("sequence_number", "5")
            .add("hash_value", hmacOf("5")).url(service, "remove_review", false),
        Parameters().add("email", "a%40b.c").add("poll_id", "12").add("vote_number", "1")
            .add("hash_value", hmacOf("12v1")).url(service, "poll_vote", false),
    };
    for (const std::string &u : urls) {
        int h = startWebRequestSerial("GET", u.c_str(), NULL);
        EXPECT_EQ(stepUntilDone(h), 1);
        clearWebRequestSerial(h);
    }
    // The server discovery page, with the account signature switched on.
    const char *parts[] = { "serverIP", "serverPort", "requiredVersionNumber", "autoUpdateURL" };
    // The 4 has to match the length of parts, and the last argument turns on signing.
    ServerActionPage page(service.c_str(), "reflect", 4, parts, true);
    page.setActionParameter("email", "a%40b.c");
    page.base_makeActive(true);
    // The bound keeps a page that does not finish from hanging the test; the pauses alone add up
    // to about five seconds.
    for (int i = 0; i < 5000 && page.isActionInProgress(); i++) {
        page.base_step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(page.isResponseReady());

    // A slow signed request, restarted (and so signed again) once.
    std::string slow = Parameters().add("email", "a%40b.c").url(service, "get_token_count", true);
    int h = startWebRequestSerial("GET", slow.c_str(), NULL);
    // Three URLs and the page made four requests, so this one is the fifth. Moving the game clock
    // 11 seconds without an answer brings the restart, which the service sees as the sixth.
    EXPECT_TRUE(stepWhileNot(h, [&] { return services.numRequests() == 5; }));
    clock.advance(11);
    EXPECT_TRUE(stepWhileNot(h, [&] { return services.numRequests() == 6; }));
    clearWebRequestSerial(h);
    // A marker written last: finding it later shows that the log was still being written when the
    // run ended.
    AppLog::info("the run of signed actions is over");

    std::string out = testing::internal::GetCapturedStdout();
    // The file log is replaced before log.txt is read and before the temporary directory goes
    // away.
    AppLog::setLog(new PrintLog());
    setAccountKey(NULL);

    // Searching for the key means something only if the key was really in use, so each request
    // must have carried a valid signature.
    for (int i = 0; i < services.numRequests(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(services.request(i).hash, WebServiceRequest::hashGood);
    }
    std::string log = dir.read("log.txt");
    ASSERT_NE(log.find("the run of signed actions is over"), std::string::npos);
    // This and the settings check below make sure the searched texts are not simply empty, in
    // which case the key would be missing for the wrong reason.
    EXPECT_NE(out.find("Restarting web request"), std::string::npos);
    std::string settings = allFilesIn(dir, "settings");
    EXPECT_NE(settings.find("0SB1_"), std::string::npos);
    // The key as the user holds it and its pure form are both searched for, as printing either
    // would give it away.
    const char *forms[] = { LoopbackWebServices::testAccountKey,
                            LoopbackWebServices::pureTestAccountKey };
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        EXPECT_EQ(out.find(form), std::string::npos);
        EXPECT_EQ(log.find(form), std::string::npos);
        EXPECT_EQ(settings.find(form), std::string::npos);
    }
}
