#include "gameSource/liveWorld/messages/playerUpdate.h"

#include "brassLoom/util/stringUtils.h"
#include "tests/gameSource/liveWorld/messages/messagesFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

PersonLine personLine(int inID, double inAge, int inX = 0, int inY = 0) {
    PersonLine p;
    p.id = inID;
    p.age = inAge;
    p.xd = inX;
    p.yd = inY;
    return p;
}

std::string message(const std::vector<PersonLine> &inLines) {
    std::string m = buildPlayerUpdate(inLines);
    return m.substr(0, m.size() - 1);
}

}  // namespace

TEST_F(MessagesTest, NewPeopleAndThePlayersOwn) {
    mMap.mMapGlobalOffsetSet = true;
    mMap.mMapGlobalOffset = GridPos{ 100, 200 };
    std::string m = message({ personLine(7, 30, 103, 195), personLine(8, 2.5, 101, 201) }) +
                    "\n9 19 0 0\n" + "garbage line\n";
    handlePlayerUpdate(mContext, m.c_str());
    ASSERT_EQ(mPeople.size(), 2);
    // The last one made is ours; the older comes first.
    EXPECT_EQ(mPeople.ourID, 8);
    EXPECT_EQ(mPeople.getByIndex(0)->id, 7);
    LiveObject *ours = mPeople.getOurLiveObject();
    EXPECT_EQ(ours->displayChar, 'A');
    EXPECT_EQ(ours->xd, 1);
    EXPECT_EQ(ours->yd, 1);
    EXPECT_EQ(ours->currentPos.x, 1);
    EXPECT_DOUBLE_EQ(ours->ageRate, 1.0 / 60);
    EXPECT_EQ(mState.mFirstServerMessagesReceived, 2);

    // A later update makes nobody else ours; a cell too far off is refused.
    std::string later = message({ personLine(9, 20, 100 + (1 << 29), 0) });
    handlePlayerUpdate(mContext, later.c_str());
    EXPECT_EQ(mPeople.ourID, 8);
    EXPECT_EQ(mPeople.size(), 2);
}

TEST_F(MessagesTest, OurDeathLineEndsTheLife) {
    std::string first = message({ personLine(8, 20) });
    handlePlayerUpdate(mContext, first.c_str());
    handlePlayerUpdate(mContext, "PU\n8 X X 41.25 reason_age");
    LiveObject *ours = mPeople.getOurLiveObject();
    ASSERT_NE(ours, nullptr);
    EXPECT_TRUE(ours->finalAgeSet);
    EXPECT_EQ(ours->age, 41.25);
    EXPECT_EQ(mLink.getServerSocket(), -1);
    EXPECT_EQ(mHooks.calls, std::vector<std::string>({ "death died" }));
}

TEST_F(MessagesTest, ALeaverIsPutDownAndForgotten) {
    std::string m = message({ personLine(3, 0.5), personLine(8, 20) });
    handlePlayerUpdate(mContext, m.c_str());
    mPeople.getGameObject(8)->holdingID = -3;
    mPeople.getGameObject(3)->heldByAdultID = 8;
    mPeople.getGameObject(3)->pendingReceivedMessages.emplace_back(
        stringDuplicate("PU\n3 1 2\n#"));
    handlePlayerUpdate(mContext, "PU\n3 X X\n77 X X");
    EXPECT_EQ(mPeople.size(), 1);
    EXPECT_EQ(mPeople.getGameObject(8)->holdingID, 0);
    EXPECT_EQ(mLink.getNextServerMessage(), nullptr);
    EXPECT_TRUE(mHooks.calls.empty());
}
