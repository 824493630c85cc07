// One frame of 300 animated people of 50 sprites, each wearing four pieces (hat, tunic, two
// shoes) and showing an emotion, walking and cross-fading into their standing animation,
// drawn through the by-kind entry point. The draw calls go through the draw-state seam into
// a recorder and are never rasterised. Beside it: the still drawing of the same clothed
// people, and the floor of recording the same number of draw calls. The allocations counter
// counts heap allocations per frame. Needs a display for the sprite bank's textures (run
// under xvfb-run where there is none).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"

#include "bench/support/allocationCounter.h"
#include "bench/support/benchFiles.h"

using allocationCounter::numAllocations;

namespace {

const int numPeople = 300;
const int numPersonSprites = 50;
const int personID = 1;
// Pieces: hat, tunic, front shoe, back shoe, with their sprite counts.
const int pieceIDs[4] = {2, 3, 4, 5};
// Read index by index with pieceIDs and pieceLetters, so another piece needs an entry in all
// three. The counts add up to 7, which takes sprite IDs 51 to 57; they must stay below
// firstEmotSpriteID.
const int pieceSprites[4] = {2, 3, 1, 1};
const char pieceLetters[4] = {'h', 't', 's', 's'};
// One past the person's own sprites, which take IDs 1 to numPersonSprites.
const int firstPieceSpriteID = 51;
// Each emotion object has a single sprite: object 11 has sprite 61, object 16 has sprite 66.
const int firstEmotID = 11, firstEmotSpriteID = 61, numEmots = 6;
// Indices into the person's arrays, not sprite IDs. The person's sprites start at ID 1, so index 7
// is sprite 8.
const int eyesIndex = 7, mouthIndex = 8, headIndex = 3, bodyIndex = 2;
// A writable array, because mkdtemp replaces the X's of its template in place.
char contentFolder[64] = "";

// Writes a tag file and a picture for each sprite, then runs the bank's loader over them. The
// paths are relative, so main must have changed into the scratch folder first, and the GL window
// must exist for the textures.
void loadSprites() {
    mkdir("sprites", 0777);
    std::string picture = benchFiles::squarePicture(16);
    // Runs from 1 to 66, the last emotion sprite, so every ID that fileContent hands out has its
    // files.
    for (int id = 1; id < firstEmotSpriteID + numEmots; id++) {
        // The eyes and mouth are marked by the tag in the sprite's text file; the object arrays
        // carry no flag for them. The + 1 turns an index into a sprite ID.
        const char *tag = id == eyesIndex + 1 ? "Eyes" : (id == mouthIndex + 1 ? "Mouth" : "Part");
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".txt", std::string(tag) + " 0");
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".tga", picture);
    }
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    // The loading happens in the condition: each call does one step and returns the progress,
    // which reaches 1 at the end.
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

// The arrays of one object's sprites, filed in the object bank.
struct ObjectArrays {
    std::vector<int> sprites, parent, invisWorn;
    std::vector<doublePair> pos;
    std::vector<double> rot, ageStart, ageEnd;
    std::vector<FloatRGB> color;
    // 0: always off; 1: invisible when holding; 2: behind slots; 3: invisible when
    // contained; 4: head; 5: body; 6: back foot; 7: front foot.
    std::vector<char> hFlip, flags[8];
    doublePair slotPos = {0, 0};
    char slotVert = 0;
    int slotParent = -1;

    // Gives every array one entry per sprite and numbers the sprites in a row from
    // inFirstSpriteID. A caller then overwrites only what differs. The parentheses matter:
    // parent(n, -1) makes n entries of -1, while braces would make the two entries n and -1.
    explicit ObjectArrays(int inNumSprites, int inFirstSpriteID)
        : sprites(inNumSprites), parent(inNumSprites, -1), invisWorn(inNumSprites, 0),
          pos(inNumSprites, {0, 0}), rot(inNumSprites, 0), ageStart(inNumSprites, -1),
          ageEnd(inNumSprites, -1), color(inNumSprites, {1, 1, 1}), hFlip(inNumSprites, 0) {
        for (int i = 0; i < inNumSprites; i++) {
            sprites[i] = inFirstSpriteID + i;
        }
        // Plain char vectors, since addObject takes char arrays through data(), which a vector of
        // bool does not offer.
        for (std::vector<char> &f : flags) {
            f.assign(inNumSprites, 0);
        }
    }

