/*
 * Converts between the text of one object file and an ObjectRecord. For reading, readObjectFile
 * cuts the text into lines in a shared buffer, and a LineReader hands them in file order to the
 * section readers called by readBody. Mandatory lines are recognised by position alone, so the
 * order of the reads is the file format. Slot and sprite counts are checked before their arrays
 * are allocated, and a refused file has its half-filled record freed. writeObjectFile builds the
 * same lines in the same order, so a change to one direction needs its counterpart in the other.
 */
#include "gameSource/content/objectFile.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectDescriptionTags.h"
#include "gameSource/content/textScan.h"

namespace {

// The lines of one file; past the last line every mandatory line reads as empty.
class LineReader {
    public:
        // The lines are borrowed, not copied: they must outlive the reader and are never freed by
        // it.
        LineReader(char **inLines, int inNumLines)
                : mLines(inLines), mNumLines(inNumLines), mNext(0) {}
        // Consumes a line whatever it holds. A caller whose format does not match leaves its field
        // at the default, but the position has still moved on by one, so each mandatory line of
        // the format needs exactly one call.
        const char *take() {
            if (mNext >= mNumLines) {
                return "";
            }
            return mLines[mNext++];
        }
        // The next line when it contains inDetect; NULL (and nothing consumed) otherwise. The
        // line is the reader's own and may be cut up by the caller.
        char *takeOptional(const char *inDetect) {
            // Looks at the next line without moving on, so an optional line is found just at its
            // own place in the order. The '=' in the detect text matters: "floor=" does not match
            // "floorHugging=1".
            if (mNext < mNumLines && strstr(mLines[mNext], inDetect) != NULL) {
                return mLines[mNext++];
            }
            return NULL;
        }
        int left() const { return mNumLines - mNext; }
    private:
        char **mLines;
        int mNumLines;
        int mNext;
};

// Compares instead of casting, because a cast to char keeps the low bits alone: 256 would turn
// into 0 where it should count as set.
char flagOf(int inValue) {
    return inValue != 0;
}

// Scans into an int, as "%d" needs one and the flag is a char. A line that does not match leaves
// the flag as it was.
void readFlag(const char *inLine, const char *inFormat, char *outFlag) {
    int v = 0;
    if (scanText(inLine, inFormat, &v) == 1) {
        *outFlag = flagOf(v);
    }
}

void readOptionalFlag(LineReader *inReader, const char *inDetect, const char *inFormat,
                      char *outFlag) {
    const char *line = inReader->takeOptional(inDetect);
    if (line != NULL) {
        readFlag(line, inFormat, outFlag);
    }
}

// new T[n] leaves plain numbers unset, so each element is given the zero value here. A count of 0
// gives an empty array that delete[] accepts.
template <typename T> T *newCleared(int inCount) {
    T *a = new T[inCount];
    for (int i = 0; i < inCount; i++) {
        a[i] = T();
    }
    return a;
}

// Covers the fields whose default is not zero; the rest rely on readObjectFile creating the record
// with "new ObjectRecord()", which zeroes it. Ids and indices start at -1 because 0 is a valid
// one. These values survive wherever the file lacks a line or a line cannot be read.
void setDefaults(ObjectRecord *inR) {
    inR->containSize = 1.0f;
    inR->minPickupAge = 3;
    inR->maxPickupAge = 9999999;
    inR->speedMult = 1.0f;
    inR->clothing = 'n';
    inR->useDistance = 1;
    inR->creationSound = blankSoundUsage;
    inR->usingSound = blankSoundUsage;
    inR->eatingSound = blankSoundUsage;
    inR->decaySound = blankSoundUsage;
    inR->slotSize = 1.0f;
    inR->slotTimeStretch = 1.0f;
    inR->numUses = 1;
    inR->useChance = 1.0f;
    inR->thisUseDummyIndex = -1;
    inR->cachedHeight = -1;
    inR->thisVariableDummyIndex = -1;
    inR->globalTriggerIndex = -1;
    inR->speechPipeIndex = -1;
    inR->horizontalVersionID = -1;
    inR->verticalVersionID = -1;
    inR->cornerVersionID = -1;
    inR->toolSetIndex = -1;
    inR->forceBiome = -1;
    inR->yumParentID = -1;
    inR->roadParentID = -1;
}

// numSlots must have passed countFits, since it sizes the arrays as it stands.
void allocateSlots(ObjectRecord *inR) {
    inR->slotPos = newCleared<doublePair>(inR->numSlots);
    inR->slotVert = newCleared<char>(inR->numSlots);
    // The parent gets its own loop because "none" is -1, while a cleared 0 would tie the slot to
    // sprite 0.
    inR->slotParent = new int[inR->numSlots];
    for (int i = 0; i < inR->numSlots; i++) {
        inR->slotParent[i] = -1;
    }
}

// Allocates the arrays that the sprite lines and index lists fill in, with numSprites already
// checked by countFits. The eyes and mouth arrays come from setupEyesAndMouth, and the
// behind-player and additive-blend arrays exist just when the file lists them.
void allocateSprites(ObjectRecord *inR) {
    int n = inR->numSprites;
    inR->sprites = newCleared<int>(n);
    inR->spritePos = newCleared<doublePair>(n);
    inR->spriteRot = newCleared<double>(n);
    inR->spriteHFlip = newCleared<char>(n);
    inR->spriteColor = new FloatRGB[n];
    inR->spriteAgeStart = new double[n];
    inR->spriteAgeEnd = new double[n];
    inR->spriteParent = new int[n];
    for (int i = 0; i < n; i++) {
        // These arrays have defaults other than zero: a white tint, an age range of -1, -1 for
        // always shown, and no parent.
        inR->spriteColor[i].r = inR->spriteColor[i].g = inR->spriteColor[i].b = 1.0f;
        inR->spriteAgeStart[i] = -1;
        inR->spriteAgeEnd[i] = -1;
        inR->spriteParent[i] = -1;
    }
    inR->spriteInvisibleWhenHolding = newCleared<char>(n);
    inR->spriteInvisibleWhenWorn = newCleared<int>(n);
    inR->spriteBehindSlots = newCleared<char>(n);
    inR->spriteInvisibleWhenContained = newCleared<char>(n);
    inR->spriteIsHead = newCleared<char>(n);
    inR->spriteIsBody = newCleared<char>(n);
    inR->spriteIsBackFoot = newCleared<char>(n);
    inR->spriteIsFrontFoot = newCleared<char>(n);
    inR->spriteUseVanish = newCleared<char>(n);
    inR->spriteUseAppear = newCleared<char>(n);
    inR->spriteSkipDrawing = newCleared<char>(n);
}

// Refuses a count of lines to come that the file cannot hold.
bool countFits(ObjectRecord *inR, const char *inWhat, int inCount, LineReader *inReader) {
    // A slot takes one line and a sprite at least eight, so a count above the lines left cannot be
    // true. This also bounds the allocation that follows: "numSlots=500000" with 40 lines left is
    // refused before any array is made.
    if (inCount < 0 || inCount > inReader->left()) {
        printf("Object file with id %d refused: %s %d with %d lines left\n", inR->id, inWhat,
               inCount, inReader->left());
        return false;
    }
    return true;
}

// Resets a bad parent instead of refusing the file. With 5 sprites the accepted values are -1 to
// 4, so code that indexes the sprite arrays by parent needs to test for -1 alone.
void checkParents(ObjectRecord *inR, const char *inWhat, int *inParents, int inCount) {
    for (int i = 0; i < inCount; i++) {
        if (inParents[i] < -1 || inParents[i] >= inR->numSprites) {
            printf("Object %d: %s %d has parent %d outside its %d sprites, reset to -1\n",
                   inR->id, inWhat, i, inParents[i], inR->numSprites);
            inParents[i] = -1;
        }
    }
}

// Cuts the line into its parts in place.
void readSounds(ObjectRecord *inR, char *inLine) {
    char *parts[4];
    int numParts = 0;
    // The caller found the line by "sounds=", so strstr cannot return NULL here.
    char *p = strstr(inLine, "sounds=") + strlen("sounds=");
    while (true) {
        // Parts past the fourth are counted but not stored, which keeps the array in bounds and
        // still lets the test below notice that there are too many.
        if (numParts < 4) {
            parts[numParts] = p;
        }
        numParts++;
        char *comma = strchr(p, ',');
        if (comma == NULL) {
            break;
        }
        *comma = '\0';
        p = comma + 1;
    }
    // With three parts or five, none is used and all four sounds stay blank, so a malformed line
    // cannot put a sound into the wrong field.
    if (numParts == 4) {
        inR->creationSound = scanSoundUsage(parts[0]);
        inR->usingSound = scanSoundUsage(parts[1]);
        inR->eatingSound = scanSoundUsage(parts[2]);
        inR->decaySound = scanSoundUsage(parts[3]);
    }
}

// Starts right after the id and description lines. The two optional lines sit between mandatory
// ones, so they have to be tried at exactly these places.
void readLines3To9(ObjectRecord *inR, LineReader *inReader) {
    readFlag(inReader->take(), "containable=%d", &inR->containable);
    scanText(inReader->take(), "containSize=%f,vertSlotRot=%lf", &inR->containSize,
             &inR->vertContainRotationOffset);
    int permanent = 0;
    scanText(inReader->take(), "permanent=%d,minPickupAge=%d", &permanent, &inR->minPickupAge);
    inR->permanent = flagOf(permanent);
    readOptionalFlag(inReader, "noFlip=", "noFlip=%d", &inR->noFlip);
    readOptionalFlag(inReader, "sideAccess=", "sideAccess=%d", &inR->sideAccess);
    int held = 0;
    scanText(inReader->take(), "heldInHand=%d", &held);
    // One number feeds two flags that exclude each other: 1 is held in hand, 2 is rideable, and
    // any other value sets neither.
    inR->heldInHand = (held == 1);
    inR->rideable = (held == 2);
    int blocks = 0, behind = 0;
    scanText(inReader->take(),
             "blocksWalking=%d,leftBlockingRadius=%d,rightBlockingRadius=%d,drawBehindPlayer=%d",
             &blocks, &inR->leftBlockingRadius, &inR->rightBlockingRadius, &behind);
    inR->blocksWalking = flagOf(blocks);
    inR->drawBehindPlayer = flagOf(behind);
    // A blocking radius overrides what the line says about drawing: leftBlockingRadius=1 with
    // drawBehindPlayer=0 still ends with drawBehindPlayer set.
    if (inR->leftBlockingRadius > 0 || inR->rightBlockingRadius > 0) {
        inR->wide = true;
        inR->drawBehindPlayer = true;
    }
    // Has to follow the blocksWalking line, because setupBlocksMoving copies that flag into
    // blocksMoving.
    setupBlocksMoving(inR);
    setupBlocksNonFollower(inR);
    setupBadgePos(inR);
}

void readLines10To19(ObjectRecord *inR, LineReader *inReader) {
    const char *line = inReader->take();
    // Holds the 199 characters allowed by "%199s" plus the terminator; the two numbers must change
    // together.
    char biomeText[200];
    // A line without a biome list matches one value at most. The chance is then set to 0 and read
    // again by itself, and the list becomes "0": "mapChance=0.5" gives a chance of 0.5 in biome 0
    // alone.
    if (scanText(line, "mapChance=%f#biomes_%199s", &inR->mapChance, biomeText) != 2) {
        inR->mapChance = 0;
        scanText(line, "mapChance=%f", &inR->mapChance);
        strcpy(biomeText, "0");
    }
    fillObjectBiomeFromString(inR, biomeText);
    scanText(inReader->take(), "heatValue=%d", &inR->heatValue);
    scanText(inReader->take(), "rValue=%f", &inR->rValue);
    int noSpawn = 0;
    scanText(inReader->take(), "person=%d,noSpawn=%d", &inR->race, &noSpawn);
    // The number after "person=" is the race, and any race above 0 makes the object a person:
    // "person=4" gives race 4.
    inR->person = inR->race > 0;
    inR->personNoSpawn = flagOf(noSpawn);
    readFlag(inReader->take(), "male=%d", &inR->male);
    readFlag(inReader->take(), "deathMarker=%d", &inR->deathMarker);
    readOptionalFlag(inReader, "homeMarker=", "homeMarker=%d", &inR->homeMarker);
    readOptionalFlag(inReader, "floor=", "floor=%d", &inR->floor);
    readOptionalFlag(inReader, "floorHugging=", "floorHugging=%d", &inR->floorHugging);
    // Must come after the optional floorHugging line, which decides whether the object starts out
    // in the wall layer.
    setupWall(inR);
    scanText(inReader->take(), "foodValue=%d", &inR->foodValue);
}

void readLines20To31(ObjectRecord *inR, LineReader *inReader) {
    scanText(inReader->take(), "speedMult=%f", &inR->speedMult);
    scanText(inReader->take(), "heldOffset=%lf,%lf", &inR->heldOffset.x, &inR->heldOffset.y);
    scanText(inReader->take(), "clothing=%c", &inR->clothing);
    scanText(inReader->take(), "clothingOffset=%lf,%lf", &inR->clothingOffset.x,
             &inR->clothingOffset.y);
    scanText(inReader->take(), "deadlyDistance=%d", &inR->deadlyDistance);
    const char *line = inReader->takeOptional("useDistance=");
    if (line != NULL) {
        scanText(line, "useDistance=%d", &inR->useDistance);
    }
    // Kept as a writable pointer because readSounds replaces the commas in the line with
    // terminators.
    char *soundsLine = inReader->takeOptional("sounds=");
    if (soundsLine != NULL) {
        readSounds(inR, soundsLine);
    }
    readOptionalFlag(inReader, "creationSoundInitialOnly=", "creationSoundInitialOnly=%d",
                     &inR->creationSoundInitialOnly);
    readOptionalFlag(inReader, "creationSoundForce=", "creationSoundForce=%d",
                     &inR->creationSoundForce);
    line = inReader->take();
    // The time stretch is an optional tail of the line: "numSlots=4#timeStretch=2.0" sets both
    // fields, "numSlots=4" leaves the stretch at 1. The count is not trusted yet; readBody checks
    // it before readSlots allocates.
    if (strchr(line, '#') != NULL) {
        scanText(line, "numSlots=%d#timeStretch=%f", &inR->numSlots, &inR->slotTimeStretch);
    }
    else {
        scanText(line, "numSlots=%d", &inR->numSlots);
    }
    scanText(inReader->take(), "slotSize=%f", &inR->slotSize);
    readOptionalFlag(inReader, "slotsLocked=", "slotsLocked=%d", &inR->slotsLocked);
}

void readSlots(ObjectRecord *inR, LineReader *inReader) {
    allocateSlots(inR);
    for (int i = 0; i < inR->numSlots; i++) {
        int vert = 0;
        // A line that ends before "parent=" keeps the -1 set by allocateSlots. The parent's range
        // is checked later, once the number of sprites is known.
        scanText(inReader->take(), "slotPos=%lf,%lf,vert=%d,parent=%d", &inR->slotPos[i].x,
                 &inR->slotPos[i].y, &vert, &inR->slotParent[i]);
        inR->slotVert[i] = flagOf(vert);
    }
}

// Consumes eight mandatory lines and perhaps a ninth for invisCont. One line too many or too few
// here would shift the reading of all later sprites.
void readSprite(ObjectRecord *inR, int inI, LineReader *inReader) {
    scanText(inReader->take(), "spriteID=%d", &inR->sprites[inI]);
    scanText(inReader->take(), "pos=%lf,%lf", &inR->spritePos[inI].x, &inR->spritePos[inI].y);
    scanText(inReader->take(), "rot=%lf", &inR->spriteRot[inI]);
    readFlag(inReader->take(), "hFlip=%d", &inR->spriteHFlip[inI]);
    FloatRGB *c = &inR->spriteColor[inI];
    scanText(inReader->take(), "color=%f,%f,%f", &c->r, &c->g, &c->b);
    scanText(inReader->take(), "ageRange=%lf,%lf", &inR->spriteAgeStart[inI],
             &inR->spriteAgeEnd[inI]);
    scanText(inReader->take(), "parent=%d", &inR->spriteParent[inI]);
    int holding = 0, behindSlots = 0;
    // invisWorn goes straight into its int array because it has three states, while the two
    // neighbours are reduced to flags.
    scanText(inReader->take(), "invisHolding=%d,invisWorn=%d,behindSlots=%d", &holding,
             &inR->spriteInvisibleWhenWorn[inI], &behindSlots);
    inR->spriteInvisibleWhenHolding[inI] = flagOf(holding);
    inR->spriteBehindSlots[inI] = flagOf(behindSlots);
    readOptionalFlag(inReader, "invisCont=", "invisCont=%d",
                     &inR->spriteInvisibleWhenContained[inI]);
}

// The first two lists are optional and their arrays stay NULL without the line. The four index
// lists after them are mandatory; a missing one gets a printed message and leaves its flags clear.
void readSpriteLists(ObjectRecord *inR, LineReader *inReader) {
    const char *line = inReader->takeOptional("spritesDrawnBehind=");
    if (line != NULL) {
        inR->spriteBehindPlayer = newCleared<char>(inR->numSprites);
        inR->anySpritesBehindPlayer = true;
        sparseCommaLineToBoolArray("spritesDrawnBehind", line, inR->spriteBehindPlayer,
                                   inR->numSprites);
    }
    line = inReader->takeOptional("spritesAdditiveBlend=");
    if (line != NULL) {
        inR->spriteAdditiveBlend = newCleared<char>(inR->numSprites);
        sparseCommaLineToBoolArray("spritesAdditiveBlend", line, inR->spriteAdditiveBlend,
                                   inR->numSprites);
    }
    sparseCommaLineToBoolArray("headIndex", inReader->take(), inR->spriteIsHead,
                               inR->numSprites);
    sparseCommaLineToBoolArray("bodyIndex", inReader->take(), inR->spriteIsBody,
                               inR->numSprites);
    sparseCommaLineToBoolArray("backFootIndex", inReader->take(), inR->spriteIsBackFoot,
                               inR->numSprites);
    sparseCommaLineToBoolArray("frontFootIndex", inReader->take(), inR->spriteIsFrontFoot,
                               inR->numSprites);
}

// A file may end before any of these lines. Testing left() first keeps numUses at 1, useChance at
// 1 and cachedHeight at -1 in that case, and avoids the message that sparseCommaLineToBoolArray
// prints for an empty line.
void readUseLines(ObjectRecord *inR, LineReader *inReader) {
    if (inReader->left() > 0) {
        scanText(inReader->take(), "numUses=%d,%f", &inR->numUses, &inR->useChance);
    }
    if (inReader->left() > 0) {
        sparseCommaLineToBoolArray("useVanishIndex", inReader->take(), inR->spriteUseVanish,
                                   inR->numSprites);
    }
    if (inReader->left() > 0) {
        sparseCommaLineToBoolArray("useAppearIndex", inReader->take(), inR->spriteUseAppear,
                                   inR->numSprites);
    }
    if (inReader->left() > 0) {
        scanText(inReader->take(), "pixHeight=%d", &inR->cachedHeight);
    }
}

// Everything after line 2; false when the file is refused.
bool readBody(ObjectRecord *inR, LineReader *inReader) {
    readLines3To9(inR, inReader);
    readLines10To19(inR, inReader);
    readLines20To31(inR, inReader);
    if (!countFits(inR, "slot count", inR->numSlots, inReader)) {
        // No slot array exists yet, so the count goes back to 0 to agree with that before the
        // record is handed back for deletion. The sprite count below is treated alike.
        inR->numSlots = 0;
        return false;
    }
    readSlots(inR, inReader);
    scanText(inReader->take(), "numSprites=%d", &inR->numSprites);
    if (!countFits(inR, "sprite count", inR->numSprites, inReader)) {
        inR->numSprites = 0;
        return false;
    }
    allocateSprites(inR);
    setupApocalypseAndMonument(inR);
    for (int i = 0; i < inR->numSprites; i++) {
        readSprite(inR, i, inReader);
    }
    // Both checks compare with numSprites, so slot parents have to wait until the sprite count is
    // read, although the slots come first in the file.
    checkParents(inR, "sprite", inR->spriteParent, inR->numSprites);
    checkParents(inR, "slot", inR->slotParent, inR->numSlots);
    readSpriteLists(inR, inReader);
    setupEyesAndMouth(inR);
    readUseLines(inR, inReader);
    return true;
}

// Works on a record refused halfway, because pointers not yet allocated are still NULL and
// delete[] ignores those. A new owned array in ObjectRecord must be added here as well.
void freeArrays(ObjectRecord *inR) {
    delete[] inR->description;
    delete[] inR->spriteBehindPlayer;
    delete[] inR->spriteAdditiveBlend;
    delete[] inR->biomes;
    clearSoundUsage(&inR->creationSound);
    clearSoundUsage(&inR->usingSound);
    clearSoundUsage(&inR->eatingSound);
    clearSoundUsage(&inR->decaySound);
    delete[] inR->slotPos;
    delete[] inR->slotVert;
    delete[] inR->slotParent;
    delete[] inR->sprites;
    delete[] inR->spritePos;
    delete[] inR->spriteRot;
    delete[] inR->spriteHFlip;
    delete[] inR->spriteColor;
    delete[] inR->spriteAgeStart;
    delete[] inR->spriteAgeEnd;
    delete[] inR->spriteParent;
    delete[] inR->spriteInvisibleWhenHolding;
    delete[] inR->spriteInvisibleWhenWorn;
    delete[] inR->spriteBehindSlots;
    delete[] inR->spriteInvisibleWhenContained;
    delete[] inR->spriteIsHead;
    delete[] inR->spriteIsBody;
    delete[] inR->spriteIsBackFoot;
    delete[] inR->spriteIsFrontFoot;
    delete[] inR->spriteIsEyes;
    delete[] inR->spriteIsMouth;
    delete[] inR->spriteUseVanish;
    delete[] inR->spriteUseAppear;
    delete[] inR->useDummyIDs;
    delete[] inR->spriteSkipDrawing;
    delete[] inR->variableDummyIDs;
    delete[] inR->permittedBiomeMap;
    delete[] inR->spriteNoFlipXPos;
}

}  // namespace

