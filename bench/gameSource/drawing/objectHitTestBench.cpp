// The click test on a clothed person: a person of 40 sprites wearing six pieces of clothing,
// asked for the part under each point of a grid over its
// whole body, flipped and not. Beside it the floor any hit test of that person must pay: one
// hit-map lookup per sprite of the person and its clothing for every point. The ratio is
// printed at the end. Needs a display (run under xvfb-run where there is none).
#include "gameSource/drawing/objectHitTest.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/support/benchFiles.h"
#include "bench/support/quietRun.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"

namespace {

const int numPersonSprites = 40;
const int spriteSize = 32;

// An uncompressed 32-bit TGA, top row first, opaque inside a disc of the picture's size.
std::string discPicture(int inSize) {
    // The 18-byte header: type 2 is uncompressed true colour, then come width and height, low byte
    // first, and 32 bits per pixel. 0x28 means 8 alpha bits and rows from the top. A size of 32
    // gives 18 + 32 * 32 * 4 = 4114 bytes.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = (char)(inSize & 255);
    t[13] = (char)(inSize >> 8);
    t[14] = (char)(inSize & 255);
    t[15] = (char)(inSize >> 8);
    t[16] = 32;
    t[17] = 0x28;
    double r = inSize / 2.0;
    for (int y = 0; y < inSize; y++) {
        for (int x = 0; x < inSize; x++) {
            // Measures from the pixel's centre. At size 32 the radius is 16: pixel (0, 0) is 15.5
            // away on both axes, and 480.5 is more than 256, so the corner is transparent.
            double dx = x + 0.5 - r, dy = y + 0.5 - r;
            bool in = dx * dx + dy * dy < r * r;
            // Blue, green, red, alpha, the order TGA stores. The casts are required, as 200 does
            // not fit a signed char and a braced list refuses to narrow it.
            t += std::string{(char)200, (char)150, (char)100, (char)(in ? 255 : 0)};
        }
    }
    return t;
}

// Writes sprites 1 to inCount, all with the same picture and tag, and loads them. The relative
// paths need main's chdir first, and the textures need its window.
void loadSprites(int inCount) {
    mkdir("sprites", 0777);
    std::string picture = discPicture(spriteSize);
    for (int id = 1; id <= inCount; id++) {
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".txt", "Part 0");
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".tga", picture);
    }
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

// Records with every array of their sprites and slots filled, owned by the benchmark.
struct Record {
    // Holds raw pointers into the vectors below. A copied Record would still point at the vectors
    // of the first, and resizing a vector after construction would leave its pointer dangling.
    ObjectRecord r;
    std::vector<int> sprites, parent, invisWorn;
    std::vector<doublePair> pos, slotPos;
    std::vector<double> rot, ageStart, ageEnd;
    std::vector<FloatRGB> color;
    std::vector<char> hFlip, flags[10], slotVert;

