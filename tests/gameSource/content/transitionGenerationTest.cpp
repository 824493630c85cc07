#include "gameSource/content/transitionGeneration.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"
#include "tests/support/TempDir.h"

namespace {

// The largest id any rule of the fixture names.
const int fixtureMaxID = 120;

// A one-sprite object file in the writer's form.
std::string objectText(int inID, const std::string &inDescription, int inNumUses,
                       float inUseChance, int inFood) {
    char uses[64];
    snprintf(uses, sizeof(uses), "numUses=%d,%f\n", inNumUses, inUseChance);
    std::string s = "id=" + std::to_string(inID) + "\n" + inDescription + "\n";
    s += "containable=0\ncontainSize=1.000000,vertSlotRot=0.000000\n"
         "permanent=0,minPickupAge=3\nnoFlip=0\nsideAccess=0\nheldInHand=1\n"
         "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0\n"
         "mapChance=0.000000#biomes_0\nheatValue=0\nrValue=0.000000\n"
         "person=0,noSpawn=0\nmale=0\ndeathMarker=0\nhomeMarker=0\nfloor=0\n"
         "floorHugging=0\n";
    s += "foodValue=" + std::to_string(inFood) + "\n";
    s += "speedMult=1.000000\nheldOffset=0.000000,0.000000\nclothing=n\n"
         "clothingOffset=0.000000,0.000000\ndeadlyDistance=0\nuseDistance=1\n"
         "sounds=-1:0.0,-1:0.0,-1:0.0,-1:0.0\ncreationSoundInitialOnly=0\n"
         "creationSoundForce=0\nnumSlots=0#timeStretch=1.000000\nslotSize=1.000000\n"
         "slotsLocked=0\nnumSprites=1\nspriteID=1\n"
         "pos=0.000000,0.000000\nrot=0.000000\nhFlip=0\ncolor=1.000000,1.000000,1.000000\n"
         "ageRange=-1.000000,-1.000000\nparent=-1\ninvisHolding=0,invisWorn=0,behindSlots=0\n"
         "invisCont=0\nheadIndex=-1\nbodyIndex=-1\nbackFootIndex=-1\nfrontFootIndex=-1\n";
    s += uses;
    s += "useVanishIndex=-1\nuseAppearIndex=-1\npixHeight=0";
    return s;
}

// One rule in a form that shows every field the generation sets: key, results, the flags
// still set, minimum-use fractions other than 0 and, for a chance below 1, the chance with
// its no-change result.
std::string ruleText(const TransRecord *inT) {
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%d+%d%s%s=>%d+%d", inT->actor, inT->target,
             inT->lastUseActor ? " LA" : "", inT->lastUseTarget ? " LT" : "", inT->newActor,
             inT->newTarget);
    std::string s = buffer;
    if (inT->reverseUseActor) s += " RA";
    if (inT->reverseUseTarget) s += " RT";
    if (inT->noUseActor) s += " NA";
    if (inT->noUseTarget) s += " NT";
    if (inT->actorMinUseFraction != 0) {
        snprintf(buffer, sizeof(buffer), " fA=%.2f", inT->actorMinUseFraction);
        s += buffer;
    }
    if (inT->targetMinUseFraction != 0) {
        snprintf(buffer, sizeof(buffer), " fT=%.2f", inT->targetMinUseFraction);
        s += buffer;
    }
    if (inT->actorChangeChance < 1) {
        snprintf(buffer, sizeof(buffer), " pA=%.2f/%d", inT->actorChangeChance,
                 inT->newActorNoChange);
        s += buffer;
    }
    if (inT->targetChangeChance < 1) {
        snprintf(buffer, sizeof(buffer), " pT=%.2f/%d", inT->targetChangeChance,
                 inT->newTargetNoChange);
        s += buffer;
    }
    return s;
}

// Every record the bank lists in its uses maps, each once, in the order first met.
std::vector<TransRecord *> listedRecords() {
    std::vector<TransRecord *> out;
    std::set<TransRecord *> seen;
    for (int id = 0; id <= fixtureMaxID; id++) {
        SimpleVector<TransRecord *> *uses = getAllUses(id);
        for (int i = 0; uses != NULL && i < uses->size(); i++) {
            TransRecord *t = uses->getElementDirect(i);
            if (seen.insert(t).second) {
                out.push_back(t);
            }
        }
    }
    return out;
}

