#include "gameSource/toolkit/picker.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"

namespace {

const int pageSize = 5;
const int allMatches = 1000000;
const double panelLeft = -80, panelRight = 80, panelBottom = -245, panelTop = 75;

bool insidePanel(float inX, float inY) {
    return inX > panelLeft && inX < panelRight && inY > panelBottom && inY < panelTop;
}

double slotCenterY(int inSlot) {
    return 40 - 64 * inSlot;
}

char lowerCase(char inC) {
    return inC >= 'A' && inC <= 'Z' ? (char)(inC - 'A' + 'a') : inC;
}

// Whether the name holds the lower-case term, letter case ignored; no copy of the name.
bool holdsTerm(const char *inName, const char *inLowerTerm) {
    char first = inLowerTerm[0];
    for (const char *p = inName; *p != '\0'; p++) {
        if (lowerCase(*p) != first) {
            continue;
        }
        const char *a = p + 1, *b = inLowerTerm + 1;
        while (*b != '\0' && *a != '\0' && lowerCase(*a) == *b) {
            a++;
            b++;
        }
        if (*b == '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

FloatColor Pickable::getTextColor(void *inObject) {
    (void)inObject;
    FloatColor black = {0, 0, 0, 1};
    return black;
}

char Pickable::isSearchable() {
    return true;
}

void Pickable::deleteID(int inID) {
    getStack()->deleteElementEqualTo(inID);
}

void Pickable::usePickable(int inID) {
    SimpleVector<int> *stack = getStack();
    stack->deleteElementEqualTo(inID);
    stack->push_front(inID);
}

int *Pickable::getStackRange(int inNumToSkip, int inNumToGet, int *outNumResults,
                             int *outNumRemaining) {
    SimpleVector<int> *stack = getStack();
    int size = stack->size();
    int skip = inNumToSkip < 0 ? 0 : inNumToSkip;
    int n = 0;
    if (skip < size && inNumToGet > 0) {
        n = size - skip < inNumToGet ? size - skip : inNumToGet;
    }
    int *ids = new int[n > 0 ? n : 1];
    for (int i = 0; i < n; i++) {
        ids[i] = stack->getElementDirect(skip + i);
    }
    *outNumResults = n;
    int after = size - skip - n;
    *outNumRemaining = n < inNumToGet || after < 0 ? 0 : after;
    return ids;
}

Picker::Picker(Pickable *inPickable, double inX, double inY)
    : PageComponent(inX, inY), mPressStartedHere(false), mPickable(inPickable), mSkip(0),
      mResults(NULL), mNumResults(0), mResultsUnclickable(NULL),
      mNextButton(getGameState()->smallFont, 60, -290, "Next"),
      mPrevButton(getGameState()->smallFont, -60, -290, "Prev"),
      mDelButton(getGameState()->smallFont, 15, -290, "x"),
      mDelConfirmButton(getGameState()->smallFont, -15, -290, "!"),
      mSearchField(getGameState()->mainFont, 0, 100, 4, false, "", NULL, ""),
      mSelectionIndex(-1), mSelectionRightClicked(false), mPastSearchCurrentIndex(-1) {
    mSearchField.setFireOnAnyTextChange(true);
    PageComponent *children[5] = {&mNextButton, &mPrevButton, &mSearchField, &mDelButton,
                                  &mDelConfirmButton};
    for (PageComponent *c : children) {
        addComponent(c);
    }
    mNextButton.addActionListener(this);
    mPrevButton.addActionListener(this);
    mSearchField.addActionListener(this);
    mDelButton.addActionListener(this);
    mDelConfirmButton.addActionListener(this);
    mDelButton.setVisible(false);
    mDelConfirmButton.setVisible(false);
    redoSearch(false);
    if (!mPickable->isSearchable()) {
        mSearchField.setVisible(false);
    }
}

Picker::~Picker() {
    freePage();
    mPastSearches.deallocateStringElements();
    removeComponent(&mNextButton);
    removeComponent(&mPrevButton);
    removeComponent(&mSearchField);
    removeComponent(&mDelButton);
    removeComponent(&mDelConfirmButton);
}

void Picker::freePage() {
    delete [] mResults;
    mResults = NULL;
    delete [] mResultsUnclickable;
    mResultsUnclickable = NULL;
    mNumResults = 0;
}

void Picker::searchTerms(char *inLowerText, int *outNumRemaining) {
    int numParts;
    char **parts = split(inLowerText, " ", &numParts);
    SimpleVector<const char *> includes, excludes;
    for (int i = 0; i < numParts; i++) {
        if (parts[i][0] == '-') {
            if (strlen(parts[i]) >= 2) {
                excludes.push_back(parts[i] + 1);
            }
        } else if (parts[i][0] != '\0') {
            includes.push_back(parts[i]);
        }
    }
    int numMatches, sourceRemaining;
    void **matches = mPickable->search(includes.getElementDirect(0), 0, allMatches,
                                       &numMatches, &sourceRemaining);
    SimpleVector<void *> kept;
    // Names live all over memory: each is asked for a few matches ahead, so that the misses
    // overlap.
    const int ahead = 8;
    for (int m = 0; m < numMatches; m++) {
        if (m + ahead < numMatches) {
            __builtin_prefetch(mPickable->getText(matches[m + ahead]));
        }
        const char *name = mPickable->getText(matches[m]);
        bool keep = true;
        for (int t = 1; keep && t < includes.size(); t++) {
            keep = holdsTerm(name, includes.getElementDirect(t));
        }
        for (int t = 0; keep && t < excludes.size(); t++) {
            keep = !holdsTerm(name, excludes.getElementDirect(t));
        }
        if (keep) {
            kept.push_back(matches[m]);
        }
    }
    delete [] matches;
    int first = mSkip < kept.size() ? mSkip : kept.size();
    int n = kept.size() - first < pageSize ? kept.size() - first : pageSize;
    mResults = new void *[pageSize];
    for (int i = 0; i < n; i++) {
        mResults[i] = kept.getElementDirect(first + i);
    }
    mNumResults = n;
    *outNumRemaining = numMatches == 0 ? sourceRemaining : kept.size() - first - n;
    for (int i = 0; i < numParts; i++) {
        delete [] parts[i];
    }
    delete [] parts;
}

char Picker::searchOnce() {
    char *text = mSearchField.getText();
    freePage();
    int numRemaining = 0;
    bool done = false;
    if (strchr(text, ' ') != NULL && strchr(text, '.') == NULL) {
        char *lower = stringToLowerCase(text);
        int numParts;
        char **parts = split(lower, " ", &numParts);
        bool anyInclude = false;
        for (int i = 0; i < numParts; i++) {
            anyInclude = anyInclude || (parts[i][0] != '\0' && parts[i][0] != '-');
            delete [] parts[i];
        }
        delete [] parts;
        if (anyInclude) {
            searchTerms(lower, &numRemaining);
            done = true;
        }
        delete [] lower;
    }
    if (!done) {
        mResults = mPickable->search(text, mSkip, pageSize, &mNumResults, &numRemaining);
    }
    delete [] text;

    mResultsUnclickable = new char[mNumResults > 0 ? mNumResults : 1];
    for (int i = 0; i < mNumResults; i++) {
        int id = mPickable->getID(mResults[i]);
        mResultsUnclickable[i] = false;
        for (int f = 0; f < mFilterFuncions.size() && !mResultsUnclickable[i]; f++) {
            mResultsUnclickable[i] = mFilterFuncions.getElementDirect(f)(id);
        }
    }
    mPrevButton.setVisible(mSkip > 0);
    mNextButton.setVisible(numRemaining > 0);

    char hadSelection = mSelectionIndex != -1;
    mSelectionIndex = -1;
    mSelectionRightClicked = false;
    if (hadSelection) {
        fireActionPerformed(this);
    }
    mDelButton.setVisible(false);
    mDelConfirmButton.setVisible(false);
    return mNumResults > 0 || mSkip == 0;
}

void Picker::redoSearch(char inClearPageSkip) {
    if (inClearPageSkip) {
        mSkip = 0;
    }
    // A skip past the end falls back page by page (in a loop: the skip may be large).
    while (!searchOnce()) {
        mSkip -= pageSize;
        if (mSkip < 0) {
            mSkip = 0;
        }
    }
}

void Picker::addSearchToStack() {
    char *text = mSearchField.getText();
    for (int i = 0; i < mPastSearches.size(); i++) {
        if (strcmp(mPastSearches.getElementDirect(i), text) == 0) {
            mPastSearches.deallocateStringElement(i);
            mPastSearchSkips.deleteElement(i);
            break;
        }
    }
    mPastSearches.push_back(text);
    mPastSearchSkips.push_back(mSkip);
    mPastSearchCurrentIndex = mPastSearches.size() - 1;
}

int Picker::getSelectedObject(char *inWasRightClick) {
    if (mSelectionIndex < 0 || mSelectionIndex >= mNumResults) {
        return -1;
    }
    if (inWasRightClick != NULL) {
        *inWasRightClick = mSelectionRightClicked;
    }
    return mPickable->getID(mResults[mSelectionIndex]);
}

void Picker::unselectObject() {
    mSelectionIndex = -1;
    mDelButton.setVisible(false);
    mDelConfirmButton.setVisible(false);
}

void Picker::addFilter(FilterFunction inFilter) {
    mFilterFuncions.push_back(inFilter);
}

int Picker::pageStep() {
    int step = pageSize;
    if (isCommandKeyDown()) {
        step *= 5;
    }
    if (isShiftKeyDown()) {
        step *= 5;
    }
    return step;
}

void Picker::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mNextButton) {
        mSkip += pageStep();
        redoSearch(false);
        addSearchToStack();
    } else if (inTarget == &mPrevButton) {
        mSkip -= pageStep();
        if (mSkip < 0) {
            mSkip = 0;
        }
        redoSearch(false);
        addSearchToStack();
    } else if (inTarget == &mSearchField) {
        mSkip = 0;
        mPastSearchCurrentIndex = mPastSearches.size() - 1;
        redoSearch(false);
    } else if (inTarget == &mDelButton) {
        mDelButton.setVisible(false);
        mDelConfirmButton.setVisible(true);
    } else if (inTarget == &mDelConfirmButton) {
        int id = getSelectedObject();
        if (id != -1) {
            mPickable->deleteID(id);
        }
        mDelButton.setVisible(false);
        mDelConfirmButton.setVisible(false);
        redoSearch(false);
    }
}

void Picker::pointerDown(float inX, float inY) {
    if (insidePanel(inX, inY)) {
        mPressStartedHere = true;
    }
}

void Picker::pointerUp(float inX, float inY) {
    if (!mPressStartedHere || !insidePanel(inX, inY)) {
        mPressStartedHere = false;
        return;
    }
    mPressStartedHere = false;
    int slot = (int)((72 - inY) / 64);
    char rightClick = isLastMouseButtonRight();
    int oldSelection = mSelectionIndex;
    int newSelection;
    if (slot >= 0 && slot < mNumResults && mResultsUnclickable[slot]) {
        newSelection = oldSelection;
    } else if (slot < 0 || slot >= mNumResults) {
        newSelection = -1;
    } else {
        newSelection = slot;
    }
    if (oldSelection == -1 && newSelection == -1) {
        return;
    }
    mSelectionIndex = newSelection;
    mSelectionRightClicked = rightClick;
    fireActionPerformed(this);
    addSearchToStack();

    mDelButton.setVisible(false);
    if (mSelectionIndex == -1) {
        return;
    }
    TextField::unfocusAll();
    int id = mPickable->getID(mResults[mSelectionIndex]);
    mPickable->usePickable(id);
    char *text = mSearchField.getText();
    if (strcmp(text, ".") == 0) {
        mSkip = 0;
        redoSearch(false);
        if (mNumResults > 0) {
            mSelectionIndex = 0;
        }
    }
    delete [] text;
    if (mSelectionIndex != -1 && mPickable->canDelete(id)) {
        mDelButton.setVisible(true);
    }
}

void Picker::selectSlot(int inSlot) {
    if (mNumResults == 0) {
        return;
    }
    if (inSlot >= mNumResults) {
        inSlot = mNumResults - 1;
    }
    if (inSlot < 0) {
        inSlot = 0;
    }
    if (inSlot == mSelectionIndex) {
        return;
    }
    mSelectionIndex = inSlot;
    mSelectionRightClicked = false;
    fireActionPerformed(this);
}

void Picker::keyDown(unsigned char inASCII) {
    if (mSearchField.isFocused() || mSelectionIndex == -1) {
        return;
    }
    if (inASCII == '[') {
        if (mSelectionIndex > 0) {
            selectSlot(mSelectionIndex - 1);
        } else if (mPrevButton.isVisible()) {
            actionPerformed(&mPrevButton);
            // The page before may be shorter than five: its last thing.
            selectSlot(pageSize - 1);
        }
    } else if (inASCII == ']') {
        if (mSelectionIndex < mNumResults - 1) {
            selectSlot(mSelectionIndex + 1);
        } else if (mNextButton.isVisible()) {
            actionPerformed(&mNextButton);
            selectSlot(0);
        }
    }
}

void Picker::specialKeyDown(int inKeyCode) {
    if (!mSearchField.isFocused()) {
        return;
    }
    int index = mPastSearchCurrentIndex;
    if (inKeyCode == 101 && index > 0) {
        index--;
    } else if (inKeyCode == 103 && index < mPastSearches.size() - 1) {
        index++;
    } else {
        return;
    }
    mPastSearchCurrentIndex = index;
    mSearchField.setText(mPastSearches.getElementDirect(index));
    mSkip = mPastSearchSkips.getElementDirect(index);
    redoSearch(false);
}

void Picker::drawName(void *inThing, double inY) {
    Font *font = getGameState()->smallFont;
    const char *name = mPickable->getText(inThing);
    int length = (int)strlen(name);
    int numPieces = (length + 8) / 9;
    double y = inY + (numPieces - 1) * 6;
    setDrawColor(mPickable->getTextColor(inThing));
    for (int p = 0; p < numPieces; p++) {
        char piece[10];
        snprintf(piece, sizeof(piece), "%.9s", name + 9 * p);
        char *trimmed = trimWhitespace(piece);
        font->drawString(trimmed, {2, y - 12 * p}, alignLeft);
        delete [] trimmed;
    }
}

void Picker::draw() {
    setDrawColor(0.75f, 0.75f, 0.75f, 1);
    drawRect(panelLeft, panelBottom, panelRight, panelTop);
    for (int i = 0; i < mNumResults; i++) {
        double y = slotCenterY(i);
        if (i == mSelectionIndex) {
            setDrawColor(1, 1, 1, 1);
            drawRect(panelLeft, y - 32, panelRight, y + 32);
        }
        setDrawColor(1, 1, 1, 1);
        mPickable->draw(mResults[i], {-50, y});
        drawName(mResults[i], y);
        if (mResultsUnclickable[i]) {
            setDrawColor(0, 0, 0, 0.65f);
            drawRect(panelLeft, y - 32, panelRight, y + 32);
        }
    }
    if (mPickable->isSearchable()) {
        setDrawColor(1, 1, 1, 1);
        getGameState()->smallFont->drawString("Type . for recent", {0, 131}, alignCenter);
    }
}
