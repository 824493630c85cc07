/*
 * Checks how object text becomes a record, how a record becomes text again, and how description
 * and sprite tags set further fields. Most tests build a list of lines, change a few by their key,
 * join them and parse the result through Record, which frees it at the end of the scope. The
 * format is read by position, so a removed, swapped or missing line tests whether the lines after
 * it still land in the right fields. The tag tests skip the parser and run the setup functions on
 * bare records, and the eye and mouth test needs a loaded sprite bank first.
 */
#include "gameSource/content/objectFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameSource/content/objectDescriptionTags.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

// Puts inEnd between lines and none after the last, which is how the writer ends its text. With
// "\r\n" the last line therefore carries no carriage return.
std::string joinLines(const std::vector<std::string> &inLines, const char *inEnd = "\n") {
    std::string s;
    for (size_t i = 0; i < inLines.size(); i++) {
        if (i > 0) {
            s += inEnd;
        }
        s += inLines[i];
    }
    return s;
}

// Every line kind in the writer's form: a person with a slot, three sprites and two uses.
std::vector<std::string> personLines() {
    // The index lists and parents count sprites by their place, 0 to 2, not by their ids 6, 5 and
    // 10. The fractions, such as 0.125 and 0.75, are exact in binary, so six decimals give back
    // the same text after a round trip. A sound of -1:0.0 stands for none, and '#' separates the
    // sub-sounds of one sound.
    return {
        "id=12",
        "Tall Person +owned speechIn_4 #note",
        "containable=1",
        "containSize=0.500000,vertSlotRot=0.250000",
        "permanent=1,minPickupAge=5",
        "noFlip=1",
        "sideAccess=1",
        "heldInHand=2",
        "blocksWalking=1,leftBlockingRadius=2,rightBlockingRadius=1,drawBehindPlayer=1",
        "mapChance=0.125000#biomes_1,3",
        "heatValue=7",
        "rValue=0.750000",
        "person=150,noSpawn=0",
        "male=1",
        "deathMarker=1",
        "homeMarker=1",
        "floor=1",
        "floorHugging=0",
        "foodValue=9",
        "speedMult=1.500000",
        "heldOffset=1.000000,-2.000000",
        "clothing=h",
        "clothingOffset=3.000000,4.000000",
        "deadlyDistance=2",
        "useDistance=3",
        "sounds=5:0.500000,-1:0.0,7:1.000000#8:0.250000,-1:0.0",
        "creationSoundInitialOnly=1",
        "creationSoundForce=1",
        "numSlots=1#timeStretch=2.000000",
        "slotSize=0.750000",
        "slotsLocked=1",
        "slotPos=10.000000,-5.000000,vert=1,parent=2",
        "numSprites=3",
        "spriteID=6",
        "pos=0.000000,40.000000",
        "rot=0.125000",
        "hFlip=1",
        "color=1.000000,0.500000,0.250000",
        "ageRange=-1.000000,-1.000000",
        "parent=1",
        "invisHolding=0,invisWorn=1,behindSlots=1",
        "invisCont=1",
        "spriteID=5",
        "pos=0.000000,0.000000",
        "rot=0.000000",
        "hFlip=0",
        "color=1.000000,1.000000,1.000000",
        "ageRange=0.000000,60.000000",
        "parent=-1",
        "invisHolding=1,invisWorn=2,behindSlots=0",
        "invisCont=0",
        "spriteID=10",
        "pos=-8.000000,-30.000000",
        "rot=0.000000",
        "hFlip=0",
        "color=1.000000,1.000000,1.000000",
        "ageRange=-1.000000,-1.000000",
        "parent=1",
        "invisHolding=0,invisWorn=0,behindSlots=0",
        "invisCont=0",
        "spritesDrawnBehind=2",
        "spritesAdditiveBlend=0,2",
        "headIndex=0",
        "bodyIndex=1",
        "backFootIndex=2",
        "frontFootIndex=-1",
        "numUses=2,0.500000",
        "useVanishIndex=0",
        "useAppearIndex=1,2",
        "pixHeight=44",
    };
}

