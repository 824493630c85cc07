#ifndef TANDREL_GAMESOURCE_TOOLKIT_OBJECTPICKABLE_H
#define TANDREL_GAMESOURCE_TOOLKIT_OBJECTPICKABLE_H

#include "gameSource/toolkit/picker.h"

// The objects of the object bank as things to pick: searched by name (an empty search lists
// every object from the highest id down; "." the recently picked ones, skipping ids that no
// longer name an object), drawn at most 64 units across as a person of 20 would be, named by
// their description, in red when they are deadly and in green when found in the wild. They
// cannot be deleted through a picker. Main thread only.
class ObjectPickable : public Pickable {
    public:
        virtual void **search(const char *inSearch, int inNumToSkip, int inNumToGet,
                              int *outNumResults, int *outNumRemaining) override;
        virtual void draw(void *inObject, doublePair inPos) override;
        virtual int getID(void *inObject) override;
        virtual char canDelete(int inID) override;
        virtual void **searchWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                       int *outNumResults, int *outNumRemaining,
                                       const char ***outTexts) override;
        virtual FloatColor getTextColor(void *inObject) override;
        virtual const char *getText(void *inObject) override;
        virtual SimpleVector<int> *getStack() override;

    protected:
        // Recently picked object ids, most recent first, for the whole run.
        static SimpleVector<int> sStack;
};

#endif
