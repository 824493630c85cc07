/*
 * Feeds following, exile and owner messages to the leadership code and reads back the levels, name
 * tags, badges and colours it stores on the people. The fixture has nine people, with id 1 as us,
 * and bracketed translations that make each word of a tag visible. Since results are derived from
 * the whole web of who follows whom, several tests send a second message and check that old
 * results are taken back. Loops in that web get tests of their own, because a walk up the leaders
 * must still end there.
 */
#include "gameSource/liveWorld/messages/leadership.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"
#include "tests/support/HandMadeObject.h"

namespace {

const int maleBody = 40;
const int femaleBody = 41;

// Exact comparison works because both sides come from the same colour strings with no arithmetic
// in between.
bool sameColor(FloatColor inA, FloatColor inB) {
    return inA.r == inB.r && inA.g == inB.g && inA.b == inB.b && inA.a == inB.a;
}

class Leaders : public ::testing::Test {
    protected:
        Leaders() {
            useBracketTranslations({"lord", "lady", "baron", "baroness", "count", "countess",
                                    "follower", "exiled", "dubious", "your", "ally"});
            HandMadeObject male(maleBody, 0);
            male->male = true;
            male.fileInBank();
            // Person 4 is the one male, so "baron" against "lady" shows that a title follows the
            // body of its holder.
            for (int id = 1; id <= 9; id++) {
                LiveObject p;
                p.id = id;
                p.displayID = id == 4 ? maleBody : femaleBody;
                mPeople.insertByAge(std::move(p));
            }
            mPeople.ourID = 1;
        }
        ~Leaders() override { freeObjectBank(); }

        LiveObject *person(int inID) { return mPeople.getGameObject(inID); }
        // A missing tag reads as an empty string, so a test can expect "" for someone who has
        // nothing to show.
        std::string tag(int inID) {
            LiveObject *p = person(inID);
            return p->leadershipNameTag == NULL ? "" : p->leadershipNameTag.get();
        }