    Record(int inID, int inNumSprites, int inNumSlots, int inFirstSpriteID) {
        // Clears every field, so whatever is not set below reads as zero or NULL.
        memset(&r, 0, sizeof(r));
        r.id = inID;
        // The person keeps this letter; ClothedPerson overwrites it for the six pieces.
        r.clothing = 'n';
        r.cachedHeight = -1;
        int n = inNumSprites;
        sprites.resize(n);
        for (int i = 0; i < n; i++) {
            sprites[i] = inFirstSpriteID + i;
        }
        parent.assign(n, -1);
        invisWorn.assign(n, 0);
        pos.assign(n, {0, 0});
        rot.assign(n, 0);
        ageStart.assign(n, -1);
        ageEnd.assign(n, -1);
        color.assign(n, {1, 1, 1});
        hFlip.assign(n, 0);
        for (std::vector<char> &f : flags) {
            f.assign(n, 0);
        }
        // At least one entry even without slots, so that data() points at a real element; numSlots
        // still says 0.
        slotPos.assign(inNumSlots > 0 ? inNumSlots : 1, {0, 0});
        slotVert.assign(inNumSlots > 0 ? inNumSlots : 1, 0);
        r.numSprites = n;
        r.sprites = sprites.data();
        r.spritePos = pos.data();
        r.spriteRot = rot.data();
        r.spriteHFlip = hFlip.data();
        r.spriteColor = color.data();
        r.spriteAgeStart = ageStart.data();
        r.spriteAgeEnd = ageEnd.data();
        r.spriteParent = parent.data();
        r.spriteInvisibleWhenWorn = invisWorn.data();
        r.spriteInvisibleWhenHolding = flags[0].data();
        r.spriteBehindSlots = flags[1].data();
        r.spriteInvisibleWhenContained = flags[2].data();
        r.spriteIsHead = flags[3].data();
        r.spriteIsBody = flags[4].data();
        r.spriteIsBackFoot = flags[5].data();
        r.spriteIsFrontFoot = flags[6].data();
        r.spriteIsEyes = flags[7].data();
        r.spriteIsMouth = flags[8].data();
        r.spriteSkipDrawing = flags[9].data();
        r.numSlots = inNumSlots;
        r.slotPos = slotPos.data();
        r.slotVert = slotVert.data();
    }
};

struct ClothedPerson {
    // The sprite ID ranges follow on without gaps: the person has 1 to 40, the hat 41 to 43, the
    // tunic 44 to 47, the shoes 48 to 51, the bottom 52 to 54 and the backpack 55 to 57. Changing
    // a count means moving the later starts and numSpritesInAll too.
    Record person{1, numPersonSprites, 0, 1};
    Record hat{2, 3, 0, 41}, tunic{3, 4, 0, 44}, frontShoe{4, 2, 0, 48}, backShoe{5, 2, 0, 50},
        bottom{6, 3, 0, 52}, backpack{7, 3, 1, 55};
    // Points at the records of this same object, so a ClothedPerson must stay where it was built
    // and not be copied.
    ClothingSet clothing;

    ClothedPerson() {
        ObjectRecord &p = person.r;
        p.person = true;
        // A column of sprites from the feet (index 0, 1) through the body (10) to the head
        // (30), with arms on either side hanging from the body.
        for (int i = 0; i < numPersonSprites; i++) {
            // Five columns 8 apart, from -16 to 16, while y climbs by 3 per sprite, from 0 to 117.
            double x = (i % 5 - 2) * 8.0;
            double y = i * 3.0;
            person.pos[i] = {x, y};
            if (i > 10) {
                person.parent[i] = i < 30 ? 10 : 30;
            }
        }
        // The feet, and further down the hands 15 and 25, are moved out of the column, so these
        // lines must follow the loop that places every sprite.
        person.pos[0] = {-10, 5};
        person.pos[1] = {10, 5};
        // Writes through the record's pointer and so into the vector that Record owns.
        p.spriteIsBackFoot[0] = true;
        p.spriteIsFrontFoot[1] = true;
        p.spriteIsBody[10] = true;
        p.spriteIsHead[30] = true;
        p.spriteInvisibleWhenHolding[15] = true;
        p.spriteInvisibleWhenHolding[25] = true;
        person.pos[15] = {-20, 20};
        person.pos[25] = {20, 20};
        Record *pieces[6] = {&hat, &tunic, &frontShoe, &backShoe, &bottom, &backpack};
        const char letters[6] = {'h', 't', 's', 's', 'b', 'p'};
        for (int k = 0; k < 6; k++) {
            pieces[k]->r.clothing = letters[k];
            for (int i = 0; i < pieces[k]->r.numSprites; i++) {
                // Spreads each piece along a slant: sprite 0 at (-6, -4), 1 at (0, 0), 2 at (6,
                // 4), and the tunic's fourth at (12, 8).
                pieces[k]->pos[i] = {(i - 1) * 6.0, (i - 1) * 4.0};
            }
        }
        backpack.slotPos[0] = {-20, 0};
        clothing = {&hat.r, &tunic.r, &frontShoe.r, &backShoe.r, &bottom.r, &backpack.r};
    }