namespace {

// The text of the file being read, cut into lines in place, and the lines: kept from file to
// file so that reading a folder allocates them only while they grow.
std::vector<char> lineText;
// These point into lineText, so they go stale as soon as that buffer is filled again.
std::vector<char *> lineStarts;

// The lines of the text, split at every "\n" as split() does (a text of n line ends has n + 1
// lines); they stay valid until the next call.
char **cutLines(const char *inText, int *outNumLines) {
    size_t length = strlen(inText);
    // The extra 1 copies the terminator, which ends the last line. Working on a copy leaves the
    // caller's text unchanged.
    lineText.assign(inText, inText + length + 1);
    lineStarts.clear();
    char *p = lineText.data();
    lineStarts.push_back(p);
    // Each line end becomes a terminator and the next line starts just after it: "id=5\nTree\n"
    // gives "id=5", "Tree" and an empty third line.
    while ((p = strchr(p, '\n')) != NULL) {
        *p++ = '\0';
        lineStarts.push_back(p);
    }
    *outNumLines = (int)lineStarts.size();
    return lineStarts.data();
}

}  // namespace

// Returns a new record that the caller frees with deleteObjectRecord, or NULL. A text of 13 lines
// or fewer gives NULL without a message; a bad id or count gives NULL with one. The shared line
// buffer means calls must not overlap.
ObjectRecord *readObjectFile(const char *inText) {
    int numLines;
    char **lines = cutLines(inText, &numLines);
    ObjectRecord *r = NULL;
    if (numLines > 13) {
        // The parentheses zero the whole record, which setDefaults and freeArrays both rely on.
        r = new ObjectRecord();
        setDefaults(r);
        LineReader reader(lines, numLines);
        scanText(reader.take(), "id=%d", &r->id);
        // Copied because the line lives in the shared buffer, which the next file overwrites,
        // while the record owns its description.
        r->description = stringDuplicate(reader.take());
        bool refused = false;
        if (r->id < 0 || r->id >= objectIDLimit) {
            printf("Object file with id %d refused: ids run from 0 to %d\n", r->id,
                   objectIDLimit - 1);
            refused = true;
        }
        else {
            setupObjectDescriptionTags(r);
            refused = !readBody(r, &reader);
        }
        if (refused) {
            deleteObjectRecord(r);
            r = NULL;
        }
    }
    return r;
}

