#include "gameSource/liveWorld/messages/lineage.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_map>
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
    for (int i = 0; i < inLin->size(); i++) {
        if (inLin->getElementDirect(i) == inID) {
            return true;
        }
    }
    return false;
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

// Fills the relation when one lineage holds the other person; false otherwise.
bool findDirectLine(SimpleVector<int> *inOurLin, SimpleVector<int> *inTheirLin, int inOurID,
                    int inTheirID, bool inMale, Relation *outRelation) {
    for (int i = 0; i < inTheirLin->size(); i++) {
        if (inTheirLin->getElementDirect(i) == inOurID) {
            outRelation->mainKey = inMale ? "son" : "daughter";
            outRelation->numGreats = i - 1;
            outRelation->grand = i > 0;
            return true;
        }
    }
    for (int i = 0; i < inOurLin->size(); i++) {
        if (inOurLin->getElementDirect(i) == inTheirID) {
            outRelation->mainKey = "mother";
            outRelation->numGreats = i - 1;
            outRelation->grand = i > 0;
            return true;
        }
    }
    return false;
}

// The first index of each id in a lineage.
typedef std::unordered_map<int, int> LineageIndex;

LineageIndex indexLineage(SimpleVector<int> *inLin) {
    LineageIndex index;
    index.reserve((size_t)inLin->size());
    for (int i = 0; i < inLin->size(); i++) {
        index.emplace(inLin->getElementDirect(i), i);
    }
    return index;
}

// The nearest common ancestor's index in each lineage (the lowest index o of ours whose id
// they hold, and their first index t of it); false when there is none. One pass over theirs
// against the index of ours.
bool findCommonAncestor(const LineageIndex &inOurIndex, SimpleVector<int> *inTheirLin, int *outO,
                        int *outT) {
    int bestO = -1, bestT = -1;
    for (int t = 0; t < inTheirLin->size(); t++) {
        auto found = inOurIndex.find(inTheirLin->getElementDirect(t));
        if (found != inOurIndex.end() && (bestO == -1 || found->second < bestO)) {
            bestO = found->second;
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

std::string relationWords(const Relation &inRelation) {
    std::string words = std::string(tr("your")) + " ";
    if (inRelation.numGreats > 4) {
        words += std::to_string(inRelation.numGreats) + "X " + tr("great");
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
            words += std::string(tr("twentyHyphen")) + numberedWord(cousinNum - 20, "th");
        } else {
            words += numberedWord(cousinNum, "th");
        }
        words += " ";
    }
    if (inRelation.ageKey != NULL) {
        words += std::string(tr(inRelation.ageKey)) + " ";
    }
    if (inRelation.twin) {
        if (inRelation.identical) {
            words += std::string(tr("identical")) + " ";
        }
        words += std::string(tr("twin")) + " ";
    }
    words += tr(inRelation.mainKey);
    int removed = inRelation.cousinRemovedNum;
    if (removed > 0) {
        words += " ";
        words += removed >= 10 ? std::string(tr("manyTimes")) : numberedWord(removed, "Times");
        words += " ";
        words += tr("removed");
    }
    return words;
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

// The ancestors of one "LN" line. Lineages arrive for everyone at once, so the ids are read by
// one scanner along the line; a token that is not a whole number ("%d" keeps its leading digits)
// is stepped over with a fresh scanner after it.
void readLineageTokens(const char *inText, LiveObject *ioPerson) {
    std::string text(inText);
    size_t end = text.find_last_not_of(" \t\n\v\f\r");
    if (end == std::string::npos) {
        return;
    }
    size_t lastStart = text.find_last_of(" \t\n\v\f\r", end);
    lastStart = lastStart == std::string::npos ? 0 : lastStart + 1;
    const char *eve = strstr(text.c_str() + lastStart, "eve=");
    if (eve != NULL) {
        WireScanner scan(eve);
        int eveID;
        if (scan.literal("eve=") && scan.readInt(&eveID, INT_MIN, INT_MAX)) {
            ioPerson->lineageEveID = eveID;
        }
        text.resize(lastStart);
    }

    const char *at = text.c_str();
    while (ioPerson->lineage.size() < maxLineageLength) {
        WireScanner scan(at);
        int ancestor;
        while (ioPerson->lineage.size() < maxLineageLength &&
               scan.readInt(&ancestor, INT_MIN, INT_MAX)) {
            if (ancestor != 0) {
                ioPerson->lineage.push_back(ancestor);
            }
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
            return;
        }
        while (*at != '\0' && !isWireSpace(*at)) {
            at++;
        }
    }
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
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *other = ioPeople->getByIndex(i);
        if (lineageHolds(&ioPerson->lineage, other->id)) {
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
    if (!findDirectLine(inOurLin, inTheirLin, inOurID, inTheirID, male, &relation)) {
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
    return stringDuplicate(relationWords(relation).c_str());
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
    return relationName(inOurLin, indexLineage(inOurLin), inTheirLin, inOurID, inTheirID,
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
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        if (!readLineID(line, "LN", &id)) {
            continue;
        }
        LiveObject *person = ioPeople->getGameObject(id);
        if (person == NULL) {
            continue;
        }
        person->lineage.deleteAll();
        const char *text = textAfterFirstSpace(line);
        if (text != NULL) {
            readLineageTokens(text, person);
            if (person->lineageEveID > 0) {
                copyWarPeaceOfEve(ioPeople, person);
            }
        }
        markGeneticFamily(ioPeople, person);
    }

    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    LineageIndex ourIndex = indexLineage(&ours->lineage);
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
