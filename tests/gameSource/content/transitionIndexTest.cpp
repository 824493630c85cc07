/*
 * Checks an index that answers a lookup by actor, target and two last-use flags with the first
 * record added under that key. Shared keys are partly the caller's work: when remove returns true,
 * the caller must find the next record of the key and hand it to setFirst. One test walks through
 * this by hand, the other runs it at random and compares the answers with a plain list.
 */
#include "gameSource/content/transitionIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Fields outside the four key parts stay zero, so the tests turn on the key alone.
TransRecord keyed(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    TransRecord t = {};
    t.actor = inActor;
    t.target = inTarget;
    t.lastUseActor = inLastUseActor;
    t.lastUseTarget = inLastUseTarget;
    return t;
}

// Compares key parts, not addresses: two separate records can share a key.
bool sameKey(const TransRecord *inA, const TransRecord *inB) {
    return inA->actor == inB->actor && inA->target == inB->target &&
           inA->lastUseActor == inB->lastUseActor && inA->lastUseTarget == inB->lastUseTarget;
}

}  // namespace

TEST(TransitionIndex, KeysDifferInEveryPartAndSharedKeysHandOver) {
    TransitionIndex index;
    // The first three differ only in the flags and d swaps the ids of a, so an index that ignored
    // a part or its position would return the wrong record.
    TransRecord a = keyed(5, 12, 0, 0), b = keyed(5, 12, 1, 0), c = keyed(5, 12, 0, 1),
                d = keyed(12, 5, 0, 0), e = keyed(-1, 12, 0, 0), f = keyed(5, -1, 1, 1);
    for (TransRecord *t : {&a, &b, &c, &d, &e, &f}) {
        index.add(t);
    }
    EXPECT_EQ(index.find(5, 12, 0, 0), &a);
    EXPECT_EQ(index.find(5, 12, 1, 0), &b);
    EXPECT_EQ(index.find(5, 12, 0, 1), &c);
    EXPECT_EQ(index.find(5, 12, 1, 1), nullptr);
    EXPECT_EQ(index.find(12, 5, 0, 0), &d);
    EXPECT_EQ(index.find(-1, 12, 0, 0), &e);
    EXPECT_EQ(index.find(5, -1, 1, 1), &f);

    // Two rules of one key: the first stays until it goes, then the caller names the next.
    TransRecord c2 = c;
    index.add(&c2);
    EXPECT_EQ(index.find(5, 12, 0, 1), &c);
    // True means that the first record left while another of its key remains; false, as for c2
    // below, asks nothing more of the caller.
    EXPECT_TRUE(index.remove(&c));
    index.setFirst(&c2);
    EXPECT_EQ(index.find(5, 12, 0, 1), &c2);
    EXPECT_FALSE(index.remove(&c2));
    EXPECT_EQ(index.find(5, 12, 0, 1), nullptr);
    // A later rule of a shared key leaving does not change the first.
    TransRecord a2 = a;
    index.add(&a2);
    EXPECT_FALSE(index.remove(&a2));
    EXPECT_EQ(index.find(5, 12, 0, 0), &a);

    index.clear();
    EXPECT_EQ(index.find(5, 12, 0, 0), nullptr);
}

// Random adds and removals against a plain list scanned in order, through growth of the table
// and many removals from the middle of probe runs.
TEST(TransitionIndex, AnswersAsAScanOfTheListInOrder) {
    std::mt19937 rng(77);
    TransitionIndex index;
    // Keeps removed records alive: the key of gone is read after its removal, and no new record
    // can take an old address.
    std::vector<std::unique_ptr<TransRecord>> owned;
    std::vector<TransRecord *> list;
    auto scan = [&](const TransRecord &inKey) -> TransRecord * {
        for (TransRecord *t : list) {
            if (sameKey(t, &inKey)) {
                return t;
            }
        }
        return nullptr;
    };
    for (int step = 0; step < 40000; step++) {
        // Two steps in three add, so the list ends near 40000 / 3, about 13300 records.
        if (list.empty() || rng() % 3 != 0) {
            // A small id range makes keys repeat, so shared keys occur.
            owned.emplace_back(new TransRecord(keyed((int)(rng() % 300) - 2, (int)(rng() % 300) - 1,
                                                     rng() % 2, rng() % 2)));
            list.push_back(owned.back().get());
            index.add(list.back());
        } else {
            size_t k = rng() % list.size();
            TransRecord *gone = list[k];
            // Erased before the scan below, which would otherwise find gone itself. The order is
            // kept, so the scan gives the oldest record left.
            list.erase(list.begin() + (long)k);
            if (index.remove(gone)) {
                TransRecord *next = scan(*gone);
                ASSERT_NE(next, nullptr);
                index.setFirst(next);
            }
        }
        // Random keys are mostly absent from the list, so these lookups test the null answer as
        // well.
        if (step % 97 == 0) {
            for (int q = 0; q < 50; q++) {
                TransRecord key = keyed((int)(rng() % 300) - 2, (int)(rng() % 300) - 1, rng() % 2,
                                        rng() % 2);
                ASSERT_EQ(index.find(key.actor, key.target, key.lastUseActor, key.lastUseTarget),
                          scan(key));
            }
        }
    }
    // With a shared key the right answer may be an earlier record than t.
    for (TransRecord *t : list) {
        ASSERT_EQ(index.find(t->actor, t->target, t->lastUseActor, t->lastUseTarget), scan(*t));
    }
}
