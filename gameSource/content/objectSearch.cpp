/*
 * Finds object records by text, narrows them down by crafting depth, and deletes objects.
 * searchObjectsWithTexts does the paging, through the shared search tree or, for an empty search,
 * by walking the ids downwards; searchObjects is the same without the texts.
 * findObjectsMatchingWords builds on that: it sorts the first results into exact and whole-word
 * matches and keeps those at the smallest suitable depth. Result arrays pass to the caller, while
 * the records in them stay the bank's.
 */
#include "gameSource/content/objectSearch.h"

#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/StringTree.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBankAccess.h"
#include "gameSource/content/transitionBank.h"

namespace {

bool isFolderPath(const char *inName) {
    File f(NULL, inName);
    return f.isDirectory();
}

void removeObjectsFile(const char *inName) {
    File f(new Path("objects"), inName);
    if (f.exists()) {
        f.remove();
    }
}

// Whether inWords stands in the text as whole words at its first occurrence.
bool holdsAsWords(const char *inText, const char *inWords) {
    const char *at = strstr(inText, inWords);
    if (at == NULL) {
        return false;
    }
    char after = at[strlen(inWords)];
    // The test for the start of the text comes first so that at[-1] is not read before the string.
    // For "AXE", both "IRON AXE" and "AXE HEAD" pass, while "AXEHEAD" fails on the character after
    // the match.
    return (at == inText || at[-1] == ' ') && (after == '\0' || after == ' ');
}

int depthForMatching(int inID) {
    ObjectRecord *r = getObject(inID, true);
    // A use object is measured by its parent's crafting depth.
    if (r != NULL && r->isUseDummy) {
        return getObjectDepth(r->useDummyParent);
    }
    return getObjectDepth(inID);
}

// Keeps the ids at the smallest depth not below inStartDepth.
void keepShallowest(SimpleVector<int> *inIDs, SimpleVector<int> *inDepths, int inStartDepth,
                    SimpleVector<int> *outKept) {
    int best = -1;
    // Both lists run in parallel, one depth per id. With depths 3, 1, 2, 2 and a start depth of 2,
    // best becomes 2 and the last two ids are kept; when all depths lie below the start, nothing
    // is.
    for (int i = 0; i < inDepths->size(); i++) {
        int d = inDepths->getElementDirect(i);
        if (d >= inStartDepth && (best == -1 || d < best)) {
            best = d;
        }
    }
    for (int i = 0; best != -1 && i < inIDs->size(); i++) {
        if (inDepths->getElementDirect(i) == best) {
            outKept->push_back(inIDs->getElementDirect(i));
        }
    }
}

}  // namespace


ObjectRecord **searchObjectsWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                      int *outNumResults, int *outNumRemaining,
                                      const char ***outTexts) {
    if (inNumToSkip < 0) {
        inNumToSkip = 0;
    }
    if (inNumToGet < 0) {
        inNumToGet = 0;
    }
    if (inSearch != NULL && inSearch[0] != '\0') {
        char *lower = stringToLowerCase(inSearch);
        StringTree *tree = getObjectSearchTree();
        // With 25 matches, 20 skipped and 10 wanted, 5 are available, so the page shrinks to 5 and
        // 0 remain. A skip beyond the end gives an empty page.
        int available = tree->countMatches(lower) - inNumToSkip;
        if (available < 0) {
            available = 0;
        }
        if (inNumToGet > available) {
            inNumToGet = available;
        }
        *outNumRemaining = available - inNumToGet;
        ObjectRecord **results = new ObjectRecord *[inNumToGet];
        const char **texts = NULL;
        if (outTexts != NULL) {
            texts = new const char *[inNumToGet > 0 ? inNumToGet : 1];
            *outTexts = texts;
        }
        *outNumResults =
            tree->getMatches(lower, inNumToSkip, inNumToGet, (void **)results, texts);
        delete [] lower;
        return results;
    }

    SimpleVector<ObjectRecord *> found;
    // Both loops share id: the first passes over the skipped records, the second fills the page
    // from where it stopped. Id 0 is not listed.
    int id = getMaxObjectID();
    int skipped = 0;
    for (; id >= 1 && skipped < inNumToSkip; id--) {
        if (getObject(id, true) != NULL) {
            skipped++;
        }
    }
    for (; id >= 1 && found.size() < inNumToGet; id--) {
        ObjectRecord *r = getObject(id, true);
        if (r != NULL) {
            found.push_back(r);
        }
    }
    int remaining = id;
    // Above 99 the id itself serves as an upper bound, which avoids walking a large bank for each
    // page. If the walk stops at 120, 120 is reported even when some of those ids are unused.
    if (id <= 99) {
        remaining = 0;
        for (int i = id; i >= 1; i--) {
            if (getObject(i, true) != NULL) {
                remaining++;
            }
        }
    }
    *outNumRemaining = remaining;
    *outNumResults = found.size();
    if (outTexts != NULL) {
        const char **texts = new const char *[found.size() > 0 ? found.size() : 1];
        for (int i = 0; i < found.size(); i++) {
            texts[i] = found.getElementDirect(i)->description;
        }
        *outTexts = texts;
    }
    return found.getElementArray();
}

