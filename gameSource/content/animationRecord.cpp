/*
 * Turns animation records into their text form and back, and copies and frees them. Parsing splits
 * the text into lines and walks them with one reader: id, type, optional flags, sounds, the two
 * counts, then sprites and slots. Records are filled with defaults first, so a short line leaves
 * the remaining fields at usable values, and counts are checked against the lines left before
 * arrays are allocated. Printing writes the same lines in the same order, so a change to one side
 * needs the same change on the other. A record owns its three arrays and the sound usages inside
 * them.
 */
#include "gameSource/content/animationRecord.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/soundBank.h"

namespace {

const int soundParamKeyLength = 11;  // "soundParam="

// Lines of one file and the next one to read.
struct LineReader {
    // Owned by the reader until freeLines; parsed records keep no pointers into them.
    char **lines;
    int numLines;
    int next;

    bool hasLine() const { return next < numLines; }
    // Has no bounds check, so hasLine must be true before a call.
    const char *line() const { return lines[next]; }
    int linesLeft() const { return numLines - next; }
};

// Uses up one line whether or not it matches the format. A missing line, an unreadable number or a
// negative one such as "numSprites=-3" gives 0, so the result can size an array.
int readCount(LineReader *inReader, const char *inFormat) {
    int count = 0;
    if (inReader->hasLine()) {
        sscanf(inReader->line(), inFormat, &count);
        inReader->next++;
    }
    return count < 0 ? 0 : count;
}

void readSoundLine(const char *inLine, SoundAnimationRecord *outRecord) {
    // Done first so that the early returns below leave a record with the blank usage, which can be
    // freed like any other.
    zeroRecord(outRecord);
    if ((int)strlen(inLine) < soundParamKeyLength) {
        return;
    }
    const char *usageStart = inLine + soundParamKeyLength;
    // The usage text contains no spaces, so the first one ends it: in "soundParam=12:0.5 0 0 -1 -1
    // 1" the usage is "12:0.5", and the five numbers after it are the repeat, age and footstep
    // values.
    const char *space = strchr(usageStart, ' ');
    if (space == NULL) {
        return;
    }
    int usageLength = (int)(space - usageStart);
    char *usageText = new char[usageLength + 1];
    memcpy(usageText, usageStart, usageLength);
    usageText[usageLength] = '\0';
    outRecord->sound = scanSoundUsage(usageText);
    delete [] usageText;

    // Read through an int because "%d" writes a whole int, while the field is a char.
    int footstep = 0;
    sscanf(space + 1, "%lf %lf %lf %lf %d", &outRecord->repeatPerSec,
           &outRecord->repeatPhase, &outRecord->ageStart, &outRecord->ageEnd, &footstep);
    outRecord->footstep = (char)(footstep != 0);
}

// The optional offset and start-pause lines of a sprite or slot. False when the file ends
// before its parameter line.
bool readOffsetAndStartPause(LineReader *inReader, SpriteAnimationRecord *inOutRecord) {
    // Either line may be missing, in which case the field keeps its default and the same line is
    // tested for the next key. The caller must have checked hasLine; it is checked again after
    // each line used up.
    if (strstr(inReader->line(), "offset") != NULL) {
        sscanf(inReader->line(), "offset=(%lf,%lf)", &inOutRecord->offset.x,
               &inOutRecord->offset.y);
        inReader->next++;
        if (!inReader->hasLine()) {
            return false;
        }
    }
    if (strstr(inReader->line(), "startPause") != NULL) {
        sscanf(inReader->line(), "startPause=%lf", &inOutRecord->startPauseSec);
        inReader->next++;
        if (!inReader->hasLine()) {
            return false;
        }
    }
    return true;
}

void readSprites(LineReader *inReader, SpriteAnimationRecord *inRecords, int inCount) {
    for (int i = 0; i < inCount && inReader->hasLine(); i++) {
        SpriteAnimationRecord *r = &inRecords[i];
        if (!readOffsetAndStartPause(inReader, r)) {
            return;
        }
        // These 20 values must stay in the order printAnimationFile writes them. sscanf stops at
        // the first value it cannot read, so the fields after it keep what defaultRecord set, for
        // example a fadeMax of 1.
        sscanf(inReader->line(),
               "animParam=%lf %lf %lf %lf %lf %lf (%lf,%lf) %lf %lf %lf %lf %lf %lf %lf %lf "
               "%lf %lf %lf %lf",
               &r->xOscPerSec, &r->xAmp, &r->xPhase, &r->yOscPerSec, &r->yAmp, &r->yPhase,
               &r->rotationCenterOffset.x, &r->rotationCenterOffset.y, &r->rotPerSec,
               &r->rotPhase, &r->rockOscPerSec, &r->rockAmp, &r->rockPhase, &r->durationSec,
               &r->pauseSec, &r->fadeOscPerSec, &r->fadeHardness, &r->fadeMin, &r->fadeMax,
               &r->fadePhase);
        inReader->next++;
    }
}

void readSlots(LineReader *inReader, SpriteAnimationRecord *inRecords, int inCount) {
    for (int i = 0; i < inCount && inReader->hasLine(); i++) {
        SpriteAnimationRecord *r = &inRecords[i];
        if (!readOffsetAndStartPause(inReader, r)) {
            return;
        }
        // A slot has only 8 values: no rotation, rocking or fading. Those fields of the shared
        // record type stay at their defaults.
        sscanf(inReader->line(), "animParam=%lf %lf %lf %lf %lf %lf %lf %lf", &r->xOscPerSec,
               &r->xAmp, &r->xPhase, &r->yOscPerSec, &r->yAmp, &r->yPhase, &r->durationSec,
               &r->pauseSec);
        inReader->next++;
    }
}

// A count of 0 gives an empty array, which is still released with delete [].
SpriteAnimationRecord *newDefaultRecords(int inCount) {
    SpriteAnimationRecord *records = new SpriteAnimationRecord[inCount];
    for (int i = 0; i < inCount; i++) {
        defaultRecord(&records[i]);
    }
    return records;
}

void freeLines(LineReader *inReader) {
    for (int i = 0; i < inReader->numLines; i++) {
        delete [] inReader->lines[i];
    }
    delete [] inReader->lines;
}

// A file's counts are trusted only as far as it has lines for them: every record takes at
// least one line.
bool countFits(int inCount, const LineReader &inReader, const char *inWhat,
               const char *inFileName) {
    // Called before the arrays are allocated, so a count of 500 with 20 lines left is refused
    // without reserving memory. Sprites and slots are each compared with the same remaining lines,
    // not their sum, so the read loops still have to test hasLine.
    if (inCount <= inReader.linesLeft()) {
        return true;
    }
    printf("Skipping animation file %s: %d %s announced but only %d lines left\n",
           inFileName != NULL ? inFileName : "", inCount, inWhat, inReader.linesLeft());
    return false;
}

// Frees the record itself as well. The sound usages own arrays of their own and must be cleared
// before this call, while soundAnim can still be reached.
void freeSpriteArrays(AnimationRecord *inRecord) {
    delete [] inRecord->soundAnim;
    delete [] inRecord->spriteAnim;
    delete [] inRecord->slotAnim;
    delete inRecord;
}

}  // namespace


