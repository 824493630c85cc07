/*
 * Checks the text form of a transition rule, where the file name holds the key (actor, target and
 * two last-use flags) and the body holds the results and settings. Names and bodies are passed in
 * as plain strings. Reading goes from a name to a key, or from a name and body to a TransRecord;
 * writing goes back from key or record to text. The later tests join the two directions, so a
 * change to the format has to be made in reader and writer together.
 */
#include "gameSource/content/transitionFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Key {
    int actor, target;
    char lastUseActor, lastUseTarget;
};

// Takes ownership of inString, which must come from new[]. The text is copied before the buffer is
// freed, so the caller keeps only the returned string.
std::string takeString(char *inString) {
    std::string s(inString);
    delete[] inString;
    return s;
}

}  // namespace

TEST(TransitionFile, ReadsKeyFromEverySuffixForm) {
    struct Case {
        const char *name;
        Key key;
    };
    // A bare _L counts as the target flag, with or without _LA before it. An id of -1 is read as a
    // number on either side of the underscore.
    const Case cases[] = {
        {"5_12.txt", {5, 12, 0, 0}},
        {"5_12_LA.txt", {5, 12, 1, 0}},
        {"5_12_LT.txt", {5, 12, 0, 1}},
        {"5_12_LA_LT.txt", {5, 12, 1, 1}},
        {"5_12_L.txt", {5, 12, 0, 1}},
        {"5_12_LA_L.txt", {5, 12, 1, 1}},
        {"-1_33.txt", {-1, 33, 0, 0}},
        {"7_-1_LA.txt", {7, -1, 1, 0}},
        {"0_9.txt", {0, 9, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from values that no case expects, so an output the reader fails to write shows up
        // as a mismatch.
        Key k = {99, 99, 9, 9};
        ASSERT_TRUE(readTransFileName(c.name, &k.actor, &k.target, &k.lastUseActor,
                                      &k.lastUseTarget));
        EXPECT_EQ(k.actor, c.key.actor);
        EXPECT_EQ(k.target, c.key.target);
        EXPECT_EQ(k.lastUseActor, c.key.lastUseActor);
        EXPECT_EQ(k.lastUseTarget, c.key.lastUseTarget);
    }
}

TEST(TransitionFile, NamesWithoutKeyGiveNoRecord) {
    // The body "1 2" is acceptable by itself, so each refusal here comes from the name: wrong
    // extension, missing id or missing underscore.
    const char *names[] = {"cache.fcz", "5_12.tga", "readme.txt", "5.txt", "5-12.txt", "_3.txt",
                           ""};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        TransRecord t;
        EXPECT_FALSE(readTransFile(name, "1 2", &t));
    }
    TransRecord t;
    EXPECT_FALSE(readTransFile(NULL, "1 2", &t));
}

TEST(TransitionFile, IdsOutsideTheObjectBanksRangeAreRefused) {
    struct Case {
        const char *name;
        const char *body;
        bool accepted;
    };
    // Ids from -2 to 131071 pass, and the first value beyond either end, -3 or 131072, is refused.
    // The same limits hold for both ids in the name and both results in the body.
    const Case cases[] = {
        {"131071_131071.txt", "131071 131071", true},
        {"-2_5.txt", "1 2", true},
        {"-1_5.txt", "0 6", true},
        {"5_-1.txt", "6 0", true},
        {"131072_5.txt", "1 2", false},
        {"20000000_6.txt", "1 2", false},
        {"2147483647_6.txt", "1 2", false},
        {"6_2147483647.txt", "1 2", false},
        {"-3_5.txt", "1 2", false},
        {"-2147483648_5.txt", "1 2", false},
        {"5_-3.txt", "1 2", false},
        {"5_6.txt", "2147483647 0", false},
        {"5_6.txt", "0 131072", false},
        {"5_6.txt", "-1 -2", true},
        {"5_6.txt", "-3 0", false},
        {"5_6.txt", "0 -2147483648", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.body);
        TransRecord t;
        EXPECT_EQ((bool)readTransFile(c.name, c.body, &t), c.accepted);
    }
}

// An empty body is still a valid rule. Its defaults are not all zero: the move distance and both
// change chances are 1, and the no-change results are -1.
TEST(TransitionFile, EmptyBodyTakesDefaults) {
    TransRecord t;
    ASSERT_TRUE(readTransFile("5_12.txt", "", &t));
    EXPECT_EQ(t.actor, 5);
    EXPECT_EQ(t.target, 12);
    EXPECT_EQ(t.newActor, 0);
    EXPECT_EQ(t.newTarget, 0);
    EXPECT_EQ(t.autoDecaySeconds, 0);
    EXPECT_EQ(t.epochAutoDecay, 0);
    EXPECT_EQ(t.desiredMoveDist, 1);
    EXPECT_EQ(t.move, 0);
    EXPECT_FALSE(t.lastUseActor || t.lastUseTarget || t.reverseUseActor ||
                 t.reverseUseTarget || t.noUseActor || t.noUseTarget);
    EXPECT_EQ(t.actorChangeChance, 1.0f);
    EXPECT_EQ(t.targetChangeChance, 1.0f);
    EXPECT_EQ(t.newActorNoChange, -1);
    EXPECT_EQ(t.newTargetNoChange, -1);
}

TEST(TransitionFile, DecayCountedInEpochs) {
    TransRecord t;
    // A negative decay counts epochs: -2 stays in autoDecaySeconds and also gives epochAutoDecay
    // 2.
    ASSERT_TRUE(readTransFile("-1_33.txt", "0 34 -2", &t));
    EXPECT_EQ(t.actor, -1);
    EXPECT_EQ(t.newActor, 0);
    EXPECT_EQ(t.newTarget, 34);
    EXPECT_EQ(t.autoDecaySeconds, -2);
    EXPECT_EQ(t.epochAutoDecay, 2);

    // The record is reused on purpose: the epoch count of 2 from the previous read must return to
    // 0.
    ASSERT_TRUE(readTransFile("-1_33.txt", "0 34 60", &t));
    EXPECT_EQ(t.autoDecaySeconds, 60);
    EXPECT_EQ(t.epochAutoDecay, 0);

    // The lowest int has no positive counterpart, so it cannot be negated into an epoch count,
    // which stays 0.
    ASSERT_TRUE(readTransFile("-1_33.txt", "0 34 -2147483648", &t));
    EXPECT_EQ(t.epochAutoDecay, 0);
}

TEST(TransitionFile, BodyStopsAtFirstBadValueAndFlagsNeedExactlyOne) {
    TransRecord t;
    ASSERT_TRUE(readTransFile("1_2.txt", "3 4 0 0.5 0.25 1 2 3 4 1 7", &t));
    EXPECT_EQ(t.newActor, 3);
    EXPECT_EQ(t.newTarget, 4);
    EXPECT_FLOAT_EQ(t.actorMinUseFraction, 0.5f);
    EXPECT_FLOAT_EQ(t.targetMinUseFraction, 0.25f);
    EXPECT_TRUE(t.reverseUseActor);
    EXPECT_FALSE(t.reverseUseTarget);  // 2 is not 1
    EXPECT_EQ(t.move, 3);
    EXPECT_EQ(t.desiredMoveDist, 4);
    EXPECT_TRUE(t.noUseActor);
    EXPECT_FALSE(t.noUseTarget);

    // Reading stops at the x in third place. The results 3 and 4 before it are kept, while the
    // later fields take their defaults even though the previous read had filled them.
    ASSERT_TRUE(readTransFile("1_2.txt", "3 4 x 0.5 0.5 1 1 3 4 1 1", &t));
    EXPECT_EQ(t.newActor, 3);
    EXPECT_EQ(t.newTarget, 4);
    EXPECT_EQ(t.autoDecaySeconds, 0);
    EXPECT_EQ(t.actorMinUseFraction, 0.0f);
    EXPECT_FALSE(t.reverseUseActor);
    EXPECT_EQ(t.desiredMoveDist, 1);
}

TEST(TransitionFile, FileNamesOfEveryKeyForm) {
    struct Case {
        Key key;
        const char *name;
        const char *oldName;
    };
    const Case cases[] = {
        {{5, 12, 0, 0}, "5_12.txt", "5_12.txt"},
        {{5, 12, 1, 0}, "5_12_LA.txt", "5_12_LA.txt"},
        {{5, 12, 0, 1}, "5_12_LT.txt", "5_12_L.txt"},
        {{5, 12, 1, 1}, "5_12_LA_LT.txt", "5_12_LA_L.txt"},
        {{-1, 33, 0, 0}, "-1_33.txt", "-1_33.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(takeString(getTransFileName(c.key.actor, c.key.target, c.key.lastUseActor,
                                              c.key.lastUseTarget)),
                  c.name);
        EXPECT_EQ(takeString(getOldTransFileName(c.key.actor, c.key.target,
                                                 c.key.lastUseActor, c.key.lastUseTarget)),
                  c.oldName);
        // Both forms read back as the same key.
        for (const char *n : {c.name, c.oldName}) {
            Key k;
            ASSERT_TRUE(readTransFileName(n, &k.actor, &k.target, &k.lastUseActor,
                                          &k.lastUseTarget));
            EXPECT_EQ(k.lastUseActor, c.key.lastUseActor);
            EXPECT_EQ(k.lastUseTarget, c.key.lastUseTarget);
        }
    }
}