void deleteObjectRecord(ObjectRecord *inR) {
    if (inR == NULL) {
        return;
    }
    freeArrays(inR);
    delete inR;
}

namespace {

// The number of parts of a list split at ",".
int countParts(const char *inList) {
    // One more than the number of commas, so it is at least 1 even for an empty list: "3,5,9"
    // gives 3.
    int n = 1;
    for (const char *p = inList; (p = strchr(p, ',')) != NULL; p++) {
        n++;
    }
    return n;
}

// The next part of a list from inPart on, read as "%d": the number ends at the ',' as it
// would at the end of a part of its own, so the parts need no copies.
const char *scanPart(const char *inPart, int *ioValue) {
    // A part without a number leaves *ioValue alone, so the caller picks the fallback by setting
    // it beforehand. The result is NULL after the last part, which ends the callers' loops.
    scanText(inPart, "%d", ioValue);
    const char *comma = strchr(inPart, ',');
    return comma == NULL ? NULL : comma + 1;
}

}  // namespace

// Replaces the record's list, so biomes must be NULL or an array the record owns. The array has
// room for every part, but numBiomes counts the accepted ones: "3,900,5" allocates 3 entries and
// keeps 3 and 5, with a message about 900.
void fillObjectBiomeFromString(ObjectRecord *inR, const char *inBiomes) {
    delete[] inR->biomes;
    inR->biomes = new int[countParts(inBiomes)];
    inR->numBiomes = 0;
    for (const char *part = inBiomes; part != NULL;) {
        int b = 0;
        // part moves on before the range test, so the continue below cannot visit the same part
        // twice.
        part = scanPart(part, &b);
        if (b < 0 || b > objectBiomeCap) {
            printf("Object %d: biome %d ignored, biomes run from 0 to %d\n", inR->id, b,
                   objectBiomeCap);
            continue;
        }
        inR->biomes[inR->numBiomes++] = b;
    }
}

