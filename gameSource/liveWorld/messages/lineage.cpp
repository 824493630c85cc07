#include "gameSource/liveWorld/messages/lineage.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/messageBody.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const char *tr(const char *inKey) {
    return TranslationManager::translate(inKey);
}

// The word of a number in a kinship text: its key is the number and a suffix ("3th" the
// ordinal three, "2Times"), so a language can spell each one.
std::string numberedWord(int inNumber, const char *inSuffix) {
    std::string key = std::to_string(inNumber) + inSuffix;
    return tr(key.c_str());
}

bool lineageHolds(SimpleVector<int> *inLin, int inID) {
    // Every id is compared, without a branch each, which is quicker over a whole lineage.
    const int *ids = inLin->getElementFast(0);
    bool holds = false;
    for (int i = 0; i < inLin->size(); i++) {
        holds |= ids[i] == inID;
    }
    return holds;
}

// The words of a relation found in the lineages.
struct Relation {
    const char *mainKey = NULL;
    int numGreats = 0;
    bool grand = false;
    int cousinNum = 0;
    int cousinRemovedNum = 0;
    const char *ageKey = NULL;
    bool twin = false;
    bool identical = false;
};

// The first index of each id in a lineage: an open-addressed table, since every relation name
// asks it about each id of the other person's lineage.
class LineageIndex {
    public:
        explicit LineageIndex(SimpleVector<int> *inLin) {
            int n = inLin->size();
            while (mSize < 2 * n) {
                mSize *= 2;
                mShift--;
            }
            mSlots.assign((size_t)mSize, Slot());
            for (int i = 0; i < n; i++) {
                int id = inLin->getElementDirect(i);
                Slot &slot = mSlots[(size_t)slotOf(id)];
                if (slot.indexPlusOne == 0) {
                    slot.id = id;
                    slot.indexPlusOne = i + 1;
                }
            }
        }

        // The first index of the id, or -1.
        int find(int inID) const { return mSlots[(size_t)slotOf(inID)].indexPlusOne - 1; }

    private:
        // The id's slot, or the empty slot where it would go.
        int slotOf(int inID) const {
            unsigned int mask = (unsigned int)mSize - 1;
            unsigned int at = ((unsigned int)inID * 2654435769u) >> mShift;
            while (mSlots[at].indexPlusOne != 0 && mSlots[at].id != inID) {
                at = (at + 1) & mask;
            }
            return (int)at;
        }

        struct Slot {
            int id = 0;
            // The id's first index + 1; 0 for an empty slot.
            int indexPlusOne = 0;
        };

        int mSize = 16;
        // An id's first slot is the top bits of the id multiplied.
        int mShift = 28;
        std::vector<Slot> mSlots;
};

// Fills the relation when one lineage holds the other person; false otherwise.
bool findDirectLine(const LineageIndex &inOurIndex, SimpleVector<int> *inTheirLin, int inOurID,
                    int inTheirID, bool inMale, Relation *outRelation) {
    // Seldom there: the quick whole pass says whether to look for its place.
    if (lineageHolds(inTheirLin, inOurID)) {
        for (int i = 0; i < inTheirLin->size(); i++) {
            if (inTheirLin->getElementDirect(i) == inOurID) {
                outRelation->mainKey = inMale ? "son" : "daughter";
                outRelation->numGreats = i - 1;
                outRelation->grand = i > 0;
                return true;
            }
        }
    }
    int i = inOurIndex.find(inTheirID);
    if (i != -1) {
        outRelation->mainKey = "mother";
        outRelation->numGreats = i - 1;
        outRelation->grand = i > 0;
        return true;
    }
    return false;
}

// The nearest common ancestor's index in each lineage (the lowest index o of ours whose id
// they hold, and their first index t of it); false when there is none. One pass over theirs
// against the index of ours.
bool findCommonAncestor(const LineageIndex &inOurIndex, SimpleVector<int> *inTheirLin, int *outO,
                        int *outT) {
    int bestO = -1, bestT = -1;
    for (int t = 0; t < inTheirLin->size() && bestO != 0; t++) {
        int o = inOurIndex.find(inTheirLin->getElementDirect(t));
        if (o != -1 && (bestO == -1 || o < bestO)) {
            bestO = o;
            bestT = t;
        }
    }
    *outO = bestO;
    *outT = bestT;
    return bestO != -1;
}