std::set<std::string> ruleSet() {
    std::set<std::string> rules;
    for (TransRecord *t : listedRecords()) {
        rules.insert(ruleText(t));
    }
    return rules;
}

// What a step changed: rules that appeared and rules that went.
struct Change {
    std::set<std::string> added;
    std::set<std::string> removed;
};

Change changeBetween(const std::set<std::string> &inBefore,
                     const std::set<std::string> &inAfter) {
    Change c;
    std::set_difference(inAfter.begin(), inAfter.end(), inBefore.begin(), inBefore.end(),
                        std::inserter(c.added, c.added.end()));
    std::set_difference(inBefore.begin(), inBefore.end(), inAfter.begin(), inAfter.end(),
                        std::inserter(c.removed, c.removed.end()));
    return c;
}

int countIn(SimpleVector<TransRecord *> *inList, TransRecord *inT) {
    int n = 0;
    for (int i = 0; inList != NULL && i < inList->size(); i++) {
        n += inList->getElementDirect(i) == inT;
    }
    return n;
}

// Every record sits once in the lists of its actor, target and results, and is the one
// rule of its key.
void expectListedOncePerKey() {
    std::set<std::string> keys;
    for (TransRecord *t : listedRecords()) {
        SCOPED_TRACE(ruleText(t));
        char key[64];
        snprintf(key, sizeof(key), "%d %d %d %d", t->actor, t->target, t->lastUseActor,
                 t->lastUseTarget);
        EXPECT_TRUE(keys.insert(key).second) << "two rules for one key";
        EXPECT_EQ(getTrans(t->actor, t->target, t->lastUseActor, t->lastUseTarget), t);
        if (t->actor > 0) {
            EXPECT_EQ(countIn(getAllUses(t->actor), t), 1);
        }
        if (t->target >= 0 && t->target != t->actor) {
            EXPECT_EQ(countIn(getAllUses(t->target), t), 1);
        }
        if (t->newActor > 0) {
            EXPECT_EQ(countIn(getAllProduces(t->newActor), t), 1);
        }
        if (t->newTarget > 0 && t->newTarget != t->newActor) {
            EXPECT_EQ(countIn(getAllProduces(t->newTarget), t), 1);
        }
    }
}

