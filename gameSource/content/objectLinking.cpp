/*
 * Completes the object bank once the records are loaded: it generates the in-between objects that
 * a use count or a "$N" variable stands for, then reads the "+" tags and trigger marks in
 * descriptions to connect objects with each other. linkObjectsAfterLoad runs the steps in a fixed
 * order, because later ones scan the generated objects and read results of earlier ones. Results
 * go partly into the records and partly into the tables at the top, which records refer to by
 * index and which freeObjectLinkTables empties. The remaining functions file a record again, save
 * the bank, or work out labels and sprite visibility for generated objects.
 */
#include "gameSource/content/objectLinking.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/StringTree.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/spriteBank.h"

namespace {

// Records hold positions in this list (globalTriggerIndex) and in toolSetRecords (toolSetIndex),
// so entries may be appended but not removed or reordered while records are in use.
SimpleVector<GlobalTrigger> globalTriggers;
SimpleVector<TapoutRecord> tapoutRecords;
SimpleVector<ToolSetRecord> toolSetRecords;
int defaultObjectID = -1;

// The use-vanish and use-appear sprite indices of the object analysed last: all use objects
// of one parent are computed in a row.
int lastSetupObject = -1;
SimpleVector<int> vanishingIndices;
SimpleVector<int> appearingIndices;

// The heat map handed in by the caller must have at least this many floats, since setupBiomeHeat
// clears them all before filling any.
const int biomeHeatEntries = 512;

// Loops re-read the largest id on every pass, so objects generated during a loop are visited
// by the rest of it.
ObjectRecord *recordAt(int inID) {
    return getObject(inID, true);
}

// The record just filed by addObject, or NULL (with a printed line) when none was: the id
// limit that metadata ids leave is reached.
ObjectRecord *generatedRecord(int inNewID, ObjectRecord *inParent) {
    // The sign is tested first so that a failed addObject id is not looked up.
    ObjectRecord *r = inNewID < 0 ? NULL : recordAt(inNewID);
    if (r == NULL) {
        printf("Could not generate an object from %d (%s): object ids exhausted\n",
               inParent->id, inParent->description);
    }
    return r;
}

void copyAnimations(int inParentID, int inNewID) {
    for (int t = 0; t < endAnimType; t++) {
        AnimationRecord *a = getAnimation(inParentID, (AnimType)t);
        if (a != NULL) {
            // The parent's own animation record is relabelled just for the call, so that it is
            // filed under the new id, and gets its id back straight after.
            a->objectID = inNewID;
            addAnimation(a, true);
            a->objectID = inParentID;
        }
    }
}

// Swaps description text of a record that may be filed in the search index.
void replaceDescription(ObjectRecord *inR, char *inNewDescription, StringTree *inTree) {
    // The index is keyed by the lower-case description, so the entry has to be removed while the
    // old text still exists and inserted again under the new one. The record takes over
    // inNewDescription and frees it later.
    if (inTree != NULL) {
        char *oldLower = stringToLowerCase(inR->description);
        inTree->remove(oldLower, inR);
        delete [] oldLower;
    }
    delete [] inR->description;
    inR->description = inNewDescription;
    if (inTree != NULL) {
        char *newLower = stringToLowerCase(inR->description);
        inTree->insert(newLower, inR);
        delete [] newLower;
    }
}

// Makes one object for each number of uses left from 1 to numUses - 1, while the parent itself
// stands for the full count. With numUses 4, the objects for 1, 2 and 3 uses land in
// useDummyIDs[0] to [2]. numUses must be above 1, which generateUseObjects checks.
int makeUseObjects(ObjectRecord *inR) {
    delete [] inR->useDummyIDs;
    inR->useDummyIDs = new int[inR->numUses - 1];
    // The parent has all its uses left, so sprites that appear with use start hidden, just as
    // setupSpriteUseVis does for the full count.
    for (int s = 0; s < inR->numSprites; s++) {
        if (inR->spriteUseAppear[s]) {
            inR->spriteSkipDrawing[s] = true;
        }
    }
    int made = 0;
    int numUses = inR->numUses;
    for (int d = 1; d < numUses; d++) {
        char *description = autoSprintf("%s# use %d", inR->description, d);
        int newID = reAddObject(inR, description, true, -1);
        delete [] description;
        ObjectRecord *u = generatedRecord(newID, inR);
        // Other code takes numUses - 1 as the length of useDummyIDs, so the count shrinks with the
        // list: a failure at d = 3 leaves two objects and numUses 3.
        if (u == NULL) {
            // Keeps one use object per use left below the full object.
            inR->numUses = d;
            break;
        }
        inR->useDummyIDs[d - 1] = newID;
        // The new record was filed with the parent's use count. Clearing it keeps
        // generateUseObjects, whose loop also reaches the new ids, from expanding the object
        // again.
        u->numUses = 0;
        u->mapChance = 0;
        u->isUseDummy = true;
        u->useDummyParent = inR->id;
        u->thisUseDummyIndex = d - 1;
        // Among the generated objects, only the one with a single use left keeps the creation
        // sound.
        if (inR->creationSoundInitialOnly && d != 1) {
            clearSoundUsage(&u->creationSound);
        }
        // Visibility is worked out from the parent, because the new record's numUses is already 0
        // and could not serve as the full count.
        setupSpriteUseVis(inR, d, u->spriteSkipDrawing);
        copyAnimations(inR->id, newID);
        made++;
    }
    // Reached when not even the first use object could be made; the parent then counts as an
    // object without use objects.
    if (inR->numUses <= 1) {
        delete [] inR->useDummyIDs;
        inR->useDummyIDs = NULL;
    }
    return made;
}

int generateUseObjects() {
    int made = 0;
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r != NULL && r->numUses > 1) {
            made += makeUseObjects(r);
        }
    }
    return made;
}

