#ifndef TANDREL_GAMESOURCE_TOOLKIT_PICKER_H
#define TANDREL_GAMESOURCE_TOOLKIT_PICKER_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/ui/ActionListenerList.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/pageComponent.h"
#include "gameSource/toolkit/textField.h"

// A source of things a Picker searches and shows. The things are opaque pointers that the
// source hands out; each has an id, a name and a picture. Every kind of source keeps one
// class-wide stack of recently used ids, most recent first.
class Pickable {
    public:
        virtual ~Pickable() {}

        // A new array (freed by the caller) of up to inNumToGet things matching inSearch
        // after skipping inNumToSkip matches; *outNumRemaining gets the number of further
        // matches.
        virtual void **search(const char *inSearch, int inNumToSkip, int inNumToGet,
                              int *outNumResults, int *outNumRemaining) = 0;

        // search, and *outTexts gets a new array (freed by the caller) of each thing's name to
        // match words against, in any letter case, valid as long as the things are. Here the
        // names getText gives; a source that keeps its names beside its index hands those out
        // without reaching each thing.
        virtual void **searchWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                       int *outNumResults, int *outNumRemaining,
                                       const char ***outTexts);

        // Draws the thing's picture centred near inPos in the current draw colour.
        virtual void draw(void *inObject, doublePair inPos) = 0;
        virtual int getID(void *inObject) = 0;
        virtual char canDelete(int inID) = 0;
        virtual char isSearchable();
        // Black here.
        virtual FloatColor getTextColor(void *inObject);
        // Removes the id from the recent-use stack.
        virtual void deleteID(int inID);
        // Moves the id to the front of the recent-use stack.
        virtual void usePickable(int inID);
        // The thing's name; not a copy.
        virtual const char *getText(void *inObject) = 0;
        virtual SimpleVector<int> *getStack() = 0;

        // A new array of the stack's ids from position inNumToSkip on, at most inNumToGet;
        // *outNumRemaining counts the ids after them. Empty past the stack's end.
        virtual int *getStackRange(int inNumToSkip, int inNumToGet, int *outNumResults,
                                   int *outNumRemaining);
};

// A filter of ids: true greys the thing out.
typedef char (*FilterFunction)(int inID);

// A panel that searches a source and shows its results five at a time, each as a picture with
// its name beside it: Prev and Next page through them (5, 25 with the command key, 125 with
// shift too), a search field takes the search (several words: things whose names hold every
// word and no "-" word), up and down in the focused field walk through past searches, and "."
// lists the recently picked things. A click selects a thing; "[" and "]" move the selection
// across pages. The listeners are told (with the picker as source) whenever the selection
// changes and whenever a thing is clicked.
//
// Positions are in the picker's coordinates: the panel spans x -80 to 80 and y -245 to 75.
// The buttons use the small font and the field the main font of the application state, which
// must be made first. Needs a GL context. Main thread only.
class Picker : public PageComponent, public ActionListener, public ActionListenerList {
    public:
        // inPickable is not owned. Runs a first search.
        Picker(Pickable *inPickable, double inX, double inY);
        virtual ~Picker();

        // The id of the selected thing, or -1; *inWasRightClick (when not NULL) tells whether
        // the right button picked it.
        int getSelectedObject(char *inWasRightClick = NULL);
        // Clears the selection without telling the listeners.
        void unselectObject();
        // Applies from the next search on.
        void addFilter(FilterFunction inFilter);

        virtual void draw() override;
        virtual void pointerDown(float inX, float inY) override;
        virtual void pointerUp(float inX, float inY) override;
        virtual void keyDown(unsigned char inASCII) override;
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

    protected:
        void redoSearch(char inClearPageSkip);
        // One pass of redoSearch; false when the page came out empty past the first.
        char searchOnce();
        void searchTerms(char *inLowerText, int *outNumRemaining);
        void freePage();
        void addSearchToStack();
        int pageStep();
        void selectSlot(int inSlot);
        void drawName(void *inThing, double inY);

        char mPressStartedHere;
        Pickable *mPickable;
        int mSkip;
        void **mResults;
        int mNumResults;
        char *mResultsUnclickable;
        TextButton mNextButton, mPrevButton, mDelButton, mDelConfirmButton;
        TextField mSearchField;
        int mSelectionIndex;
        char mSelectionRightClicked;
        SimpleVector<char *> mPastSearches;
        SimpleVector<int> mPastSearchSkips;
        int mPastSearchCurrentIndex;
        SimpleVector<FilterFunction> mFilterFuncions;
};

#endif
