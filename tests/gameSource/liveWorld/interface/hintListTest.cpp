/*
 * Checks how HintList picks, orders and words the hints for an object. getNumHints builds the list
 * for an object, and getHint and the messages then read from it by index, so the tests ask for the
 * count first. A filter swaps the object's own uses for the steps that lead to the filtered thing,
 * and leaves a text for the filter sheet that also tells why nothing was found. Fetching a message
 * also sets the pair of ids that the arrows point at.
 */
#include "gameSource/liveWorld/interface/hintList.h"

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/interface/hintFixture.h"

namespace {

// Zeroes the whole record first, so that flags not named here read as unset instead of as stack
// garbage.
TransRecord rec(int inActor, int inTarget, int inNewActor, int inNewTarget,
                char inLastUseActor = false) {
    TransRecord t;
    memset(&t, 0, sizeof(t));
    t.actor = inActor;
    t.target = inTarget;
    t.newActor = inNewActor;
    t.newTarget = inNewTarget;
    t.lastUseActor = inLastUseActor;
    return t;
}

}  // namespace

TEST_F(HintListFixture, HintableAndMostImportantResultTables) {
    // Both functions look up depth and food in the banks, so the objects must be filed even though
    // the records below are made by hand.
    woods();
    struct Case {
        TransRecord t;
        // Independent of the result: a last-use record is not hintable but still names 4 as what
        // it makes.
        bool hintable;
        int result;
    } cases[] = {
        {rec(1, 2, 1, 4), true, 4},
        {rec(0, 6, 7, 6), true, 7},
        {rec(-1, 2, 0, 4), false, 4},   // time is no actor to teach
        {rec(1, 2, 0, 0), false, 0},    // nothing made
        {rec(1, 2, 1, 4, true), false, 4},  // last use
        {rec(5, -1, 1, 0), false, 1},   // on bare ground leaving nothing, not eaten
        {rec(7, -1, 8, 0), true, 8},    // food eaten
        {rec(7, -1, 0, 0), false, 0},
        {rec(1, -1, 0, 4), true, 4},
        {rec(1, 0, 1, 4), false, 4},
        // Both sides change: the one deeper than its source wins.
        {rec(5, 2, 1, 4), true, 1},
        {rec(0, 2, 4, 7), true, 4},
    };
    for (const Case &c : cases) {
        TransRecord t = c.t;
        SCOPED_TRACE(testing::Message() << t.actor << " + " << t.target << " -> " << t.newActor
                                        << " + " << t.newTarget);
        EXPECT_EQ(getTransHintable(&t), c.hintable);
        EXPECT_EQ(getTransMostImportantResult(&t), c.result);
    }
    EXPECT_TRUE(isFood(7));
    EXPECT_FALSE(isFood(1));
    EXPECT_FALSE(isCategory(1));
}

TEST_F(HintListFixture, KnifeOnTwoTreesOfOneDescriptionIsOneHintWithItsLines) {
    woods();
    HintList hints(getMaxObjectID());
    // Rules 1 + 2 and 1 + 3 both read KNIFE, TREE, LOG, so they fold into one hint, and its arrow
    // takes the first tree, 2.
    ASSERT_EQ(hints.getNumHints(1), 1);
    EXPECT_EQ(message(&hints, 1, 0), "KNIFE#TREE#LOG");
    EXPECT_EQ(hints.mCurrentHintTargetObject[0], 1);
    EXPECT_EQ(hints.mCurrentHintTargetObject[1], 2);
    // The held knife is not pointed at.
    EXPECT_EQ(message(&hints, 1, 0, 1), "KNIFE#TREE#LOG");
    // Passing 1 as the id not to point at clears only the knife's slot; the tree keeps its arrow.
    EXPECT_EQ(hints.mCurrentHintTargetObject[0], 0);
    EXPECT_EQ(hints.mCurrentHintTargetObject[1], 2);

    // The empty hand on the bush: the hand's arrow points at the bush.
    ASSERT_EQ(hints.getNumHints(6), 1);
    EXPECT_EQ(message(&hints, 6, 0), "HAND#BERRY BUSH#BERRY");
    EXPECT_EQ(hints.mCurrentHintTargetObject[0], 6);
    EXPECT_EQ(hints.mCurrentHintTargetObject[1], 0);

    ASSERT_EQ(hints.getNumHints(7), 1);
    EXPECT_EQ(message(&hints, 7, 0), "BERRY#EAT#PIT");
    // Indexes outside the list read as no hint on both sides.
    EXPECT_EQ(message(&hints, 7, 1), "NO HINT");
    EXPECT_EQ(message(&hints, 7, -1), "NO HINT");
    EXPECT_EQ(hints.getHint(-1), nullptr);
    // The log is made by two rules but used by none, so it has nothing to teach.
    EXPECT_EQ(hints.getNumHints(4), 0);
    EXPECT_EQ(message(&hints, 4, 0), "NO HINT");
}