// The variable count N of the first "$N" when that text really stands in the description
// (so "$ 3" or "$03" expand nothing); 0 otherwise.
int variableCount(const char *inDescription) {
    const char *dollar = strchr(inDescription, '$');
    int n = 0;
    if (dollar == NULL || sscanf(dollar + 1, "%d", &n) != 1 || n <= 1) {
        return 0;
    }
    // sscanf skips blanks and accepts leading zeros, so the number is printed back and compared
    // with the text. "$12" gives 12, while "$1" was already turned away because one variant needs
    // no expansion.
    char *target = autoSprintf("$%d", n);
    bool present = strncmp(dollar, target, strlen(target)) == 0;
    delete [] target;
    return present ? n : 0;
}

int makeVariableObjects(ObjectRecord *inR, int inN, StringTree *inTree) {
    // Refuses before anything is changed, so an object that would not fit keeps its "$N" text.
    // With highest id 100 and inN 5, the new ids would run to 105, so the limit must be above 105.
    if (getMaxObjectID() + inN >= objectIDLimit) {
        printf("Object %d (%s) needs %d variable objects, more than the ids left\n", inR->id,
               inR->description, inN);
        return 0;
    }
    char *target = autoSprintf("$%d", inN);
    const char *hash = strchr(inR->description, '#');
    // A '#' ahead of the variable marks the variants as hidden. The target is known to occur,
    // since variableCount found it in this same description.
    bool hidden = hash != NULL && hash < strstr(inR->description, target);
    bool numeric = inR->varIsNumeral;

    delete [] inR->variableDummyIDs;
    inR->variableDummyIDs = new int[inN];
    inR->numVariableDummyIDs = 0;
    for (int d = 1; d <= inN; d++) {
        // For d = 2 of 12, "Box $12" becomes "Box - 02" with numerals and "Box - B" with letters.
        char *label = numeric ? getVarObjectNumeral(d, inN) : getVarObjectLabel(d);
        char found;
        char *description = replaceOnce(inR->description, target, label, &found);
        delete [] label;
        int newID = reAddObject(inR, description, true, -1);
        delete [] description;
        ObjectRecord *v = generatedRecord(newID, inR);
        if (v == NULL) {
            break;
        }
        inR->variableDummyIDs[d - 1] = newID;
        // Counted up on each pass rather than set once at the end, so that after an early stop the
        // count covers exactly the filled entries.
        inR->numVariableDummyIDs = d;
        v->isVariableDummy = true;
        v->variableDummyParent = inR->id;
        v->thisVariableDummyIndex = d - 1;
        v->isVariableHidden = hidden;
        copyAnimations(inR->id, newID);
        if (numeric) {
            setupNumericSprites(v, d, inN, v->spriteSkipDrawing);
        }
    }
    char found;
    // Has to wait until the loop is done, since each pass looks for "$N" in the parent's
    // description. The parent is in the search index under its old text, which is why the tree is
    // passed on.
    replaceDescription(inR, replaceOnce(inR->description, target, "- ?", &found),
                       inTree);
    delete [] target;
    return inR->numVariableDummyIDs;
}

int generateVariableObjects(StringTree *inTree) {
    int made = 0;
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL) {
            continue;
        }
        int n = variableCount(r->description);
        if (n > 0) {
            made += makeVariableObjects(r, n, inTree);
        }
    }
    return made;
}

// A copy of the description from the first inMark, with that character made inNewMark,
// cut at its first space.
char *triggerName(const char *inDescription, char inMark, char inNewMark) {
    // With '*' and '>', the text "Lever *lamp on" gives ">lamp". The caller frees the result; NULL
    // means the mark does not occur.
    const char *start = strchr(inDescription, inMark);
    if (start == NULL) {
        return NULL;
    }
    char *name = stringDuplicate(start);
    name[0] = inNewMark;
    char *space = strchr(name, ' ');
    if (space != NULL) {
        *space = '\0';
    }
    return name;
}