    // Asks the bank for a fixed ID and succeeds only if that ID comes back, because the rest of
    // the benchmark finds its objects through constants. flags[0], all zeros, serves for several
    // arguments at once, so setting an entry in it would change all of them.
    bool file(int inID, char inPerson, char inClothing, doublePair inClothingOffset) {
        int n = (int)sprites.size();
        SoundUsage noSound = {0, NULL, NULL};
        return addObject("bench", false, 1, 0, false, false, false, 0, false, false, false,
                         0, 0, false, flags[0].data(), flags[0].data(), "", 0, 0, 0, inPerson,
                         false, false, 0, false, false, false, false, 0, 1, {0, 0}, inClothing,
                         inClothingOffset, 0, 1, noSound, noSound, noSound, noSound, false,
                         false, 0, 1, &slotPos, &slotVert, &slotParent, 1, false, n,
                         sprites.data(), pos.data(), rot.data(), hFlip.data(), color.data(),
                         ageStart.data(), ageEnd.data(), parent.data(), flags[1].data(),
                         invisWorn.data(), flags[2].data(), flags[3].data(), flags[4].data(),
                         flags[5].data(), flags[6].data(), flags[7].data(), 0, 0,
                         flags[0].data(), flags[0].data(), true, inID, -1) == inID;
    }
};

// A person of 50 sprites: feet, body, head with eyes and mouth, two arms of upper arm,
// forearm and hand, and the rest hung in short chains from the body and the head.
bool filePerson() {
    // Starts at sprite ID 1, which is what makes sprite ID equal index + 1 for loadSprites.
    ObjectArrays a(numPersonSprites, 1);
    char *backFoot = a.flags[6].data(), *frontFoot = a.flags[7].data();
    char *isHead = a.flags[4].data(), *isBody = a.flags[5].data();
    backFoot[0] = frontFoot[1] = 1;
    isBody[bodyIndex] = 1;
    isHead[headIndex] = 1;
    a.pos[0] = {-8, 4};
    a.pos[1] = {8, 4};
    a.pos[bodyIndex] = {0, 40};
    a.pos[headIndex] = {0, 70};
    a.parent[headIndex] = bodyIndex;
    for (int side = 0; side < 2; side++) {
        // The step of 5 jumps over the eyes and mouth at 7 and 8: one arm takes 4, 5 and 6, the
        // other 9, 10 and 11.
        int upper = 4 + 5 * side;
        double x = side == 0 ? -12 : 12;
        a.parent[upper] = bodyIndex;
        a.parent[upper + 1] = upper;
        a.parent[upper + 2] = upper + 1;
        // Only the hand, the last sprite of the arm, vanishes when something is held.
        a.flags[1][upper + 2] = 1;
        a.pos[upper] = {x, 50};
        a.pos[upper + 1] = {x, 40};
        a.pos[upper + 2] = {x * 1.1, 30};
    }
    a.pos[eyesIndex] = {2, 72};
    a.parent[eyesIndex] = headIndex;
    a.pos[mouthIndex] = {2, 64};
    a.parent[mouthIndex] = headIndex;
    for (int i = 12; i < numPersonSprites; i++) {
        // Gives ancestor chains of different depth. 15 hangs from the head and 16 from the body,
        // then 17, 18 and 19 each hang from the one before; 12 to 14 carry on from the hand at 11.
        // A parent's index is below its child's throughout, so no chain loops.
        a.parent[i] = (i % 5 == 0) ? headIndex : ((i % 5 == 1) ? bodyIndex : i - 1);
        a.pos[i] = {(double)(i % 7) - 3, 30.0 + i};
        a.rot[i] = 0.01 * (i % 3);
    }
    return a.file(personID, true, 'n', {0, 0});
}