// Differs from defaultRecord in its duration of 1 instead of 0. performLayerSwaps fills empty
// layers with it.
void zeroRecord(SpriteAnimationRecord *inRecord) {
    defaultRecord(inRecord);
    inRecord->durationSec = 1;
}

void zeroRecord(SoundAnimationRecord *inRecord) {
    // Overwrites the usage without freeing it, so the record must not own sound arrays at this
    // point.
    inRecord->sound = blankSoundUsage;
    inRecord->repeatPerSec = 0;
    inRecord->repeatPhase = 0;
    inRecord->ageStart = -1;
    inRecord->ageEnd = -1;
    inRecord->footstep = false;
}

void defaultRecord(SpriteAnimationRecord *inRecord) {
    // Clearing the bytes works as long as the struct holds plain values; a member with a
    // constructor would be overwritten.
    memset(inRecord, 0, sizeof(SpriteAnimationRecord));
    inRecord->fadeMax = 1;
}

AnimationRecord *parseAnimationFile(const char *inText, const char *inFileName) {
    LineReader reader;
    reader.lines = split(inText, "\n", &reader.numLines);
    reader.next = 0;
    if (reader.numLines <= 4) {
        freeLines(&reader);
        return NULL;
    }

    AnimationRecord *r = new AnimationRecord;
    // All fields are set before the first step that can fail, so that deleteRecordMemory can free
    // a half-read record. An extraIndex of -1 stays when the type line has none.
    r->objectID = 0;
    r->type = ground;
    r->extraIndex = -1;
    r->randomStartPhase = false;
    r->forceZeroStart = false;
    r->numSounds = 0;
    r->soundAnim = NULL;
    r->numSprites = 0;
    r->numSlots = 0;
    r->spriteAnim = NULL;
    r->slotAnim = NULL;

    sscanf(reader.lines[0], "id=%d", &r->objectID);

    int type = 0;
    int randomStart = 0;
    // The colon tells the two forms apart: "type=7:2,randStartPhase=1" is type 7 with extra index
    // 2, while "type=2,randStartPhase=0" has no index. The type is not range-checked here;
    // fileRecord turns negative ones away.
    if (strchr(reader.lines[1], ':') != NULL) {
        sscanf(reader.lines[1], "type=%d:%d,randStartPhase=%d", &type, &r->extraIndex,
               &randomStart);
    }
    else {
        sscanf(reader.lines[1], "type=%d,randStartPhase=%d", &type, &randomStart);
    }
    r->type = (AnimType)type;
    r->randomStartPhase = (char)(randomStart != 0);
    reader.next = 2;

    // This line and the numSounds line are optional. The reader moves on only when the key is
    // found, so a missing line is not skipped over.
    if (strstr(reader.line(), "forceZeroStart=") != NULL) {
        int forceZero = 0;
        sscanf(reader.line(), "forceZeroStart=%d", &forceZero);
        r->forceZeroStart = (char)(forceZero != 0);
        reader.next++;
    }
    if (reader.hasLine() && strstr(reader.line(), "numSounds=") != NULL) {
        r->numSounds = readCount(&reader, "numSounds=%d");
    }

    if (!countFits(r->numSounds, reader, "sounds", inFileName)) {
        // soundAnim is still NULL here, and deleteRecordMemory loops up to numSounds, so the count
        // must go back to 0 first.
        r->numSounds = 0;
        deleteRecordMemory(r);
        freeLines(&reader);
        return NULL;
    }
    r->soundAnim = new SoundAnimationRecord[r->numSounds];
    for (int i = 0; i < r->numSounds; i++) {
        zeroRecord(&r->soundAnim[i]);
    }
    for (int i = 0; i < r->numSounds && reader.hasLine(); i++) {
        readSoundLine(reader.line(), &r->soundAnim[i]);
        reader.next++;
    }

    r->numSprites = readCount(&reader, "numSprites=%d");
    r->numSlots = readCount(&reader, "numSlots=%d");
    if (!countFits(r->numSprites, reader, "sprites", inFileName) ||
        !countFits(r->numSlots, reader, "slots", inFileName)) {
        // numSounds keeps its value here, unlike above, because the sound usages already read have
        // to be freed.
        r->numSprites = 0;
        r->numSlots = 0;
        deleteRecordMemory(r);
        freeLines(&reader);
        return NULL;
    }
    r->spriteAnim = newDefaultRecords(r->numSprites);
    r->slotAnim = newDefaultRecords(r->numSlots);
    readSprites(&reader, r->spriteAnim, r->numSprites);
    readSlots(&reader, r->slotAnim, r->numSlots);

    freeLines(&reader);
    return r;
}