void describeCommonAncestor(int inO, int inT, bool inMale, int inOurDisplayID,
                            int inTheirDisplayID, double inOurAge, double inTheirAge,
                            Relation *outRelation) {
    if (inO == 0 && inT == 0) {
        outRelation->mainKey = inMale ? "brother" : "sister";
        if (inTheirAge - 0.1 > inOurAge) {
            outRelation->ageKey = "big";
        } else if (inOurAge > inTheirAge + 0.1) {
            outRelation->ageKey = "little";
        } else {
            outRelation->twin = true;
            outRelation->identical = inOurDisplayID == inTheirDisplayID;
        }
    } else if (inT == 0) {
        outRelation->mainKey = inMale ? "uncle" : "aunt";
        outRelation->numGreats = inO - 1;
    } else if (inO == 0) {
        outRelation->mainKey = inMale ? "nephew" : "niece";
        outRelation->numGreats = inT - 1;
    } else {
        outRelation->mainKey = "cousin";
        outRelation->cousinNum = inO < inT ? inO : inT;
        outRelation->cousinRemovedNum = inO < inT ? inT - inO : inO - inT;
    }
}

// The words of the relation as a new text. They are put together in one string, which is
// copied once: every known person gets a relation name when lineages arrive.
char *relationWords(const Relation &inRelation) {
    std::string words;
    words.reserve(64);
    words.append(tr("your")).append(" ");
    if (inRelation.numGreats > 4) {
        words.append(std::to_string(inRelation.numGreats)).append("X ").append(tr("great"));
    } else {
        for (int i = 0; i < inRelation.numGreats; i++) {
            words += tr("great");
        }
    }
    if (inRelation.grand) {
        words += tr("grand");
    }
    int cousinNum = inRelation.cousinNum;
    if (cousinNum > 0) {
        if (cousinNum > 29) {
            words += tr("distant");
        } else if (cousinNum > 20) {
            words.append(tr("twentyHyphen")).append(numberedWord(cousinNum - 20, "th"));
        } else {
            words += numberedWord(cousinNum, "th");
        }
        words += " ";
    }
    if (inRelation.ageKey != NULL) {
        words.append(tr(inRelation.ageKey)).append(" ");
    }
    if (inRelation.twin) {
        if (inRelation.identical) {
            words.append(tr("identical")).append(" ");
        }
        words.append(tr("twin")).append(" ");
    }
    words += tr(inRelation.mainKey);
    int removed = inRelation.cousinRemovedNum;
    if (removed > 0) {
        words += " ";
        if (removed >= 10) {
            words += tr("manyTimes");
        } else {
            words += numberedWord(removed, "Times");
        }
        words += " ";
        words += tr("removed");
    }
    return stringDuplicate(words.c_str());
}

// The next line of the message's body after *ioAt (a line end, or NULL past the last line),
// cut as getBodyLines cuts them, copied into outLine; false when there is none. "LN" carries a
// long line for everyone, so each is read while it is fresh in the cache instead of all first.
bool nextBodyLine(const char **ioAt, std::string *outLine) {
    while (*ioAt != NULL) {
        const char *start = *ioAt + 1;
        const char *end = strchr(start, '\n');
        size_t length = end != NULL ? (size_t)(end - start) : strlen(start);
        *ioAt = end;
        if (length > 0 && start[length - 1] == '\r') {
            length--;
        }
        if (length > 0 && !(length == 1 && start[0] == '#')) {
            outLine->assign(start, length);
            return true;
        }
    }
    return false;
}

// Reads the line's id; false (and a logged line) when it does not read.
bool readLineID(const std::string &inLine, const char *inType, int *outID) {
    WireScanner scan(inLine.c_str());
    if (!scan.readInt(outID, INT_MIN, INT_MAX)) {
        printf("%s line refused: no id in \"%.40s\"\n", inType, inLine.c_str());
        return false;
    }
    return true;
}