// Returns the position of the entry for this id and appends one if there is none, so triggers that
// resolve to the same object get the same index.
int globalTriggerIndexOf(int inOnTriggerID) {
    for (int i = 0; i < globalTriggers.size(); i++) {
        if (globalTriggers.getElement(i)->onTriggerID == inOnTriggerID) {
            return i;
        }
    }
    GlobalTrigger t = {inOnTriggerID};
    globalTriggers.push_back(t);
    return globalTriggers.size() - 1;
}

void setupGlobalTriggers() {
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL || !(r->isGlobalTriggerOn || r->isGlobalTriggerOff)) {
            continue;
        }
        // An on trigger "*lamp" and an off trigger "!lamp" both turn into ">lamp", find the same
        // object and so share one index.
        char *name = triggerName(r->description, r->isGlobalTriggerOn ? '*' : '!', '>');
        if (name == NULL) {
            continue;
        }
        int onID = -1;
        // Stops at the lowest id whose description starts with the name. Triggers and receivers
        // are passed over, because a receiver's description can carry the same '>' name.
        for (int j = 0; j <= getMaxObjectID() && onID == -1; j++) {
            ObjectRecord *o = recordAt(j);
            if (o != NULL && o != r && !o->isGlobalTriggerOn && !o->isGlobalTriggerOff &&
                !o->isGlobalReceiver && stringStartsWith(o->description, name)) {
                onID = j;
            }
        }
        delete [] name;
        r->globalTriggerIndex = globalTriggerIndexOf(onID);
    }
}

// Copies the index of the on trigger with the same name, so setupGlobalTriggers must have run
// before. The name may stand anywhere in the trigger's description, and with several matches the
// highest id decides.
void setupReceivers() {
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL || !r->isGlobalReceiver) {
            continue;
        }
        char *name = triggerName(r->description, '>', '*');
        if (name == NULL) {
            continue;
        }
        for (int j = 0; j <= getMaxObjectID(); j++) {
            ObjectRecord *o = recordAt(j);
            if (o != NULL && o != r && o->isGlobalTriggerOn && strstr(o->description, name)) {
                r->globalTriggerIndex = o->globalTriggerIndex;
            }
        }
        delete [] name;
    }
}

void setupTapout(ObjectRecord *inR) {
    inR->isTapOutTrigger = false;
    // Generated objects inherit the tag with the description text; leaving them out keeps it to
    // one record per tagged object.
    if (inR->isUseDummy || inR->isVariableDummy) {
        return;
    }
    const char *tag = strstr(inR->description, "+tapoutTrigger");
    if (tag == NULL) {
        return;
    }
    TapoutRecord t = {inR->id, 0, 0, 0, 0, 0, -1, 0, 0};
    int numRead = sscanf(tag, "+tapoutTrigger,%d,%d,%d,%d,%d,%d,%d", &t.gridSpacingX,
                         &t.gridSpacingY, &t.limitX, &t.limitY, &t.buildCountLimit,
                         &t.postBuildLimitX, &t.postBuildLimitY);
    // The tag is accepted with its first four numbers or with all seven.
    // "+tapoutTrigger,2,2,10,10" reads four and leaves the last three fields at their initial
    // values; five or six numbers make the object no trigger at all.
    if (numRead != 4 && numRead != 7) {
        return;
    }
    tapoutRecords.push_back(t);
    inR->isTapOutTrigger = true;
}

void setupDefaultObject() {
    defaultObjectID = -1;
    int lowest = -1;
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL) {
            continue;
        }
        if (lowest == -1) {
            lowest = i;
        }
        // No early exit, so with several "+default" tags the highest id wins. Without a tag the
        // lowest existing id is used, and an empty bank leaves -1.
        if (strstr(r->description, "+default") != NULL) {
            defaultObjectID = i;
        }
    }
    if (defaultObjectID == -1) {
        defaultObjectID = lowest;
    }
}

// Reads the first number of objects/groundHeat_N.txt for biome N. A missing file, a directory of
// that name or text that is no number gives 0.
float readHeatFile(int inBiome) {
    char *name = autoSprintf("groundHeat_%d.txt", inBiome);
    File f(new Path("objects"), name);
    delete [] name;
    float heat = 0;
    if (f.exists() && !f.isDirectory()) {
        char *text = f.readFileContents();
        if (text != NULL && sscanf(text, "%f", &heat) != 1) {
            heat = 0;
        }
        delete [] text;
    }
    return heat;
}

