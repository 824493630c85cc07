#include "gameSource/content/transitionBank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectMetadata.h"
#include "tests/support/TempDir.h"

namespace {

struct ObjectTraits {
    const char *description;
    char permanent;
    float mapChance;
    char person;
    char deathMarker;
};

// Files one object in memory only; ids come out in order 1, 2, 3, ...
int addTestObject(const ObjectTraits &inTraits) {
    doublePair zero = {0, 0};
    return addObject(inTraits.description, false, 1, 0, inTraits.permanent, false, false, 3,
                     false, false, false, 0, 0, false, NULL, NULL, "0", inTraits.mapChance, 0, 0,
                     inTraits.person, false, false, inTraits.person ? 1 : 0, inTraits.deathMarker,
                     false, false, false, 0, 1, zero, 'n', zero, 0, 1, blankSoundUsage,
                     blankSoundUsage, blankSoundUsage, blankSoundUsage, false, false,
                     // slots
                     0, 1, NULL, NULL, NULL, 1, false,
                     // sprites
                     0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                     NULL, NULL, NULL, NULL,
                     // uses, then noWriteToFile, replaceID, existingObjectHeight
                     1, 1, NULL, NULL, true, -1, 0);
}

const ObjectTraits plainItem = {"Item", false, 0, false, false};
const ObjectTraits naturalThing = {"Natural", true, 0.5f, false, false};
const ObjectTraits fixedThing = {"Fixed", true, 0, false, false};

// A rule with every value but the four ids at its default.
void addRule(int inActor, int inTarget, int inNewActor, int inNewTarget,
             int inAutoDecaySeconds = 0, float inActorChance = 1, float inTargetChance = 1,
             int inNewActorNoChange = -1, int inNewTargetNoChange = -1,
             char inLastUseActor = false, char inLastUseTarget = false) {
    addTrans(inActor, inTarget, inNewActor, inNewTarget, inLastUseActor, inLastUseTarget, false,
             false, false, false, inAutoDecaySeconds, 0, 0, moveNone, 1, inActorChance,
             inTargetChance, inNewActorNoChange, inNewTargetNoChange, true);
}

std::vector<TransRecord *> listed(SimpleVector<TransRecord *> *inList) {
    std::vector<TransRecord *> v;
    for (int i = 0; inList != NULL && i < inList->size(); i++) {
        v.push_back(inList->getElementDirect(i));
    }
    return v;
}

int countListings(TransRecord *inT, int inUpToID) {
    int n = 0;
    for (int id = 0; id < inUpToID; id++) {
        for (TransRecord *t : listed(getAllUses(id))) n += t == inT;
        for (TransRecord *t : listed(getAllProduces(id))) n += t == inT;
    }
    return n;
}

class TransitionBank : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void TearDown() override {
            freeTransBank();
            freeCategoryBank();
            freeObjectBank();
        }

        void writeRule(const std::string &inName, const std::string &inBody) {
            ASSERT_TRUE(dir.write("transitions/" + inName, inBody));
        }

        void writeCategory(int inParent, const std::string &inFlag,
                           const std::vector<std::string> &inMembers) {
            std::string text = "parentID=" + std::to_string(inParent) + "\n";
            if (!inFlag.empty()) text += inFlag + "\n";
            text += "numObjects=" + std::to_string(inMembers.size());
            for (const std::string &m : inMembers) text += "\n" + m;
            ASSERT_TRUE(dir.write("categories/" + std::to_string(inParent) + ".txt", text));
        }

        void loadCategories() {
            char rebuilding = false;
            initCategoryBankStart(&rebuilding);
            while (initCategoryBankStep() < 1) {
            }
            initCategoryBankFinish();
        }

        void loadRules(char inCategorySwitch = true) {
            char rebuilding = false;
            initTransBankStart(&rebuilding, inCategorySwitch, true, true, true);
            while (initTransBankStep() < 1) {
            }
            initTransBankFinish();
        }
};

}  // namespace