TEST_F(HintListFixture, FilterWalksTheChainBackDeepestFirst) {
    chain();
    HintList hints(getMaxObjectID());
    hints.setFilter("MEAT");
    // Meat (14) comes from spear on boar, and the spear (12) from flint on reed. The list starts
    // at the goal, so index 0 is the spear step and index 1 the flint step, the one that can be
    // done first.
    ASSERT_EQ(hints.getNumHints(10), 2);
    EXPECT_EQ(hints.getHint(0)->actor, 12);
    EXPECT_EQ(hints.getHint(1)->actor, 10);
    EXPECT_FALSE(hints.isHintFilterStringInvalid());
    ASSERT_NE(hints.mPendingFilterString, nullptr);
    EXPECT_STREQ(hints.mPendingFilterString.get(), "MAKING MEAT");
    EXPECT_EQ(message(&hints, 10, 0), "SPEAR#BOAR#MEAT");
    EXPECT_FALSE(hints.mHideFilterSheet);

    // The filter is dropped: the flint's own uses come back and the filter sheet hides.
    hints.setFilter(NULL);
    // Without the filter only flint on reed is left, since the flint has no part in the spear's
    // rule.
    ASSERT_EQ(hints.getNumHints(10), 1);
    EXPECT_EQ(hints.getHint(0)->target, 11);
    EXPECT_TRUE(hints.mHideFilterSheet);
    EXPECT_TRUE(hints.isHintFilterStringInvalid());
}

// A new life forgets the filter and the list built under it, though the object is the same.
TEST_F(HintListFixture, ANewLifeDropsTheFilterAndItsList) {
    chain();
    HintList hints(getMaxObjectID());
    hints.setFilter("MEAT");
    ASSERT_EQ(hints.getNumHints(10), 2);
    hints.resetForFreshStart();
    EXPECT_EQ(hints.getFilter(), nullptr);
    EXPECT_EQ(hints.mPendingFilterString, nullptr);
    EXPECT_EQ(hints.mCurrentHintTargetObject[0], 0);
    // The count falls from 2 to 1 for the same object id, which shows the list was rebuilt and not
    // reused.
    ASSERT_EQ(hints.getNumHints(10), 1);
    EXPECT_EQ(hints.getHint(0)->target, 11);
}

TEST_F(HintListFixture, FilterWithoutMatchesOrWithoutMakersSaysWhy) {
    chain();
    HintList hints(getMaxObjectID());
    hints.setFilter("NOTHING LIKE IT");
    // With no object matching, the list falls back to the flint's single use, and the suffix
    // reports the failure.
    ASSERT_EQ(hints.getNumHints(10), 1);
    EXPECT_STREQ(hints.mPendingFilterString.get(), "MAKING NOTHING LIKE IT (NO MATCH)");
    EXPECT_TRUE(hints.isHintFilterStringInvalid());

    // A reed cannot be made from anything simpler.
    hints.setFilter("REED");
    // Here the filter does match an object, but the reed is natural and no rule makes it. The list
    // is empty, the text names the object asked about, and the no-match flag stays off.
    EXPECT_EQ(hints.getNumHints(10), 0);
    EXPECT_STREQ(hints.mPendingFilterString.get(), "MAKING REED (NOT FOR FLINT)");
    EXPECT_FALSE(hints.mHintFilterStringNoMatch);
}

TEST_F(HintListFixture, MoreThanNineMatchesKeepTheObjectsOwnUses) {
    chain();
    // Ids 20 to 29 join object 14, so eleven descriptions match MEAT, over the limit of nine.
    for (int i = 0; i < 10; i++) {
        object(20 + i, "Meat", true);
    }
    regenerateDepthMap();
    HintList hints(getMaxObjectID());
    hints.setFilter("MEAT");
    // Too many matches are treated like none: the flint's own use stays and the text says so.
    EXPECT_EQ(hints.getNumHints(10), 1);
    EXPECT_EQ(hints.getHint(0)->target, 11);
    EXPECT_STREQ(hints.mPendingFilterString.get(), "MAKING MEAT (NO MATCH)");
}

TEST_F(HintListFixture, BookmarksOnlyInsideTheIdsAndResetWithTheFilter) {
    chain();
    HintList hints(getMaxObjectID());
    hints.setBookmark(10, 1);
    hints.setBookmark(0, 5);
    // The highest id is 14, so this is 15, one past the end; like -3 it must be dropped and read
    // back as 0.
    hints.setBookmark(getMaxObjectID() + 1, 5);
    hints.setBookmark(-3, 5);
    EXPECT_EQ(hints.getBookmark(10), 1);
    EXPECT_EQ(hints.getBookmark(getMaxObjectID() + 1), 0);
    EXPECT_EQ(hints.getBookmark(-3), 0);
    // Building the list under an unchanged filter keeps the bookmark. After a new filter the old
    // index would refer to a different list, so it goes back to 0.
    hints.getNumHints(10);
    EXPECT_EQ(hints.getBookmark(10), 1);
    hints.setFilter("MEAT");
    hints.getNumHints(10);
    EXPECT_EQ(hints.getBookmark(10), 0);
}