class TransitionGenerationTest : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        bool mFixture = false;

        void TearDown() override {
            freeTransBank();
            freeCategoryBank();
            freeObjectBank();
        }

        void object(int inID, const std::string &inDescription = "Thing", int inNumUses = 1,
                    float inUseChance = 1.0f, int inFood = 0) {
            mDir.write("objects/" + std::to_string(inID) + ".txt",
                       objectText(inID, inDescription, inNumUses, inUseChance, inFood));
        }

        void category(int inParent, const std::string &inKind, const std::vector<int> &inMembers,
                      const std::vector<float> &inWeights = {}) {
            std::string s = "parentID=" + std::to_string(inParent) + "\n";
            if (!inKind.empty()) {
                s += inKind + "\n";
            }
            s += "numObjects=" + std::to_string(inMembers.size());
            for (size_t i = 0; i < inMembers.size(); i++) {
                s += "\n" + std::to_string(inMembers[i]);
                if (i < inWeights.size()) {
                    s += " " + std::to_string(inWeights[i]);
                }
            }
            mDir.write("categories/" + std::to_string(inParent) + ".txt", s);
        }

        void rule(const std::string &inName, const std::string &inBody) {
            mDir.write("transitions/" + inName + ".txt", inBody);
        }

        // The use objects as the linking makes them: entry k has k + 1 uses left.
        void attachUses(int inParent, const std::vector<int> &inDummies) {
            ObjectRecord *p = getObject(inParent, true);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->numUses, (int)inDummies.size() + 1);
            p->useDummyIDs = new int[inDummies.size()];
            for (size_t k = 0; k < inDummies.size(); k++) {
                p->useDummyIDs[k] = inDummies[k];
                ObjectRecord *d = getObject(inDummies[k], true);
                ASSERT_NE(d, nullptr);
                d->numUses = 0;
                d->isUseDummy = true;
                d->useDummyParent = inParent;
                d->thisUseDummyIndex = (int)k;
            }
        }

        void attachVariables(int inParent, const std::vector<int> &inDummies) {
            ObjectRecord *p = getObject(inParent, true);
            ASSERT_NE(p, nullptr);
            p->numVariableDummyIDs = (int)inDummies.size();
            p->variableDummyIDs = new int[inDummies.size()];
            for (size_t k = 0; k < inDummies.size(); k++) {
                p->variableDummyIDs[k] = inDummies[k];
                ObjectRecord *d = getObject(inDummies[k], true);
                ASSERT_NE(d, nullptr);
                d->isVariableDummy = true;
                d->variableDummyParent = inParent;
                d->thisVariableDummyIndex = (int)k;
            }
        }

        // One small content set holding every kind of rule the generation derives from.
        void writeFixture() {
            mFixture = true;
            // Plain objects: category and pattern members, parents and the targets and
            // results of the rules below.
            for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 17, 28, 29, 36, 37, 50, 60,
                           61, 70, 71, 72, 74, 84, 88}) {
                object(id);
            }
            object(12, "Stick");
            object(16, "Berry", 1, 1.0f, 5);
            // Multi-use objects and their use objects.
            // The default object: a dangling id must not borrow its uses.
            object(20, "Bowl +default", 3);
            object(21, "Bowl# use 1");
            object(22, "Bowl# use 2");
            object(23, "Basket", 3);
            object(24, "Basket# use 1");
            object(25, "Basket# use 2");
            object(26, "Flint", 2, 0.5f);
            object(27, "Flint# use 1");
            object(30, "Pile", 4);
            object(31, "Pile# use 1");
            object(32, "Pile# use 2");
            object(33, "Pile# use 3");
            object(34, "Heap", 2);
            object(35, "Heap# use 1");
            object(38, "Empty Bowl +becomeUse1");
            // Several uses but no use objects (their generation was off).
            object(40, "Jar", 3);
            // Variable objects.
            object(80, "Marker $3");
            object(81, "Marker A");
            object(82, "Marker B");
            object(83, "Marker C");
            object(85, "Dial $2");
            object(86, "Dial A");
            object(87, "Dial B");

            category(50, "", {3, 4});
            category(60, "pattern", {1, 2});
            category(61, "pattern", {5, 6});
            category(70, "probSet", {71, 72}, {1.0f, 0.0f});

            rule("50_7", "0 50");
            rule("3_7", "0 8");
            rule("50_50", "50 0");
            rule("4_4", "4 8");
            rule("60_9", "61 0");
            rule("70_74", "0 0");
            rule("12_-1", "13 0");
            rule("12_14", "12 15");
            rule("16_-1", "17 0");
            rule("16_14", "16 15");
            rule("20_9", "20 10");
            rule("23_9", "23 10 0 0 0 1");
            rule("0_30", "0 34");
            rule("26_28", "26 29");
            rule("20_36_LA", "0 37");
            rule("0_38", "0 20");
            rule("40_9", "40 10");
            // 99 names no object.
            rule("99_9", "99 10");
            rule("80_9", "0 84");
            rule("-1_85", "0 85 30");
            rule("0_88", "0 80");
            // Any use of the pile from half its uses on; no use of the flint is spent; the
            // bowl is picked up with the uses it has.
            rule("30_9", "0 10 0 0.5");
            rule("14_26", "14 26 0 0 0 0 0 0 1 0 1");
            rule("0_20", "20 0");
        }

        void load(char inCategory, char inUsed, char inGeneric, char inVariable) {
            char rebuilding = false;
            int n = initObjectBankStart(&rebuilding, false, false);
            for (int i = 0; i <= n; i++) {
                initObjectBankStep();
            }
            initObjectBankFinish();
            if (mFixture) {
                attachUses(20, {21, 22});
                attachUses(23, {24, 25});
                attachUses(26, {27});
                attachUses(30, {31, 32, 33});
                attachUses(34, {35});
                attachVariables(80, {81, 82, 83});
                attachVariables(85, {86, 87});
            }

            n = initCategoryBankStart(&rebuilding);
            for (int i = 0; i <= n; i++) {
                initCategoryBankStep();
            }
            initCategoryBankFinish();

            initTransBankStart(&rebuilding, inCategory, inUsed, inGeneric, inVariable);
            while (initTransBankStep() < 1.0f) {
            }
            initTransBankFinish();
        }

        // The bank's records for the single steps, gathered again before each (a step may
        // delete records).
        int runStep(int (*inStep)(SimpleVector<TransRecord *> *)) {
            SimpleVector<TransRecord *> records;
            for (TransRecord *t : listedRecords()) {
                records.push_back(t);
            }
            return inStep(&records);
        }
};

