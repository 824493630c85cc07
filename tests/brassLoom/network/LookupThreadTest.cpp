/*
 * Runs host lookups on background threads and polls them from the test thread until each is done.
 * A result may be fetched only after the poll succeeds, and every fetched copy belongs to the
 * test. Deleting a thread object is also tried while its lookup may still be running.
 */
#include "brassLoom/network/LookupThread.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "brassLoom/util/stringUtils.h"

namespace {

// Polls for up to about ten seconds.
bool waitForLookup(LookupThread *inThread) {
    for (int i = 0; i < 2000; i++) {
        if (inThread->isLookupDone()) {
            return true;
        }
        usleep(5000);
    }
    return false;
}

TEST(LookupThread, EightLookupsInParallel) {
    struct Case { const char *name; const char *expected; };
    const Case cases[8] = {
        {"localhost", "127.0.0.1"}, {"localhost", "127.0.0.1"},
        {"127.0.0.1", "127.0.0.1"}, {"nothing.invalid", NULL},
        {"localhost", "127.0.0.1"}, {"other.invalid", NULL},
        {"localhost", "127.0.0.1"}, {"127.0.0.1", "127.0.0.1"},
    };
    LookupThread *threads[8];
    for (int i = 0; i < 8; i++) {
        HostAddress address(stringDuplicate(cases[i].name), 1000 + i);
        threads[i] = new LookupThread(&address);
        // The thread works on its own copy.
    }
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(waitForLookup(threads[i]));
        // A finished lookup must also mean a finished thread here, whether or not the name
        // resolved.
        EXPECT_TRUE(threads[i]->isFinished());
        HostAddress *result = threads[i]->getResult();
        if (cases[i].expected == NULL) {
            EXPECT_EQ(result, nullptr);
        }
        else {
            ASSERT_NE(result, nullptr);
            EXPECT_STREQ(result->mAddressString, cases[i].expected);
            // The port carries the index, so results for the same name can be told apart: the
            // fifth thread must return 1004, not the 1000 of the first.
            EXPECT_EQ(result->mPort, 1000 + i);
            // Each call hands out a new copy.
            HostAddress *again = threads[i]->getResult();
            EXPECT_NE(again, result);
            delete again;
        }
        // For a failed lookup this is null, and deleting null does nothing.
        delete result;
    }
    for (LookupThread *t : threads) {
        delete t;
    }
}

TEST(LookupThread, DeletingBeforeTheLookupEndsWaitsForIt) {
    HostAddress address(stringDuplicate("localhost"), 80);
    for (int i = 0; i < 20; i++) {
        // Deletion follows construction at once, so the destructor usually meets a lookup still
        // under way. Twenty rounds vary the timing.
        delete new LookupThread(&address);
    }
}

}