// Returns the largest biome in use, 0 when none is.
int setupBiomeHeat(float *inHeatMap) {
    for (int b = 0; b < biomeHeatEntries; b++) {
        inHeatMap[b] = 0;
    }
    SimpleVector<int> biomes;
    getAllBiomes(&biomes);
    File folder(NULL, "objects");
    if (folder.isDirectory()) {
        for (int i = 0; i < biomes.size(); i++) {
            int b = biomes.getElementDirect(i);
            // Biomes beyond the map are left out here, yet they still count for the returned
            // maximum, which later sizes the permitted-biome maps.
            if (b >= 0 && b < biomeHeatEntries) {
                inHeatMap[b] = readHeatFile(b);
            }
        }
    }
    // Taking the last element as the largest relies on getAllBiomes listing the biomes in
    // ascending order.
    return biomes.size() == 0 ? 0 : biomes.getLastElementDirect();
}

// Whether inKey occurs in the text followed by a space or the end.
bool containsWholeTag(const char *inText, const char *inKey) {
    size_t keyLength = strlen(inKey);
    // The search goes on after a hit that is only the start of a longer tag: in "+cornerAB
    // +cornerA" the key "+cornerA" fails at the 'B' and matches the second time.
    for (const char *p = strstr(inText, inKey); p != NULL; p = strstr(p + 1, inKey)) {
        char next = p[keyLength];
        if (next == ' ' || next == '\0') {
            return true;
        }
    }
    return false;
}

// Links a horizontal object with the objects tagged for the same word: "fence" needs one with
// "+verticalfence" and one with "+cornerfence". With several candidates the highest id is taken.
void linkAutoOrientSet(ObjectRecord *inH, const char *inWord) {
    char *verticalKey = autoSprintf("+vertical%s", inWord);
    char *cornerKey = autoSprintf("+corner%s", inWord);
    int verticalID = -1, cornerID = -1;
    for (int j = 0; j <= getMaxObjectID(); j++) {
        ObjectRecord *o = recordAt(j);
        if (o == NULL) {
            continue;
        }
        if (containsWholeTag(o->description, verticalKey)) {
            verticalID = j;
        }
        if (containsWholeTag(o->description, cornerKey)) {
            cornerID = j;
        }
    }
    delete [] verticalKey;
    delete [] cornerKey;
    // An incomplete set is left alone, so an object linked here has valid ids for all three
    // versions.
    if (verticalID == -1 || cornerID == -1) {
        return;
    }
    int ids[3] = {inH->id, verticalID, cornerID};
    for (int k = 0; k < 3; k++) {
        ObjectRecord *o = recordAt(ids[k]);
        o->isAutoOrienting = true;
        o->horizontalVersionID = inH->id;
        o->verticalVersionID = verticalID;
        o->cornerVersionID = cornerID;
    }
}

void setupAutoOrienting() {
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL) {
            continue;
        }
        const char *horizontal = strstr(r->description, "+horizontal");
        if (horizontal != NULL) {
            char word[20];
            // The width 19 leaves room for the terminator in word; longer words are cut there, so
            // they would no longer match the other tags whole.
            if (sscanf(horizontal + strlen("+horizontal"), "%19s", word) == 1) {
                linkAutoOrientSet(r, word);
            }
        }
        else if (strstr(r->description, "+causeAutoOrient") != NULL) {
            // The plain tag is the beginning of both the H and the V form, so this branch is
            // entered for all three and the suffix is tested afterwards.
            r->isAutoOrienting = true;
            if (strstr(r->description, "+causeAutoOrientH") != NULL) {
                r->causeAutoOrientHOnly = true;
            }
            else if (strstr(r->description, "+causeAutoOrientV") != NULL) {
                r->causeAutoOrientVOnly = true;
            }
        }
    }
}

// Takes the tag (or NULL). An equal tag joins its set; otherwise a new set is made.
int getToolSetIndex(char *inTag) {
    // A tool without a tag skips the search and gets a set of its own. In the search, entries with
    // a NULL tag are passed over because strcmp cannot take them.
    if (inTag != NULL) {
        for (int i = 0; i < toolSetRecords.size(); i++) {
            char *tag = toolSetRecords.getElement(i)->setTag;
            if (tag != NULL && strcmp(tag, inTag) == 0) {
                delete [] inTag;
                return i;
            }
        }
    }
    ToolSetRecord fresh;
    // From here the table owns the text; an equal tag was freed above instead, so the caller must
    // not touch inTag after the call.
    fresh.setTag = inTag;
    toolSetRecords.push_back(fresh);
    return toolSetRecords.size() - 1;
}

void addToolSetMembership(int inIndex, int inID) {
    toolSetRecords.getElement(inIndex)->setMembership.push_back(inID);
}

void joinToolSet(int inID, int inIndex) {
    ObjectRecord *r = recordAt(inID);
    if (r != NULL) {
        // Record and table are updated together, so that the index in a record and the membership
        // list of that set agree.
        r->toolSetIndex = inIndex;
        addToolSetMembership(inIndex, inID);
    }
}