const std::set<std::string> handWritten = {
    "50+7=>0+50",   "3+7=>0+8",     "50+50=>50+0",  "4+4=>4+8",      "60+9=>61+0",
    "70+74=>0+0",   "12+-1=>13+0",  "12+14=>12+15", "16+-1=>17+0",   "16+14=>16+15",
    "20+9=>20+10",  "23+9=>23+10 RA", "0+30=>0+34", "26+28=>26+29",  "20+36 LA=>0+37",
    "0+38=>0+20",   "40+9=>40+10",  "99+9=>99+10",  "80+9=>0+84",    "-1+85=>0+85",
    "0+88=>0+80",   "30+9=>0+10 fA=0.50", "14+26=>14+26 NT", "0+20=>20+0",
};

// What each step of the generation does to the fixture, in the order the steps run.
const Change categoryChange = {
    // Members' own rules (3, 7) and (4, 4) stay as written; the prob set 70 is not spread.
    {"4+7=>0+4", "3+50=>3+0", "50+3=>3+0", "3+3=>3+0", "4+50=>4+0", "50+4=>4+0", "3+4=>3+0",
     "4+3=>3+0"},
    {}};
const Change patternChange = {{"1+9=>5+0", "2+9=>6+0"}, {}};
// Stick's generic use turns what would leave it unchanged into its new actor; the berry has
// a food value and keeps its rule.
const Change genericChange = {{"12+14=>13+15"}, {"12+14=>12+15"}};
const Change usedObjectChange = {
    {// Counting down: the last use (21) gets no rule on 9.
     "20+9=>22+10", "22+9=>21+10",
     // Counting up replaces the full object's rule.
     "24+9=>25+10", "25+9=>23+10",
     // Four uses onto two: k = 0, round(0.5) = 0, round(1.0) = 1 -> 0.
     "0+31=>0+35", "0+32=>0+35", "0+33=>0+35",
     // The use chance of 0.5 with the full flint as no-change result.
     "26+28=>27+29 pA=0.50/26",
     // The last use of the actor is its use object with one use left.
     "21+36=>0+37",
     // The use tag: the empty bowl becomes the bowl with one use.
     "0+38=>0+21",
     // Shares 0.25, 0.5 and 0.75 of the pile against 0.5; the rule itself loses its fraction.
     "32+9=>0+10", "33+9=>0+10", "30+9=>0+10",
     // No use spent: each use object stays itself.
     "14+26=>14+26", "14+27=>14+27",
     // Picking up keeps the uses left.
     "0+21=>21+0", "0+22=>22+0"},
    {"20+9=>20+10", "23+9=>23+10 RA", "26+28=>26+29", "0+38=>0+20", "30+9=>0+10 fA=0.50",
     "14+26=>14+26 NT"}};
const Change variableChange = {
    {"81+9=>0+84", "82+9=>0+84", "83+9=>0+84", "-1+86=>0+87", "0+88=>0+81"}, {"0+88=>0+80"}};

void expectChange(const std::set<std::string> &inBefore, const Change &inExpected) {
    Change c = changeBetween(inBefore, ruleSet());
    EXPECT_EQ(c.added, inExpected.added);
    EXPECT_EQ(c.removed, inExpected.removed);
}

int patternStep(SimpleVector<TransRecord *> *inRecords) {
    return generatePatternTransitions(inRecords);
}

int variableStep(SimpleVector<TransRecord *> *inRecords) {
    return generateVariableObjectTransitions(inRecords);
}

}  // namespace

