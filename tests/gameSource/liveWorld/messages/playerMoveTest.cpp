/*
 * Checks how a PM line is read and how it changes a person's walk: the path, the step on it, the
 * position and the time of arrival. Most tests place a person, sometimes already walking, and pass
 * the text straight to handlePlayerMove without the link. The outcome depends on how far the
 * server says the walk has come, where the person is now, and whether messages are already held
 * for that person. The last test goes through dispatchServerMessages, which releases held
 * messages.
 */
#include "gameSource/liveWorld/messages/playerMove.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "tests/gameSource/liveWorld/messages/messagesFixture.h"

namespace {

class PlayerMove : public MessagesTest {
    protected:
        // A person standing on (inX, inY).
        LiveObject *addPerson(int inID, double inX, double inY) {
            LiveObject o;
            o.id = inID;
            o.currentPos = {inX, inY};
            o.xd = (int)inX;
            o.yd = (int)inY;
            // o is moved from here, so the pointer to return has to be looked up in the list.
            mPeople.insertByAge(std::move(o));
            return mPeople.getGameObject(inID);
        }

        // Gives the person a walk along the cells, at the step.
        void walk(LiveObject *ioPerson, std::vector<GridPos> inCells, int inStep) {
            // inStep must be an index into inCells, as the person is put on that cell.
            setPathToDest(ioPerson, inCells.data(), (int)inCells.size());
            ioPerson->currentPathStep = inStep;
            ioPerson->currentPos = {(double)inCells[(size_t)inStep].x,
                                    (double)inCells[(size_t)inStep].y};
            // Not zero, so the tests can tell a walk that was ended by its speed of 0.
            ioPerson->currentSpeed = 0.1;
        }

        std::vector<GridPos> path(int inID) {
            LiveObject *o = mPeople.getGameObject(inID);
            return std::vector<GridPos>(o->pathToDest.get(), o->pathToDest.get() + o->pathLength);
        }

        std::string pathText(int inID) {
            std::string out;
            for (GridPos p : path(inID)) {
                out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
            }
            return out;
        }

        // Several lines can go in one call; the PM header is added here.
        void move(const std::string &inLines) { handlePlayerMove(mContext, ("PM\n" + inLines).c_str()); }
};

}  // namespace

TEST(PlayerMoveLineTest, TokenCountsAndFields) {
    PlayerMoveLine line;
    // The fields are id, start x and y, total time, time left, the truncated flag, then cells as
    // offsets from the start.
    ASSERT_TRUE(parsePlayerMoveLine("5 10 -3 3.0 1.5 0 1 0", &line));
    EXPECT_EQ(line.id, 5);
    EXPECT_EQ(line.startX, 10);
    EXPECT_EQ(line.startY, -3);
    EXPECT_DOUBLE_EQ(line.moveTotalTime, 3.0);
    EXPECT_DOUBLE_EQ(line.etaSec, 1.5);
    EXPECT_FALSE(line.truncated);
    ASSERT_EQ(line.offsets.size(), 1u);
    EXPECT_EQ(line.offsets[0].x, 1);

    // Six leading fields and whole x y pairs make an even count of at least 8, so 6, 7 and 9
    // tokens are refused.
    const char *refused[] = {
        "5 10 10 3.0 1.5 0 1",        // 7 tokens
        "5 10 10 3.0 1.5 0 1 0 2",    // 9 tokens
        "5 10 10 3.0 1.5 0",          // no pair
        "5 10 10 nan 1.5 0 1 0",      // not finite
        "5 10 10 3.0 1.5 0 x 0",      // an offset that is no number
        "5 10 10 3.0 1.5 0 999999999 0",  // an offset beyond 2^29
        "",
    };
    for (const char *text : refused) {
        EXPECT_FALSE(parsePlayerMoveLine(text, &line)) << text;
    }
    // The loop adds one pair fewer than kMaxMoveCells, because the start cell counts as a cell of
    // the path. One more pair goes over the limit.
    std::string longest = "1 0 0 1 1 0";
    for (int i = 1; i < kMaxMoveCells; i++) {
        longest += " 1 0";
    }
    EXPECT_TRUE(parsePlayerMoveLine(longest.c_str(), &line));
    EXPECT_FALSE(parsePlayerMoveLine((longest + " 1 0").c_str(), &line));
}

TEST_F(PlayerMove, TwoCellWalkFromTheStartCell) {
    addPerson(5, 10, 10);
    // The offset 1 0 from (10,10) gives the second cell (11,10). The time left sets the arrival,
    // so the one step is walked at 1 / 1.5 cells per second, not 1 / 3.
    move("5 10 10 3.0 1.5 0 1 0");
    LiveObject *o = mPeople.getGameObject(5);
    EXPECT_EQ(pathText(5), "(10,10)(11,10)");
    EXPECT_EQ(o->xd, 11);
    EXPECT_EQ(o->yd, 10);
    EXPECT_TRUE(o->inMotion);
    EXPECT_EQ(o->currentPathStep, 0);
    EXPECT_DOUBLE_EQ(o->moveEtaTime, mClock.now() + 1.5);
    EXPECT_DOUBLE_EQ(o->currentGridSpeed, 1 / 1.5);
}

