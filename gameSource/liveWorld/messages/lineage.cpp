#include "gameSource/liveWorld/messages/lineage.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The keys of the kinship words; the numbered ones ("3th", "2Times") have their own tables.
enum KinshipKey {
    kYour, kGreat, kGrand, kDistant, kTwentyHyphen, kLittle, kBig, kIdentical, kTwin, kSon,
    kDaughter, kMother, kBrother, kSister, kUncle, kAunt, kNephew, kNiece, kCousin, kManyTimes,
    kRemoved, kDistantRelative, kNumKinshipKeys, kNoKinshipKey = kNumKinshipKeys
};

const char *const kinshipKeys[kNumKinshipKeys] = {
    "your", "great", "grand", "distant", "twentyHyphen", "little", "big", "identical", "twin",
    "son", "daughter", "mother", "brother", "sister", "uncle", "aunt", "nephew", "niece",
    "cousin", "manyTimes", "removed", "distantRelative"};

// The highest numbers with a word of their own: ordinals ("20th") and times ("9Times").
const int maxOrdinal = 20;
const int maxTimes = 9;

bool lineageHolds(SimpleVector<int> *inLin, int inID) {
    // Every id is compared, without a branch each, which is quicker over a whole lineage.
    const int *ids = inLin->getElementFast(0);
    int n = inLin->size();
    int matches = 0;
    for (int i = 0; i < n; i++) {
        matches += ids[i] == inID;
    }
    return matches > 0;
}

// The words of a relation found in the lineages.
struct Relation {
    KinshipKey mainKey = kNoKinshipKey;
    int numGreats = 0;
    bool grand = false;
    int cousinNum = 0;
    int cousinRemovedNum = 0;
    KinshipKey ageKey = kNoKinshipKey;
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
                mFilter[hashOf(id) >> filterShift] = 1;
                Slot &slot = mSlots[(size_t)slotOf(id)];
                if (slot.indexPlusOne == 0) {
                    slot.id = id;
                    slot.indexPlusOne = i + 1;
                } else {
                    mHasRepeats = true;
                }
            }
        }

        // Whether some id comes twice in the lineage: when none does, each id's first index
        // is its only one.
        bool hasRepeats() const { return mHasRepeats; }

        // False when the id is surely not there: most ids asked about are not, and the filter
        // turns nearly all of them away without a walk along the slots.
        bool mayHold(int inID) const { return filterByte(inID) != 0; }

        // mayHold as a byte, 1 or 0, for a caller asking about many ids at once.
        unsigned char filterByte(int inID) const { return mFilter[hashOf(inID) >> filterShift]; }

        // The first index of the id, or -1.
        int find(int inID) const {
            if (!mayHold(inID)) {
                return -1;
            }
            return mSlots[(size_t)slotOf(inID)].indexPlusOne - 1;
        }

    private:
        static unsigned int hashOf(int inID) { return (unsigned int)inID * 2654435769u; }

        // The id's slot, or the empty slot where it would go.
        int slotOf(int inID) const {
            unsigned int mask = (unsigned int)mSize - 1;
            unsigned int at = hashOf(inID) >> mShift;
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

        // The filter has a byte for each value of the top 12 bits of a hash, 4096 for at most
        // maxLineageLength ids: a byte left 0 says no id of the lineage has those bits. Bytes,
        // not bits, since asking it is then one load without a shift.
        static const int filterShift = 32 - 12;

        int mSize = 16;
        // An id's first slot is the top bits of the id multiplied.
        int mShift = 28;
        std::vector<Slot> mSlots;
        unsigned char mFilter[1 << (32 - filterShift)] = {};
        bool mHasRepeats = false;
};

// Fills the relation when one lineage holds the other person; false otherwise.
bool findDirectLine(const LineageIndex &inOurIndex, SimpleVector<int> *inTheirLin, int inOurID,
                    int inTheirID, bool inMale, Relation *outRelation) {
    // Seldom there: the quick whole pass says whether to look for its place.
    if (lineageHolds(inTheirLin, inOurID)) {
        for (int i = 0; i < inTheirLin->size(); i++) {
            if (inTheirLin->getElementDirect(i) == inOurID) {
                outRelation->mainKey = inMale ? kSon : kDaughter;
                outRelation->numGreats = i - 1;
                outRelation->grand = i > 0;
                return true;
            }
        }
    }
    int i = inOurIndex.find(inTheirID);
    if (i != -1) {
        outRelation->mainKey = kMother;
        outRelation->numGreats = i - 1;
        outRelation->grand = i > 0;
        return true;
    }
    return false;
}

