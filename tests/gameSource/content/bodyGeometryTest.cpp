#include "gameSource/content/bodyGeometry.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "gameSource/content/spriteBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<int> listOf(void (*inQuery)(ObjectRecord *, double, SimpleVector<int> *),
                        ObjectRecord *inObject, double inAge) {
    SimpleVector<int> list;
    inQuery(inObject, inAge, &list);
    std::vector<int> out;
    for (int i = 0; i < list.size(); i++) {
        out.push_back(list.getElementDirect(i));
    }
    return out;
}

TEST(BodyParts, IndicesFollowTheAgeAndNonPersonsGiveZero) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    ObjectRecord *p = person.record();
    struct Case {
        double age;
        int head, body, backFoot, frontFoot, eyes, mouth;
    };
    const Case cases[] = {
        {1, 11, 3, 0, 1, 7, 8},
        {2.99, 11, 3, 0, 1, 7, 8},
        // The adult head starts at 3, the baby head ends there.
        {3, 6, 3, 0, 1, 7, 8},
        {30, 6, 3, 0, 1, 7, 8},
        // Past every head's age range: 0 doubles as none.
        {1000, 0, 3, 0, 1, 7, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(getHeadIndex(p, c.age), c.head);
        EXPECT_EQ(getBodyIndex(p, c.age), c.body);
        EXPECT_EQ(getBackFootIndex(p, c.age), c.backFoot);
        EXPECT_EQ(getFrontFootIndex(p, c.age), c.frontFoot);
        EXPECT_EQ(getEyesIndex(p, c.age), c.eyes);
        EXPECT_EQ(getMouthIndex(p, c.age), c.mouth);
    }
    EXPECT_TRUE(isSpriteVisibleAtAge(p, 6, 3));
    EXPECT_FALSE(isSpriteVisibleAtAge(p, 6, 999));
    EXPECT_TRUE(isSpriteVisibleAtAge(p, 3, -1));

    p->person = false;
    EXPECT_EQ(getHeadIndex(p, 30), 0);
    EXPECT_EQ(getBodyIndex(p, 30), 0);
    EXPECT_EQ(getFrontFootIndex(p, 30), 0);
}

TEST(BodyParts, HandsArmsAndLegsOfAPerson) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    ObjectRecord *p = person.record();
    EXPECT_EQ(getBackHandIndex(p, 30), 5);
    EXPECT_EQ(getFrontHandIndex(p, 30), 10);
    // From the hand up, stopping before the body.
    EXPECT_EQ(listOf(getFrontArmIndices, p, 30), (std::vector<int>{10, 9}));
    EXPECT_EQ(listOf(getBackArmIndices, p, 30), (std::vector<int>{5, 4}));
    EXPECT_EQ(getBackArmTopIndex(p, 30), 4);
    // Both feet, then the parentless hips below the body.
    EXPECT_EQ(listOf(getAllLegIndices, p, 30), (std::vector<int>{0, 1, 2}));

    unsigned char marks[numPersonSprites];
    markLimbs(p, 30, marks);
    const unsigned char expected[numPersonSprites] = {
        limbLeg, limbLeg, limbLeg, 0, limbBackArm, limbBackArm, 0, 0, 0,
        limbFrontArm, limbFrontArm, 0};
    for (int i = 0; i < numPersonSprites; i++) {
        EXPECT_EQ(marks[i], expected[i]) << "sprite " << i;
    }
}

TEST(BodyParts, HandRules) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    ObjectRecord *p = person.record();

    // One hand visible: no arm can be told.
    p->spriteAgeStart[10] = 50;
    p->spriteAgeEnd[10] = 60;
    EXPECT_EQ(getBackHandIndex(p, 30), -1);
    EXPECT_EQ(getFrontHandIndex(p, 30), -1);
    EXPECT_EQ(getBackArmTopIndex(p, 30), -1);
    EXPECT_EQ(listOf(getFrontArmIndices, p, 30), std::vector<int>{});
    EXPECT_EQ(getBackHandIndex(p, 55), 5);

    // Level hands: x decides; with equal x both answers are the second-lowest hand.
    p->spriteAgeStart[10] = -1;
    p->spriteAgeEnd[10] = -1;
    p->spritePos[10] = {-14, 30};
    EXPECT_EQ(getBackHandIndex(p, 30), 10);
    EXPECT_EQ(getFrontHandIndex(p, 30), 10);

    // A third, higher hand never displaces the two lowest.
    p->spritePos[10] = {14, 30};
    p->spriteInvisibleWhenHolding[7] = true;
    EXPECT_EQ(getBackHandIndex(p, 30), 5);
    EXPECT_EQ(getFrontHandIndex(p, 30), 10);
}