// The caller frees the text with delete []. Numbers are written with six decimals, so finer values
// are rounded on the way to the file: 0.1234567 becomes 0.123457.
char *printAnimationFile(AnimationRecord *inRecord) {
    SimpleVector<char *> lines;
    lines.push_back(autoSprintf("id=%d", inRecord->objectID));
    // Kinds after doing are all written as extra, so a record of kind extraB is read back as extra
    // with its index.
    if (inRecord->type > doing) {
        lines.push_back(autoSprintf("type=%d:%d,randStartPhase=%d", (int)extra,
                                    inRecord->extraIndex, (int)inRecord->randomStartPhase));
    }
    else {
        lines.push_back(autoSprintf("type=%d,randStartPhase=%d", (int)inRecord->type,
                                    (int)inRecord->randomStartPhase));
    }
    lines.push_back(autoSprintf("forceZeroStart=%d", (int)inRecord->forceZeroStart));
    lines.push_back(autoSprintf("numSounds=%d", inRecord->numSounds));
    for (int i = 0; i < inRecord->numSounds; i++) {
        SoundAnimationRecord *s = &inRecord->soundAnim[i];
        // printSoundUsage returns a buffer that its next call reuses; that works here because the
        // text is copied into the line at once.
        lines.push_back(autoSprintf("soundParam=%s %lf %lf %lf %lf %d",
                                    printSoundUsage(s->sound), s->repeatPerSec,
                                    s->repeatPhase, s->ageStart, s->ageEnd, (int)s->footstep));
    }
    lines.push_back(autoSprintf("numSprites=%d", inRecord->numSprites));
    lines.push_back(autoSprintf("numSlots=%d", inRecord->numSlots));

    for (int i = 0; i < inRecord->numSprites; i++) {
        SpriteAnimationRecord *r = &inRecord->spriteAnim[i];
        lines.push_back(autoSprintf("offset=(%lf,%lf)", r->offset.x, r->offset.y));
        lines.push_back(autoSprintf("startPause=%lf", r->startPauseSec));
        lines.push_back(autoSprintf(
            "animParam=%lf %lf %lf %lf %lf %lf (%lf,%lf) %lf %lf %lf %lf %lf %lf %lf %lf "
            "%lf %lf %lf %lf",
            r->xOscPerSec, r->xAmp, r->xPhase, r->yOscPerSec, r->yAmp, r->yPhase,
            r->rotationCenterOffset.x, r->rotationCenterOffset.y, r->rotPerSec, r->rotPhase,
            r->rockOscPerSec, r->rockAmp, r->rockPhase, r->durationSec, r->pauseSec,
            r->fadeOscPerSec, r->fadeHardness, r->fadeMin, r->fadeMax, r->fadePhase));
    }
    for (int i = 0; i < inRecord->numSlots; i++) {
        SpriteAnimationRecord *r = &inRecord->slotAnim[i];
        lines.push_back(autoSprintf("offset=(%lf,%lf)", r->offset.x, r->offset.y));
        lines.push_back(autoSprintf("startPause=%lf", r->startPauseSec));
        lines.push_back(autoSprintf("animParam=%lf %lf %lf %lf %lf %lf %lf %lf",
                                    r->xOscPerSec, r->xAmp, r->xPhase, r->yOscPerSec,
                                    r->yAmp, r->yPhase, r->durationSec, r->pauseSec));
    }

    char **array = lines.getElementArray();
    char *text = join(array, lines.size(), "\n");
    // Frees only the array of pointers. The strings still belong to the list and are freed by the
    // next call, after join has used them.
    delete [] array;
    lines.deallocateStringElements();
    return text;
}