// A bit for each of the 64 bytes that is not 0.
uint64_t nonZeroByteMask(const unsigned char *inBytes) {
#if defined(__SSE2__)
    uint64_t mask = 0;
    for (int i = 0; i < 4; i++) {
        __m128i bytes;
        memcpy(&bytes, inBytes + 16 * i, sizeof(bytes));
        __m128i isZero = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        mask |= (uint64_t)(unsigned int)(~_mm_movemask_epi8(isZero) & 0xFFFF) << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; i++) {
        mask |= (uint64_t)(inBytes[i] != 0) << i;
    }
    return mask;
#endif
}

// How many ids from inTheirs[inT] on equal those from inOurs[inO] on, one for one.
int sharedRunLength(const int *inTheirs, int inTheirCount, int inT, const int *inOurs,
                    int inOurCount, int inO) {
    int run = 0;
    while (inT + run < inTheirCount && inO + run < inOurCount &&
           inTheirs[inT + run] == inOurs[inO + run]) {
        run++;
    }
    return run;
}

// The nearest common ancestor's index in each lineage (the lowest index o of ours whose id
// they hold, and their first index t of it); false when there is none. One pass over theirs
// against the index of ours: the filter is asked about 64 ids at a time without a branch each,
// since its answers are too mixed to guess, and only those it lets through are looked up.
// Past a common ancestor two lineages mostly go on as one: while their ids follow ours one for
// one, each sits later in ours than the one found (when no id of ours comes twice), so none of
// them can be nearer and they are stepped over.
bool findCommonAncestor(const LineageIndex &inOurIndex, SimpleVector<int> *inOurLin,
                        SimpleVector<int> *inTheirLin, int *outO, int *outT) {
    const int *theirs = inTheirLin->getElementFast(0);
    int n = inTheirLin->size();
    const int *ours = inOurLin->getElementFast(0);
    int ourCount = inOurLin->size();
    int bestO = -1, bestT = -1;
    int base = 0;
    while (base < n && bestO != 0) {
        int inBlock = n - base < 64 ? n - base : 64;
        int next = base + inBlock;
        unsigned char answers[64] = {};
        for (int k = 0; k < inBlock; k++) {
            answers[k] = inOurIndex.filterByte(theirs[base + k]);
        }
        uint64_t candidates = nonZeroByteMask(answers);
        int skipTo = base;
        while (candidates != 0) {
            int t = base + __builtin_ctzll(candidates);
            candidates &= candidates - 1;
            if (t < skipTo) {
                continue;
            }
            int o = inOurIndex.find(theirs[t]);
            if (o == -1) {
                continue;
            }
            if (bestO == -1 || o < bestO) {
                bestO = o;
                bestT = t;
                if (bestO == 0) {
                    break;
                }
            }
            if (!inOurIndex.hasRepeats()) {
                skipTo = t + 1 + sharedRunLength(theirs, n, t + 1, ours, ourCount, o + 1);
                if (skipTo > next) {
                    next = skipTo;
                    break;
                }
            }
        }
        base = next;
    }
    *outO = bestO;
    *outT = bestT;
    return bestO != -1;
}

void describeCommonAncestor(int inO, int inT, bool inMale, int inOurDisplayID,
                            int inTheirDisplayID, double inOurAge, double inTheirAge,
                            Relation *outRelation) {
    if (inO == 0 && inT == 0) {
        outRelation->mainKey = inMale ? kBrother : kSister;
        if (inTheirAge - 0.1 > inOurAge) {
            outRelation->ageKey = kBig;
        } else if (inOurAge > inTheirAge + 0.1) {
            outRelation->ageKey = kLittle;
        } else {
            outRelation->twin = true;
            outRelation->identical = inOurDisplayID == inTheirDisplayID;
        }
    } else if (inT == 0) {
        outRelation->mainKey = inMale ? kUncle : kAunt;
        outRelation->numGreats = inO - 1;
    } else if (inO == 0) {
        outRelation->mainKey = inMale ? kNephew : kNiece;
        outRelation->numGreats = inT - 1;
    } else {
        outRelation->mainKey = kCousin;
        outRelation->cousinNum = inO < inT ? inO : inT;
        outRelation->cousinRemovedNum = inO < inT ? inT - inO : inO - inT;
    }
}