// Puts an object and the objects generated from it into one set, so it has to run after
// generation. "+toolAxe" joins the set "Axe", while a bare "+tool" opens a set of its own.
void setupToolSet(ObjectRecord *inR) {
    inR->toolSetIndex = -1;
    inR->toolLearned = false;
    const char *tool = strstr(inR->description, "+tool");
    if (tool == NULL) {
        return;
    }
    const char *after = tool + strlen("+tool");
    char *tag = NULL;
    char word[100];
    if (*after != ' ' && *after != '\0' && sscanf(after, "%99s", word) == 1) {
        tag = stringDuplicate(word);
    }
    int index = getToolSetIndex(tag);
    joinToolSet(inR->id, index);
    // numUses can be above 1 without any use objects, when their generation was switched off, so
    // the array is tested too.
    if (inR->numUses > 1 && inR->useDummyIDs != NULL) {
        for (int u = 0; u < inR->numUses - 1; u++) {
            joinToolSet(inR->useDummyIDs[u], index);
        }
    }
    if (inR->numVariableDummyIDs > 1) {
        for (int v = 0; v < inR->numVariableDummyIDs; v++) {
            joinToolSet(inR->variableDummyIDs[v], index);
        }
    }
}

// The numbers after inKey to the end of the description, split at ","; each part that does
// not parse counts as 0. False when the key is absent.
bool parseNumberList(const char *inDescription, const char *inKey, SimpleVector<int> *outList) {
    const char *start = strstr(inDescription, inKey);
    if (start == NULL) {
        return false;
    }
    int numParts;
    // The split runs to the end of the description, but sscanf stops at the first character after
    // a number: "+biomeReq3,5 +biomeBlock2" gives the parts "3" and "5 +biomeBlock2" and so the
    // numbers 3 and 5.
    char **parts = split(start + strlen(inKey), ",", &numParts);
    for (int i = 0; i < numParts; i++) {
        int n = 0;
        if (sscanf(parts[i], "%d", &n) != 1) {
            n = 0;
        }
        outList->push_back(n);
        delete [] parts[i];
    }
    delete [] parts;
    return true;
}

void setBiomeEntries(ObjectRecord *inR, SimpleVector<int> *inList, char inValue) {
    for (int i = 0; i < inList->size(); i++) {
        int b = inList->getElementDirect(i);
        // Numbers from the tags are not limited to known biomes, so those outside the map are
        // dropped rather than written past its end.
        if (b >= 0 && b <= inR->maxBiomeMapEntry) {
            inR->permittedBiomeMap[b] = inValue;
        }
    }
}

void setupBiomeRestrictions(int inMaxBiome) {
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL) {
            continue;
        }
        SimpleVector<int> required, blocked;
        bool hasRequired = parseNumberList(r->description, "+biomeReq", &required);
        bool hasBlocked = parseNumberList(r->description, "+biomeBlock", &blocked);
        if (!hasRequired && !hasBlocked) {
            continue;
        }
        // Generated objects are not skipped here: they carry the parent's tags in their
        // descriptions and need a map of their own.
        r->isBiomeLimited = true;
        r->maxBiomeMapEntry = inMaxBiome;
        delete [] r->permittedBiomeMap;
        r->permittedBiomeMap = new char[inMaxBiome + 1];
        // A required list starts from nothing permitted, a blocked list alone from everything
        // permitted. With a largest biome of 6, "+biomeReq1,4" leaves entries 1 and 4 set out of 0
        // to 6.
        memset(r->permittedBiomeMap, hasRequired ? 0 : 1, inMaxBiome + 1);
        if (hasRequired) {
            setBiomeEntries(r, &required, 1);
        }
        // Applied after the required list, so a biome named in both ends up blocked.
        if (hasBlocked) {
            setBiomeEntries(r, &blocked, 0);
        }
    }
}

void collectUseIndices(ObjectRecord *inObject) {
    vanishingIndices.deleteAll();
    appearingIndices.deleteAll();
    for (int s = 0; s < inObject->numSprites; s++) {
        if (inObject->spriteUseVanish[s]) {
            vanishingIndices.push_back(s);
        }
        if (inObject->spriteUseAppear[s]) {
            appearingIndices.push_back(s);
        }
    }
    // The id is the only key of these cached lists, which is why linkObjectsAfterLoad and
    // freeObjectLinkTables reset it.
    lastSetupObject = inObject->id;
}

// Inserts the sprite into a digit's list ordered by x; equal x keeps the order given.
void insertByX(SimpleVector<int> *inList, ObjectRecord *inObject, int inSprite) {
    double x = inObject->spritePos[inSprite].x;
    int i = 0;
    while (i < inList->size() && inObject->spritePos[inList->getElementDirect(i)].x <= x) {
        i++;
    }
    inList->push_middle(inSprite, i);
}

// The digit a sprite's tag names after "Numeral#", or -1.
int numeralDigit(int inSpriteID) {
    SpriteRecord *s = getSpriteRecord(inSpriteID);
    if (s == NULL || s->tag == NULL) {
        return -1;
    }
    const char *key = strstr(s->tag, "Numeral#");
    int d = -1;
    // The whole number after the key is read, so "Numeral#7" gives 7 while "Numeral#12" is
    // rejected instead of counting as 1.
    if (key == NULL || sscanf(key + strlen("Numeral#"), "%d", &d) != 1 || d < 0 || d > 9) {
        return -1;
    }
    return d;
}

}  // namespace