TEST_F(PlayerMove, LinesThatDoNotReadChangeNothing) {
    addPerson(5, 10, 10);
    // The first line has 7 tokens and the second 9; the third reads well but names person 9, who
    // is not in the list.
    move("5 10 10 3.0 1.5 0 1\n5 10 10 3.0 1.5 0 1 0 2\n9 1 1 1 1 0 1 0");
    EXPECT_EQ(mPeople.getGameObject(5)->pathLength, 0);
}

TEST_F(PlayerMove, FarBehindJumpsWithinFiveKeepsItsPlace) {
    addPerson(5, 0, 0);
    addPerson(6, 0, 0);
    // Half of a walk of 10 cells has passed: the server has the person at cell 5.
    move("5 0 0 10 5 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0 10 0");
    // Cell 5 is 5 away from the person at 0, still near enough to leave the person in place.
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(5)->currentPos.x, 0);
    // The same walk from x 10 puts the server at 15, which is 15 away, so the person jumps there.
    move("6 10 0 10 5 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0 10 0");
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(6)->currentPos.x, 15);
}

TEST_F(PlayerMove, JoinsFromTheOldCellOnTheNewPath) {
    LiveObject *o = addPerson(5, 0, 0);
    walk(o, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 2);
    // The new path runs from (1,0) to (5,0). The person stands at (2,0), its second cell, so the
    // walk is joined at step 1 instead of going back to the start.
    move("5 1 0 4 2 0 1 0 2 0 3 0 4 0");
    o = mPeople.getGameObject(5);
    EXPECT_EQ(o->currentPathStep, 1);
    EXPECT_DOUBLE_EQ(o->currentMoveDirection.x, 1);
    // The client has walked 1 of 4 cells while the server is half way: it hurries by a quarter
    // of the walk's time.
    EXPECT_DOUBLE_EQ(o->moveEtaTime, mClock.now() + 2 - 4 * 0.25);
}

TEST_F(PlayerMove, WalksBackAlongTheOldPathToTheNewStart) {
    LiveObject *o = addPerson(5, 0, 0);
    walk(o, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 3);
    // The new path (1,0)(1,1)(1,2) does not hold the person's cell (3,0), but its start lies on
    // the old path. The old cells back to it are put in front, and the first step goes in the
    // direction of falling x.
    move("5 1 0 2 2 0 0 1 0 2");
    EXPECT_EQ(pathText(5), "(3,0)(2,0)(1,0)(1,1)(1,2)");
    EXPECT_EQ(mPeople.getGameObject(5)->currentPathStep, 0);
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(5)->currentMoveDirection.x, -1);
}

TEST_F(PlayerMove, OtherwiseStartsFromTheClosestCell) {
    LiveObject *o = addPerson(5, 0, 0);
    walk(o, {{0, 0}, {1, 0}}, 1);
    // The last cell (0,0) is nearer still, at distance 1 against about 1.41 for (0,1), but
    // starting there would leave no step to walk.
    move("5 0 3 2 2 0 0 -1 0 -2 0 -3");
    o = mPeople.getGameObject(5);
    // (0,3) (0,2) (0,1) (0,0): the person at (1,0) is closest to (0,1) among the first three.
    EXPECT_EQ(o->currentPathStep, 2);
}

TEST_F(PlayerMove, HeldBehindMessagesOfThePerson) {
    LiveObject *o = addPerson(5, 0, 0);
    // With a message already waiting, a new move has to queue behind it, or the person's messages
    // would be applied out of order.
    o->pendingReceivedMessages.emplace_back(stringDuplicate("PU\n5 1\n#"));
    move("5 0 0 1 1 0 1 0");
    o = mPeople.getGameObject(5);
    EXPECT_EQ(o->pathLength, 0);
    ASSERT_EQ(o->pendingReceivedMessages.size(), 2u);
    // The line is stored as a complete message again, with header and end mark, so that it can be
    // replayed like one from the server.
    EXPECT_STREQ(o->pendingReceivedMessages[1].get(), "PM\n5 0 0 1 1 0 1 0\n#");
    EXPECT_TRUE(o->somePendingMessageIsMoreMovement);
}