// The kinship words, each translated at its first use and kept for the names that follow:
// every known person gets a relation name when lineages arrive, mostly out of the same words.
class KinshipWords {
    public:
        const char *word(KinshipKey inKey) { return cached(&mWords[inKey], kinshipKeys[inKey]); }

        // The ordinal of 1 to maxOrdinal ("3th").
        const char *ordinal(int inNumber) { return numbered(mOrdinals, inNumber, "th"); }

        // The times of 1 to maxTimes ("2Times").
        const char *times(int inNumber) { return numbered(mTimes, inNumber, "Times"); }

        // The words of the relation as a new text (delete []).
        char *relationWords(const Relation &inRelation);

    private:
        static const char *cached(const char **ioSlot, const char *inKey) {
            if (*ioSlot == NULL) {
                *ioSlot = tr(inKey);
            }
            return *ioSlot;
        }

        // A number's word: its key is the number and a suffix, so a language can spell each.
        template <int inSize>
        static const char *numbered(const char *(&ioSlots)[inSize], int inNumber,
                                    const char *inSuffix) {
            bool kept = inNumber >= 0 && inNumber < inSize;
            if (kept && ioSlots[inNumber] != NULL) {
                return ioSlots[inNumber];
            }
            std::string key = std::to_string(inNumber) + inSuffix;
            return kept ? cached(&ioSlots[inNumber], key.c_str()) : tr(key.c_str());
        }

        void appendOrdinal(int inCousinNum);
        void appendRemoved(int inRemoved);

        const char *mWords[kNumKinshipKeys] = {};
        const char *mOrdinals[maxOrdinal + 1] = {};
        const char *mTimes[maxTimes + 1] = {};
        // The words being put together, kept between names for its room.
        std::string mText;
};

void KinshipWords::appendOrdinal(int inCousinNum) {
    if (inCousinNum > 29) {
        mText += word(kDistant);
    } else if (inCousinNum > maxOrdinal) {
        mText.append(word(kTwentyHyphen)).append(ordinal(inCousinNum - 20));
    } else {
        mText += ordinal(inCousinNum);
    }
    mText += " ";
}

void KinshipWords::appendRemoved(int inRemoved) {
    mText += " ";
    mText += inRemoved > maxTimes ? word(kManyTimes) : times(inRemoved);
    mText += " ";
    mText += word(kRemoved);
}

char *KinshipWords::relationWords(const Relation &inRelation) {
    mText.clear();
    mText.append(word(kYour)).append(" ");
    if (inRelation.numGreats > 4) {
        mText.append(std::to_string(inRelation.numGreats)).append("X ").append(word(kGreat));
    } else {
        for (int i = 0; i < inRelation.numGreats; i++) {
            mText += word(kGreat);
        }
    }
    if (inRelation.grand) {
        mText += word(kGrand);
    }
    if (inRelation.cousinNum > 0) {
        appendOrdinal(inRelation.cousinNum);
    }
    if (inRelation.ageKey != kNoKinshipKey) {
        mText.append(word(inRelation.ageKey)).append(" ");
    }
    if (inRelation.twin) {
        if (inRelation.identical) {
            mText.append(word(kIdentical)).append(" ");
        }
        mText.append(word(kTwin)).append(" ");
    }
    mText += word(inRelation.mainKey);
    if (inRelation.cousinRemovedNum > 0) {
        appendRemoved(inRelation.cousinRemovedNum);
    }
    return stringDuplicate(mText.c_str());
}

// One line of a message's body, read where it lies: from start to end (its line end, and a
// carriage return before it, left out).
struct BodyLine {
    const char *start;
    const char *end;
};

