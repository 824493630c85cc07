// The pose of one frame of 300 walking people of 50 sprites each, cross-fading into their
// standing animation with frozen arms: the pose step and the composition of every sprite
// through its ancestors, beside the floor of copying the still layout of the same sprites.
// The allocations counter counts heap allocations inside the timed loop (the target is 0).

#include <math.h>
#include <stdlib.h>

#include <atomic>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "gameSource/drawing/animationFrames.h"

#include "bench/support/allocationCounter.h"

using allocationCounter::numAllocations;

namespace {

const int numPeople = 300;
const int numSprites = 50;

// A person of 50 sprites: a body with a head, two arms of hand, forearm and upper arm, two
// feet, and the rest hung in short chains from the body and the head.
struct SyntheticPerson {
    std::vector<doublePair> pos;
    std::vector<double> rot, ageStart, ageEnd;
    std::vector<int> parent;
    std::vector<char> holding, head, body, backFoot, frontFoot, eyes, mouth;
    ObjectRecord record;

    SyntheticPerson()
        : pos(numSprites), rot(numSprites, 0), ageStart(numSprites, -1),
          ageEnd(numSprites, -1), parent(numSprites, -1), holding(numSprites, 0),
          head(numSprites, 0), body(numSprites, 0), backFoot(numSprites, 0),
          frontFoot(numSprites, 0), eyes(numSprites, 0), mouth(numSprites, 0), record() {
        const int bodyIndex = 2, headIndex = 3;
        backFoot[0] = 1;
        frontFoot[1] = 1;
        body[bodyIndex] = 1;
        head[headIndex] = 1;
        parent[headIndex] = bodyIndex;
        pos[0] = {-8, 4};
        pos[1] = {8, 4};
        pos[bodyIndex] = {0, 40};
        pos[headIndex] = {0, 70};
        // Arms: upper arm (4, 7) on the body, forearm (5, 8), hand (6, 9).
        for (int side = 0; side < 2; side++) {
            int upper = 4 + 3 * side;
            double x = side == 0 ? -12 : 12;
            parent[upper] = bodyIndex;
            parent[upper + 1] = upper;
            parent[upper + 2] = upper + 1;
            holding[upper + 2] = 1;
            pos[upper] = {x, 50};
            pos[upper + 1] = {x, 40};
            pos[upper + 2] = {x * 1.1, 30};
        }
        for (int i = 10; i < numSprites; i++) {
            parent[i] = (i % 5 == 0) ? headIndex : ((i % 5 == 1) ? bodyIndex : i - 1);
            pos[i] = {(double)(i % 7) - 3, 30.0 + i};
            rot[i] = 0.01 * (i % 3);
        }
        record.person = true;
        record.numSprites = numSprites;
        record.spritePos = pos.data();
        record.spriteRot = rot.data();
        record.spriteAgeStart = ageStart.data();
        record.spriteAgeEnd = ageEnd.data();
        record.spriteParent = parent.data();
        record.spriteInvisibleWhenHolding = holding.data();
        record.spriteIsHead = head.data();
        record.spriteIsBody = body.data();
        record.spriteIsBackFoot = backFoot.data();
        record.spriteIsFrontFoot = frontFoot.data();
        record.spriteIsEyes = eyes.data();
        record.spriteIsMouth = mouth.data();
    }
};

struct SyntheticAnim {
    std::vector<SpriteAnimationRecord> sprites;
    AnimationRecord record;

    SyntheticAnim(AnimType inType, double inRate) : sprites(numSprites), record() {
        for (int i = 0; i < numSprites; i++) {
            SpriteAnimationRecord &e = sprites[i];
            defaultRecord(&e);
            e.xOscPerSec = inRate;
            e.xAmp = 1 + i % 3;
            e.rockOscPerSec = inRate;
            e.rockAmp = 0.02;
            e.rockPhase = 0.1 * (i % 4);
            e.durationSec = 2;
            e.pauseSec = (i % 2) * 0.5;
            e.fadeOscPerSec = (i % 10 == 0) ? inRate : 0;
            e.fadeHardness = 0.3;
            e.rotationCenterOffset = {0, (i % 3) * 2.0};
        }
        record.type = inType;
        record.numSprites = numSprites;
        record.spriteAnim = sprites.data();
    }
};

void BM_AnimationPoseFrame(benchmark::State &inState) {
    SyntheticPerson person;
    SyntheticAnim walk(moving, 2), stand(ground, 0.5), arms(held, 0);
    double sum = 0;
    long allocationsBefore = numAllocations;
    for (auto _ : inState) {
        for (int k = 0; k < numPeople; k++) {
            ScopedAnimationPose scope;
            char used;
            computeAnimationPose(&person.record, &walk.record, 1.5 + 0.01 * k, 0.7,
                                 &stand.record, 0.3, 0.2, &walk.record, &used, &arms.record,
                                 NULL, 30, scope.pose());
            for (int i = 0; i < numSprites; i++) {
                doublePair p;
                double r;
                composeSpritePose(&person.record, scope.pose(), i, &p, &r);
                sum += p.x + r;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    inState.counters["allocations"] =
        benchmark::Counter((double)(numAllocations - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    inState.counters["sprites"] = numPeople * numSprites;
}

// What any pose must at least do: touch every still position and rotation once.
void BM_AnimationPoseFrameStillFloor(benchmark::State &inState) {
    SyntheticPerson person;
    static AnimationPose pose;
    double sum = 0;
    for (auto _ : inState) {
        for (int k = 0; k < numPeople; k++) {
            for (int i = 0; i < numSprites; i++) {
                pose.workingSpritePos[i] = person.pos[i];
                pose.workingRot[i] = person.rot[i];
                sum += pose.workingSpritePos[i].x + pose.workingRot[i];
            }
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(sum);
    inState.counters["sprites"] = numPeople * numSprites;
}

}  // namespace

BENCHMARK(BM_AnimationPoseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationPoseFrameStillFloor)->Unit(benchmark::kMicrosecond);
