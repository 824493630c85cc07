#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/toolkit/picker.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"

namespace {

const int otherID = 40;

// Objects of the people's updates. Sound ids: creation 100 + id, using 200 + id, eating
// 400 + id; a description is given where it matters.
enum {
    bodyID = 19,
    berryID = 30,
    stoneID = 31,
    fluID = 32,
    axeID = 70,
    bloodyAxeID = 71,
    hornID = 80,
    mushroomID = 81
};

void addObject(int inID, const char *inDescription, int inFoodValue = 0,
               bool inPermanent = false) {
    HandMadeObject o(inID, 0);
    delete [] o->description;
    o->description = new char[strlen(inDescription) + 1];
    strcpy(o->description, inDescription);
    o->foodValue = inFoodValue;
    o->permanent = inPermanent;
    std::string c = std::to_string(100 + inID) + ":1.0";
    std::string u = std::to_string(200 + inID) + ":1.0";
    std::string e = std::to_string(400 + inID) + ":1.0";
    o->creationSound = scanSoundUsage(c.c_str());
    o->usingSound = scanSoundUsage(u.c_str());
    o->eatingSound = scanSoundUsage(e.c_str());
    o.fileInBank();
    clearSoundUsage(&o->creationSound);
    clearSoundUsage(&o->usingSound);
    clearSoundUsage(&o->eatingSound);
}

bool contains(const std::vector<std::string> &inCalls, const std::string &inCall) {
    for (const std::string &c : inCalls) {
        if (c == inCall) {
            return true;
        }
    }
    return false;
}

// A page over an in-memory connection with the player (id 12 at cell (5, -3)) and another
// person (id 40 at cell (8, -3)) in the world; every update of theirs goes through the page's
// step.
class LivingLifePagePeopleTest : public PageOverPipe {
    protected:
        void SetUp() override {
            PageOverPipe::SetUp();
            TranslationManager::setLanguageData("reasonUnknown \"Unknown causes\"\n", true);
            addObject(bodyID, "Person");
            addObject(berryID, "Berry", 3);
            addObject(stoneID, "Stone");
            addObject(fluID, "Flu sick", 0, true);
            addObject(axeID, "Axe");
            addObject(bloodyAxeID, "Bloody Axe");
            addObject(hornID, "Horn offScreenSound");
            addObject(mushroomID, "Mushroom remapStart", 2);
        }

        void TearDown() override {
            PageOverPipe::TearDown();
            freeObjectBank();
        }

        PersonLine person(int inID, const std::string &inHolding = "0") {
            PersonLine p = personAt(inID, inID == ourID ? 5 : 8, -3);
            p.displayID = bodyID;
            p.holding = inHolding;
            return p;
        }

        void receive(const std::vector<PersonLine> &inLines) { frame(buildPlayerUpdate(inLines)); }

        // Logs in; the player arrives first, then the other person.
        void arrive() {
            // The live triggers are the program's own: one page at a time reads and frees them.
            mPage.reset();
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
            logIn();
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            receive({person(ourID)});
            receive({person(otherID)});
            ASSERT_EQ(context().people->ourID, ourID);
            ASSERT_EQ(context().people->size(), 2);
            mPipe.sent.clear();
            mSound.calls.clear();
        }

        LiveObject *ours() { return context().people->getGameObject(ourID); }
        LiveObject *other() { return context().people->getGameObject(otherID); }
};

}  // namespace

// Food in the player's hand raises the "yum" slip when craved, else the "meh" slip; anything
// else, or an empty hand, lowers both, and the page's step slides them there.
TEST_F(LivingLifePagePeopleTest, HeldFoodRaisesTheYumOrTheMehSlip) {
    arrive();
    const SheetLayout &s = *context().sheets;
    struct Case {
        const char *name;
        std::string holding;
        int heldYum;
        bool yum, meh;
    };
    const Case cases[] = {
        {"craved food", "30", 1, true, false},
        {"other food", "30", 0, false, true},
        {"no food", "31", 0, false, false},
        {"craved, whatever the object", "31", 1, true, false},
        {"empty hands", "0", 0, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PersonLine p = person(ourID, k.holding);
        p.heldYum = k.heldYum;
        receive({p});
        run(3);
        EXPECT_DOUBLE_EQ(s.mYumSlipPosOffset[2].y, s.mYumSlipHideOffset[2].y + (k.yum ? 36 : 0));
        EXPECT_DOUBLE_EQ(s.mYumSlipPosOffset[3].y, s.mYumSlipHideOffset[3].y + (k.meh ? 36 : 0));
    }

    // Another person's food is not the player's business.
    PersonLine p = person(otherID, "30");
    p.heldYum = 1;
    receive({p});
    EXPECT_DOUBLE_EQ(s.mYumSlipPosTargetOffset[2].y, s.mYumSlipHideOffset[2].y);
}

// The player eating what it held is heard, and a "remapStart" food starts the sprite remap,
// raising its peak half-way to 1 at each meal.
TEST_F(LivingLifePagePeopleTest, TheOwnMealFromTheHandIsHeardAndStartsTheRemap) {
    arrive();
    const double peaks[] = {0.5, 0.75};
    for (double peak : peaks) {
        receive({person(ourID, "81")});
        mSound.calls.clear();
        PersonLine eat = person(ourID, "0");
        eat.justAte = 1;
        eat.justAteID = mushroomID;
        receive({eat});
        EXPECT_TRUE(contains(mSound.calls, "playSound 481 5 -3"));
        EXPECT_DOUBLE_EQ(context().remap->getRemapPeak(), peak);
    }

    // Food that is not a "remapStart" one only sounds.
    receive({person(ourID, "30")});
    mSound.calls.clear();
    PersonLine eat = person(ourID, "0");
    eat.justAte = 1;
    eat.justAteID = berryID;
    receive({eat});
    EXPECT_TRUE(contains(mSound.calls, "playSound 430 5 -3"));
    EXPECT_DOUBLE_EQ(context().remap->getRemapPeak(), 0.75);
}

// A weapon used in kill mode turns the player's action target to the victim the server names;
// any other change of the hand leaves the last click's target.
TEST_F(LivingLifePagePeopleTest, AWeaponUsedInKillModeTargetsTheVictim) {
    arrive();
    struct Case {
        const char *name;
        bool killMode;
        std::string after;
        int targetX;
    };
    const Case cases[] = {
        {"weapon used", true, "71", 8},
        {"weapon kept", true, "70", 1},
        {"not in kill mode", false, "71", 1},
    };
    DeferredActionState *deferred = mPage->getDeferredActionState();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        receive({person(ourID, "70")});
        ours()->killMode = k.killMode;
        ours()->killWithID = axeID;
        ours()->pendingActionAnimationProgress = 0;
        deferred->playerActionTargetX = 1;
        deferred->playerActionTargetY = 1;
        PersonLine use = person(ourID, k.after);
        use.actionAttempt = 1;
        use.actionTargetX = 8;
        use.actionTargetY = -3;
        receive({use});
        EXPECT_EQ(deferred->playerActionTargetX, k.targetX);
        EXPECT_EQ(deferred->playerActionTargetY, k.targetX == 8 ? -3 : 1);
        EXPECT_EQ(ours()->pendingActionAnimationProgress != 0, k.targetX == 8);
    }
}