// A plain object of the given sprite count in the writer's form.
std::vector<std::string> plainLines(int inNumSprites) {
    // The order is part of the format. The first thirteen lines end with the person line, and the
    // male line is the fourteenth, which the line count test relies on.
    std::vector<std::string> l = {
        "id=30", "Plain", "containable=0", "containSize=1.000000,vertSlotRot=0.000000",
        "permanent=0,minPickupAge=3", "noFlip=0", "sideAccess=0", "heldInHand=1",
        "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0",
        "mapChance=0.000000#biomes_0", "heatValue=0", "rValue=0.000000",
        "person=0,noSpawn=0", "male=0", "deathMarker=0", "homeMarker=0", "floor=0",
        "floorHugging=0", "foodValue=0", "speedMult=1.000000", "heldOffset=0.000000,0.000000",
        "clothing=n", "clothingOffset=0.000000,0.000000", "deadlyDistance=0",
        "useDistance=1", "sounds=-1:0.0,-1:0.0,-1:0.0,-1:0.0",
        "creationSoundInitialOnly=0", "creationSoundForce=0",
        "numSlots=0#timeStretch=1.000000", "slotSize=1.000000", "slotsLocked=0",
        "numSprites=" + std::to_string(inNumSprites)};
    // Each sprite takes nine lines, so a given key of sprite k stands 9 * k lines after the same
    // key of the first sprite. Tests use this to reach the later sprites, since a search by prefix
    // stops at the first. Sprite ids run from 1.
    for (int i = 0; i < inNumSprites; i++) {
        std::vector<std::string> s = {"spriteID=" + std::to_string(i + 1),
                                      "pos=0.000000,0.000000",
                                      "rot=0.000000",
                                      "hFlip=0",
                                      "color=1.000000,1.000000,1.000000",
                                      "ageRange=-1.000000,-1.000000",
                                      "parent=-1",
                                      "invisHolding=0,invisWorn=0,behindSlots=0",
                                      "invisCont=0"};
        l.insert(l.end(), s.begin(), s.end());
    }
    std::vector<std::string> tail = {"headIndex=-1", "bodyIndex=-1", "backFootIndex=-1",
                                     "frontFootIndex=-1", "numUses=1,1.000000",
                                     "useVanishIndex=-1", "useAppearIndex=-1",
                                     "pixHeight=0"};
    l.insert(l.end(), tail.begin(), tail.end());
    return l;
}

