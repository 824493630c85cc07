#include <gtest/gtest.h>

#include <string>

#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"

namespace {

class PagePaths : public PageOverPipe {};

}  // namespace

// A move of another person that the server cut down to the cell it starts on is walked as two
// cells: the first is that cell plus the unit step toward where the person stands, truncated as
// a whole, so a person just south of the cell's centre steps through the cell below.
TEST_F(PagePaths, AMoveCutToOneCellStepsFromWhereThePersonStands) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    PersonLine other;
    other.id = 13;
    other.xd = 4;
    other.yd = 3;
    mPipe.toClient(buildPlayerUpdate({ other }) + "FM#");
    run(&page, 0.1);
    LiveObject *person = c.people->getGameObject(13);
    ASSERT_NE(person, nullptr);
    ASSERT_DOUBLE_EQ(person->currentPos.x, 4);
    ASSERT_DOUBLE_EQ(person->currentPos.y, 3);
    person->currentPos = {4.3, 2.6};

    // From (4, 3) back to (4, 3): the loop goes, one cell is left.
    std::string move = "PM\n13 " + std::to_string(page.sendX(4)) + " " +
                       std::to_string(page.sendY(3)) + " 1 1 0 0 0\n#FM#";
    mPipe.toClient(move);
    run(&page, 0.1);
    ASSERT_EQ(person->pathLength, 2);
    EXPECT_EQ(person->pathToDest[0].x, 4);
    EXPECT_EQ(person->pathToDest[0].y, 2);
    EXPECT_EQ(person->pathToDest[1].x, 4);
    EXPECT_EQ(person->pathToDest[1].y, 3);
    EXPECT_EQ(person->xd, 4);
    EXPECT_EQ(person->yd, 3);
}