// The ancestors of one "LN" line (the text after its id, which may be changed), zeros dropped,
// into outIDs, which holds maxLineageLength; their count. Lineages arrive for everyone at once,
// so the ids are read by one scanner along the line; a token that is not a whole number ("%d"
// keeps its leading digits) is stepped over with a fresh scanner after it.
int readLineageTokens(char *ioText, LiveObject *ioPerson, int *outIDs) {
    size_t length = strlen(ioText);
    size_t end = length;
    while (end > 0 && isWireSpace(ioText[end - 1])) {
        end--;
    }
    if (end == 0) {
        return 0;
    }
    size_t lastStart = end - 1;
    while (lastStart > 0 && !isWireSpace(ioText[lastStart - 1])) {
        lastStart--;
    }
    const char *eve = strstr(ioText + lastStart, "eve=");
    if (eve != NULL) {
        WireScanner scan(eve);
        int eveID;
        if (scan.literal("eve=") && scan.readInt(&eveID, INT_MIN, INT_MAX)) {
            ioPerson->lineageEveID = eveID;
        }
        ioText[lastStart] = '\0';
        length = lastStart;
    }

    int count = 0;
    const char *at = ioText;
    while (count < maxLineageLength) {
        WireScanner scan(at, (size_t)(ioText + length - at));
        int ancestor;
        while (count < maxLineageLength && scan.readInt(&ancestor, INT_MIN, INT_MAX)) {
            outIDs[count] = ancestor;
            count += ancestor != 0;
            if (*scan.rest() != '\0' && !isWireSpace(*scan.rest())) {
                break;
            }
        }
        // Past the token that stopped the scanner, if any.
        at = scan.rest();
        while (isWireSpace(*at)) {
            at++;
        }
        if (*at == '\0') {
            break;
        }
        while (*at != '\0' && !isWireSpace(*at)) {
            at++;
        }
    }
    return count;
}

// The lineage replaced by the ancestors read, in one allocation.
void setLineage(LiveObject *ioPerson, int *inIDs, int inCount) {
    ioPerson->lineage.deleteAll();
    if (inCount == 0) {
        return;
    }
    SimpleVector<int> fresh(inCount);
    fresh.appendArray(inIDs, inCount);
    ioPerson->lineage.swapContents(fresh);
}

void copyWarPeaceOfEve(GameObjects *ioPeople, LiveObject *ioPerson) {
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *other = ioPeople->getByIndex(i);
        if (other != ioPerson && other->lineageEveID == ioPerson->lineageEveID) {
            ioPerson->warPeaceStatus = other->warPeaceStatus;
            return;
        }
    }
}

void markGeneticFamily(GameObjects *ioPeople, LiveObject *ioPerson) {
    if (ioPerson->id != ioPeople->ourID) {
        if (lineageHolds(&ioPerson->lineage, ioPeople->ourID)) {
            ioPerson->isGeneticFamily = true;
        }
        return;
    }
    LineageIndex ourIndex(&ioPerson->lineage);
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *other = ioPeople->getByIndex(i);
        if (ourIndex.find(other->id) != -1) {
            other->isGeneticFamily = true;
        }
    }
}

}  // namespace

namespace {

char *relationName(SimpleVector<int> *inOurLin, const LineageIndex &inOurIndex,
                   SimpleVector<int> *inTheirLin, int inOurID, int inTheirID, int inOurDisplayID,
                   int inTheirDisplayID, double inOurAge, double inTheirAge, int inOurEveID,
                   int inTheirEveID) {
    if (inOurLin->size() == 0 && inTheirLin->size() == 0) {
        return NULL;
    }
    ObjectRecord *theirBody = getObject(inTheirDisplayID, true);
    bool male = theirBody != NULL && theirBody->male;

    Relation relation;
    if (!findDirectLine(inOurIndex, inTheirLin, inOurID, inTheirID, male, &relation)) {
        int o, t;
        if (!findCommonAncestor(inOurIndex, inTheirLin, &o, &t)) {
            if (inOurEveID != -1 && inOurEveID == inTheirEveID) {
                return stringDuplicate(tr("distantRelative"));
            }
            return NULL;
        }
        describeCommonAncestor(o, t, male, inOurDisplayID, inTheirDisplayID, inOurAge,
                               inTheirAge, &relation);
    }
    return relationWords(relation);
}

char *relationName(LiveObject *inOurObject, const LineageIndex &inOurIndex,
                   LiveObject *inTheirObject) {
    return relationName(&inOurObject->lineage, inOurIndex, &inTheirObject->lineage,
                        inOurObject->id, inTheirObject->id, inOurObject->displayID,
                        inTheirObject->displayID, inOurObject->age, inTheirObject->age,
                        inOurObject->lineageEveID, inTheirObject->lineageEveID);
}

}  // namespace