// Files the person, the four pieces and the six emotion objects, stopping at the first that does
// not get its ID. The sprites must be loaded before, as the objects refer to them by ID.
bool fileContent() {
    if (!filePerson()) {
        return false;
    }
    // Advances by each piece's sprite count: the hat gets 51 and 52, the tunic 53 to 55, the shoes
    // 56 and 57.
    int spriteID = firstPieceSpriteID;
    for (int k = 0; k < 4; k++) {
        ObjectArrays a(pieceSprites[k], spriteID);
        spriteID += pieceSprites[k];
        if (!a.file(pieceIDs[k], false, pieceLetters[k], {0, 0})) {
            return false;
        }
    }
    for (int e = 0; e < numEmots; e++) {
        ObjectArrays a(1, firstEmotSpriteID + e);
        if (!a.file(firstEmotID + e, false, 'n', {0, 0})) {
            return false;
        }
    }
    return true;
}

// Files one animation of the person, with every sprite swaying and rocking at inRate. Amplitudes,
// phases and pauses vary with the index so that neighbouring sprites do not move alike.
void fileAnimation(AnimType inType, double inRate) {
    std::vector<SpriteAnimationRecord> sprites(numPersonSprites);
    for (int i = 0; i < numPersonSprites; i++) {
        SpriteAnimationRecord &e = sprites[i];
        // Must come first: it fills the whole record, and the lines below replace single fields.
        defaultRecord(&e);
        e.xOscPerSec = inRate;
        e.xAmp = 1 + i % 3;
        e.rockOscPerSec = inRate;
        e.rockAmp = 0.02;
        e.rockPhase = 0.1 * (i % 4);
        e.durationSec = 2;
        e.pauseSec = (i % 2) * 0.5;
        // Sprites 0, 10, 20, 30 and 40 fade in and out; the others keep a fade rate of 0.
        e.fadeOscPerSec = (i % 10 == 0) ? inRate : 0;
        e.fadeHardness = 0.3;
    }
    AnimationRecord r = {};
    r.objectID = personID;
    r.type = inType;
    r.extraIndex = -1;
    r.numSprites = numPersonSprites;
    r.spriteAnim = sprites.data();
    addAnimation(&r, true);
}

// What the recorder keeps of each sprite draw; the buffer is reserved once, so recording
// itself allocates nothing.
struct RecordedDraw {
    SpriteHandle sprite;
    doublePair pos;
    double rot;
    bool flip;
    float alpha;
};

std::vector<RecordedDraw> recorded;
// Alpha set by the latest colour or fade call. recordSprite stamps it on each draw, so a draw
// keeps the alpha in force when it was made.
float recordedAlpha = 1;
long numStateCalls = 0;

void recordColor(float, float, float, float inA) {
    recordedAlpha = inA;
    numStateCalls++;
}
void recordFade(float inA) {
    recordedAlpha = inA;
    numStateCalls++;
}
// A constant, so the recorded alphas do not depend on any global fade.
float totalFade() {
    return 1;
}
void recordToggle(bool) {
    numStateCalls++;
}
// The unnamed double is not kept, which is why the replay in BM_RecordingFloor can pass 1.0 for
// it.
void recordSprite(SpriteHandle inSprite, doublePair inCenter, double, double inRotation,
                  bool inFlipH) {
    recorded.push_back({inSprite, inCenter, inRotation, inFlipH, recordedAlpha});
}
void recordStencilAdd(bool, bool, float) {
    numStateCalls++;
}
void recordStencilThrough(bool) {
    numStateCalls++;
}
void recordStencilStop() {
    numStateCalls++;
}
void recordSquare(doublePair, double) {
    numStateCalls++;
}

