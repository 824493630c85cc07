// Loading and linking 5,000 synthetic objects (use objects, variable objects, tools, triggers
// and biome limits among them), beside loading alone; and the id lookup in a tight loop,
// beside a bare array index.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectLinking.h"

namespace {

const int numObjects = 5000;

// The remainder by 20 picks the suffix, so each of the seven special kinds gets 250 of the 5,000
// objects and the rest stay plain. The signal number cycles separately by 7: object 24 has 24 % 20
// = 4 and 24 % 7 = 3, giving "Thing 24 *sig3", and object 45 gets the matching ">sig3".
std::string description(int inID) {
    std::string d = "Thing " + std::to_string(inID);
    switch (inID % 20) {
        case 1: return d + " $3";
        case 2: return d + " +tool";
        case 3: return d + " +toolBlade";
        case 4: return d + " *sig" + std::to_string(inID % 7);
        case 5: return d + " >sig" + std::to_string(inID % 7);
        case 6: return d + " +biomeReq1,2";
        case 7: return d + " +tapoutTrigger,1,1,4,4";
        default: return d;
    }
}

// Builds the text of one object file, line by line. Every tenth object has three uses; those ids
// leave 0 or 10 when divided by 20, so they never also carry a suffix from description.
std::string objectText(int inID) {
    int numUses = inID % 10 == 0 ? 3 : 1;
    std::string t = "id=" + std::to_string(inID) + "\n" + description(inID) + "\n";
    t += "containable=0\ncontainSize=1.000000,vertSlotRot=0.000000\n"
         "permanent=0,minPickupAge=3\nnoFlip=0\nsideAccess=0\nheldInHand=0\n"
         "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0\n";
    t += "mapChance=0.100000#biomes_" + std::to_string(inID % 5) + "\n";
    t += "heatValue=0\nrValue=0.000000\nperson=0,noSpawn=0\nmale=0\ndeathMarker=0\n"
         "homeMarker=0\nfloor=0\nfloorHugging=0\nfoodValue=0\nspeedMult=1.000000\n"
         "heldOffset=0.000000,0.000000\nclothing=n\nclothingOffset=0.000000,0.000000\n"
         "deadlyDistance=0\nuseDistance=1\nsounds=-1:0.0,-1:0.0,-1:0.0,-1:0.0\n"
         "creationSoundInitialOnly=0\ncreationSoundForce=0\nnumSlots=0#timeStretch=1.000000\n"
         "slotSize=1.000000\nslotsLocked=0\nnumSprites=2\n";
    // The number of rounds must agree with the numSprites=2 line written above.
    for (int s = 0; s < 2; s++) {
        t += "spriteID=" + std::to_string(s + 1) + "\npos=0.000000," + std::to_string(s * 10) +
             ".000000\nrot=0.000000\nhFlip=0\ncolor=1.000000,1.000000,1.000000\n"
             "ageRange=-1.000000,-1.000000\nparent=-1\n"
             "invisHolding=0,invisWorn=0,behindSlots=0\ninvisCont=0\n";
    }
    t += "headIndex=-1\nbodyIndex=-1\nbackFootIndex=-1\nfrontFootIndex=-1\n";
    t += "numUses=" + std::to_string(numUses) + ",1.000000\n";
    t += numUses > 1 ? "useVanishIndex=1\n" : "useVanishIndex=-1\n";
    t += "useAppearIndex=-1\npixHeight=10";
    return t;
}

// An empty path means the folder has not been made yet; enterObjects tests for that and assigns
// through the reference.
std::string &folder() {
    static std::string path;
    return path;
}

void removeFolder() {
    // Taking an error code keeps a failed removal from throwing while the program exits.
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

// Makes the objects folder once and enters its parent.
bool enterObjects() {
    if (folder().empty()) {
        // A writable array, because mkdtemp puts the real name over the X characters in place.
        char pattern[] = "/tmp/tandrelObjectsXXXXXX";
        if (mkdtemp(pattern) == NULL) {
            return false;
        }
        folder() = pattern;
        // Registered after the first call of folder(), so at exit removeFolder runs before the
        // static path is destroyed and can still read it.
        atexit(removeFolder);
        std::filesystem::create_directory(folder() + "/objects");
        for (int id = 1; id <= numObjects; id++) {
            std::string path = folder() + "/objects/" + std::to_string(id) + ".txt";
            FILE *f = fopen(path.c_str(), "wb");
            if (f == NULL) {
                return false;
            }
            std::string text = objectText(id);
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
    }
    // Done on every call, not just the first, because the bank looks for its files relative to the
    // working directory.
    return chdir(folder().c_str()) == 0;
}

float heatMap[512];

void loadObjects(bool inLink) {
    char rebuilding;
    initObjectBankStart(&rebuilding, inLink, inLink);
    while (initObjectBankStep() < 1.0f) {
    }
    initObjectBankFinish();
    // Once the bank links by itself, every record read sets a default object.
    if (inLink && getDefaultObjectID() == -1) {
        ObjectLinkContext context = {true, true, NULL, heatMap};
        linkObjectsAfterLoad(context);
    }
}

void freeObjects() {
    freeObjectLinkTables();
    freeObjectBank();
}

// Both variants start from the same cache, built by a load without linking; inLink changes only
// the timed loads.
void runLoad(benchmark::State &inState, bool inLink) {
    if (!enterObjects()) {
        inState.SkipWithError("could not write the synthetic objects");
        return;
    }
    // The folder cache is built once, outside the timing.
    loadObjects(false);
    freeObjects();
    for (auto _ : inState) {
        loadObjects(inLink);
        inState.PauseTiming();
        // Has to be read before freeObjects empties the bank; the pause keeps both out of the
        // measured time.
        inState.counters["objects"] = getMaxObjectID();
        freeObjects();
        inState.ResumeTiming();
    }
}

void BM_ObjectLoadAndLink(benchmark::State &inState) {
    runLoad(inState, true);
}

// Subtracting this time from that of BM_ObjectLoadAndLink leaves roughly the cost of linking.
void BM_ObjectLoadOnlyReference(benchmark::State &inState) {
    runLoad(inState, false);
}

void BM_GetObject(benchmark::State &inState) {
    if (!enterObjects()) {
        inState.SkipWithError("could not write the synthetic objects");
        return;
    }
    loadObjects(true);
    int maxID = getMaxObjectID();
    int id = 0;
    for (auto _ : inState) {
        benchmark::DoNotOptimize(getObject(id));
        // Walks the ids from 0 to maxID inclusive, then starts again at 0, so no lookup goes past
        // the highest id.
        id = id == maxID ? 0 : id + 1;
    }
    freeObjects();
}

// The floor: one masked index into an array of the same records.
void BM_GetObjectArrayReference(benchmark::State &inState) {
    if (!enterObjects()) {
        inState.SkipWithError("could not write the synthetic objects");
        return;
    }
    loadObjects(true);
    int maxID = getMaxObjectID();
    // One more than maxID, so that maxID itself is a valid index. The pointers are borrowed: the
    // bank still owns the records and freeObjects releases them.
    std::vector<ObjectRecord *> records(maxID + 1);
    for (int i = 0; i <= maxID; i++) {
        records[i] = getObject(i, true);
    }
    int id = 0;
    for (auto _ : inState) {
        // 131071 is 2^17 - 1, so the mask leaves any id below 131072 as it is (5000 stays 5000)
        // and only adds the cost of one AND. It does not bound the index to the vector; the wrap
        // at maxID below does.
        benchmark::DoNotOptimize(records[id & 131071]);
        id = id == maxID ? 0 : id + 1;
    }
    freeObjects();
}

}  // namespace

BENCHMARK(BM_ObjectLoadAndLink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectLoadOnlyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetObject);
BENCHMARK(BM_GetObjectArrayReference);