TEST_F(TransitionBank, LoadsEveryFileFormAndFindsKeysThroughTheRightList) {
    writeRule("5_12.txt", "");
    writeRule("-1_33.txt", "0 34 -2");
    writeRule("5_-1.txt", "6 0");
    writeRule("3_4_LA_LT.txt", "8 9");
    writeRule("3_4_LT.txt", "10 11");
    writeRule("3_4_L.txt", "12 13");
    writeRule("notARule.txt", "1 2");
    writeRule("7_8.tga", "1 2");
    loadRules();

    TransRecord *t = getTrans(5, 12);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->newActor, 0);
    EXPECT_EQ(t->desiredMoveDist, 1);

    TransRecord *decay = getTrans(-1, 33);
    ASSERT_NE(decay, nullptr);
    EXPECT_EQ(decay->newTarget, 34);
    EXPECT_EQ(decay->autoDecaySeconds, -2);
    EXPECT_EQ(decay->epochAutoDecay, 2);
    // A decay is listed under its target only; the use on nothing under its actor.
    EXPECT_EQ(listed(getAllUses(33)), std::vector<TransRecord *>{decay});
    ASSERT_NE(getTrans(5, -1), nullptr);
    EXPECT_EQ(getTrans(5, -1)->newActor, 6);

    ASSERT_NE(getTrans(3, 4, true, true), nullptr);
    EXPECT_EQ(getTrans(3, 4, true, true)->newActor, 8);
    EXPECT_EQ(getTrans(3, 4, false, false), nullptr);
    EXPECT_EQ(getTrans(3, 4, true, false), nullptr);
    // The two forms of one key both load; the lookup finds the one listed first.
    TransRecord *lastUse = getTrans(3, 4, false, true);
    ASSERT_NE(lastUse, nullptr);
    std::vector<TransRecord *> usesOf4 = listed(getAllUses(4));
    EXPECT_EQ(usesOf4.size(), 3u);
    for (TransRecord *r : usesOf4) {
        if (!r->lastUseActor) {
            EXPECT_EQ(r, lastUse);
            break;
        }
    }
    EXPECT_TRUE(lastUse->newActor == 10 || lastUse->newActor == 12);

    // The map ends after the largest id (34); nothing outside it has a list.
    EXPECT_NE(getAllUses(34), nullptr);
    EXPECT_EQ(getAllUses(35), nullptr);
    EXPECT_EQ(getAllUses(-1), nullptr);
    EXPECT_EQ(getTrans(5, 35), nullptr);
    EXPECT_EQ(getTrans(-7, -1), nullptr);
    EXPECT_EQ(getTransProducing(-3, -4), nullptr);
}

TEST_F(TransitionBank, HugeIdsInNamesAndBodiesAreRefusedAndKeepTheMapsSmall) {
    writeRule("20000000_6.txt", "1 2");
    writeRule("2147483647_6.txt", "1 2");
    writeRule("6_2147483647_LA.txt", "1 2");
    writeRule("5_6.txt", "2147483647 0");
    writeRule("5_7.txt", "0 20000000");
    writeRule("3_4.txt", "8 9");
    loadRules();
    ASSERT_NE(getTrans(3, 4), nullptr);
    EXPECT_EQ(getTrans(5, 6), nullptr);
    EXPECT_EQ(getTrans(5, 7), nullptr);
    // The maps end after the largest accepted id.
    EXPECT_NE(getAllUses(9), nullptr);
    EXPECT_EQ(getAllUses(10), nullptr);
}

TEST_F(TransitionBank, MissingFolderLoadsNothing) {
    loadRules();
    EXPECT_EQ(getTrans(0, 0), nullptr);
    EXPECT_EQ(getAllUses(1), nullptr);
    EXPECT_FALSE(isObjectUsed(1));
    EXPECT_EQ(getObjectDepth(1), 999999999);
}

TEST_F(TransitionBank, AddingGrowsTheMapsWritesOnceAndTracksChangedResults) {
    writeRule("1_2.txt", "3 4");
    loadRules();
    ASSERT_TRUE(dir.write("transitions/cache.fcz", "stale"));

    addTrans(500, 2, 600, 0, false, true, false, false, false, false, 0, 0.25f, 0, moveFlee, 3,
             1, 1, -1, -1, false);
    TransRecord *t = getTrans(500, 2, false, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(listed(getAllProduces(600)), std::vector<TransRecord *>{t});
    EXPECT_NE(getAllUses(699), nullptr);
    EXPECT_EQ(getAllUses(700), nullptr);
    EXPECT_EQ(dir.read("transitions/500_2_LT.txt"), "600 0 0 0.250000 0.000000 0 0 2 3 0 0");
    EXPECT_EQ(dir.read("transitions/cache.fcz"), "");

    // The same values again: nothing changes and nothing is written.
    ASSERT_EQ(remove("transitions/500_2_LT.txt"), 0);
    addTrans(500, 2, 600, 0, false, true, false, false, false, false, 0, 0.25f, 0, moveFlee, 3,
             1, 1, -1, -1, false);
    EXPECT_EQ(getTrans(500, 2, false, true), t);
    EXPECT_EQ(dir.read("transitions/500_2_LT.txt"), "");

    // A changed result moves the rule from the old result's list to the new one's.
    addRule(1, 2, 7, 4);
    TransRecord *changed = getTrans(1, 2);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->newActor, 7);
    EXPECT_TRUE(listed(getAllProduces(3)).empty());
    EXPECT_EQ(listed(getAllProduces(7)), std::vector<TransRecord *>{changed});
    EXPECT_EQ(listed(getAllProduces(4)), std::vector<TransRecord *>{changed});
    EXPECT_EQ(listed(getAllUses(2)).size(), 2u);
}