ToolSetRecord::ToolSetRecord() : setTag(NULL) {
}

// Copies share the tag pointer, and the destructor does not free it. That lets the list copy
// records freely, and leaves freeObjectLinkTables as the place where tags are released.
ToolSetRecord::ToolSetRecord(const ToolSetRecord &inOther)
        : setTag(inOther.setTag), setMembership(inOther.setMembership) {
}

ToolSetRecord &ToolSetRecord::operator=(const ToolSetRecord &inOther) {
    setTag = inOther.setTag;
    setMembership = inOther.setMembership;
    return *this;
}

ToolSetRecord::~ToolSetRecord() {
}


void linkObjectsAfterLoad(ObjectLinkContext inContext) {
    lastSetupObject = -1;
    // Generated objects stay out of the search index.
    char searchable = inContext.searchTree != NULL;

    if (inContext.autoGenerateUsedObjects) {
        enableObjectSearch(false);
        int made = generateUseObjects();
        enableObjectSearch(searchable);
        printf("  Auto-generated %d 'used' objects\n", made);
    }
    if (inContext.autoGenerateVariableObjects) {
        enableObjectSearch(false);
        int made = generateVariableObjects(inContext.searchTree);
        enableObjectSearch(searchable);
        printf("  Auto-generated %d 'variable' objects\n", made);
    }

    // Triggers come before receivers, which copy the trigger indices.
    setupGlobalTriggers();
    setupReceivers();
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r != NULL) {
            setupTapout(r);
        }
    }
    setupDefaultObject();
    int maxBiome = setupBiomeHeat(inContext.biomeHeatMap);
    setupAutoOrienting();
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        // setupToolSet resets the index before looking for a tag, so running it on a generated
        // object would undo the membership received through its parent.
        if (r != NULL && !r->isUseDummy && !r->isVariableDummy) {
            setupToolSet(r);
        }
    }
    setupBiomeRestrictions(maxBiome);
}

void freeObjectLinkTables() {
    // The tags must go first, since deleting the records would lose the pointers without freeing
    // the text.
    for (int i = 0; i < toolSetRecords.size(); i++) {
        delete [] toolSetRecords.getElement(i)->setTag;
    }
    toolSetRecords.deleteAll();
    globalTriggers.deleteAll();
    tapoutRecords.deleteAll();
    defaultObjectID = -1;
    lastSetupObject = -1;
    vanishingIndices.deleteAll();
    appearingIndices.deleteAll();
    forgetObjectQueryState();
}

int getDefaultObjectID() {
    return defaultObjectID;
}

SimpleVector<GlobalTrigger> *getGlobalTriggerList() {
    return &globalTriggers;
}

SimpleVector<TapoutRecord> *getTapoutRecordList() {
    return &tapoutRecords;
}

SimpleVector<ToolSetRecord> *getToolSetRecordList() {
    return &toolSetRecords;
}


// Files a record's data through addObject and returns the resulting id. A NULL description keeps
// the present one. Generation passes -1 as inReplaceID and no file write; resaveAll passes the
// object's own id with writing on.
int reAddObject(ObjectRecord *inObject, const char *inNewDescription, char inNoWriteToFile,
                int inReplaceID) {
    ObjectRecord *o = inObject;
    char *biomes = getBiomesString(o);
    // The arguments go by position, and many neighbours have the same type, so a swapped pair
    // would compile and silently mix up fields. Keep this list in step with addObject.
    int id = addObject(
        inNewDescription != NULL ? inNewDescription : o->description, o->containable,
        o->containSize, o->vertContainRotationOffset, o->permanent, o->noFlip, o->sideAccess,
        o->minPickupAge, o->heldInHand, o->rideable, o->blocksWalking,
        o->leftBlockingRadius, o->rightBlockingRadius, o->drawBehindPlayer,
        o->spriteBehindPlayer, o->spriteAdditiveBlend, biomes, o->mapChance, o->heatValue,
        o->rValue, o->person, o->personNoSpawn, o->male, o->race, o->deathMarker,
        o->homeMarker, o->floor, o->floorHugging, o->foodValue, o->speedMult, o->heldOffset,
        o->clothing, o->clothingOffset, o->deadlyDistance, o->useDistance, o->creationSound,
        o->usingSound, o->eatingSound, o->decaySound, o->creationSoundInitialOnly,
        o->creationSoundForce, o->numSlots, o->slotSize, o->slotPos, o->slotVert,
        o->slotParent, o->slotTimeStretch, o->slotsLocked, o->numSprites, o->sprites,
        o->spritePos, o->spriteRot, o->spriteHFlip, o->spriteColor, o->spriteAgeStart,
        o->spriteAgeEnd, o->spriteParent, o->spriteInvisibleWhenHolding,
        o->spriteInvisibleWhenWorn, o->spriteBehindSlots, o->spriteInvisibleWhenContained,
        o->spriteIsHead, o->spriteIsBody, o->spriteIsBackFoot, o->spriteIsFrontFoot,
        o->numUses, o->useChance, o->spriteUseVanish, o->spriteUseAppear, inNoWriteToFile,
        inReplaceID, o->cachedHeight);
    delete [] biomes;
    return id;
}