// The next line of the message's body after *ioAt (a line end, or NULL past the last line),
// cut as getBodyLines cuts them; false when there is none. "LN" carries a long line for
// everyone, so each is read in place while it is fresh in the cache.
bool nextBodyLine(const char **ioAt, BodyLine *outLine) {
    while (*ioAt != NULL) {
        const char *start = *ioAt + 1;
        const char *end = strchrnul(start, '\n');
        *ioAt = *end == '\n' ? end : NULL;
        if (end > start && end[-1] == '\r') {
            end--;
        }
        if (end > start && !(end - start == 1 && start[0] == '#')) {
            *outLine = {start, end};
            return true;
        }
    }
    return false;
}

// Reads the id at the start of the line from inStart to inEnd; false (and a logged line) when
// it does not read.
bool readLineID(const char *inStart, const char *inEnd, const char *inType, int *outID) {
    const char *at = inStart;
    while (at < inEnd && isWireSpace(*at)) {
        at++;
    }
    WireScanner scan(at, (size_t)(inEnd - at));
    if (at == inEnd || !scan.readInt(outID, INT_MIN, INT_MAX)) {
        int shown = inEnd - inStart < 40 ? (int)(inEnd - inStart) : 40;
        printf("%s line refused: no id in \"%.*s\"\n", inType, shown, inStart);
        return false;
    }
    return true;
}

// The text after the first space of the line, or NULL when there is none or it is empty.
const char *textAfterFirstSpace(const BodyLine &inLine) {
    size_t length = (size_t)(inLine.end - inLine.start);
    const char *space = (const char *)memchr(inLine.start, ' ', length);
    if (space == NULL || space + 1 >= inLine.end) {
        return NULL;
    }
    return space + 1;
}

// The first "eve=" from inStart to inEnd (a short token), or NULL.
const char *findEveField(const char *inStart, const char *inEnd) {
    for (const char *at = inStart; inEnd - at >= 4; at++) {
        if (memcmp(at, "eve=", 4) == 0) {
            return at;
        }
    }
    return NULL;
}

// The Eve id of the last token of an "LN" line ("eve=" at inEve, up to inEnd).
void readEveID(const char *inEve, const char *inEnd, LiveObject *ioPerson) {
    const char *number = inEve + strlen("eve=");
    int eveID;
    // No white space is skipped: the last token ends at white space, and nothing else follows.
    if (readWireInt(number, inEnd, INT_MIN, INT_MAX, &eveID) != NULL) {
        ioPerson->lineageEveID = eveID;
    }
}

// Drops the zeros among the inRead ids read after the inCount kept ones; the count kept.
int keepNonZero(int *ioIDs, int inCount, int inRead) {
    int zeros = 0;
    for (int i = inCount; i < inCount + inRead; i++) {
        zeros += ioIDs[i] == 0;
    }
    // Zeros are rare: a quick count first spares the moving.
    if (zeros == 0) {
        return inCount + inRead;
    }
    int count = inCount;
    for (int i = inCount; i < inCount + inRead; i++) {
        ioIDs[count] = ioIDs[i];
        count += ioIDs[i] != 0;
    }
    return count;
}

// The ancestors of the text from inAt to inEnd (the start of a token or white space), zeros
// dropped, into outIDs, which holds maxLineageLength; their count. The long runs of plain ids
// are read a window at a time; any other token is read alone, "%d" keeping its leading digits,
// and stepped over.
int readAncestors(const char *inAt, const char *inEnd, int *outIDs) {
    int count = 0;
    const char *at = inAt;
    while (count < maxLineageLength) {
        int read = readNumberRun(at, inEnd, outIDs + count, maxLineageLength - count, &at);
        count = keepNonZero(outIDs, count, read);
        while (at < inEnd && isWireSpace(*at)) {
            at++;
        }
        if (at == inEnd || count == maxLineageLength) {
            break;
        }
        int ancestor;
        const char *after = readWireInt(at, inEnd, INT_MIN, INT_MAX, &ancestor);
        if (after != NULL) {
            outIDs[count] = ancestor;
            count += ancestor != 0;
            at = after;
        }
        while (at < inEnd && !isWireSpace(*at)) {
            at++;
        }
    }
    return count;
}