TEST_F(TransitionBank, DeletingLeavesNoListHoldingTheRecord) {
    writeCategory(50, "probSet", {"51 0.5", "52 0.5"});
    loadCategories();
    writeRule("1_2.txt", "3 4");
    loadRules();

    // Every kind of listing: uses of both inputs, both results, both no-change results and
    // the members of a probability set.
    addRule(1, 20, 50, 21, 0, 0.5f, 0.5f, 22, 23);
    TransRecord *t = getTrans(1, 20);
    ASSERT_NE(t, nullptr);
    regenUsesAndProducesMaps();
    EXPECT_EQ(countListings(t, 100), 8);

    ASSERT_TRUE(dir.write("transitions/1_20.txt", "50 21"));
    deleteTransFromBank(1, 20, false, false, false);
    EXPECT_EQ(getTrans(1, 20), nullptr);
    EXPECT_EQ(dir.read("transitions/1_20.txt"), "");
    for (int id = 0; id < 100; id++) {
        for (TransRecord *r : listed(getAllUses(id))) EXPECT_EQ(r, getTrans(1, 2));
        for (TransRecord *r : listed(getAllProduces(id))) EXPECT_EQ(r, getTrans(1, 2));
    }
    // Reading every remaining list after the free is what the sanitizer checks.
    EXPECT_EQ(getTransProducing(52, 21), nullptr);
    deleteTransFromBank(1, 20, false, false, true);
    deleteTransFromBank(99, 98, false, false, true);
    ASSERT_NE(getTrans(1, 2), nullptr);
}

TEST_F(TransitionBank, KeysDeletedTogetherAsOneByOneAndTheSecondOfAKeyTakesOver) {
    // Two files of one key: the lookup finds the one listed first, then the other.
    writeRule("3_4_LT.txt", "1 2");
    writeRule("3_4_L.txt", "5 6");
    writeRule("1_4.txt", "7 8");
    writeRule("2_4.txt", "9 10");
    loadRules();
    std::vector<TransRecord *> before = listed(getAllUses(4));
    ASSERT_EQ(before.size(), 4u);
    TransRecord *first = getTrans(3, 4, false, true);
    ASSERT_NE(first, nullptr);
    std::vector<TransRecord *> ofKey;
    for (TransRecord *t : before) {
        if (t->actor == 3) ofKey.push_back(t);
    }
    ASSERT_EQ(ofKey.size(), 2u);
    EXPECT_EQ(ofKey[0], first);
    TransRecord *second = ofKey[1];

    SimpleVector<TransKey> keys;
    keys.push_back(TransKey{3, 4, false, true});
    keys.push_back(TransKey{99, 4, false, false});
    EXPECT_EQ(deleteTransKeysFromBank(&keys), 1);
    EXPECT_EQ(getTrans(3, 4, false, true), second);

    keys.deleteAll();
    keys.push_back(TransKey{3, 4, false, true});
    keys.push_back(TransKey{1, 4, false, false});
    keys.push_back(TransKey{1, 4, false, false});
    EXPECT_EQ(deleteTransKeysFromBank(&keys), 2);
    EXPECT_EQ(getTrans(3, 4, false, true), nullptr);
    EXPECT_EQ(getTrans(1, 4), nullptr);
    // The rule that stays keeps its place, and a rule added later is found after it.
    ASSERT_NE(getTrans(2, 4), nullptr);
    EXPECT_EQ(listed(getAllUses(4)), std::vector<TransRecord *>{getTrans(2, 4)});
    addRule(3, 4, 11, 12, 0, 1, 1, -1, -1, false, true);
    ASSERT_NE(getTrans(3, 4, false, true), nullptr);
    EXPECT_EQ(getTrans(3, 4, false, true)->newActor, 11);
    EXPECT_EQ(listed(getAllUses(4)).size(), 2u);
}