void resaveAll() {
    printf("Starting to resave all objects\n...");
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        // Generated objects live in memory only: written out, they would load as plain
        // objects and be generated again beside themselves.
        if (r == NULL || r->isUseDummy || r->isVariableDummy) {
            continue;
        }
        char *description = NULL;
        // An object that had "Box $3" is now "Box - ?" with three variants, and its file must read
        // "Box $3" again. The others pass NULL and keep their text.
        if (r->numVariableDummyIDs > 0) {
            // The file keeps the variable that linking replaced with "- ?".
            char *variable = autoSprintf("$%d", r->numVariableDummyIDs);
            char found;
            description = replaceOnce(r->description, "- ?", variable, &found);
            delete [] variable;
        }
        reAddObject(r, description, false, i);
        delete [] description;
    }
    printf("...done with resave\n");
}

// Counts the objects with at least one sprite that no object of a lower id uses, so the result
// depends on id order.
int countVisuallyUniqueObjects() {
    SimpleVector<int> seenSprites;
    SimpleVector<int> uniqueIDs;
    for (int i = 0; i <= getMaxObjectID(); i++) {
        ObjectRecord *r = recordAt(i);
        if (r == NULL) {
            continue;
        }
        bool unique = false;
        for (int s = 0; s < r->numSprites; s++) {
            if (seenSprites.getElementIndex(r->sprites[s]) == -1) {
                unique = true;
            }
        }
        for (int s = 0; s < r->numSprites; s++) {
            // Tested again while adding, because an object may use the same new sprite twice.
            if (seenSprites.getElementIndex(r->sprites[s]) == -1) {
                seenSprites.push_back(r->sprites[s]);
            }
        }
        if (unique) {
            uniqueIDs.push_back(i);
        }
    }
    printf("Objects that are the first on list to have a unique sprite: %d\n",
           uniqueIDs.size());
    for (int i = 0; i < uniqueIDs.size(); i++) {
        int id = uniqueIDs.getElementDirect(i);
        printf("%d: %s\n", id, recordAt(id)->description);
    }
    return uniqueIDs.size();
}


char *getVarObjectLabel(int inNumber) {
    char letters[16];
    int length = 0;
    int n = inNumber;
    while (n > 0 && length < (int)sizeof(letters)) {
        // Counting down first makes this a numbering without a zero letter: 26 is Z and 27 is AA.
        // For 28, n becomes 27 and gives 'B', then 1 becomes 0 and gives 'A'; the letters come out
        // last first, so they are reversed below into "AB".
        n--;
        letters[length++] = (char)('A' + n % 26);
        n /= 26;
    }
    char *label = new char[length + 3];
    // The extra three characters are the dash, the space and the terminator.
    label[0] = '-';
    label[1] = ' ';
    for (int i = 0; i < length; i++) {
        label[2 + i] = letters[length - 1 - i];
    }
    label[2 + length] = '\0';
    return label;
}

// Pads to the width of inMax, so the labels of one set are equally long: 7 of 120 gives "- 007".
// Above 99999 the number is not padded. The caller frees the text.
char *getVarObjectNumeral(int inNumber, int inMax) {
    if (inMax <= 9) {
        return autoSprintf("- %d", inNumber);
    }
    if (inMax <= 99) {
        return autoSprintf("- %02d", inNumber);
    }
    if (inMax <= 999) {
        return autoSprintf("- %03d", inNumber);
    }
    if (inMax <= 9999) {
        return autoSprintf("- %04d", inNumber);
    }
    if (inMax <= 99999) {
        return autoSprintf("- %05d", inNumber);
    }
    return autoSprintf("- %d", inNumber);
}