// The match is tied to the start of the line, so "parent=" passes over the slotPos lines that
// contain it, and the '=' keeps "floor=" from finding floorHugging. Of repeated keys the first one
// is found. A missing key marks the test as failed without stopping it, and the 0 returned makes
// the caller change the first line.
size_t indexOf(const std::vector<std::string> &inLines, const std::string &inPrefix) {
    for (size_t i = 0; i < inLines.size(); i++) {
        if (inLines[i].compare(0, inPrefix.size(), inPrefix) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no line " << inPrefix;
    return 0;
}

void replaceLine(std::vector<std::string> *inLines, const std::string &inPrefix,
                 const std::string &inNew) {
    (*inLines)[indexOf(*inLines, inPrefix)] = inNew;
}

void eraseLine(std::vector<std::string> *inLines, const std::string &inPrefix) {
    // Later lines move up by one, so an index taken before this call no longer fits.
    inLines->erase(inLines->begin() + (long)indexOf(*inLines, inPrefix));
}

// Owns the parsed record and deletes it at the end of the scope. It must not be copied, since both
// copies would delete the same record. The pointer is null when the reader refuses the text, so a
// test checks r before going through the arrow where that could happen.
struct Record {
    ObjectRecord *r;
    explicit Record(const std::string &inText) : r(readObjectFile(inText.c_str())) {}
    ~Record() { deleteObjectRecord(r); }
    ObjectRecord *operator->() { return r; }
};

// Turns a flag array into the positions that are set, so {0, 0, 1} gives {2}. The array must hold
// at least inSize entries.
std::vector<int> setIndices(const char *inArray, int inSize) {
    std::vector<int> v;
    for (int i = 0; i < inSize; i++) {
        if (inArray[i]) {
            v.push_back(i);
        }
    }
    return v;
}

}  // namespace

TEST(ObjectFile, ReadsEveryLineKind) {
    Record r(joinLines(personLines()));
    ASSERT_NE(r.r, nullptr);
    EXPECT_EQ(r->id, 12);
    EXPECT_STREQ(r->description, "Tall Person +owned speechIn_4 #note");
    EXPECT_EQ(r->containable, 1);
    EXPECT_FLOAT_EQ(r->containSize, 0.5f);
    EXPECT_DOUBLE_EQ(r->vertContainRotationOffset, 0.25);
    EXPECT_EQ(r->permanent, 1);
    EXPECT_EQ(r->minPickupAge, 5);
    EXPECT_EQ(r->noFlip, 1);
    EXPECT_EQ(r->sideAccess, 1);
    // The single file value 2 splits into two fields: not held in the hand, but rideable.
    EXPECT_EQ(r->heldInHand, 0);
    EXPECT_EQ(r->rideable, 1);
    EXPECT_EQ(r->blocksWalking, 1);
    EXPECT_EQ(r->blocksMoving, 1);
    // Wide has no key of its own in the text; it follows from the blocking radii of 2 and 1.
    EXPECT_EQ(r->wide, 1);
    EXPECT_EQ(r->drawBehindPlayer, 1);
    EXPECT_EQ(r->leftBlockingRadius, 2);
    EXPECT_EQ(r->rightBlockingRadius, 1);
    EXPECT_FLOAT_EQ(r->mapChance, 0.125f);
    ASSERT_EQ(r->numBiomes, 2);
    EXPECT_EQ(r->biomes[0], 1);
    EXPECT_EQ(r->biomes[1], 3);
    EXPECT_EQ(r->heatValue, 7);
    EXPECT_FLOAT_EQ(r->rValue, 0.75f);
    // The person line holds the race number. The person field becomes a plain 1, and 150 is kept
    // in race.
    EXPECT_EQ(r->person, 1);
    EXPECT_EQ(r->race, 150);
    EXPECT_EQ(r->male, 1);
    EXPECT_EQ(r->deathMarker, 1);
    EXPECT_EQ(r->homeMarker, 1);
    EXPECT_EQ(r->floor, 1);
    EXPECT_EQ(r->floorHugging, 0);
    EXPECT_EQ(r->foodValue, 9);
    EXPECT_FLOAT_EQ(r->speedMult, 1.5f);
    EXPECT_DOUBLE_EQ(r->heldOffset.y, -2);
    EXPECT_EQ(r->clothing, 'h');
    EXPECT_DOUBLE_EQ(r->clothingOffset.x, 3);
    EXPECT_EQ(r->deadlyDistance, 2);
    EXPECT_EQ(r->useDistance, 3);
    EXPECT_EQ(r->creationSound.numSubSounds, 1);
    EXPECT_EQ(r->creationSound.ids[0], 5);
    EXPECT_EQ(r->usingSound.numSubSounds, 0);
    // The third sound is "7:1.000000#8:0.250000", which gives two sub-sounds with ids 7 and 8.
    EXPECT_EQ(r->eatingSound.numSubSounds, 2);
    EXPECT_EQ(r->eatingSound.ids[1], 8);
    EXPECT_EQ(r->creationSoundInitialOnly, 1);
    EXPECT_EQ(r->creationSoundForce, 1);
    EXPECT_EQ(r->numSlots, 1);
    EXPECT_FLOAT_EQ(r->slotTimeStretch, 2.0f);
    EXPECT_FLOAT_EQ(r->slotSize, 0.75f);
    EXPECT_EQ(r->slotsLocked, 1);
    EXPECT_DOUBLE_EQ(r->slotPos[0].x, 10);
    EXPECT_EQ(r->slotVert[0], 1);
    EXPECT_EQ(r->slotParent[0], 2);
    ASSERT_EQ(r->numSprites, 3);
    EXPECT_EQ(r->sprites[2], 10);
    EXPECT_DOUBLE_EQ(r->spritePos[0].y, 40);
    EXPECT_DOUBLE_EQ(r->spriteRot[0], 0.125);
    EXPECT_EQ(r->spriteHFlip[0], 1);
    EXPECT_FLOAT_EQ(r->spriteColor[0].g, 0.5f);
    EXPECT_DOUBLE_EQ(r->spriteAgeEnd[1], 60);
    EXPECT_EQ(r->spriteParent[0], 1);
    EXPECT_EQ(r->spriteInvisibleWhenHolding[1], 1);
    EXPECT_EQ(r->spriteInvisibleWhenWorn[1], 2);
    EXPECT_EQ(r->spriteBehindSlots[0], 1);
    EXPECT_EQ(r->spriteInvisibleWhenContained[0], 1);
    // Follows from the spritesDrawnBehind line, which names sprite 2.
    EXPECT_EQ(r->anySpritesBehindPlayer, 1);
    EXPECT_EQ(setIndices(r->spriteBehindPlayer, 3), std::vector<int>({2}));
    EXPECT_EQ(setIndices(r->spriteAdditiveBlend, 3), std::vector<int>({0, 2}));
    EXPECT_EQ(setIndices(r->spriteIsHead, 3), std::vector<int>({0}));
    EXPECT_EQ(setIndices(r->spriteIsBody, 3), std::vector<int>({1}));
    EXPECT_EQ(setIndices(r->spriteIsBackFoot, 3), std::vector<int>({2}));
    EXPECT_EQ(setIndices(r->spriteIsFrontFoot, 3), std::vector<int>());
    EXPECT_EQ(r->numUses, 2);
    EXPECT_FLOAT_EQ(r->useChance, 0.5f);
    EXPECT_EQ(setIndices(r->spriteUseVanish, 3), std::vector<int>({0}));
    EXPECT_EQ(setIndices(r->spriteUseAppear, 3), std::vector<int>({1, 2}));
    EXPECT_EQ(setIndices(r->spriteSkipDrawing, 3), std::vector<int>());
    EXPECT_EQ(r->cachedHeight, 44);
    // The owned and speech fields have no lines of their own; they are taken from the description,
    // where speechIn_4 also supplies the index 4.
    EXPECT_EQ(r->isOwned, 1);
    EXPECT_EQ(r->speechPipeIn, 1);
    EXPECT_EQ(r->speechPipeIndex, 4);
    // Nothing in the text sets these, so they show the values a freshly read record starts with.
    EXPECT_EQ(r->thisUseDummyIndex, -1);
    EXPECT_EQ(r->toolSetIndex, -1);
    EXPECT_EQ(r->spriteNoFlipXPos, nullptr);
}

TEST(ObjectFile, WriterReproducesTheFileExactly) {
    std::string text = joinLines(personLines());
    Record r(text);
    ASSERT_NE(r.r, nullptr);
    // The writer takes the biome list as text instead of from the record, so "1,3" has to repeat
    // what the mapChance line holds.
    char *written = writeObjectFile(r.r, "1,3");
    EXPECT_EQ(std::string(written), text);
    delete[] written;

    std::string plain = joinLines(plainLines(2));
    Record p(plain);
    ASSERT_NE(p.r, nullptr);
    written = writeObjectFile(p.r, "0");
    EXPECT_EQ(std::string(written), plain);  // no behind-player or additive lines
    delete[] written;
}

TEST(ObjectFile, FilesOfThirteenLinesOrFewerAreSkipped) {
    std::vector<std::string> l = plainLines(0);
    std::vector<std::string> thirteen(l.begin(), l.begin() + 13);
    // The refusal depends on the number of lines, even though these thirteen are well formed.
    EXPECT_EQ(readObjectFile(joinLines(thirteen).c_str()), nullptr);
    EXPECT_EQ(readObjectFile(""), nullptr);

    // Fourteen lines: the rest reads as empty lines with their defaults.
    std::vector<std::string> fourteen(l.begin(), l.begin() + 14);
    Record r(joinLines(fourteen));
    ASSERT_NE(r.r, nullptr);
    EXPECT_EQ(r->id, 30);
    EXPECT_EQ(r->heldInHand, 1);
    EXPECT_EQ(r->clothing, 'n');
    EXPECT_EQ(r->useDistance, 1);
    EXPECT_EQ(r->numSprites, 0);
    EXPECT_EQ(r->numUses, 1);
    // A missing height line gives -1, which stays distinct from a written pixHeight=0.
    EXPECT_EQ(r->cachedHeight, -1);
}

TEST(ObjectFile, CarriageReturnsStayInTheirLines) {
    Record lf(joinLines(personLines()));
    // Lines are split at the newline alone, so '\r' stays at the end of each line but the last.
    Record crlf(joinLines(personLines(), "\r\n"));
    ASSERT_NE(crlf.r, nullptr);
    // The description is taken as raw text and keeps the '\r'. The numbers and lists below have to
    // end before it: "1,3\r" must still give 3 as the second biome.
    EXPECT_STREQ(crlf->description, "Tall Person +owned speechIn_4 #note\r");
    EXPECT_EQ(crlf->numSprites, 3);
    EXPECT_EQ(crlf->numBiomes, 2);
    EXPECT_EQ(crlf->biomes[1], 3);
    EXPECT_EQ(crlf->eatingSound.numSubSounds, 2);
    EXPECT_EQ(setIndices(crlf->spriteIsBackFoot, 3), std::vector<int>({2}));
    EXPECT_EQ(setIndices(crlf->spriteUseAppear, 3), std::vector<int>({1, 2}));
    EXPECT_EQ(crlf->cachedHeight, lf->cachedHeight);
    EXPECT_EQ(crlf->spriteInvisibleWhenContained[0], 1);
    EXPECT_FLOAT_EQ(crlf->slotTimeStretch, lf->slotTimeStretch);
}

TEST(ObjectFile, OptionalLinesAreTakenOnlyWhereTheirKeyStands) {
    // Side access in the no-flip place; the held line is read next.
    std::vector<std::string> l = plainLines(0);
    // With noFlip gone, the side access line stands in its place. The reader must leave noFlip at
    // 0 without using up the line; otherwise heldInHand=2 would be read from the wrong place and
    // rideable would not be set.
    eraseLine(&l, "noFlip=");
    replaceLine(&l, "sideAccess=", "sideAccess=1");
    replaceLine(&l, "heldInHand=", "heldInHand=2");
    {
        Record r(joinLines(l));
        EXPECT_EQ(r->noFlip, 0);
        EXPECT_EQ(r->sideAccess, 1);
        EXPECT_EQ(r->rideable, 1);
    }
    // A floor-hugging line where the floor line may stand.
    l = plainLines(0);
    eraseLine(&l, "floor=");
    replaceLine(&l, "floorHugging=", "floorHugging=1");
    {
        Record r(joinLines(l));
        EXPECT_EQ(r->floor, 0);
        EXPECT_EQ(r->floorHugging, 1);
        // The wall layer follows from floor hugging here, as the description "Plain" has no wall
        // tag.
        EXPECT_EQ(r->wallLayer, 1);
    }
    // Every optional line missing: the mandatory ones still line up.
    l = plainLines(1);
    // The checks sit behind the gaps: foodValue comes after the missing marker and floor lines,
    // spriteID after the missing sound and slot lock lines, and pixHeight after the missing
    // invisCont. A reader that used up a line for an absent key would miss them.
    for (const char *key : {"noFlip=", "sideAccess=", "homeMarker=", "floor=", "floorHugging=",
                            "useDistance=", "sounds=", "creationSoundInitialOnly=",
                            "creationSoundForce=", "slotsLocked=", "invisCont="}) {
        eraseLine(&l, key);
    }
    replaceLine(&l, "foodValue=", "foodValue=4");
    replaceLine(&l, "spriteID=", "spriteID=77");
    replaceLine(&l, "pixHeight=", "pixHeight=12");
    {
        Record r(joinLines(l));
        ASSERT_NE(r.r, nullptr);
        EXPECT_EQ(r->foodValue, 4);
        EXPECT_EQ(r->useDistance, 1);
        EXPECT_EQ(r->sprites[0], 77);
        EXPECT_EQ(r->cachedHeight, 12);
    }
}

TEST(ObjectFile, LineValuesAndTheirDefaults) {
    struct Case {
        const char *name;
        const char *prefix;
        const char *line;
    };
    // Each case changes one line of a five-sprite object.
    const Case cases[] = {
        {"three sound parts", "sounds=", "sounds=5:1.0,6:1.0,7:1.0"},
        {"slots without stretch", "numSlots=", "numSlots=0"},
        {"head list -1", "headIndex=", "headIndex=-1"},
        {"body beyond sprites", "bodyIndex=", "bodyIndex=1,7"},
        {"chance without biomes", "mapChance=", "mapChance=0.300000"},
        {"wrong list name", "backFootIndex=", "frontFootIndex=3"},
        {"list without equals", "frontFootIndex=", "frontFootIndex 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> l = plainLines(5);
        // The non-default stretch and the four sounds go in first, so the case's own line can
        // override them and the other cases can show that they were read.
        replaceLine(&l, "numSlots=", "numSlots=0#timeStretch=3.000000");
        replaceLine(&l, "sounds=", "sounds=5:1.0,6:1.0,7:1.0,8:1.0");
        replaceLine(&l, c.prefix, c.line);
        Record r(joinLines(l));
        ASSERT_NE(r.r, nullptr);
        std::string name = c.name;
        if (name == "three sound parts") {
            // The sounds line counts only with all four parts. With three, none is taken, not even
            // the first, which is well formed on its own.
            EXPECT_EQ(r->creationSound.numSubSounds, 0);
            EXPECT_EQ(r->decaySound.numSubSounds, 0);
        }
        else {
            EXPECT_EQ(r->decaySound.numSubSounds, 1);
        }
        EXPECT_FLOAT_EQ(r->slotTimeStretch, name == "slots without stretch" ? 1.0f : 3.0f);
        EXPECT_EQ(setIndices(r->spriteIsHead, 5), std::vector<int>());
        // In "1,7" the 7 lies beyond the five sprites and is dropped, while the 1 before it is
        // kept.
        EXPECT_EQ(setIndices(r->spriteIsBody, 5),
                  name == "body beyond sprites" ? std::vector<int>({1}) : std::vector<int>());
        EXPECT_EQ(setIndices(r->spriteIsBackFoot, 5), std::vector<int>());
        // In the wrong name case the front foot list stands where the back foot list belongs, so
        // it sets neither of the two.
        EXPECT_EQ(setIndices(r->spriteIsFrontFoot, 5), std::vector<int>());
        if (name == "chance without biomes") {
            EXPECT_FLOAT_EQ(r->mapChance, 0.3f);
            ASSERT_EQ(r->numBiomes, 1);
            // Without a "#biomes_" part the object gets the single biome 0, and the chance is
            // still read.
            EXPECT_EQ(r->biomes[0], 0);
        }
    }
}

TEST(ObjectFile, UseLinesArePositionalAndOptionalAtTheEnd) {
    std::vector<std::string> l = plainLines(2);
    // Cuts the text right after the front foot line, so the uses, vanish, appear and height lines
    // are all absent.
    l.resize(indexOf(l, "frontFootIndex=") + 1);
    {
        Record r(joinLines(l));
        ASSERT_NE(r.r, nullptr);
        EXPECT_EQ(r->numUses, 1);
        EXPECT_FLOAT_EQ(r->useChance, 1.0f);
        EXPECT_EQ(r->cachedHeight, -1);
    }
    // Whatever the next line holds, it is the uses line.
    l.push_back("pixHeight=50");
    Record r(joinLines(l));
    // The 50 ends up nowhere: the line is used up in the uses place but is no uses line, and no
    // height line follows.
    EXPECT_EQ(r->numUses, 1);
    EXPECT_EQ(r->cachedHeight, -1);
}

TEST(ObjectFile, BadIdsAndImpossibleCountsAreRefused) {
    struct Case {
        const char *prefix;
        const char *line;
    };
    // The id cases go with the accepted value below: 131071 is the highest id and 131072 the first
    // one refused. The large counts have no lines to back them, and the whole text is refused,
    // instead of the missing entries being read as defaults.
    const Case cases[] = {
        {"id=", "id=-1"},
        {"id=", "id=131072"},
        {"numSlots=", "numSlots=-1#timeStretch=1.0"},
        {"numSlots=", "numSlots=1000000#timeStretch=1.0"},
        {"numSprites=", "numSprites=-2"},
        {"numSprites=", "numSprites=2000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> l = plainLines(1);
        replaceLine(&l, c.prefix, c.line);
        EXPECT_EQ(readObjectFile(joinLines(l).c_str()), nullptr);
    }
    std::vector<std::string> l = plainLines(1);
    replaceLine(&l, "id=", "id=131071");
    Record r(joinLines(l));
    ASSERT_NE(r.r, nullptr);
    EXPECT_EQ(r->id, 131071);
}

TEST(ObjectFile, ParentsOutsideTheObjectAndBadBiomesAreDropped) {
    std::vector<std::string> l = plainLines(3);
    replaceLine(&l, "numSlots=", "numSlots=2#timeStretch=1.000000");
    // The slot lines belong right before numSprites. They have to go in before firstParent is
    // looked up, because they shift the lines behind them.
    l.insert(l.begin() + (long)indexOf(l, "numSprites="),
             {"slotPos=0,0,vert=0,parent=3", "slotPos=0,0,vert=0,parent=2"});
    size_t firstParent = indexOf(l, "parent=");
    l[firstParent] = "parent=7";
    // Steps of nine lead from the first sprite's parent line to the second's and the third's.
    l[firstParent + 9] = "parent=-5";
    l[firstParent + 18] = "parent=1";
    replaceLine(&l, "mapChance=", "mapChance=0.5#biomes_1,-3,600,x,2");
    Record r(joinLines(l));
    ASSERT_NE(r.r, nullptr);
    // Three sprites allow parents 0 to 2, so 3 is just past the end and becomes -1 while 2 stays.
    EXPECT_EQ(r->slotParent[0], -1);
    EXPECT_EQ(r->slotParent[1], 2);
    EXPECT_EQ(r->spriteParent[0], -1);
    EXPECT_EQ(r->spriteParent[1], -1);
    EXPECT_EQ(r->spriteParent[2], 1);
    std::vector<int> biomes(r->biomes, r->biomes + r->numBiomes);
    // From "1,-3,600,x,2" the values -3 and 600 are dropped. The x is read as 0 and kept, so 0
    // stands in the middle.
    EXPECT_EQ(biomes, std::vector<int>({1, 0, 2}));
}

TEST(ObjectFile, DescriptionTags) {
    struct Case {
        const char *description;
        // Put straight into the record, because floor hugging comes from a line of its own in the
        // file and not from the description.
        char floorHugging;
        std::vector<int> expected;  // wallLayer, frontWall, isOwned, isTempOwned,
                                    // isFollowerOwned
    };
    // The first case shows "-wall" winning over "+wall". In the third, floor hugging takes the
    // place of "+wall", and "+tempOwned" makes the object owned as well.
    const Case cases[] = {
        {"Wall +wall -wall", 0, {0, 0, 0, 0, 0}},
        {"Wall +wall +frontWall", 0, {1, 1, 0, 0, 0}},
        {"Rug +frontWall", 1, {1, 1, 0, 0, 0}},
        {"Hut +tempOwned", 0, {0, 0, 1, 1, 0}},
        {"Gate +followerOwned +owned", 0, {0, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        ObjectRecord r = ObjectRecord();
        // The cast fits the char pointer field. The setup functions may only read the text, as it
        // is a string literal, and the record is never given to deleteObjectRecord, which must not
        // free it.
        r.description = const_cast<char *>(c.description);
        r.floorHugging = c.floorHugging;
        setupObjectDescriptionTags(&r);
        setupWall(&r);
        std::vector<int> got = {r.wallLayer, r.frontWall, r.isOwned, r.isTempOwned,
                                r.isFollowerOwned};
        EXPECT_EQ(got, c.expected);
    }

    ObjectRecord r = ObjectRecord();
    char text[] = ">Bell *Bell> speechOut_3 maxPickupAge_12 +alcohol5 +famUse9 +biomeSet4 "
                  "+yum77 +road8 +noCover +fly +noHighlight +badgePos1.5,-2 &written "
                  "+blocksMoving +varNumeral monumentCall";
    r.description = text;
    // The tags are spread over several setup functions: blocksMoving, the badge position and
    // monumentCall are left to the three calls that follow.
    setupObjectDescriptionTags(&r);
    setupBlocksMoving(&r);
    setupBadgePos(&r);
    setupApocalypseAndMonument(&r);
    EXPECT_EQ(r.isGlobalTriggerOn, 1);
    EXPECT_EQ(r.isGlobalReceiver, 1);
    EXPECT_EQ(r.globalTriggerIndex, -1);
    EXPECT_EQ(r.speechPipeOut, 1);
    EXPECT_EQ(r.speechPipeIndex, 3);
    EXPECT_EQ(r.maxPickupAge, 12);
    EXPECT_EQ(r.alcohol, 5);
    EXPECT_EQ(r.famUseDist, 9);
    EXPECT_EQ(r.forceBiome, 4);
    EXPECT_EQ(r.yumParentID, 77);
    EXPECT_EQ(r.roadParentID, 8);
    EXPECT_EQ(r.noCover, 1);
    EXPECT_EQ(r.isFlying, 1);
    EXPECT_EQ(r.noHighlight, 1);
    EXPECT_EQ(r.hasBadgePos, 1);
    EXPECT_DOUBLE_EQ(r.badgePos.y, -2);
    EXPECT_EQ(r.written, 1);
    // The '&' before "written" sets this along with written itself.
    EXPECT_EQ(r.mayHaveMetadata, 1);
    EXPECT_EQ(r.blocksMoving, 1);
    EXPECT_EQ(r.varIsNumeral, 1);
    EXPECT_EQ(r.monumentCall, 1);

    // A leading '>' alone is no receiver mark; no '&' means no writing flags.
    char plain[] = ">Bell written";
    r.description = plain;
    // The same record is used again, so the setup has to clear what the earlier text left behind:
    // written goes from 1 to 0, maxPickupAge from 12 back to its large default, and forceBiome
    // from 4 to -1.
    setupObjectDescriptionTags(&r);
    EXPECT_EQ(r.isGlobalReceiver, 0);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.maxPickupAge, 9999999);
    EXPECT_EQ(r.forceBiome, -1);
}

TEST(ObjectFile, SparseListsRoundTrip) {
    char flags[5] = {0, 1, 0, 0, 1};
    char *line = boolArrayToSparseCommaString("bodyIndex", flags, 5);
    EXPECT_STREQ(line, "bodyIndex=1,4");
    char back[5] = {0, 0, 0, 0, 0};
    sparseCommaLineToBoolArray("bodyIndex", line, back, 5);
    // The length is given because the flags contain zero bytes, at which a plain C string
    // comparison would stop.
    EXPECT_EQ(std::string(back, 5), std::string(flags, 5));
    delete[] line;
    char none[3] = {0, 0, 0};
    line = boolArrayToSparseCommaString("headIndex", none, 3);
    // With no flag set the list is written as -1, which the reader in turn takes as no sprite at
    // all.
    EXPECT_STREQ(line, "headIndex=-1");
    delete[] line;
}

TEST(ObjectFile, ABlockingRadiusMakesTheObjectWideAndDrawnBehind) {
    std::vector<std::string> l = plainLines(0);
    replaceLine(&l, "blocksWalking=",
                "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=3,drawBehindPlayer=0");
    Record r(joinLines(l));
    // One side is enough: the right radius of 3 sets wide and overrides the drawBehindPlayer=0 of
    // the same line. Movement stays unblocked, since blocksWalking is 0.
    EXPECT_EQ(r->wide, 1);
    EXPECT_EQ(r->drawBehindPlayer, 1);
    EXPECT_EQ(r->blocksMoving, 0);
}

TEST(ObjectFile, EyesAndMouthComeFromSpriteTagsOfAPerson) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // Opened before the sprite bank is loaded and kept until after freeSpriteBank, so the bank
    // lives entirely within the window's lifetime.
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();
    dir.write("sprites/1.txt", "Eyes_open 0");
    dir.write("sprites/2.txt", "HeadPlain 0");
    dir.write("sprites/3.txt", "Mouth_flat 0");
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    // Steps until progress reaches 1.0; Finish comes after that. The records below are read with
    // the bank loaded, because the eye and mouth marks come from its sprite tags.
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();

    std::vector<std::string> l = plainLines(4);
    replaceLine(&l, "person=", "person=1,noSpawn=0");
    size_t first = indexOf(l, "spriteID=");
    // In drawing order these are the head at (0,40), two eyes at (3,46) and (9,9), and the mouth
    // at (0,30).
    const char *ids[] = {"spriteID=2", "spriteID=1", "spriteID=1", "spriteID=3"};
    const char *positions[] = {"pos=0,40", "pos=3,46", "pos=9,9", "pos=0,30"};
    for (int i = 0; i < 4; i++) {
        l[first + 9 * i] = ids[i];
        l[first + 9 * i + 1] = positions[i];
    }
    // Only the eyes shown at age 30 place the eyes; the always-shown ones do not.
    l[first + 9 + 5] = "ageRange=0,60";
    replaceLine(&l, "headIndex=", "headIndex=0");
    {
        Record r(joinLines(l));
        ASSERT_NE(r.r, nullptr);
        // Both eye sprites are marked, whatever their age range; the range matters just for the
        // offset.
        EXPECT_EQ(setIndices(r->spriteIsEyes, 4), std::vector<int>({1, 2}));
        EXPECT_EQ(setIndices(r->spriteIsMouth, 4), std::vector<int>({3}));
        // The offset is measured from the head sprite: (3,46) minus (0,40) gives (3,6). The other
        // eyes at (9,9) would give (9,-31).
        EXPECT_DOUBLE_EQ(r->mainEyesOffset.x, 3);
        EXPECT_DOUBLE_EQ(r->mainEyesOffset.y, 6);
    }
    // Not a person: nothing is marked.
    replaceLine(&l, "person=", "person=0,noSpawn=0");
    Record thing(joinLines(l));
    // The sprites and their tags are unchanged, so the person line alone makes the difference.
    EXPECT_EQ(setIndices(thing->spriteIsEyes, 4), std::vector<int>());
    freeSpriteBank();
}