TEST_F(TransitionGenerationTest, EachStepAddsExactlyItsRules) {
    writeFixture();
    load(false, false, false, false);
    std::set<std::string> rules = ruleSet();
    ASSERT_EQ(rules, handWritten);

    EXPECT_EQ(generateCategoryTransitions(), 8);
    expectChange(rules, categoryChange);
    rules = ruleSet();

    EXPECT_EQ(runStep(patternStep), 2);
    expectChange(rules, patternChange);
    rules = ruleSet();

    int changed = -1;
    EXPECT_EQ(generateGenericUseTransitions(0, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(generateGenericUseTransitions(1, &changed), 0);
    EXPECT_EQ(changed, 0);
    expectChange(rules, genericChange);
    rules = ruleSet();

    int removed = -1;
    SimpleVector<TransRecord *> records;
    for (TransRecord *t : listedRecords()) {
        records.push_back(t);
    }
    EXPECT_EQ(generateUsedObjectTransitions(&records, &removed), 17);
    EXPECT_EQ(removed, 1);
    expectChange(rules, usedObjectChange);
    rules = ruleSet();

    EXPECT_EQ(runStep(variableStep), 5);
    expectChange(rules, variableChange);

    // Jar (several uses, no use objects) and the dangling id 99 (the default object has
    // uses) were left alone throughout.
    EXPECT_TRUE(ruleSet().count("40+9=>40+10"));
    EXPECT_TRUE(ruleSet().count("99+9=>99+10"));
    TransRecord *decay = getTrans(-1, 86);
    ASSERT_NE(decay, nullptr);
    EXPECT_EQ(decay->autoDecaySeconds, 30);

    regenUsesAndProducesMaps();
    expectListedOncePerKey();
}

TEST_F(TransitionGenerationTest, WithEverySwitchOffOnlyTheMapsAreBuilt) {
    writeFixture();
    load(false, false, false, false);
    SimpleVector<TransRecord *> records;
    for (TransRecord *t : listedRecords()) {
        records.push_back(t);
    }
    generateDerivedTransitions(&records, false, false, false, false);
    EXPECT_EQ(ruleSet(), handWritten);
    expectListedOncePerKey();
}

TEST_F(TransitionGenerationTest, ACategoryRuleOnBothSidesCoversEveryPairOfMembers) {
    object(3);
    object(4);
    object(50);
    category(50, "", {3, 4});
    rule("50_50", "50 0");
    load(false, false, false, false);
    EXPECT_EQ(generateCategoryTransitions(), 8);
    EXPECT_EQ(ruleSet(), (std::set<std::string>{"50+50=>50+0", "3+50=>3+0", "50+3=>3+0",
                                                "3+3=>3+0", "4+50=>4+0", "50+4=>4+0",
                                                "4+4=>4+0", "3+4=>3+0", "4+3=>3+0"}));
    regenUsesAndProducesMaps();
    expectListedOncePerKey();
}

TEST_F(TransitionGenerationTest, TheEarlierCategoryOfAnObjectWins) {
    object(3);
    object(7);
    object(50);
    object(51);
    category(50, "", {3});
    category(51, "", {3});
    rule("50_7", "0 1");
    rule("51_7", "0 2");
    load(false, false, false, false);
    EXPECT_EQ(generateCategoryTransitions(), 1);
    TransRecord *t = getTrans(3, 7);
    ASSERT_NE(t, nullptr);
    int first = getCategoryForObject(3, 0);
    EXPECT_EQ(t->newTarget, first == 50 ? 1 : 2);
}

TEST_F(TransitionGenerationTest, TheLoadRunsEveryStepAndListsEveryRuleOnce) {
    writeFixture();
    load(true, true, true, true);
    std::set<std::string> expected = handWritten;
    for (const Change *c : {&categoryChange, &patternChange, &genericChange,
                            &usedObjectChange, &variableChange}) {
        for (const std::string &r : c->removed) {
            expected.erase(r);
        }
        expected.insert(c->added.begin(), c->added.end());
    }
    EXPECT_EQ(ruleSet(), expected);
    expectListedOncePerKey();
}