char *getRelationName(SimpleVector<int> *inOurLin, SimpleVector<int> *inTheirLin, int inOurID,
                      int inTheirID, int inOurDisplayID, int inTheirDisplayID, double inOurAge,
                      double inTheirAge, int inOurEveID, int inTheirEveID) {
    return relationName(inOurLin, LineageIndex(inOurLin), inTheirLin, inOurID, inTheirID,
                        inOurDisplayID, inTheirDisplayID, inOurAge, inTheirAge, inOurEveID,
                        inTheirEveID);
}

char *getRelationName(LiveObject *inOurObject, LiveObject *inTheirObject) {
    return getRelationName(&inOurObject->lineage, &inTheirObject->lineage, inOurObject->id,
                           inTheirObject->id, inOurObject->displayID, inTheirObject->displayID,
                           inOurObject->age, inTheirObject->age, inOurObject->lineageEveID,
                           inTheirObject->lineageEveID);
}

void handleLineageMessage(const char *inMessage, GameObjects *ioPeople) {
    // Room for the longest lineage, filled again for each line.
    std::vector<int> ancestors((size_t)maxLineageLength);
    std::string line;
    const char *at = strchr(inMessage, '\n');
    while (nextBodyLine(&at, &line)) {
        int id;
        if (!readLineID(line, "LN", &id)) {
            continue;
        }
        LiveObject *person = ioPeople->getGameObject(id);
        if (person == NULL) {
            continue;
        }
        int count = 0;
        const char *text = textAfterFirstSpace(line);
        if (text != NULL) {
            count = readLineageTokens(&line[(size_t)(text - line.c_str())], person,
                                      ancestors.data());
        }
        setLineage(person, ancestors.data(), count);
        if (text != NULL && person->lineageEveID > 0) {
            copyWarPeaceOfEve(ioPeople, person);
        }
        markGeneticFamily(ioPeople, person);
    }

    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    LineageIndex ourIndex(&ours->lineage);
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *other = ioPeople->getByIndex(i);
        if (other != ours && other->relationName == NULL) {
            other->relationName.reset(relationName(ours, ourIndex, other));
        }
    }
}

void handleNameMessage(const char *inMessage, GameObjects *ioPeople) {
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        if (!readLineID(line, "NM", &id)) {
            continue;
        }
        LiveObject *person = ioPeople->getGameObject(id);
        if (person == NULL) {
            continue;
        }
        person->name.reset();
        const char *text = textAfterFirstSpace(line);
        if (text != NULL) {
            person->name.reset(copyServerText(text));
        }
    }
}

void handleCurseMessage(const char *inMessage, GameObjects *ioPeople, double inNow) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int id, level;
        char name[30];
        if (!scan.readInt(&id, INT_MIN, INT_MAX) || !scan.readInt(&level, INT_MIN, INT_MAX)) {
            printf("CU line refused: \"%.40s\"\n", line.c_str());
            continue;
        }
        bool hasName = scan.readToken(name, 29);
        LiveObject *person = ioPeople->getGameObject(id);
        if (person == NULL) {
            continue;
        }
        person->curseLevel = level;
        if (!hasName) {
            continue;
        }
        person->curseName.reset();
        if (level < 1) {
            continue;
        }
        char *underscore = strchr(name, '_');
        if (underscore != NULL) {
            *underscore = ' ';
        }
        person->curseName.reset(stringDuplicate(name));
        person->currentSpeech.reset(autoSprintf("X %s X", name));
        person->speechFade = 1;
        person->speechFadeETATime = inNow + 3 + strlen(person->currentSpeech.get()) / 5;
        person->speechIsSuccessfulCurse = false;
        person->speechIsCurseTag = true;
        person->lastCurseTagDisplayTime = inNow;
        person->speechIsOverheadLabel = false;
    }
}

namespace {

void readOurCount(const char *inMessage, const char *inType, GameObjects *ioPeople,
                  int LiveObject::*inField) {
    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    WireScanner scan(inMessage);
    int value;
    if (scan.literal(inType) && scan.literal("\n") && scan.readInt(&value, INT_MIN, INT_MAX)) {
        ours->*inField = value;
    } else {
        printf("%s message refused\n", inType);
    }
}

}  // namespace

void handleCurseTokenMessage(const char *inMessage, GameObjects *ioPeople) {
    readOurCount(inMessage, "CX", ioPeople, &LiveObject::curseTokenCount);
}

void handleCurseScoreMessage(const char *inMessage, GameObjects *ioPeople) {
    readOurCount(inMessage, "CS", ioPeople, &LiveObject::excessCursePoints);
}
