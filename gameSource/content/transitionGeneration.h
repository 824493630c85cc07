#ifndef TANDREL_GAMESOURCE_TRANSITIONGENERATION_H
#define TANDREL_GAMESOURCE_TRANSITIONGENERATION_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/transitionBank.h"

// The derived rules the content leaves to the client: rules written for a category's parent
// spread over its members, pattern categories lined up member by member, generic uses,
// rules spread over the use objects of multi-use objects and over variable objects. Runs
// once at the end of the transition bank's loading, on the main thread, after the object
// bank (with its use and variable objects) and the category bank are complete and the
// transition maps are built from the loaded rules.
//
// inRecords is the transition bank's own list of every record in load order; the steps walk
// it by index and see the records that addTrans appends to it. Every change goes through
// addTrans and deleteTransKeysFromBank without writing files. Objects are looked up without the
// default-object fallback: an id that names no object has no uses and no variable objects.

// Runs the steps whose switch is set in their fixed order (categories and patterns, generic
// uses twice, used objects, variable objects), then rebuilds the lookup maps when any switch
// is set, and always the depth and human-made maps.
void generateDerivedTransitions(SimpleVector<TransRecord *> *inRecords,
                                char inAutoGenerateCategoryTransitions,
                                char inAutoGenerateUsedObjectTransitions,
                                char inAutoGenerateGenericUseTransitions,
                                char inAutoGenerateVariableTransitions);


// The single steps, each printing its line and returning the number of rules it added.

// Rules naming a plain category's parent, copied for each member that lacks its own rule
// for the key; earlier categories of an object win over later ones.
int generateCategoryTransitions();

// Rules naming pattern categories, one per member position.
int generatePatternTransitions(SimpleVector<TransRecord *> *inRecords);

// One run (0 or 1) of the generic uses. *outNumChanged (may be NULL) gets the number of rules
// changed in place; the produces lists are stale afterwards until the maps are rebuilt.
int generateGenericUseTransitions(int inRun, int *outNumChanged);

// Rules spread over use objects; *outNumRemoved (may be NULL) gets the number of reverse-use
// rules that their spread replaced.
int generateUsedObjectTransitions(SimpleVector<TransRecord *> *inRecords, int *outNumRemoved);

// Rules spread over variable objects.
int generateVariableObjectTransitions(SimpleVector<TransRecord *> *inRecords);

#endif