    // 57, the highest sprite ID in use. It sets both how many sprites are loaded and how many
    // lookups the floor makes per point, so it must match the counts given to the records above.
    int numSpritesInAll() {
        return numPersonSprites + 3 + 4 + 2 + 2 + 3 + 3;
    }
};

// 17 rows of 11 points, 187 in all. The sprite centres lie within 20 of the middle and no higher
// than 117, so the grid also takes in points beside and above the person.
std::vector<doublePair> gridOverTheBody() {
    std::vector<doublePair> points;
    for (int y = -10; y <= 150; y += 10) {
        for (int x = -50; x <= 50; x += 10) {
            points.push_back({(double)x, (double)y});
        }
    }
    return points;
}

}  // namespace

static void BM_ClosestPartOfClothedPerson(benchmark::State &state) {
    ClothedPerson p;
    std::vector<doublePair> points = gridOverTheBody();
    int numHits = 0;
    for (auto _ : state) {
        for (char flip = 0; flip < 2; flip++) {
            for (const doublePair &q : points) {
                // Filled in by the call; only the returned distance is used here.
                int sprite, clothing, slot;
                double d = getClosestObjectPart(&p.person.r, &p.clothing, NULL, NULL,
                                                false, 30, -1, flip,
                                                (float)q.x, (float)q.y, &sprite, &clothing,
                                                &slot, false, false);
                // A distance of 0 counts as a hit. The sum goes to DoNotOptimize, so the compiler
                // cannot discard the calls.
                numHits += (d == 0);
            }
        }
    }
    benchmark::DoNotOptimize(numHits);
    // One item is one point asked: 2 * 187 = 374 per iteration. The floor counts the same way,
    // which makes the two rates comparable.
    state.SetItemsProcessed(state.iterations() * 2 * (int64_t)points.size());
}

static void BM_HitMapLookupsFloor(benchmark::State &state) {
    ClothedPerson p;
    std::vector<doublePair> points = gridOverTheBody();
    int numSprites = p.numSpritesInAll();
    int numHits = 0;
    for (auto _ : state) {
        for (int flip = 0; flip < 2; flip++) {
            for (const doublePair &q : points) {
                for (int id = 1; id <= numSprites; id++) {
                    // 2 * 187 * 57 = 21318 lookups per iteration. Here flip only shifts x by one,
                    // so the second pass repeats the amount of work on other pixels without
                    // mirroring anything.
                    numHits += getSpriteHit(id, (int)q.x + flip, (int)q.y);
                }
            }
        }
    }
    benchmark::DoNotOptimize(numHits);
    state.SetItemsProcessed(state.iterations() * 2 * (int64_t)points.size());
}

// At least a second of measuring for each of the two, as the result is a ratio and noise in either
// would show in it.
BENCHMARK(BM_ClosestPartOfClothedPerson)->MinTime(1.0);
BENCHMARK(BM_HitMapLookupsFloor)->MinTime(1.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): hit test benchmarks skipped\n", SDL_GetError());
        // Ends with 0, so a machine without a display reports a skip and not a failure.
        return 0;
    }
    std::string contentFolder = benchFiles::makeScratchFolder("/tmp/objectHitTestBenchXXXXXX");
    if (contentFolder.empty() || chdir(contentFolder.c_str()) != 0) {
        return 1;
    }
    std::ofstream table;
    // Comes before the loading, so that what the loader prints stays out of the results, which go
    // to table.
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    // Builds a person just to ask for the sprite count; each benchmark makes its own. It has to
    // follow the chdir and the opening of the window.
    loadSprites(ClothedPerson().numSpritesInAll());
    RatioReporter reporter("BM_HitMapLookupsFloor", "the floor of one hit-map lookup per sprite",
                           28, RatioReporter::cpuTime);
    quietRun::runReportingTo(reporter, table);
    // Before SDL_Quit, while the GL context that holds the textures still exists.
    freeSpriteBank();
    SDL_Quit();
    return 0;
}