TEST_F(TransitionBank, LastUseRulesAndDecaysDeleteByTheirFullKey) {
    writeRule("7_-1_LA.txt", "0 0");
    writeRule("7_-1.txt", "8 0");
    writeRule("3_4_LT.txt", "1 2");
    writeRule("3_4_L.txt", "1 2");
    loadRules();
    deleteTransFromBank(7, -1, true, false, false);
    EXPECT_EQ(getTrans(7, -1, true, false), nullptr);
    ASSERT_NE(getTrans(7, -1), nullptr);
    EXPECT_EQ(dir.read("transitions/7_-1.txt"), "8 0");
    // Both names of a last-use key go from the folder.
    deleteTransFromBank(3, 4, false, true, false);
    EXPECT_EQ(dir.read("transitions/3_4_LT.txt"), "");
    EXPECT_EQ(dir.read("transitions/3_4_L.txt"), "");
    // The duplicate record stays findable until it is deleted in turn.
    EXPECT_NE(getTrans(3, 4, false, true), nullptr);
    deleteTransFromBank(3, 4, false, true, true);
    EXPECT_EQ(getTrans(3, 4, false, true), nullptr);
}

TEST_F(TransitionBank, ProducingLookupUsesTheActorWhenThereIsNoNewTarget) {
    addRule(1, 2, 3, 0);
    addRule(4, 5, 3, 6);
    addRule(7, 8, 0, 6);
    EXPECT_EQ(getTransProducing(3, 0), getTrans(1, 2));
    EXPECT_EQ(getTransProducing(3, 6), getTrans(4, 5));
    EXPECT_EQ(getTransProducing(0, 6), getTrans(7, 8));
    EXPECT_EQ(getTransProducing(6, 3), nullptr);
    EXPECT_EQ(getTransProducing(0, 0), nullptr);
}

TEST_F(TransitionBank, ChanceResolvesToTheNoChangeResultAboutAsOftenAsStated) {
    addRule(1, 2, 3, 4);
    addRule(5, 6, 7, 8, 0, 0.5f, 0.25f, 9, 10);
    setTransBankRandomSeed(1234);

    // Nothing to resolve: the bank's own record.
    EXPECT_EQ(getPTrans(1, 2), getTrans(1, 2));
    EXPECT_EQ(getPTrans(9, 9), nullptr);

    const int n = 4000;
    int actorChanged = 0;
    int targetChanged = 0;
    TransRecord *original = getTrans(5, 6);
    for (int i = 0; i < n; i++) {
        TransRecord *r = getPTrans(5, 6);
        ASSERT_NE(r, original);
        ASSERT_TRUE(r->newActor == 7 || r->newActor == 9);
        ASSERT_TRUE(r->newTarget == 8 || r->newTarget == 10);
        actorChanged += r->newActor == 7;
        targetChanged += r->newTarget == 8;
    }
    // Binomial bounds of about five standard deviations.
    EXPECT_NEAR(actorChanged, n * 0.5, 160);
    EXPECT_NEAR(targetChanged, n * 0.25, 140);
    EXPECT_EQ(original->newActor, 7);

    // A copy stays valid until 100 further copies were made.
    TransRecord *kept = getPTrans(5, 6);
    int keptActor = kept->newActor;
    for (int i = 0; i < 99; i++) getPTrans(5, 6);
    EXPECT_EQ(kept->newActor, keptActor);
}

TEST_F(TransitionBank, ProbabilitySetResultsAndMetadataResolve) {
    int plain = addTestObject(plainItem);                                   // 1
    int written = addTestObject({"Letter &written", false, 0, false, false});  // 2
    ASSERT_EQ(plain, 1);
    ASSERT_EQ(written, 2);
    writeCategory(50, "probSet", {"11 0.25", "12 0.75", "13 0"});
    loadCategories();
    addRule(1, 20, 50, 0);
    addRule(2, 21, 2, 1);
    setTransBankRandomSeed(99);

    int counts[14] = {0};
    const int n = 4000;
    for (int i = 0; i < n; i++) {
        TransRecord *r = getPTrans(1, 20);
        ASSERT_TRUE(r->newActor == 11 || r->newActor == 12) << r->newActor;
        counts[r->newActor]++;
    }
    EXPECT_NEAR(counts[11], n * 0.25, 140);
    EXPECT_EQ(getTrans(1, 20)->newActor, 50);

    // The actor's metadata goes to a result that may carry it, not to one that may not.
    int packed = packMetadataID(2, 77);
    TransRecord *r = getPTrans(packed, 21);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->newActor, packMetadataID(2, 77));
    EXPECT_EQ(r->newTarget, 1);
    // The target's metadata is used when the actor has none.
    addRule(3, 2, 2, 0);
    r = getPTrans(3, packMetadataID(2, 5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->newActor, packMetadataID(2, 5));
}