// A new object in another person's hand that sounds off screen leaves its marker there; the
// player's own does not.
TEST_F(LivingLifePagePeopleTest, AnotherPersonsOffScreenSoundLeavesAMarker) {
    arrive();
    struct Case {
        int id;
        bool marker;
    };
    const Case cases[] = {{otherID, true}, {ourID, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        receive({person(k.id, "31")});
        mSound.calls.clear();
        PersonLine made = person(k.id, "80");
        made.heldTransitionSourceID = 0;
        receive({made});
        int x = k.id == ourID ? 5 : 8;
        EXPECT_TRUE(contains(mSound.calls, "playSound 180 " + std::to_string(x) + " -3"));
        EXPECT_EQ(contains(mSound.calls, "addOffScreenSound " + std::to_string(x * 128) +
                                             " -384 Horn offScreenSound 4"),
                  k.marker);
    }
}

// Taking up a thing is heard through the body's using sound, unless the thing makes the person
// sick.
TEST_F(LivingLifePagePeopleTest, ASickPersonTakingUpASicknessIsNotHeard) {
    arrive();
    struct Case {
        const char *name;
        std::string holding;
        bool heard;
    };
    const Case cases[] = {{"stone", "31", true}, {"sickness", "32", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        receive({person(otherID, "0")});
        mSound.calls.clear();
        receive({person(otherID, k.holding)});
        EXPECT_EQ(contains(mSound.calls, "playSound 219 8 -3"), k.heard);
    }
}

// With live triggers left for a recording, the player's death only hides the body and the
// connection stays; without them the life ends at once.
TEST_F(LivingLifePagePeopleTest, AnOwnDeathWaitsForLiveTriggersLeft) {
    ASSERT_TRUE(mDir.write("liveTriggers.txt", "say \"HELLO\"\n"));
    struct Case {
        const char *name;
        const char *enabled;
        bool ends;
    };
    const Case cases[] = {{"triggers on", "1", false}, {"triggers off", "0", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(mDir.write("settings/enableLiveTriggers.ini", k.enabled));
        arrive();
        mPipe.toClient("PU\n12 X X 20.5 reason_hunger\n#FM#");
        run(0.2);
        EXPECT_EQ(mPage->checkSignal("died"), k.ends);
        EXPECT_EQ(context().link->getServerSocket() == -1, k.ends);
        ASSERT_NE(ours(), nullptr);
        EXPECT_EQ(ours()->hide, !k.ends);
        EXPECT_TRUE(ours()->finalAgeSet);
    }
}

// A wiggle of another person standing free turns the person and shakes its body.
TEST_F(LivingLifePagePeopleTest, AWiggleShakesTheBodyOfAFreePerson) {
    arrive();
    bool flip = other()->holdingFlip;
    mPipe.toClient("BW\n40\n#FM#");
    run(0.1);
    EXPECT_NE(other()->holdingFlip, flip);
    EXPECT_TRUE(other()->curAnim == moving || other()->lastAnim == moving);
}

namespace {

// The page with fonts, so that the object picker of view mode exists, in a real window.
class LivingLifePageViewTest : public LivingLifePagePeopleTest {
    protected:
        GLTestWindow mWindow{64, 64};
        std::unique_ptr<Font> mFont;

        void SetUp() override {
            LivingLifePagePeopleTest::SetUp();
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = mFont.get();
        }

        void TearDown() override {
            LivingLifePagePeopleTest::TearDown();
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = NULL;
            mFont.reset();
        }
};

}  // namespace

// The picker of view mode stays beside the view the server moves.
TEST_F(LivingLifePageViewTest, ThePickerFollowsTheView) {
    ASSERT_TRUE(mDir.write("settings/vogModeOn.ini", "1"));
    arrive();
    Picker *picker = mPage->getObjectPicker();
    ASSERT_NE(picker, nullptr);
    mPage->base_keyDown('V');
    mPage->base_keyDown('I');
    mPipe.toClient("VU\n110 190\n#FM#");
    run(0.1);
    EXPECT_DOUBLE_EQ(picker->getPosition().x, 110 * 128 + 510);
    EXPECT_DOUBLE_EQ(picker->getPosition().y, 190 * 128 + 90);
}