        GameObjects mPeople;
        Leadership mLeadership;
};

TEST_F(Leaders, ChainGivesLevelsTitlesAndTheTopColour) {
    // A line holds follower, leader and the leader's colour number. Here 2 follows 3 and 3 follows
    // 4, so levels count up from the bottom as 0, 1 and 2, and the whole chain wears the colour of
    // 4, its top.
    mLeadership.handleFollowing("FW\n2 3 1\n3 4 5\n", &mPeople);
    EXPECT_EQ(person(4)->leadershipLevel, 2);
    EXPECT_EQ(person(3)->leadershipLevel, 1);
    EXPECT_EQ(person(2)->leadershipLevel, 0);
    EXPECT_EQ(tag(4), "[baron]");
    EXPECT_EQ(tag(3), "[lady]");
    EXPECT_EQ(tag(2), "");
    FloatColor top = getFloatColor("#42d4f4");
    for (int id : {2, 3, 4}) {
        EXPECT_TRUE(person(id)->hasBadge) << id;
        EXPECT_TRUE(sameColor(person(id)->badgeColor, top)) << id;
    }
    EXPECT_EQ(person(2)->highestLeaderID, 4);
    EXPECT_EQ(mLeadership.getTopLeader(&mPeople, person(2)), 4);
    // The possible leader comes first and the follower second; 2 counts as a follower of 4 through
    // 3.
    EXPECT_TRUE(mLeadership.isFollower(&mPeople, person(4), person(2)));
    EXPECT_FALSE(mLeadership.isFollower(&mPeople, person(2), person(4)));

    // A leader id 0 follows nobody; colour 20 wraps to 3; a lone leader has no badge.
    mLeadership.handleFollowing("FW\n3 0 -1\n5 6 20\n", &mPeople);
    EXPECT_EQ(person(3)->followingID, -1);
    EXPECT_TRUE(sameColor(person(6)->personalLeadershipColor, getFloatColor("#4363d8")));
    // Person 5 was the only follower of 6, so leaving takes away the level, badge and title of 6
    // together. The header may be followed by a space as well as a line break.
    mLeadership.handleFollowing("FW 5 0 -1", &mPeople);
    EXPECT_EQ(person(6)->leadershipLevel, 0);
    EXPECT_FALSE(person(6)->hasBadge);
    EXPECT_EQ(tag(6), "");
}

TEST_F(Leaders, ExiledDubiousAndAllies) {
    // We follow 4; 2 follows 3 follows 4; 4 exiles 5, whom 6 follows.
    mLeadership.handleFollowing("FW\n1 4 0\n2 3 1\n3 4 -1\n6 5 2\n", &mPeople);
    // The line names the exiled person, then the exiler. The exile by 4 counts for us because we
    // follow 4, and 6 becomes dubious by following the exiled 5.
    mLeadership.handleExiled("EX\n5 4\n", &mPeople);
    EXPECT_TRUE(person(5)->isExiled);
    EXPECT_EQ(tag(5), "[exiled] [lady]");
    EXPECT_TRUE(person(6)->isDubious);
    EXPECT_EQ(tag(6), "[dubious]");
    EXPECT_EQ(tag(4), "[your] [baron]");
    // Person 2 shares our top leader without having a title, so it reads as an ally, whereas 3
    // shows its title alone.
    EXPECT_EQ(tag(2), "[your] [ally]");
    EXPECT_EQ(tag(3), "[lady]");
    EXPECT_TRUE(mLeadership.isExiled(&mPeople, person(1), person(5)));
    // The caller owns the returned list, hence the unique_ptr. It starts with our leader and
    // leaves us out.
    std::unique_ptr<SimpleVector<int>> chain(mLeadership.getOurLeadershipChain(&mPeople));
    ASSERT_EQ(chain->size(), 1);
    EXPECT_EQ(chain->getElementDirect(0), 4);

    // An exiler of -1 empties the whole list of exilers, which also clears the dubious mark on 6.
    mLeadership.handleExiled("EX\n5 -1\n", &mPeople);
    EXPECT_EQ(person(5)->exiledByIDs.size(), 0);
    EXPECT_FALSE(person(5)->isExiled);
    EXPECT_FALSE(person(6)->isDubious);
}

TEST_F(Leaders, OurFollowersReadYourFollowerAndTitle) {
    // Person 8 follows us through 7. Having no followers, 8 gets no title, while we stand two
    // levels up.
    mLeadership.handleFollowing("FW\n7 1 0\n8 7 0\n", &mPeople);
    EXPECT_EQ(tag(7), "[your] [follower] [lady]");
    EXPECT_EQ(tag(8), "[your] [follower]");
    EXPECT_TRUE(person(8)->followingUs);
    EXPECT_EQ(person(1)->leadershipLevel, 2);
}

TEST_F(Leaders, LoopsEndEveryWalk) {
    // People 2 and 3 follow each other and we follow 2. The walk from 2 comes back to 2, and our
    // chain lists 2 and 3 once before stopping.
    mLeadership.handleFollowing("FW\n2 3 0\n3 2 1\n1 2 0\n", &mPeople);
    EXPECT_LE(person(2)->leadershipLevel, 3 * mPeople.size());
    EXPECT_LE(person(3)->leadershipLevel, 3 * mPeople.size());
    EXPECT_EQ(mLeadership.getTopLeader(&mPeople, person(2)), 2);
    std::unique_ptr<SimpleVector<int>> chain(mLeadership.getOurLeadershipChain(&mPeople));
    EXPECT_EQ(chain->size(), 2);
    // Person 5 is outside the loop, so this search never meets its target and has to end by
    // noticing the repeat.
    EXPECT_FALSE(mLeadership.isFollower(&mPeople, person(5), person(1)));
}

// A loop has no top: its members stand level, one above the highest follower joining it from
// outside, and each one's walk up meets the others and ends at the member just behind it.
TEST_F(Leaders, ALoopStandsLevelAboveItsOutsideFollowers) {
    mLeadership.handleFollowing("FW\n2 3 0\n3 2 1\n5 2 0\n6 5 0\n", &mPeople);
    EXPECT_EQ(person(6)->leadershipLevel, 0);
    EXPECT_EQ(person(5)->leadershipLevel, 1);
    EXPECT_EQ(person(2)->leadershipLevel, 2);
    EXPECT_EQ(person(3)->leadershipLevel, 2);
    EXPECT_EQ(person(2)->highestLeaderID, 3);
    EXPECT_EQ(person(3)->highestLeaderID, 2);
    EXPECT_EQ(person(5)->highestLeaderID, 3);
    EXPECT_EQ(person(6)->highestLeaderID, 3);

    // We join the loop: everyone else in it or below it follows us.
    mLeadership.handleFollowing("FW\n3 1 0\n1 2 0\n", &mPeople);
    for (int id : {2, 3, 5, 6}) {
        EXPECT_TRUE(person(id)->followingUs) << id;
    }
    EXPECT_FALSE(person(1)->followingUs);
}

TEST_F(Leaders, OwnersOfACell) {
    ReceiveOffset offset = [](int *ioX, int *ioY) {
        *ioX += 1;
        *ioY += 1;
        return true;
    };
    // The shift turns the answer for (10, 20) into (11, 21), which matches this waiting request
    // and removes it.
    mLeadership.ownerRequestPos.push_back({11, 21});
    // Of the five owner tokens, 5 and 6 are kept; zero, the negative number and the word are
    // dropped.
    mLeadership.handleOwners("OW 10 20 5 0 -3 6 x", offset);
    EXPECT_EQ(mLeadership.ownerRequestPos.size(), 0);
    OwnerInfo *info = mLeadership.getOwnerInfo(11, 21);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->ownerList->size(), 2);
    EXPECT_EQ(info->ownerList->getElementDirect(1), 6);
    // A position without owners empties the existing record, so the pointer taken above still
    // serves. A line without a full position is ignored.
    mLeadership.handleOwners("OW 10 20", offset);
    EXPECT_EQ(info->ownerList->size(), 0);
    mLeadership.handleOwners("OW 10", offset);
    EXPECT_EQ(mLeadership.mOwnerInfo.size(), 1u);
}

}  // namespace
