#ifndef TANDREL_GAMESOURCE_OBJECTSEARCH_H
#define TANDREL_GAMESOURCE_OBJECTSEARCH_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/objectBank.h"

// Paged search of object descriptions, and deletion of objects from the editor. Main thread
// only.

// A page of the records whose lower-cased description contains the lower-cased search: up
// to inNumToGet after skipping inNumToSkip; *outNumRemaining counts the matches after the
// page. An empty search lists records by descending id, and *outNumRemaining is the id
// where the walk stopped (the exact count of records below once that id is 99 or less).
// Returns a new array freed by the caller.
ObjectRecord **searchObjects(const char *inSearch, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining);

// searchObjects, and *outTexts (unless outTexts is NULL) gets a new array (freed by the
// caller) of each record's text to match: the lower-cased description the search index keeps
// for it (owned by the index), or with an empty search the record's own description.
ObjectRecord **searchObjectsWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                      int *outNumResults, int *outNumRemaining,
                                      const char ***outTexts);

// Cuts the string in place at its first '#'.
void stripDescriptionComment(char *inString);

// The objects among the first inLimit search results for inWords whose upper-cased
// description (comment stripped) equals inWords, or else holds it as whole words; only those
// at the smallest crafting depth not below the ignored object's (0 when inIgnoreObjectID is
// not above 0) are kept, in search order. *outNumFilterHits gets the number of search
// results. Returns a new vector freed by the caller.
SimpleVector<int> *findObjectsMatchingWords(const char *inWords, int inIgnoreObjectID,
                                            int inLimit, int *outNumFilterHits);

// Editor side: deletes the object's file "%d.txt" and the folder's "cache.fcz" when
// "objects" is a directory, then frees the record.
void deleteObjectFromBank(int inID);

#endif
