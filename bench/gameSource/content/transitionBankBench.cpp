// Transition lookups and the depth map on synthetic rule sets made here in memory: one million
// random getTrans lookups of existing keys beside the same lookups in a standard hash map, and
// regenerateDepthMap over 100,000 rules beside a plain breadth-first walk of the same graph
// with standard containers.
#include "gameSource/content/transitionBank.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>

#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "gameSource/content/objectBank.h"

namespace {

const int numObjects = 20000;
const int numLookups = 1000000;
const int numDepthRules = 100000;

struct Rule {
    int actor, target, newActor, newTarget;
};

// Each entry mirrors one rule added to the bank, and no actor and target pair occurs twice. The
// benchmarks draw their keys from here, and the reference walk refers to rules by their index in
// this list.
std::vector<Rule> rules;
// Indexed by object id, so slot 0 stays unused; the reference walk starts from the ids marked
// here.
std::vector<char> natural;
bool built = false;

// Every object is alike but for inMapChance. buildBank ignores the returned id and counts on ids
// running from 1 in the order of adding.
int addBenchObject(float inMapChance) {
    doublePair zero = {0, 0};
    return addObject("Thing", false, 1, 0, true, false, false, 3, false, false, false, 0, 0,
                     false, NULL, NULL, "0", inMapChance, 0, 0, false, false, false, 0, false,
                     false, false, false, 0, 1, zero, 'n', zero, 0, 1, blankSoundUsage,
                     blankSoundUsage, blankSoundUsage, blankSoundUsage, false, false, 0, 1,
                     NULL, NULL, NULL, 1, false, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL,
                     true, -1, 0);
}

// Objects 1 .. numObjects, one in fifty natural; rules mostly between nearby ids, so that
// the walk reaches far, with empty hands, decays and uses on nothing mixed in.
void buildBank() {
    // Each benchmark calls this before its timed loop, so only the first one to run pays for the
    // building and all share one bank.
    if (built) {
        return;
    }
    built = true;
    // The fixed seed gives every run the same objects and rules.
    std::mt19937 gen(7);
    natural.assign(numObjects + 1, 0);
    for (int id = 1; id <= numObjects; id++) {
        natural[id] = gen() % 50 == 0;
        addBenchObject(natural[id] ? 0.5f : 0);
    }
    std::uniform_int_distribution<int> anyObject(1, numObjects);
    std::uniform_int_distribution<int> near(-40, 40);
    while ((int)rules.size() < numDepthRules) {
        Rule r;
        // One rule in ten has an empty hand (0), one is a decay (actor -1) and one is a use on
        // nothing (target -1); the other seven join two objects.
        int kind = gen() % 10;
        r.target = anyObject(gen);
        r.actor = kind == 0 ? 0 : kind == 1 ? -1 : anyObject(gen);
        if (kind == 2) {
            r.target = -1;
        }
        // Only kind 2 lacks a real target, and its actor is a real object, so base is always a
        // valid id.
        int base = r.target > 0 ? r.target : r.actor;
        int made = base + near(gen);
        // A neighbour outside the id range falls back to base: base 10 with offset -25 gives -15,
        // so 10 is used. A decay leaves no new actor.
        r.newActor = kind == 1 ? 0 : (made >= 1 && made <= numObjects ? made : base);
        r.newTarget = gen() % 3 == 0 ? anyObject(gen) : 0;
        // A repeated pair is drawn again. The loop counts kept rules only, so it still ends with
        // numDepthRules distinct keys.
        if (getTrans(r.actor, r.target) != NULL) {
            continue;
        }
        addTrans(r.actor, r.target, r.newActor, r.newTarget, false, false, false, false, false,
                 false, kind == 1 ? 30 : 0, 0, 0, moveNone, 1, 1, 1, -1, -1, true);
        rules.push_back(r);
    }
}

// Draws with repeats from the rules, so buildBank must have run. The fixed seed hands both lookup
// benchmarks the same keys in the same order.
std::vector<Rule> lookupKeys() {
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> pick(0, (int)rules.size() - 1);
    std::vector<Rule> keys(numLookups);
    for (Rule &k : keys) {
        k = rules[pick(gen)];
    }
    return keys;
}

uint64_t keyOf(int inActor, int inTarget) {
    // The target goes through uint32_t because -1 would otherwise widen to 64 set bits and wipe
    // out the actor half. Actor 5 with target -1 gives 0x00000005FFFFFFFF.
    return ((uint64_t)(uint32_t)inActor << 32) | (uint32_t)inTarget;
}

void BM_GetTrans(benchmark::State &state) {
    buildBank();
    std::vector<Rule> keys = lookupKeys();
    for (auto _ : state) {
        int found = 0;
        for (const Rule &k : keys) {
            found += getTrans(k.actor, k.target) != NULL;
        }
        benchmark::DoNotOptimize(found);
        // Every key was taken from a rule in the bank, so a smaller count means a lookup missed.
        if (found != numLookups) {
            state.SkipWithError("a key was not found");
        }
    }
    state.SetItemsProcessed(state.iterations() * numLookups);
}

void BM_GetTransReferenceHashMap(benchmark::State &state) {
    buildBank();
    std::vector<Rule> keys = lookupKeys();
    std::unordered_map<uint64_t, TransRecord *> map;
    for (const Rule &r : rules) {
        map[keyOf(r.actor, r.target)] = getTrans(r.actor, r.target);
    }
    for (auto _ : state) {
        int found = 0;
        for (const Rule &k : keys) {
            found += map.find(keyOf(k.actor, k.target)) != map.end();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * numLookups);
}

void BM_RegenerateDepthMap(benchmark::State &state) {
    buildBank();
    for (auto _ : state) {
        regenerateDepthMap();
    }
    int reached = 0;
    for (int id = 1; id <= numObjects; id++) {
        // 999999999 is also the reference walk's mark for an unreached object, so the two
        // "reached" counters can be compared.
        reached += getObjectDepth(id) != 999999999;
    }
    state.counters["reached"] = reached;
    state.SetItemsProcessed(state.iterations() * (int64_t)rules.size());
}

// The same walk over adjacency lists of standard vectors, without probability sets.
void BM_RegenerateDepthMapReference(benchmark::State &state) {
    buildBank();
    std::vector<std::vector<int>> uses(numObjects + 1);
    for (int i = 0; i < (int)rules.size(); i++) {
        const Rule &r = rules[i];
        if (r.actor > 0) uses[r.actor].push_back(i);
        // A rule with the same object on both sides is listed once, so the walk does not handle it
        // twice for that object.
        if (r.target >= 0 && r.target != r.actor) uses[r.target].push_back(i);
    }
    const int unreachable = 999999999;
    int reached = 0;
    for (auto _ : state) {
        std::vector<int> depth(numObjects + 1, unreachable);
        std::deque<int> queue;
        for (int id = 1; id <= numObjects; id++) {
            if (natural[id]) {
                depth[id] = 0;
                queue.push_back(id);
            }
        }
        // Entries are read by index and never popped, so the final queue size is the number of
        // objects reached. An object is queued only when it first gets a depth, which bounds the
        // loop.
        for (size_t q = 0; q < queue.size(); q++) {
            int x = queue[q];
            for (int i : uses[x]) {
                const Rule &r = rules[i];
                int d;
                if ((r.actor == x && r.target <= 0) || (r.target == x && r.actor <= 0) ||
                    (r.actor == x && r.target == x)) {
                    d = depth[x] + 1;
                } else if (r.actor > 0 && r.target > 0) {
                    // Both ingredients are needed, so the deeper one decides: depths 2 and 5 give
                    // 6.
                    d = std::max(depth[r.actor], depth[r.target]) + 1;
                } else {
                    continue;
                }
                // An ingredient not reached yet makes d 1000000000, and the rule is passed over.
                // It comes up again through the other object's list once that object is queued.
                if (d >= unreachable) continue;
                for (int result : {r.newActor, r.newTarget}) {
                    // Ids of 0 stand for no result, and an object keeps the first depth it was
                    // given.
                    if (result > 0 && depth[result] == unreachable) {
                        depth[result] = d;
                        queue.push_back(result);
                    }
                }
            }
        }
        reached = (int)queue.size();
        benchmark::DoNotOptimize(depth.data());
    }
    state.counters["reached"] = reached;
    state.SetItemsProcessed(state.iterations() * (int64_t)rules.size());
}

}  // namespace

BENCHMARK(BM_GetTrans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetTransReferenceHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateDepthMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateDepthMapReference)->Unit(benchmark::kMillisecond);