// Sets flags but never clears any, so the array must come in cleared. "headIndex=0,3" sets entries
// 0 and 3. Without the expected name or a '=' it prints a message and leaves the array alone.
void sparseCommaLineToBoolArray(const char *inExpectedName, const char *inLine, char *inArray,
                                int inArraySize) {
    if (strstr(inLine, inExpectedName) == NULL) {
        printf("Expected line name %s not found in line %s\n", inExpectedName, inLine);
        return;
    }
    const char *equals = strchr(inLine, '=');
    if (equals == NULL) {
        printf("Expected character '=' not found in line %s\n", inLine);
        return;
    }
    for (const char *part = equals + 1; part != NULL;) {
        // Starts at -1 so that a part without a number is skipped. The "-1" written for an empty
        // list falls out of range the same way.
        int index = -1;
        part = scanPart(part, &index);
        if (index >= 0 && index < inArraySize) {
            inArray[index] = true;
        }
    }
}

// The inverse of sparseCommaLineToBoolArray: the flags 0, 1, 0, 1 give "name=1,3". The caller
// frees the result with delete[].
char *boolArrayToSparseCommaString(const char *inName, const char *inArray, int inArraySize) {
    SimpleVector<char> text;
    text.appendElementString(inName);
    text.push_back('=');
    bool any = false;
    for (int i = 0; i < inArraySize; i++) {
        if (!inArray[i]) {
            continue;
        }
        char *number = autoSprintf(any ? ",%d" : "%d", i);
        text.appendElementString(number);
        delete[] number;
        any = true;
    }
    if (!any) {
        text.appendElementString("-1");
    }
    return text.getElementString();
}