TEST_F(TransitionBank, PagesOfUsesNeverReportNegativeCounts) {
    for (int i = 0; i < 10; i++) addRule(1, 10 + i, 0, 0);
    struct Case {
        int skip, get, results, remaining;
        bool null;
    };
    const Case cases[] = {
        {8, 5, 2, 0, false}, {10, 5, 0, 0, true}, {2, 3, 3, 5, false},
        {0, 0, 0, 0, true},  {0, 20, 10, 0, false}, {-4, 2, 2, 8, false},
        {50, 1, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + " " + std::to_string(c.get));
        int results = -1;
        int remaining = -1;
        TransRecord **page = searchUses(1, c.skip, c.get, &results, &remaining);
        EXPECT_EQ(page == NULL, c.null);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(remaining, c.remaining);
        for (int i = 0; i < results; i++) {
            int skipped = c.skip < 0 ? 0 : c.skip;
            EXPECT_EQ(page[i]->target, 10 + skipped + i);
        }
        delete[] page;
    }
    int results = -1;
    int remaining = -1;
    EXPECT_EQ(searchProduces(5000, 0, 5, &results, &remaining), nullptr);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(remaining, 0);
    EXPECT_TRUE(isObjectUsed(1));
    EXPECT_TRUE(isObjectUsed(15));
    EXPECT_FALSE(isObjectUsed(0));
}

TEST_F(TransitionBank, PagesOfferCategoryRulesWhenTheyAreNotGenerated) {
    // Object 3 belongs to the plain category 20, whose own rules stand for it.
    writeCategory(20, "", {"3", "4"});
    loadCategories();
    writeRule("3_7.txt", "1 0");
    writeRule("20_8.txt", "1 0");
    writeRule("20_9.txt", "1 0");
    loadRules(false);

    struct Case {
        int skip, get, results;
        std::vector<int> targets;
    };
    const Case cases[] = {
        {0, 5, 3, {7, 8, 9}},
        {0, 1, 1, {7}},
        {1, 1, 1, {8}},
        {2, 5, 1, {9}},
        {6, 5, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + " " + std::to_string(c.get));
        int results = -1;
        int remaining = -1;
        TransRecord **page = searchUses(3, c.skip, c.get, &results, &remaining);
        EXPECT_EQ(results, c.results);
        EXPECT_GE(remaining, 0);
        std::vector<int> targets;
        for (int i = 0; i < results; i++) targets.push_back(page[i]->target);
        EXPECT_EQ(targets, c.targets);
        delete[] page;
    }
    EXPECT_TRUE(isObjectUsed(4));
}