// The ancestors of one "LN" line (its text after the id, from inText to inEnd) into outIDs,
// which holds maxLineageLength, and its Eve id when its last token holds "eve="; their count.
int readLineageTokens(const char *inText, const char *inEnd, LiveObject *ioPerson,
                      int *outIDs) {
    const char *last = inEnd;
    while (last > inText && isWireSpace(last[-1])) {
        last--;
    }
    if (last == inText) {
        return 0;
    }
    const char *lastStart = last - 1;
    while (lastStart > inText && !isWireSpace(lastStart[-1])) {
        lastStart--;
    }
    const char *idsEnd = inEnd;
    const char *eve = findEveField(lastStart, last);
    if (eve != NULL) {
        readEveID(eve, last, ioPerson);
        idsEnd = lastStart;
    }
    return readAncestors(inText, idsEnd, outIDs);
}

// A lineage holding a copy of the ids, made in one allocation and one copy: appended one by
// one, each id was checked for room, which showed over a message of long lineages for everyone.
class CopiedLineage : public SimpleVector<int> {
    public:
        CopiedLineage(const int *inIDs, int inCount) : SimpleVector<int>(inCount) {
            memcpy(elements, inIDs, sizeof(int) * (size_t)inCount);
            numFilledElements = inCount;
        }
};

// The lineage replaced by the ancestors read.
void setLineage(LiveObject *ioPerson, const int *inIDs, int inCount) {
    ioPerson->lineage.deleteAll();
    if (inCount == 0) {
        return;
    }
    CopiedLineage fresh(inIDs, inCount);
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
                   int inTheirEveID, KinshipWords *ioWords) {
    if (inOurLin->size() == 0 && inTheirLin->size() == 0) {
        return NULL;
    }
    ObjectRecord *theirBody = getObject(inTheirDisplayID, true);
    bool male = theirBody != NULL && theirBody->male;

    Relation relation;
    if (!findDirectLine(inOurIndex, inTheirLin, inOurID, inTheirID, male, &relation)) {
        int o, t;
        if (!findCommonAncestor(inOurIndex, inOurLin, inTheirLin, &o, &t)) {
            if (inOurEveID != -1 && inOurEveID == inTheirEveID) {
                return stringDuplicate(ioWords->word(kDistantRelative));
            }
            return NULL;
        }
        describeCommonAncestor(o, t, male, inOurDisplayID, inTheirDisplayID, inOurAge,
                               inTheirAge, &relation);
    }
    return ioWords->relationWords(relation);
}

char *relationName(LiveObject *inOurObject, const LineageIndex &inOurIndex,
                   LiveObject *inTheirObject, KinshipWords *ioWords) {
    return relationName(&inOurObject->lineage, inOurIndex, &inTheirObject->lineage,
                        inOurObject->id, inTheirObject->id, inOurObject->displayID,
                        inTheirObject->displayID, inOurObject->age, inTheirObject->age,
                        inOurObject->lineageEveID, inTheirObject->lineageEveID, ioWords);
}

}  // namespace

char *getRelationName(SimpleVector<int> *inOurLin, SimpleVector<int> *inTheirLin, int inOurID,
                      int inTheirID, int inOurDisplayID, int inTheirDisplayID, double inOurAge,
                      double inTheirAge, int inOurEveID, int inTheirEveID) {
    KinshipWords words;
    return relationName(inOurLin, LineageIndex(inOurLin), inTheirLin, inOurID, inTheirID,
                        inOurDisplayID, inTheirDisplayID, inOurAge, inTheirAge, inOurEveID,
                        inTheirEveID, &words);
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
    BodyLine line;
    const char *at = strchr(inMessage, '\n');
    while (nextBodyLine(&at, &line)) {
        int id;
        if (!readLineID(line.start, line.end, "LN", &id)) {
            continue;
        }
        LiveObject *person = ioPeople->getGameObject(id);
        if (person == NULL) {
            continue;
        }
        int count = 0;
        const char *text = textAfterFirstSpace(line);
        if (text != NULL) {
            count = readLineageTokens(text, line.end, person, ancestors.data());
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
    KinshipWords words;
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *other = ioPeople->getByIndex(i);
        if (other != ours && other->relationName == NULL) {
            other->relationName.reset(relationName(ours, ourIndex, other, &words));
        }
    }
}

void handleNameMessage(const char *inMessage, GameObjects *ioPeople) {
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        if (!readLineID(line.c_str(), line.c_str() + line.size(), "NM", &id)) {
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