// Fills inSkip, which needs numSprites entries, for an object with the given uses left. The full
// count hides the sprites that appear with use, zero hides those that vanish, and counts between
// mix both. In-between counts need a numUses above 0, since it is the divisor.
void setupSpriteUseVis(ObjectRecord *inObject, int inUsesRemaining, char *inSkip) {
    memset(inSkip, 0, inObject->numSprites);
    if (inUsesRemaining == inObject->numUses) {
        for (int s = 0; s < inObject->numSprites; s++) {
            inSkip[s] = inObject->spriteUseAppear[s];
        }
        return;
    }
    if (inUsesRemaining == 0) {
        for (int s = 0; s < inObject->numSprites; s++) {
            inSkip[s] = inObject->spriteUseVanish[s];
        }
        return;
    }
    if (inObject->id != lastSetupObject) {
        collectUseIndices(inObject);
    }
    int numVanishing = vanishingIndices.size();
    int numAppearing = appearingIndices.size();
    for (int i = 0; i < numAppearing; i++) {
        inSkip[appearingIndices.getElementDirect(i)] = true;
    }

    // Whole-number division: 3 of 4 uses with 8 vanishing sprites keep 6.
    int numSpritesLeft = inUsesRemaining * numVanishing / inObject->numUses;
    // With fewer vanishing sprites than uses the division would reach 0 too early. For 3 sprites
    // and 5 uses, one use left gives 0 + 1 = 1 sprite and four uses left give 2 + 1 = 3.
    if (numVanishing / inObject->numUses == 0) {
        numSpritesLeft++;
    }
    // Needed, for instance, when no sprite vanishes: the step above then made the count 1.
    if (numSpritesLeft > numVanishing) {
        numSpritesLeft = numVanishing;
    }
    // Sprites vanish from the end of the sprite order; the first numSpritesLeft stay visible.
    for (int i = numSpritesLeft; i < numVanishing; i++) {
        inSkip[vanishingIndices.getElementDirect(i)] = true;
    }

    // Halves round to even, so 0.5 of a sprite stays hidden and 1.5 shows two.
    int numInvisSpritesLeft =
        (int)nearbyint((double)numAppearing * inUsesRemaining / (double)inObject->numUses);
    if (numInvisSpritesLeft > numAppearing) {
        numInvisSpritesLeft = numAppearing;
    }
    // numInvisSpritesLeft is how many stay hidden, and sprites appear from the front of the order.
    // With 4 such sprites and 1 of 4 uses left, one stays hidden and the first three show.
    for (int i = 0; i < numAppearing - numInvisSpritesLeft; i++) {
        inSkip[appearingIndices.getElementDirect(i)] = false;
    }
}

// Shows inNumber with the object's numeral sprites by hiding all of them and then picking one
// sprite per decimal place. Sprites without a numeral tag keep the state they have in inSkip.
void setupNumericSprites(ObjectRecord *inObject, int inNumber, int inMax, char *inSkip) {
    if (inObject->spriteNoFlipXPos == NULL) {
        inObject->spriteNoFlipXPos = new double[inObject->numSprites];
    }
    // Starts from the real positions on each call, so that swaps from an earlier call do not add
    // up.
    for (int s = 0; s < inObject->numSprites; s++) {
        inObject->spriteNoFlipXPos[s] = inObject->spritePos[s].x;
    }
    SimpleVector<int> digitSprites[10];
    for (int s = 0; s < inObject->numSprites; s++) {
        int d = numeralDigit(inObject->sprites[s]);
        if (d >= 0) {
            insertByX(&digitSprites[d], inObject, s);
            inSkip[s] = true;
        }
    }

    char *digits = inNumber > 0 ? autoSprintf("%d", inNumber) : stringDuplicate("");
    int numDigits = (int)strlen(digits);
    // 10^digits below the maximum: one more leading zero.
    double power = pow(10, numDigits);
    int numZeros = 0;
    // For 7 of 120, power goes 10, 100, 1000, which adds two zeros and makes "007".
    while (power < inMax) {
        numZeros++;
        power *= 10;
    }
    SimpleVector<char> padded;
    for (int i = 0; i < numZeros; i++) {
        padded.push_back('0');
    }
    padded.appendElementString(digits);
    delete [] digits;

    SimpleVector<int> shown;
    for (int i = 0; i < padded.size(); i++) {
        int digit = padded.getElementDirect(i) - '0';
        if (digit < 0 || digit > 9) {
            continue;
        }
        SimpleVector<int> *list = &digitSprites[digit];
        // Place i needs the i-th copy of its digit: "007" uses the first two 0 sprites and the
        // third 7 sprite. If there are too few copies, that place stays blank.
        if (list->size() > i) {
            int s = list->getElementDirect(i);
            inSkip[s] = false;
            shown.push_back(s);
        }
    }
    // Exchanges the x positions of the outermost shown digits and works inward, so the digits
    // still read left to right once the x axis is mirrored. Of three digits, the first and last
    // swap and the middle one stays.
    for (int i = 0; i < padded.size() / 2; i++) {
        int j = shown.size() - 1 - i;
        // Fewer sprites may be shown than there are places, so the loop also ends when the two
        // sides meet.
        if (j <= i) {
            break;
        }
        int a = shown.getElementDirect(i);
        int b = shown.getElementDirect(j);
        double x = inObject->spriteNoFlipXPos[a];
        inObject->spriteNoFlipXPos[a] = inObject->spriteNoFlipXPos[b];
        inObject->spriteNoFlipXPos[b] = x;
    }
}