// The caller frees the name with delete []. If extra has the value 7, object 12 with extra index 3
// gives "12_7x3.txt"; type 2 of the same object gives "12_2.txt". extraB shares the names of
// extra, and the index is ignored for other kinds.
char *animationFileName(int inObjectID, AnimType inType, int inExtraIndex) {
    if (inType >= extra) {
        return autoSprintf("%d_%dx%d.txt", inObjectID, (int)extra, inExtraIndex);
    }
    return autoSprintf("%d_%d.txt", inObjectID, (int)inType);
}

SoundAnimationRecord copyRecord(SoundAnimationRecord inRecord, char inCountLiveSoundUses) {
    SoundAnimationRecord copy = inRecord;
    // The assignment above copied the array pointers, so the usage is replaced by a deep copy;
    // otherwise both records would free the same arrays.
    copy.sound = copyUsage(inRecord.sound);
    if (inCountLiveSoundUses) {
        countLiveUse(copy.sound);
    }
    return copy;
}

// With inCountLiveSoundUses set, the copy must be released with freeRecord, otherwise with
// deleteRecordMemory. Mixing them up would leave the live counts wrong.
AnimationRecord *copyRecord(AnimationRecord *inRecord, char inCountLiveSoundUses) {
    AnimationRecord *copy = new AnimationRecord;
    *copy = *inRecord;
    // The plain struct copy above still points to the source's arrays. All three are replaced here
    // and below, and a new pointer member would need the same treatment.
    copy->soundAnim = new SoundAnimationRecord[inRecord->numSounds];
    for (int i = 0; i < inRecord->numSounds; i++) {
        copy->soundAnim[i] = copyRecord(inRecord->soundAnim[i], inCountLiveSoundUses);
    }
    copy->spriteAnim = new SpriteAnimationRecord[inRecord->numSprites];
    for (int i = 0; i < inRecord->numSprites; i++) {
        copy->spriteAnim[i] = inRecord->spriteAnim[i];
    }
    copy->slotAnim = new SpriteAnimationRecord[inRecord->numSlots];
    for (int i = 0; i < inRecord->numSlots; i++) {
        copy->slotAnim[i] = inRecord->slotAnim[i];
    }
    return copy;
}

void freeRecord(SoundAnimationRecord *inRecord) {
    // Must come before the clear, which leaves the usage blank and without the ids to count down.
    unCountLiveUse(inRecord->sound);
    clearSoundUsage(&inRecord->sound);
}

// For records whose sounds were counted as live, such as the copies in performLayerSwaps.
void freeRecord(AnimationRecord *inRecord) {
    for (int i = 0; i < inRecord->numSounds; i++) {
        freeRecord(&inRecord->soundAnim[i]);
    }
    freeSpriteArrays(inRecord);
}

// For records whose sounds were not counted as live: parsed ones and the bank's own copies. It
// frees the same memory as freeRecord but leaves the counts alone.
void deleteRecordMemory(AnimationRecord *inRecord) {
    for (int i = 0; i < inRecord->numSounds; i++) {
        clearSoundUsage(&inRecord->soundAnim[i].sound);
    }
    freeSpriteArrays(inRecord);
}