TEST_F(PlayerMove, AFullHeldListEndsTheWalkAndReplays) {
    LiveObject *o = addPerson(5, 0, 0);
    walk(o, {{0, 0}, {1, 0}, {2, 0}}, 0);
    // The end of the walk puts the person on the destination cell, which the last check reads as x
    // 2.
    o->xd = 2;
    o->pendingReceivedMessages.emplace_back(stringDuplicate("PU\n5 1\n#"));
    int sent = 0;
    // The limit of 1000 ends the loop should the list never empty. The person is looked up afresh
    // on each pass.
    while (!mPeople.getGameObject(5)->pendingReceivedMessages.empty() && sent < 1000) {
        move("5 0 0 1 1 0 1 0");
        sent++;
    }
    // One message was there at the start, so kMaxHeldMessages - 1 moves fill the list, and the
    // last of them sets off the release.
    EXPECT_EQ(sent, kMaxHeldMessages - 1);
    o = mPeople.getGameObject(5);
    EXPECT_EQ(o->currentSpeed, 0);
    EXPECT_DOUBLE_EQ(o->currentPos.x, 2);
}

TEST_F(PlayerMove, NoTimeMeansTheWholeWalkHasPassed) {
    // Both people start 20 or more cells away from the walk, so each jumps and the position shows
    // which cell the server's fraction gave.
    addPerson(5, 0, 0);
    move("5 20 0 0 0 0 1 0 2 0");
    // The server has the person at the end already: far off, it jumps to the last cell.
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(5)->currentPos.x, 22);
    addPerson(6, 0, 0);
    // More time left than the whole: the fraction is 0, the start.
    move("6 20 0 1 9 0 1 0 2 0");
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(6)->currentPos.x, 20);
}

TEST_F(PlayerMove, APathThatLoopsBackToOneCellGetsTwo) {
    addPerson(5, 0, 0);
    // The cells (0,0)(1,0)(0,0) close on their start. Two cells are kept because a walk needs a
    // current cell and a next one.
    move("5 0 0 1 1 0 1 0 0 0");
    EXPECT_EQ(mPeople.getGameObject(5)->pathLength, 2);
}

TEST_F(PlayerMove, OwnTruncatedWalkDropsTheActionAndStops) {
    LiveObject *o = addPerson(2, 0, 0);
    mPeople.ourID = 2;
    walk(o, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 2);
    o->pendingAction = true;
    mAction.playerActionPending = true;
    mAction.nextActionMessageToSend = stringDuplicate("USE 3 0#");
    // The flag 1 says that the server cut the walk short. The new path (0,0)(0,1) misses the
    // person at (2,0), so the person is put on its end and the waiting action, meant for the old
    // destination, is dropped.
    move("2 0 0 2 1 1 0 1");
    o = mPeople.getGameObject(2);
    EXPECT_FALSE(o->pendingAction);
    EXPECT_FALSE(mAction.playerActionPending);
    EXPECT_EQ(mAction.nextActionMessageToSend, nullptr);
    EXPECT_TRUE(o->destTruncated);
    EXPECT_EQ(o->currentSpeed, 0);
    EXPECT_DOUBLE_EQ(o->currentPos.y, 1);
    // Even at the end the step has to stay a valid index into the path.
    EXPECT_LT(o->currentPathStep, o->pathLength);

    // Not truncated: the player's own walk is left alone.
    walk(o, {{0, 0}, {1, 0}}, 0);
    move("2 5 5 2 1 0 1 0");
    EXPECT_EQ(pathText(2), "(0,0)(1,0)");
}

TEST_F(PlayerMove, OwnTruncatedWalkGoesOnWhenStillOnThePath) {
    LiveObject *o = addPerson(2, 0, 0);
    mPeople.ourID = 2;
    walk(o, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1);
    // The shortened path (0,0)(1,0)(2,0) still holds the person's cell (1,0), so the walk goes on
    // from step 1 and just ends earlier, at x 2.
    move("2 0 0 2 1 1 1 0 2 0");
    o = mPeople.getGameObject(2);
    EXPECT_EQ(o->currentPathStep, 1);
    EXPECT_NE(o->currentSpeed, 0);
    EXPECT_EQ(o->xd, 2);
}

TEST_F(PlayerMove, AStandingPersonsHeldMessagesReplayAfterTheLoop) {
    LiveObject *standing = addPerson(5, 0, 0);
    standing->pendingReceivedMessages.emplace_back(stringDuplicate("PM\n5 0 0 1 1 0 1 0\n#"));
    LiveObject *walking = addPerson(6, 0, 0);
    // The walk is what sets the two people apart: messages held for someone still walking stay
    // held.
    walk(walking, {{0, 0}, {1, 0}}, 0);
    walking->pendingReceivedMessages.emplace_back(stringDuplicate("PM\n6 0 0 1 1 0 1 0\n#"));
    // Nothing has arrived from the server, so what this step does comes from the held messages
    // alone.
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_TRUE(mPeople.getGameObject(5)->pendingReceivedMessages.empty());
    EXPECT_EQ(mPeople.getGameObject(6)->pendingReceivedMessages.size(), 1u);
    // The replayed walk is handled in the next step.
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_EQ(pathText(5), "(0,0)(1,0)");
}