TEST_F(TransitionBank, DepthWalksOutFromTheNaturalWorld) {
    int natural = addTestObject(naturalThing);  // 1
    int tool = addTestObject(plainItem);        // 2: 0 + natural
    int deep = addTestObject(plainItem);        // 3: depth 3 through a chain
    int mid = addTestObject(plainItem);         // 4: depth 2
    int combined = addTestObject(plainItem);    // 5: tool + deep
    int never = addTestObject(plainItem);       // 6: needs 7, which nothing makes
    int lonely = addTestObject(plainItem);      // 7
    int member = addTestObject(plainItem);      // 8: member of set 40
    int zeroMember = addTestObject(plainItem);  // 9: weight 0
    for (int i = 0; i < 30; i++) addTestObject(fixedThing);  // 10..39
    writeCategory(40, "probSet", {"8 1", "9 0"});
    loadCategories();

    // Loaded from files, so the maps end at the largest id of a rule (40) and objects 41 to
    // 60 lie beyond them.
    for (int i = 0; i < 21; i++) addTestObject(fixedThing);  // 40..60
    ASSERT_EQ(std::vector<int>({natural, tool, deep, mid, combined, never, lonely, member,
                                zeroMember}),
              std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    writeRule("0_1.txt", "2 0");        // 0 + natural -> tool
    writeRule("2_1.txt", "4 1");        // tool + natural -> mid
    writeRule("4_-1.txt", "3 0");       // mid used on nothing -> deep
    writeRule("2_3.txt", "5 0");        // tool + deep -> combined
    writeRule("7_1.txt", "6 0");        // lonely is never reached
    writeRule("3_3.txt", "40 0");       // deep + deep -> the set
    loadRules();
    ASSERT_NE(getAllUses(40), nullptr);
    ASSERT_EQ(getAllUses(41), nullptr);
    EXPECT_EQ(getObjectDepth(natural), 0);
    EXPECT_EQ(getObjectDepth(tool), 1);
    EXPECT_EQ(getObjectDepth(mid), 2);
    EXPECT_EQ(getObjectDepth(deep), 3);
    EXPECT_EQ(getObjectDepth(combined), 4);
    EXPECT_EQ(getObjectDepth(never), 999999999);
    EXPECT_EQ(getObjectDepth(member), 4);
    EXPECT_EQ(getObjectDepth(zeroMember), 999999999);
    EXPECT_EQ(getObjectDepth(40), 999999999);
    EXPECT_EQ(getObjectDepth(55), 999999999);
    EXPECT_EQ(getObjectDepth(-3), 999999999);
    EXPECT_EQ(getObjectDepth(100000), 999999999);
}

TEST_F(TransitionBank, HumanMadeFollowsMakersAndDecays) {
    int natural = addTestObject(naturalThing);             // 1
    int carried = addTestObject(plainItem);                // 2: not permanent
    int fromNatural = addTestObject(fixedThing);           // 3: decay of 1
    int fromCarried = addTestObject(fixedThing);           // 4: decay of 2
    int fromDecayed = addTestObject(fixedThing);           // 5: decay of 4
    int built = addTestObject(fixedThing);                 // 6: made by a hand
    int byAction = addTestObject(fixedThing);              // 7: made by actor -2
    int unmade = addTestObject(fixedThing);                // 8: nothing makes it
    int person = addTestObject({"Person", true, 0, true, false});       // 9
    int marker = addTestObject({"Bones", true, 0, false, true});        // 10
    int loopA = addTestObject(fixedThing);                 // 11: decays of each other only
    int loopB = addTestObject(fixedThing);                 // 12
    for (int i = 0; i < 20; i++) addTestObject(fixedThing);  // 13..32, beyond every rule
    ASSERT_EQ(std::vector<int>({natural, carried, fromNatural, fromCarried, fromDecayed, built,
                                byAction, unmade, person, marker, loopA, loopB}),
              std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    writeRule("-1_1.txt", "0 3 30");
    writeRule("-1_2.txt", "0 4 30");
    writeRule("-1_4.txt", "0 5 30");
    writeRule("0_1.txt", "0 6");
    writeRule("-2_1.txt", "0 7");
    writeRule("-1_11.txt", "0 12 30");
    writeRule("-1_12.txt", "0 11 30");
    loadRules();
    ASSERT_EQ(getAllProduces(13), nullptr);
    struct Case {
        int id;
        bool humanMade;
    };
    const Case cases[] = {
        {natural, false},     {carried, true}, {fromNatural, false}, {fromCarried, true},
        {fromDecayed, true},  {built, true},   {byAction, true},     {unmade, false},
        {person, true},       {marker, true},  {loopA, false},       {loopB, false},
        {30, false},          {-1, false},     {100000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(isHumanMade(c.id) != 0, c.humanMade);
    }
}

TEST_F(TransitionBank, AncestorSearchEndsOnCyclesAndBadArguments) {
    addRule(1, 2, 3, 0);
    addRule(3, 0, 4, 0);
    addRule(4, 0, 5, 0);
    addRule(5, 0, 4, 0);  // 4 and 5 make each other
    addRule(6, 7, 6, 7);  // leaves both unchanged: skipped
    addRule(-1, 8, 0, 9, 60);  // decays do not count
    struct Case {
        int target, ancestor, limit;
        bool result;
    };
    const Case cases[] = {
        {3, 1, 1, true},   {4, 1, 2, true},    {4, 1, 1, false},  {5, 2, 10, true},
        {5, 99, 1000, false}, {4, 1, 0, false}, {4, 1, -5, false}, {-4, 1, 5, false},
        {4, -1, 5, false}, {9, 8, 5, false},   {7, 6, 5, false},  {100000, 1, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + std::to_string(c.ancestor) + " " +
                     std::to_string(c.limit));
        EXPECT_EQ(isAncestor(c.target, c.ancestor, c.limit) != 0, c.result);
    }
}

TEST_F(TransitionBank, GravesAreMarkersOrComeFromThem) {
    int marker = addTestObject({"Bones", true, 0, false, true});             // 1
    int fromDeath = addTestObject({"Grave fromDeath", true, 0, false, false});  // 2
    int rotting = addTestObject(fixedThing);                                 // 3
    int dug = addTestObject(fixedThing);                                     // 4: made only from 1
    int plain = addTestObject(fixedThing);                                   // 5
    int cycleA = addTestObject(fixedThing);                                  // 6
    int cycleB = addTestObject(fixedThing);                                  // 7
    addRule(-1, rotting, 0, marker, 60);
    addRule(0, marker, 0, dug);
    addRule(0, cycleB, 0, cycleA);
    addRule(0, cycleA, 0, cycleB);
    EXPECT_TRUE(isGrave(marker));
    EXPECT_TRUE(isGrave(fromDeath));
    EXPECT_TRUE(isGrave(rotting));
    EXPECT_TRUE(isGrave(dug));
    EXPECT_FALSE(isGrave(plain));
    EXPECT_FALSE(isGrave(cycleA));
    EXPECT_FALSE(isGrave(0));
    EXPECT_FALSE(isGrave(500));
}

TEST_F(TransitionBank, EpochsNamesAndPrintedRules) {
    addTestObject({"Stone", false, 0, false, false});  // 1
    writeRule("-1_1.txt", "0 1 -3");
    writeRule("1_-1.txt", "0 0 20");
    loadRules();
    setTransitionEpoch(100);
    EXPECT_EQ(getTrans(-1, 1)->autoDecaySeconds, 300);
    EXPECT_EQ(getTrans(1, -1)->autoDecaySeconds, 20);

    EXPECT_STREQ(getObjName(0), "0");
    EXPECT_STREQ(getObjName(-1), "-1");
    EXPECT_STREQ(getObjName(-2), "-2");
    EXPECT_STREQ(getObjName(-3), "Unknown Code");
    EXPECT_STREQ(getObjName(1), "Stone");
    EXPECT_STREQ(getObjName(77), "Unknown Obj ID");

    TransRecord t = *getTrans(1, -1);
    t.newActor = 77;
    t.lastUseActor = true;
    t.noUseTarget = true;
    t.move = moveEast;
    t.desiredMoveDist = 2;
    t.targetChangeChance = 0.5f;
    t.newTargetNoChange = 1;
    testing::internal::CaptureStdout();
    printTrans(&t);
    t.move = 12;
    printTrans(&t);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[Stone](0.00) + [-1](0.00) => [Unknown Obj ID] + [0] (lastUseActor) "
              "(noUseTarget) (move=est,dist=2) (pT=0.50,[Stone])\n"
              "[Stone](0.00) + [-1](0.00) => [Unknown Obj ID] + [0] (lastUseActor) "
              "(noUseTarget) (move=none,dist=2) (pT=0.50,[Stone])\n");
}

TEST_F(TransitionBank, LoadsTheProjectsOwnContent) {
    // Copied, since loading writes each folder's cache file beside its files.
    for (const char *folder : {"objects", "categories", "transitions"}) {
        std::filesystem::copy(sourcePath(std::string("data/") + folder), dir.file(folder),
                              std::filesystem::copy_options::recursive);
    }
    char rebuilding = false;
    initObjectBankStart(&rebuilding, true, true);
    while (initObjectBankStep() < 1) {
    }
    initObjectBankFinish();
    loadCategories();
    loadRules();
    // A rule's results, looked up by its key without last-use flags.
    struct Rule {
        int actor, target, newActor, newTarget;
    };
    auto expectRules = [](const std::vector<Rule> &inRules) {
        for (const Rule &r : inRules) {
            TransRecord *t = getTrans(r.actor, r.target);
            ASSERT_NE(t, nullptr) << r.actor << " on " << r.target;
            EXPECT_EQ(t->newActor, r.newActor) << r.actor << " on " << r.target;
            EXPECT_EQ(t->newTarget, r.newTarget) << r.actor << " on " << r.target;
        }
    };

    // Decays in seconds and in epochs. The bush's regrowth from its last berry moves onto the
    // use object that has one berry left, keeping its epochs.
    TransRecord *rot = getTrans(-1, 4);
    ASSERT_NE(rot, nullptr);
    EXPECT_EQ(rot->epochAutoDecay, 2);
    TransRecord *regrow = getTrans(-1, 21);
    ASSERT_NE(regrow, nullptr);
    EXPECT_EQ(regrow->newTarget, 3);
    EXPECT_EQ(regrow->epochAutoDecay, 3);
    setTransitionEpoch(90);
    EXPECT_EQ(rot->autoDecaySeconds, 180);
    EXPECT_EQ(regrow->autoDecaySeconds, 270);
    // The numbered stone's mark wears from each variable object to the next, and the last
    // one stays.
    struct Decay {
        int target, newTarget, seconds;
    };
    for (Decay d : {Decay{11, 10, 60}, Decay{14, 1, 600}, Decay{5, 5, 45}, Decay{8, 8, 30},
                    Decay{24, 25, 300}, Decay{25, 26, 300}}) {
        TransRecord *t = getTrans(-1, d.target);
        ASSERT_NE(t, nullptr) << d.target;
        EXPECT_EQ(t->newTarget, d.newTarget) << d.target;
        EXPECT_EQ(t->autoDecaySeconds, d.seconds) << d.target;
    }
    EXPECT_EQ(getTrans(-1, 26), nullptr);

    // The last berry and the ordinary pick are two rules of one pair; the pick is spread over
    // the bush's use objects (21 to 23, one use each), down to the bare bush.
    ASSERT_NE(getTrans(0, 3, false, true), nullptr);
    EXPECT_EQ(getTrans(0, 3, false, true)->newTarget, 0);
    expectRules({{0, 3, 4, 23}, {0, 23, 4, 22}, {0, 21, 4, 0}});
    // The stick's reverse use, which gives a use back, became one rule per use object, the
    // last of them refilling the bush; the full bush takes no more. The stick stays in the bush.
    EXPECT_EQ(getTrans(2, 3), nullptr);
    expectRules({{2, 21, 0, 22}, {2, 22, 0, 23}, {2, 23, 0, 3}});
    // Only a bush with three or four berries left is torn out by the basket.
    expectRules({{5, 3, 5, 0}, {5, 23, 5, 0}});
    EXPECT_EQ(getTrans(5, 22), nullptr);
    EXPECT_EQ(getTrans(5, 21), nullptr);
    // The numbered stone, and each of its variable objects, marks the bush at any fill without
    // costing a berry.
    for (int stone : {9, 24, 26}) {
        for (int bush : {3, 23, 22, 21}) {
            TransRecord *t = getTrans(stone, bush);
            ASSERT_NE(t, nullptr) << stone << " on " << bush;
            EXPECT_EQ(t->newTarget, bush) << stone << " on " << bush;
        }
    }

    // A rule on the category's parent holds for each member, unless the member has its own:
    // the berry only splatters on the bell tower, and the rock knapped on a rock is not
    // knocked away.
    expectRules({{1, 10, 1, 11}, {4, 10, 0, 10}, {0, 1, 1, 0}, {0, 2, 2, 0}, {0, 4, 4, 0},
                 {1, 2, 1, 0}, {1, 4, 1, 0}, {4, 4, 4, 0}, {1, 1, 1, 24}});

    // The stick's generic use (it snaps) takes the place of the stick wherever a rule would
    // leave it whole; rules that pick it up or knock it away are left alone.
    expectRules({{2, -1, 0, 0}, {2, 10, 0, 11}, {2, 8, 0, 8}, {2, 2, 0, 0}, {2, 4, 0, 0}});
    // The basket's use on nothing leaves a basket on the ground, so it is no generic use and
    // the basket survives its other rules.
    expectRules({{5, -1, 0, 5}});

    // A pattern lined up with another: the hat gives back the woman, the basket the man.
    expectRules({{8, 14, 0, 6}, {5, 14, 0, 7}});

    // Moves.
    struct Move {
        int actor, target, move, dist;
    };
    for (Move m : {Move{-1, 8, moveRandom, 2}, Move{2, 8, moveFlee, 3}, Move{-1, 5, moveEast, 4},
                   Move{1, 8, moveChase, 2}}) {
        TransRecord *t = getTrans(m.actor, m.target);
        ASSERT_NE(t, nullptr) << m.actor << " on " << m.target;
        EXPECT_EQ(t->move, m.move) << m.actor << " on " << m.target;
        EXPECT_EQ(t->desiredMoveDist, m.dist) << m.actor << " on " << m.target;
    }

    // Digging the floor turns up a member of the forage set, never the set itself.
    for (int i = 0; i < 50; i++) {
        TransRecord *dig = getPTrans(0, 19);
        ASSERT_NE(dig, nullptr);
        ASSERT_TRUE(dig->newActor == 4 || dig->newActor == 2) << dig->newActor;
    }

    EXPECT_EQ(getObjectDepth(1), 0);
    EXPECT_EQ(getObjectDepth(3), 0);
    EXPECT_EQ(getObjectDepth(4), 1);
    // Rock on rock makes the numbered stone's first variable object (24) in place of the
    // variable parent; the wear of its mark leads on to the next.
    EXPECT_EQ(getObjectDepth(24), 1);
    EXPECT_EQ(getObjectDepth(25), 2);
    EXPECT_TRUE(isHumanMade(24));
    EXPECT_FALSE(isHumanMade(3));
    EXPECT_TRUE(isGrave(14));
    EXPECT_FALSE(isGrave(1));
    EXPECT_TRUE(isAncestor(24, 1, 1));
    EXPECT_EQ(getTransProducing(1, 24), getTrans(1, 1));
    EXPECT_EQ(getTransProducing(1, 9), nullptr);
}