TEST(TransitionFile, BodyWrittenReadsBackTheSame) {
    TransRecord t;
    // Reading an empty body first gives every field checked above a defined value, so the test
    // sets only those that should differ.
    ASSERT_TRUE(readTransFile("1_2.txt", "", &t));
    t.newActor = 7;
    t.newTarget = -1;
    t.autoDecaySeconds = -3;
    // 0.125 is exact both as a float and in six decimals, so the exact comparison after the round
    // trip is sound.
    t.actorMinUseFraction = 0.125f;
    t.targetMinUseFraction = 1;
    t.reverseUseTarget = true;
    t.move = moveWest;
    t.desiredMoveDist = 6;
    t.noUseActor = true;
    std::string body = takeString(makeTransFileBody(&t));
    EXPECT_EQ(body, "7 -1 -3 0.125000 1.000000 0 1 7 6 1 0");

    TransRecord back;
    ASSERT_TRUE(readTransFile("1_2.txt", body.c_str(), &back));
    EXPECT_EQ(back.newActor, 7);
    EXPECT_EQ(back.newTarget, -1);
    EXPECT_EQ(back.autoDecaySeconds, -3);
    // The body carries only the -3; the reader derives the epoch count from it.
    EXPECT_EQ(back.epochAutoDecay, 3);
    EXPECT_EQ(back.actorMinUseFraction, 0.125f);
    EXPECT_EQ(back.reverseUseTarget, 1);
    EXPECT_EQ(back.move, moveWest);
    EXPECT_EQ(back.desiredMoveDist, 6);
    EXPECT_EQ(back.noUseActor, 1);
    EXPECT_EQ(back.noUseTarget, 0);
}