namespace {

// Hands the string over to the list. writeObjectFile frees the entries with delete[], so a line
// must be allocated for it and not borrowed from the record.
void addLine(SimpleVector<char *> *inLines, char *inLine) {
    inLines->push_back(inLine);
}

char *soundsLine(ObjectRecord *inR) {
    // printSoundUsage hands out one shared buffer, so each text is copied at once.
    char *parts[4];
    SoundUsage usages[4] = {inR->creationSound, inR->usingSound, inR->eatingSound,
                            inR->decaySound};
    for (int i = 0; i < 4; i++) {
        parts[i] = stringDuplicate(printSoundUsage(usages[i]));
    }
    char *line = autoSprintf("sounds=%s,%s,%s,%s", parts[0], parts[1], parts[2], parts[3]);
    for (int i = 0; i < 4; i++) {
        delete[] parts[i];
    }
    return line;
}

// A missing array counts as one without set flags, so the optional sprite lists can be tested
// without a separate NULL check.
bool anySet(const char *inArray, int inSize) {
    if (inArray == NULL) {
        return false;
    }
    for (int i = 0; i < inSize; i++) {
        if (inArray[i]) {
            return true;
        }
    }
    return false;
}

// Follows the order of readLines3To9, readLines10To19 and readLines20To31 up to the slot lines.
// Lines that are optional when reading are always written here.
void addHeadLines(SimpleVector<char *> *inL, ObjectRecord *inR, const char *inBiomes) {
    addLine(inL, autoSprintf("id=%d", inR->id));
    addLine(inL, stringDuplicate(inR->description));
    addLine(inL, autoSprintf("containable=%d", inR->containable));
    addLine(inL, autoSprintf("containSize=%f,vertSlotRot=%f", inR->containSize,
                             inR->vertContainRotationOffset));
    addLine(inL, autoSprintf("permanent=%d,minPickupAge=%d", inR->permanent,
                             inR->minPickupAge));
    addLine(inL, autoSprintf("noFlip=%d", inR->noFlip));
    addLine(inL, autoSprintf("sideAccess=%d", inR->sideAccess));
    // Mirrors the reader's split of this number; rideable wins when both flags are set.
    addLine(inL, autoSprintf("heldInHand=%d", inR->rideable ? 2 : (inR->heldInHand ? 1 : 0)));
    addLine(inL, autoSprintf("blocksWalking=%d,leftBlockingRadius=%d,"
                             "rightBlockingRadius=%d,drawBehindPlayer=%d",
                             inR->blocksWalking, inR->leftBlockingRadius,
                             inR->rightBlockingRadius, inR->drawBehindPlayer));
    // The biome text is written as the caller gave it, not rebuilt from the record's list, so
    // numbers that fillObjectBiomeFromString ignored remain in the file.
    addLine(inL, autoSprintf("mapChance=%f#biomes_%s", inR->mapChance, inBiomes));
    addLine(inL, autoSprintf("heatValue=%d", inR->heatValue));
    addLine(inL, autoSprintf("rValue=%f", inR->rValue));
    addLine(inL, autoSprintf("person=%d,noSpawn=%d", inR->person ? inR->race : 0,
                             inR->personNoSpawn));
    addLine(inL, autoSprintf("male=%d", inR->male));
    addLine(inL, autoSprintf("deathMarker=%d", inR->deathMarker));
    addLine(inL, autoSprintf("homeMarker=%d", inR->homeMarker));
    addLine(inL, autoSprintf("floor=%d", inR->floor));
    addLine(inL, autoSprintf("floorHugging=%d", inR->floorHugging));
    addLine(inL, autoSprintf("foodValue=%d", inR->foodValue));
    addLine(inL, autoSprintf("speedMult=%f", inR->speedMult));
    addLine(inL, autoSprintf("heldOffset=%f,%f", inR->heldOffset.x, inR->heldOffset.y));
    addLine(inL, autoSprintf("clothing=%c", inR->clothing));
    addLine(inL, autoSprintf("clothingOffset=%f,%f", inR->clothingOffset.x,
                             inR->clothingOffset.y));
    addLine(inL, autoSprintf("deadlyDistance=%d", inR->deadlyDistance));
    addLine(inL, autoSprintf("useDistance=%d", inR->useDistance));
    addLine(inL, soundsLine(inR));
    addLine(inL, autoSprintf("creationSoundInitialOnly=%d", inR->creationSoundInitialOnly));
    addLine(inL, autoSprintf("creationSoundForce=%d", inR->creationSoundForce));
}

void addSlotLines(SimpleVector<char *> *inL, ObjectRecord *inR) {
    addLine(inL, autoSprintf("numSlots=%d#timeStretch=%f", inR->numSlots,
                             inR->slotTimeStretch));
    addLine(inL, autoSprintf("slotSize=%f", inR->slotSize));
    addLine(inL, autoSprintf("slotsLocked=%d", inR->slotsLocked));
    for (int i = 0; i < inR->numSlots; i++) {
        addLine(inL, autoSprintf("slotPos=%f,%f,vert=%d,parent=%d", inR->slotPos[i].x,
                                 inR->slotPos[i].y, inR->slotVert[i], inR->slotParent[i]));
    }
}

// Writes nine lines per sprite in the order readSprite takes them. "%f" keeps six decimals, so a
// rotation of 0.12345678 comes back as 0.123457. The eyes and mouth flags are not written, as
// reading derives them from the sprite tags.
void addSpriteLines(SimpleVector<char *> *inL, ObjectRecord *inR) {
    addLine(inL, autoSprintf("numSprites=%d", inR->numSprites));
    for (int i = 0; i < inR->numSprites; i++) {
        addLine(inL, autoSprintf("spriteID=%d", inR->sprites[i]));
        addLine(inL, autoSprintf("pos=%f,%f", inR->spritePos[i].x, inR->spritePos[i].y));
        addLine(inL, autoSprintf("rot=%f", inR->spriteRot[i]));
        addLine(inL, autoSprintf("hFlip=%d", inR->spriteHFlip[i]));
        FloatRGB c = inR->spriteColor[i];
        addLine(inL, autoSprintf("color=%f,%f,%f", c.r, c.g, c.b));
        addLine(inL, autoSprintf("ageRange=%f,%f", inR->spriteAgeStart[i],
                                 inR->spriteAgeEnd[i]));
        addLine(inL, autoSprintf("parent=%d", inR->spriteParent[i]));
        addLine(inL, autoSprintf("invisHolding=%d,invisWorn=%d,behindSlots=%d",
                                 inR->spriteInvisibleWhenHolding[i],
                                 inR->spriteInvisibleWhenWorn[i], inR->spriteBehindSlots[i]));
        addLine(inL, autoSprintf("invisCont=%d", inR->spriteInvisibleWhenContained[i]));
    }
    int n = inR->numSprites;
    // Written just when some flag is set; without the line the reader leaves the array NULL.
    if (anySet(inR->spriteBehindPlayer, n)) {
        addLine(inL, boolArrayToSparseCommaString("spritesDrawnBehind", inR->spriteBehindPlayer,
                                                  n));
    }
    if (anySet(inR->spriteAdditiveBlend, n)) {
        addLine(inL, boolArrayToSparseCommaString("spritesAdditiveBlend",
                                                  inR->spriteAdditiveBlend, n));
    }
    addLine(inL, boolArrayToSparseCommaString("headIndex", inR->spriteIsHead, n));
    addLine(inL, boolArrayToSparseCommaString("bodyIndex", inR->spriteIsBody, n));
    addLine(inL, boolArrayToSparseCommaString("backFootIndex", inR->spriteIsBackFoot, n));
    addLine(inL, boolArrayToSparseCommaString("frontFootIndex", inR->spriteIsFrontFoot, n));
    addLine(inL, autoSprintf("numUses=%d,%f", inR->numUses, inR->useChance));
    addLine(inL, boolArrayToSparseCommaString("useVanishIndex", inR->spriteUseVanish, n));
    addLine(inL, boolArrayToSparseCommaString("useAppearIndex", inR->spriteUseAppear, n));
    // A height not yet computed is written as -1 and read back as -1, so it still counts as
    // unknown.
    addLine(inL, autoSprintf("pixHeight=%d", inR->cachedHeight));
}

}  // namespace

// Returns a new text that the caller owns, with "\n" between the lines and none after the last.
char *writeObjectFile(ObjectRecord *inR, const char *inBiomes) {
    SimpleVector<char *> lines;
    addHeadLines(&lines, inR, inBiomes);
    addSlotLines(&lines, inR);
    addSpriteLines(&lines, inR);
    char **array = lines.getElementArray();
    char *text = join(array, lines.size(), "\n");
    // This frees the array of pointers alone; the strings belong to the list and are freed below,
    // after join has used them.
    delete[] array;
    for (int i = 0; i < lines.size(); i++) {
        delete[] lines.getElementDirect(i);
    }
    return text;
}