void useRecorder() {
    // Starting from the real calls leaves every entry that is not replaced below with a valid
    // function.
    DrawStateCalls c = getRealDrawStateCalls();
    c.setDrawColor = recordColor;
    c.setDrawFade = recordFade;
    c.getTotalGlobalFade = totalFade;
    c.toggleMultiplicativeBlend = recordToggle;
    c.toggleAdditiveTextureColoring = recordToggle;
    c.toggleAdditiveBlend = recordToggle;
    c.drawSprite = recordSprite;
    c.startAddingToStencil = recordStencilAdd;
    c.startDrawingThroughStencil = recordStencilThrough;
    c.stopStencil = recordStencilStop;
    c.drawSquare = recordSquare;
    setDrawStateCalls(&c);
    // Room for 65536 draws, or 218 per person. A person has 50 sprites, 7 of clothing and 6 of
    // emotions, so drawing each once takes 63, or 18900 a frame. Going past the reserve would make
    // the vector grow and add the recorder's own allocations to the counter.
    recorded.reserve(1 << 16);
}

// Looks the pieces up by ID, so fileContent must have succeeded. The two NULLs leave the bottom
// and backpack places empty.
ClothingSet fourPieces() {
    ClothingSet c = {getObject(pieceIDs[0]), getObject(pieceIDs[1]), getObject(pieceIDs[2]),
                     getObject(pieceIDs[3]), NULL, NULL};
    return c;
}

Emotion emotion = {NULL, firstEmotID, firstEmotID + 1, firstEmotID + 2, firstEmotID + 3,
                   firstEmotID + 4, firstEmotID + 5};

// Lays the people out 20 to a row, 60 apart, with rows 50 apart. The division is meant to be
// whole: person 0 stands at (-600, -375), person 299 in column 19 of row 14, at (540, 325).
doublePair placeOf(int inK) {
    return {(inK % 20) * 60.0 - 600, (inK / 20) * 50.0 - 375};
}