ObjectRecord **searchObjects(const char *inSearch, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining) {
    return searchObjectsWithTexts(inSearch, inNumToSkip, inNumToGet, outNumResults,
                                  outNumRemaining, NULL);
}

void stripDescriptionComment(char *inString) {
    char *hash = strchr(inString, '#');
    if (hash != NULL) {
        *hash = '\0';
    }
}

void deleteObjectFromBank(int inID) {
    if (isFolderPath("objects")) {
        // The cache goes as well, since it could still hold the object whose file is deleted next.
        removeObjectsFile("cache.fcz");
        char *name = autoSprintf("%d.txt", inID);
        removeObjectsFile(name);
        delete [] name;
    }
    freeObjectRecord(inID);
}

SimpleVector<int> *findObjectsMatchingWords(const char *inWords, int inIgnoreObjectID,
                                            int inLimit, int *outNumFilterHits) {
    int numResults = 0, numRemaining = 0;
    // The limit applies before any filtering, so the ignored object and results that match only
    // inside a word or a comment use up places too.
    ObjectRecord **results = searchObjects(inWords, 0, inLimit, &numResults, &numRemaining);
    *outNumFilterHits = numResults;

    SimpleVector<int> exactIDs, exactDepths, wordIDs, wordDepths;
    for (int i = 0; i < numResults; i++) {
        ObjectRecord *r = results[i];
        if (r->id == inIgnoreObjectID) {
            continue;
        }
        char *upper = stringToUpperCase(r->description);
        stripDescriptionComment(upper);
        // inWords is compared as given with upper-cased text, so callers must pass it in upper
        // case. For "IRON AXE", the description "Iron Axe#sharp" is exact and "Broken Iron Axe" is
        // a word match. An exact match enters both lists.
        if (strcmp(upper, inWords) == 0) {
            exactIDs.push_back(r->id);
            exactDepths.push_back(getObjectDepth(r->id));
        }
        if (holdsAsWords(upper, inWords)) {
            wordIDs.push_back(r->id);
            wordDepths.push_back(getObjectDepth(r->id));
        }
        delete [] upper;
    }
    delete [] results;

    int startDepth = inIgnoreObjectID > 0 ? depthForMatching(inIgnoreObjectID) : 0;
    SimpleVector<int> *matches = new SimpleVector<int>();
    keepShallowest(&exactIDs, &exactDepths, startDepth, matches);
    // Word matches are considered only when no exact match passed the depth filter, for instance
    // because the exact ones are all shallower than the ignored object.
    if (matches->size() == 0) {
        keepShallowest(&wordIDs, &wordDepths, startDepth, matches);
    }
    return matches;
}