TEST(BodyParts, ParentChainsAreBoundedAndStayInsideTheObject) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    ObjectRecord *p = person.record();
    EXPECT_TRUE(checkSpriteAncestor(p, 7, 3));
    EXPECT_TRUE(checkSpriteAncestor(p, 7, 7));
    EXPECT_FALSE(checkSpriteAncestor(p, 3, 7));

    // A loop between the two front arm sprites, and a parent far outside the object.
    p->spriteParent[9] = 10;
    EXPECT_FALSE(checkSpriteAncestor(p, 10, 3));
    EXPECT_EQ(listOf(getFrontArmIndices, p, 30).size(), (size_t)numPersonSprites);
    p->spriteParent[9] = 5000;
    EXPECT_FALSE(checkSpriteAncestor(p, 10, 3));
    EXPECT_EQ(listOf(getFrontArmIndices, p, 30), (std::vector<int>{10, 9}));
    p->spriteParent[4] = -7;
    EXPECT_EQ(listOf(getBackArmIndices, p, 30), (std::vector<int>{5, 4}));
}

TEST(BodyParts, SpriteZeroStartsALimbOnlyWhenItIsAHandOrFoot) {
    HandMadeObject thing(11, 3);
    thing->person = true;
    thing.sprite(0, 1, 0, -10);
    thing.sprite(1, 1, 0, 0);
    thing.sprite(2, 1, 0, -20);
    thing->spriteIsBody[1] = true;
    // No foot flags: both foot queries answer 0, which is no foot.
    EXPECT_EQ(listOf(getAllLegIndices, thing.record(), 30), std::vector<int>{});
    thing->spriteIsBackFoot[0] = true;
    thing->spriteIsFrontFoot[2] = true;
    // Two chain entries bring in the loose sprites below the body (none left here).
    EXPECT_EQ(listOf(getAllLegIndices, thing.record(), 30), (std::vector<int>{0, 2}));
}

class CentreOffsetTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{32, 32};

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            // Visible boxes: 1 is 4 x 2 at the image's left, 2 is 16 x 4, 3 is multiplicative,
            // 4 is 6 wide and 20 high.
            ASSERT_TRUE(loadTestSprites(dir, {{1, "Small", 8, 8, false, 0, 0, 0, 0, 4, 2},
                                              {2, "Wide", 16, 8, false, 0, 0, 0, 2, 16, 6},
                                              {3, "Shade", 32, 32, true},
                                              {4, "Tall", 32, 32, false, 0, 0, 0, 0, 6, 20}}));
        }
        void TearDown() override { freeSpriteBank(); }

        doublePair centreOf(int inSpriteID, doublePair inPos, double inRot) {
            SpriteRecord *r = getSpriteRecord(inSpriteID);
            doublePair c = {(double)r->centerXOffset, (double)r->centerYOffset};
            return add(inPos, rotate(c, 2 * M_PI * inRot));
        }
};

TEST_F(CentreOffsetTest, WidestSpriteGivesTheCentre) {
    HandMadeObject o(12, 5);
    o.sprite(0, 1, 0, 0);
    o.sprite(1, 2, 3, 7);
    o.sprite(2, 3, 0, 0);  // multiplicative: never counts
    o.sprite(3, 4, 0, 0);  // only while worn: never counts
    o->spriteInvisibleWhenWorn[3] = 2;
    o.sprite(4, 99, 50, 50);  // no sprite record: skipped
    doublePair c = getObjectCenterOffset(o.record());
    doublePair expected = centreOf(2, {3, 7}, 0);
    EXPECT_EQ(c.x, expected.x);
    EXPECT_EQ(c.y, expected.y);

    // The lowest candidate gives the bottom-centre's y.
    doublePair b = getObjectBottomCenterOffset(o.record());
    EXPECT_EQ(b.x, expected.x);
    EXPECT_EQ(b.y, centreOf(1, {0, 0}, 0).y);

    // A tall sprite turned a quarter counts its height as its width, and wins.
    o->spriteInvisibleWhenWorn[3] = 0;
    o->spriteRot[3] = -1.25;
    c = getObjectCenterOffset(o.record());
    expected = centreOf(4, {0, 0}, -1.25);
    EXPECT_DOUBLE_EQ(c.x, expected.x);
    EXPECT_DOUBLE_EQ(c.y, expected.y);
    o->spriteRot[3] = 0.3;
    EXPECT_EQ(getObjectCenterOffset(o.record()).x, centreOf(2, {3, 7}, 0).x);
}

TEST_F(CentreOffsetTest, EqualWidthsPreferTheLowerAndNoCandidateGivesZero) {
    HandMadeObject o(12, 2);
    o.sprite(0, 2, 0, 5);
    o.sprite(1, 2, 9, -5);
    doublePair c = getObjectCenterOffset(o.record());
    EXPECT_EQ(c.x, centreOf(2, {9, -5}, 0).x);

    HandMadeObject empty(13, 0);
    HandMadeObject shadeOnly(14, 1);
    shadeOnly.sprite(0, 3, 4, 4);
    for (HandMadeObject *x : {&empty, &shadeOnly}) {
        EXPECT_EQ(getObjectCenterOffset(x->record()).x, 0);
        EXPECT_EQ(getObjectCenterOffset(x->record()).y, 0);
        EXPECT_EQ(getObjectBottomCenterOffset(x->record()).y, 0);
    }
}

}  // namespace