void BM_AnimatedPeopleFrame(benchmark::State &inState) {
    ClothingSet clothing = fourPieces();
    // Taken after the clothing is looked up, so only the frames themselves are counted.
    long allocationsBefore = numAllocations;
    size_t numDraws = 0;
    for (auto _ : inState) {
        recorded.clear();
        for (int k = 0; k < numPeople; k++) {
            // Each person shows its own emotion, as the live-world page sets them.
            setAnimationEmotion(&emotion);
            char frozenUsed = false;
            // Times run from 1.5 to 4.49, which puts each person at a different point of the walk.
            double t = 1.5 + 0.01 * k;
            drawObjectAnim(personID, 2, moving, t, 0.7, ground, 0.3, t, &frozenUsed,
                           endAnimType, endAnimType, placeOf(k), 0, false, k % 2, 30, 0,
                           false, false, clothing, NULL, NULL, NULL);
        }
        numDraws = recorded.size();
    }
    // The emotion is global state; left set, it would reach the benchmarks that run afterwards.
    setAnimationEmotion(NULL);
    // kAvgIterations divides the total by the number of iterations, giving allocations per frame.
    inState.counters["allocations"] =
        benchmark::Counter((double)(numAllocations - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    inState.counters["sprites"] = (double)numDraws;
}

// The still drawing of the same clothed people, without emotions (they belong to the
// animated drawing).
void BM_StillPeopleFrame(benchmark::State &inState) {
    ClothingSet clothing = fourPieces();
    // Looked up once outside the loop, because drawObject takes the record where drawObjectAnim
    // takes the ID.
    ObjectRecord *person = getObject(personID);
    long allocationsBefore = numAllocations;
    size_t numDraws = 0;
    for (auto _ : inState) {
        recorded.clear();
        for (int k = 0; k < numPeople; k++) {
            drawObject(person, 2, placeOf(k), 0, false, k % 2, 30, 0, false, false, clothing,
                       1.0);
        }
        numDraws = recorded.size();
    }
    inState.counters["allocations"] =
        benchmark::Counter((double)(numAllocations - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    inState.counters["sprites"] = (double)numDraws;
}

// What any drawing of that frame must at least do: hand every sprite of it to the seam.
void BM_RecordingFloor(benchmark::State &inState) {
    // Untimed preparation: one animated frame is drawn into the recorder to get a real list of
    // sprites to replay. Everybody uses time 1.5 here.
    recorded.clear();
    ClothingSet clothing = fourPieces();
    for (int k = 0; k < numPeople; k++) {
        setAnimationEmotion(&emotion);
        drawObjectAnim(personID, 2, moving, 1.5, 0.7, ground, 0.3, 1.5, NULL, endAnimType,
                       endAnimType, placeOf(k), 0, false, k % 2, 30, 0, false, false,
                       clothing, NULL, NULL, NULL);
    }
    setAnimationEmotion(NULL);
    // A copy is needed, since the timed loop clears and refills recorded while it reads the list.
    std::vector<RecordedDraw> frame = recorded;
    for (auto _ : inState) {
        recorded.clear();
        for (const RecordedDraw &d : frame) {
            // Goes through the seam's function pointer, as the drawing code does, so the floor
            // includes the cost of that call.
            drawCalls().drawSprite(d.sprite, d.pos, 1.0, d.rot, d.flip);
        }
        // Makes the compiler treat the recorded draws as read, so that it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    inState.counters["sprites"] = (double)frame.size();
}

class RatioReporter : public benchmark::ConsoleReporter {
    public:
        RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
        // Notes each benchmark's CPU time on the way to the normal table. If a benchmark is
        // reported more than once, the last time stays.
        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                // The adjusted time is in the benchmark's own unit, so the ratios hold only while
                // all three are registered with the same one.
                mTimes[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
            ConsoleReporter::ReportRuns(inRuns);
        }
        void Finalize() override {
            ConsoleReporter::Finalize();
            double still = mTimes["BM_StillPeopleFrame"];
            double floor = mTimes["BM_RecordingFloor"];
            double animated = mTimes["BM_AnimatedPeopleFrame"];
            // A benchmark left out by a filter has no entry, and the map then yields 0; returning
            // here avoids dividing by it.
            if (still <= 0 || floor <= 0) {
                return;
            }
            char line[200];
            // With 6 ms animated, 4 ms still and 0.5 ms for the floor, the line reads 1.50 x and
            // 12.0 x.
            snprintf(line, sizeof(line),
                     "animated frame: %.2f x the still drawing, %.1f x the recording floor\n",
                     animated / still, animated / floor);
            GetOutputStream() << line;
            GetOutputStream().flush();
        }

    private:
        std::map<std::string, double> mTimes;
};

}  // namespace

BENCHMARK(BM_AnimatedPeopleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillPeopleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // The window gives the GL context that the textures need. Without a display the run ends with
    // 0, so it counts as skipped and not as failed.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): frame benchmarks skipped\n", SDL_GetError());
        return 0;
    }
    snprintf(contentFolder, sizeof(contentFolder), "/tmp/animationEntryPointsBenchXXXXXX");
    if (mkdtemp(contentFolder) == NULL || chdir(contentFolder) != 0) {
        return 1;
    }
    // The loaders print a line or two: they go to /dev/null, the table to the terminal.
    fflush(stdout);
    char tablePath[32];
    // The duplicated descriptor still leads to the original output after freopen has pointed
    // stdout at /dev/null.
    snprintf(tablePath, sizeof(tablePath), "/dev/fd/%d", dup(fileno(stdout)));
    std::ofstream table(tablePath);
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 1;
    }
    loadSprites();
    // The result is kept and reported through table, since stdout is silent by now.
    bool filed = fileContent();
    fileAnimation(moving, 2);
    fileAnimation(ground, 0.5);
    if (!filed) {
        table << "Could not file the benchmark's objects\n";
        return 1;
    }
    // Installed after loading and before any benchmark, so no benchmark draws for real.
    useRecorder();
    RatioReporter reporter;
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Takes the recorder out of the seam before the banks are freed. The sprite bank goes before
    // SDL_Quit, which ends the GL context of its textures.
    setDrawStateCalls(NULL);
    freeAnimationBank();
    freeObjectBank();
    freeSpriteBank();
    SDL_Quit();
    char command[128];
    // The path is absolute, which matters because the process is still inside that folder.
    snprintf(command, sizeof(command), "rm -rf %s", contentFolder);
    if (system(command) != 0) {
        table << "Could not remove " << contentFolder << "\n";
    }
    return 0;
}
