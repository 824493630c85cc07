/*
 * Checks how requests for a new animation are shown at once, queued or dropped, for the body and
 * for the held object. Each test sets the current kind and fade on a fresh person, sends requests,
 * and then reads the shown kind and the queue. A running fade makes requests wait, except when the
 * body is on ground.
 */
#include "gameSource/liveWorld/people/animationSwitching.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<AnimType> queued(SimpleVector<AnimType> &inQueue) {
    std::vector<AnimType> out;
    for (int i = 0; i < inQueue.size(); i++) {
        out.push_back(inQueue.getElementDirect(i));
    }
    return out;
}

// A body that is not on the ground, with a fade running.
LiveObject busyBody() {
    // Both values matter: with ground as the current kind, a request would switch at once in spite
    // of the fade.
    LiveObject o;
    o.curAnim = doing;
    o.lastAnimFade = 0.5;
    return o;
}

}  // namespace

TEST(AnimationSwitching, BodyRequestsWhileAFadeRuns) {
    struct Case {
        std::vector<AnimType> requests;
        std::vector<AnimType> queue;
    };
    // Ground kinds at the tail give way to the next request, and a request equal to the tail is
    // dropped. The tail is compared before it is trimmed, so moving, ground, moving leaves moving
    // twice.
    const Case cases[] = {
        {{ground, ground2, eating}, {eating}},
        {{eating, ground}, {eating, ground}},
        {{eating, eating}, {eating}},
        {{moving, ground, moving}, {moving, moving}},
        {{doing}, {}},
    };
    for (const Case &c : cases) {
        LiveObject o = busyBody();
        for (AnimType a : c.requests) {
            addNewAnimPlayerOnly(&o, a);
        }
        EXPECT_EQ(queued(o.futureAnimStack), c.queue);
        EXPECT_EQ(o.curAnim, doing);
    }
}

TEST(AnimationSwitching, TheShownAnimationChangesNothing) {
    LiveObject o = busyBody();
    o.animationFrameCount = 42;
    addNewAnimPlayerOnly(&o, doing);
    EXPECT_EQ(o.futureAnimStack.size(), 0);
    EXPECT_DOUBLE_EQ(o.animationFrameCount, 42);
    EXPECT_DOUBLE_EQ(o.lastAnimFade, 0.5);
}

TEST(AnimationSwitching, GroundSwitchesAtOnceEvenDuringAFade) {
    LiveObject o;
    o.curAnim = ground;
    o.lastAnimFade = 0.3;
    addNewAnimPlayerOnly(&o, eating);
    EXPECT_EQ(o.curAnim, eating);
    EXPECT_EQ(o.lastAnim, ground);
    EXPECT_DOUBLE_EQ(o.lastAnimFade, 1);
}

TEST(AnimationSwitching, AWalkResumesFromItsFrozenFrameOnlyWhenDrawn) {
    LiveObject o;
    o.curAnim = moving;
    o.animationFrameCount = 30;
    addNewAnimDirect(&o, ground);
    EXPECT_DOUBLE_EQ(o.frozenRotFrameCount, 30);
    EXPECT_FALSE(o.frozenRotFrameCountUsed);
    o.animationFrameCount = 5;
    addNewAnimDirect(&o, moving);
    EXPECT_DOUBLE_EQ(o.animationFrameCount, 5);

    // The walk stops at frame 5, which is frozen again. With the flag now set by hand, the next
    // walk replaces the count of 2 with that 5.
    addNewAnimDirect(&o, ground);
    o.frozenRotFrameCountUsed = true;
    o.animationFrameCount = 2;
    addNewAnimDirect(&o, moving);
    EXPECT_DOUBLE_EQ(o.animationFrameCount, 5);
}

TEST(AnimationSwitching, HeldChannelFollowsTheBody) {
    struct Case {
        int holding;
        AnimType request;
        AnimType heldShown;
    };
    // A negative holding ID shows held whatever is requested. A positive one lets moving and extra
    // through and shows held for the others here, while 0 passes the request on.
    const Case cases[] = {
        {-7, moving, held}, {-7, doing, held},   {5, ground, held},    {5, doing, held},
        {5, eating, held},  {5, moving, moving}, {5, extra, extra},    {0, doing, doing},
        {0, ground2, ground2},
    };
    for (const Case &c : cases) {
        LiveObject o;
        o.holdingID = c.holding;
        o.curHeldAnim = c.request == held ? ground : held;
        addNewAnim(&o, c.request);
        EXPECT_EQ(o.curHeldAnim, c.heldShown) << c.holding << " " << c.request;
    }
    // While the held fade runs the held kind waits; trailing ground entries stay.
    LiveObject o;
    o.curHeldAnim = doing;
    o.lastHeldAnimFade = 0.5;
    addNewAnim(&o, ground);
    addNewAnim(&o, eating);
    EXPECT_EQ(queued(o.futureHeldAnimStack), (std::vector<AnimType>{ground, eating}));
}

TEST(AnimationSwitching, QueuesStopGrowingAtTheirCap) {
    LiveObject o = busyBody();
    o.curHeldAnim = doing;
    o.lastHeldAnimFade = 0.5;
    // Alternating two kinds keeps each request different from the tail, so the cap is what limits
    // the queues and not the dropping of repeats.
    for (int i = 0; i < 100; i++) {
        addNewAnim(&o, i % 2 == 0 ? eating : moving);
    }
    EXPECT_EQ(o.futureAnimStack.size(), kMaxQueuedAnims);
    EXPECT_EQ(o.futureHeldAnimStack.size(), kMaxQueuedAnims);
}
