/*
 * Searches a source of things and shows the matches as a panel of clickable slots, one page at a
 * time. Typing, paging and deleting all arrive in actionPerformed, which adjusts mSkip and calls
 * redoSearch; that runs searchOnce until a usable page stands in mResults. A search of several
 * words goes through searchTerms, which asks the source for the first word's matches and sifts
 * their names itself, with SSE2 blocks where the platform has them. Drawing, clicks and the
 * bracket keys then work on that page through mSelectionIndex, which is an index into the current
 * page only and so is dropped by each new search.
 */
#include "gameSource/toolkit/picker.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"

namespace {

// Five slots of 64 units fill the panel's height of 320, from -245 to 75.
const int pageSize = 5;
// The page is cut only after the names are filtered, so searchTerms has to ask for the whole list
// of matches rather than for one page.
const int allMatches = 1000000;
const double panelLeft = -80, panelRight = 80, panelBottom = -245, panelTop = 75;

bool insidePanel(float inX, float inY) {
    return inX > panelLeft && inX < panelRight && inY > panelBottom && inY < panelTop;
}

// Slot 0 is centred at 40 and slot 4 at -216. The spacing of 64 must stay equal to the divisor in
// pointerUp, or clicks would land on other slots than the ones drawn.
double slotCenterY(int inSlot) {
    return 40 - 64 * inSlot;
}

// Changes A to Z only and leaves other bytes as they are, the same rule as lowerBlock, so the
// plain and the block matching agree.
char lowerCase(char inC) {
    return inC >= 'A' && inC <= 'Z' ? (char)(inC - 'A' + 'a') : inC;
}

// Whether the name holds the lower-case term, letter case ignored; no copy of the name.
bool holdsTerm(const char *inName, const char *inLowerTerm) {
    // The term must not be empty: its first byte would then be the end mark, which the loop never
    // meets, and the answer would be false.
    char first = inLowerTerm[0];
    for (const char *p = inName; *p != '\0'; p++) {
        if (lowerCase(*p) != first) {
            continue;
        }
        // If the name ends first, b still points at a letter of the term, so this start fails and
        // the scan goes on from the next one.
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

// A word a kept name must hold (the further include terms) or must not (the exclude terms).
struct Term {
    // Points into the split words of searchTerms and is not owned, so a Term must not outlive
    // them.
    const char *text;
    int length;
    bool mustHold;
#if defined(__SSE2__)
    // The first two letters each spread over a block, made once per search, not per name.
    __m128i first, second;
#endif
};

Term makeTerm(const char *inText, int inLength, bool inMustHold) {
    Term t;
    t.text = inText;
    t.length = inLength;
    t.mustHold = inMustHold;
#if defined(__SSE2__)
    t.first = _mm_set1_epi8(inText[0]);
    // A one-letter term has no second letter. The first stands in for it, and both matchers check
    // the length before they use this block.
    t.second = _mm_set1_epi8(inLength > 1 ? inText[1] : inText[0]);
#endif
    return t;
}

#if defined(__SSE2__)

// Names are lower-cased into blocks held in registers and loaded straight from the name, never
// from a copy: a block read back from a buffer just written piecewise waits for the writes to
// land, and that wait cost more than the whole look-up.

// The inLength (0 to 15) bytes at inBytes in the low end of a block, zeros above, reading no
// byte past them: two reads of eight (or of four) that overlap where the length is not whole.
__m128i loadShortBlock(const char *inBytes, int inLength) {
    // For a length of 11, low takes bytes 0 to 7 and high takes bytes 3 to 10; the shift by 40
    // bits drops bytes 3 to 7, which low already has, and leaves 8 to 10 to follow them.
    if (inLength >= 8) {
        __m128i low = _mm_loadl_epi64((const __m128i *)inBytes);
        __m128i high = _mm_loadl_epi64((const __m128i *)(inBytes + inLength - 8));
        // A shift of 64 bits (a length of 8) leaves nothing, as it should.
        high = _mm_srl_epi64(high, _mm_cvtsi32_si128(8 * (16 - inLength)));
        return _mm_unpacklo_epi64(low, high);
    }
    uint64_t bytes = 0;
    if (inLength >= 4) {
        // For a length of 6, head holds bytes 0 to 3 and tail bytes 2 to 5; shifted up by 16 bits,
        // the tail falls on its own places.
        uint32_t head, tail;
        memcpy(&head, inBytes, 4);
        memcpy(&tail, inBytes + inLength - 4, 4);
        // The shared bytes are the same in both reads.
        bytes = head | ((uint64_t)tail << (8 * (inLength - 4)));
    } else {
        // Lengths 0 to 3 go byte by byte, and length 0 gives a block of zeros. The cast to
        // unsigned char keeps a byte above 127 from spreading its sign over the higher bytes.
        for (int i = 0; i < inLength; i++) {
            bytes |= (uint64_t)(unsigned char)inBytes[i] << (8 * i);
        }
    }
    return _mm_set_epi64x(0, (long long)bytes);
}

// The comparisons are signed, so bytes above 127 count as negative, fail the test against beforeA
// and stay unchanged. The mask is all ones for a capital and zero otherwise, so 32 is added to
// capitals only and the zeros after a name's end stay zeros.
__m128i lowerBlock(__m128i inBlock) {
    const __m128i beforeA = _mm_set1_epi8('A' - 1), afterZ = _mm_set1_epi8('Z' + 1);
    __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(inBlock, beforeA),
                                  _mm_cmplt_epi8(inBlock, afterZ));
    return _mm_add_epi8(inBlock, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A')));
}

// A lower-cased name of up to 64 bytes, zeros after its end.
struct BlockName {
    // Four blocks are 64 bytes, one for each bit of the uint64_t that placesOf returns. More
    // blocks would need a wider mask.
    static const int maxBlocks = 4;
    // Only the first numBlocks entries are set.
    __m128i blocks[maxBlocks];
    int numBlocks;
};

// The length must not exceed 64. A name of 35 bytes gives two whole blocks and a third made from
// its last 3 bytes; one of 48 gives three whole blocks and no short one.
void blockName(const char *inName, int inLength, BlockName *outName) {
    int k = 0;
    for (; 16 * (k + 1) <= inLength; k++) {
        outName->blocks[k] = lowerBlock(_mm_loadu_si128((const __m128i *)(inName + 16 * k)));
    }
    if (16 * k < inLength) {
        outName->blocks[k] = lowerBlock(loadShortBlock(inName + 16 * k, inLength - 16 * k));
        k++;
    }
    outName->numBlocks = k;
}

// Bit i set where byte i of the name is the spread letter.
unsigned int placesInBlock(__m128i inBlock, __m128i inSpread) {
    return (unsigned int)_mm_movemask_epi8(_mm_cmpeq_epi8(inBlock, inSpread));
}

uint64_t placesOf(const BlockName &inName, __m128i inSpread) {
    uint64_t places = 0;
    for (int k = 0; k < inName.numBlocks; k++) {
        // Joining the blocks into one mask lets a term run across a block border: byte 0 of block
        // 1 becomes bit 16. The widening comes before the shift because shifts of 32 and 48 would
        // not fit an unsigned int.
        places |= (uint64_t)placesInBlock(inName.blocks[k], inSpread) << (16 * k);
    }
    return places;
}

// Whether the name holds the term: some start where every letter of the term stands at its
// offset. The starts of the first two letters rule out most names at once; the zeros after the
// name's end match no letter, so no start runs past the end. The short form is the one block
// of a name under 16 bytes.
bool blockHolds(__m128i inBlock, const Term &inTerm) {
    // A single block cannot hold a longer term, and the test also keeps the shifts below under 16.
    if (inTerm.length > 16) {
        return false;
    }
    unsigned int starts = placesInBlock(inBlock, inTerm.first);
    if (inTerm.length > 1) {
        // Shifting by a letter's offset turns its places into possible starts. For "og" in "oak
        // log", o stands at 0 and 5 and g at 6; the shift turns 6 into 5, so only start 5 is left.
        starts &= placesInBlock(inBlock, inTerm.second) >> 1;
    }
    for (int j = 2; j < inTerm.length && starts != 0; j++) {
        starts &= placesInBlock(inBlock, _mm_set1_epi8(inTerm.text[j])) >> j;
    }
    return starts != 0;
}

bool blockNameHolds(const BlockName &inName, const Term &inTerm) {
    // Besides ruling out terms longer than the name's blocks, this keeps j at 63 or less, since
    // shifting a 64-bit value by 64 or more is undefined.
    if (inTerm.length > 16 * inName.numBlocks) {
        return false;
    }
    uint64_t starts = placesOf(inName, inTerm.first);
    if (inTerm.length > 1) {
        starts &= placesOf(inName, inTerm.second) >> 1;
    }
    for (int j = 2; j < inTerm.length && starts != 0; j++) {
        starts &= placesOf(inName, _mm_set1_epi8(inTerm.text[j])) >> j;
    }
    return starts != 0;
}

// A name is kept when each term's presence equals its mustHold, and the first mismatch settles it.
// With no terms every name is kept.
bool nameKept(const char *inName, SimpleVector<Term> *inTerms) {
    size_t length = strlen(inName);
    int numTerms = inTerms->size();
    // Names under 16 bytes fit one block, which skips BlockName and its loops.
    if (length < 16) {
        __m128i block = lowerBlock(loadShortBlock(inName, (int)length));
        for (int t = 0; t < numTerms; t++) {
            Term *term = inTerms->getElementFast(t);
            if (blockHolds(block, *term) != term->mustHold) {
                return false;
            }
        }
        return true;
    }
    BlockName name;
    name.numBlocks = 0;
    // A name of exactly 64 bytes still takes the block path; a longer one is read byte by byte
    // with holdsTerm, which gives the same answer.
    bool fast = length <= (size_t)(16 * BlockName::maxBlocks);
    if (fast) {
        blockName(inName, (int)length, &name);
    }
    for (int t = 0; t < numTerms; t++) {
        Term *term = inTerms->getElementFast(t);
        bool holds = fast ? blockNameHolds(name, *term) : holdsTerm(inName, term->text);
        if (holds != term->mustHold) {
            return false;
        }
    }
    return true;
}

#else

// The form for platforms without SSE2: same rule and same result, with each term looked up byte by
// byte.
bool nameKept(const char *inName, SimpleVector<Term> *inTerms) {
    for (int t = 0; t < inTerms->size(); t++) {
        Term *term = inTerms->getElementFast(t);
        if (holdsTerm(inName, term->text) != term->mustHold) {
            return false;
        }
    }
    return true;
}

#endif

}  // namespace

FloatColor Pickable::getTextColor(void *inObject) {
    (void)inObject;
    FloatColor black = {0, 0, 0, 1};
    return black;
}

void **Pickable::searchWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                 int *outNumResults, int *outNumRemaining,
                                 const char ***outTexts) {
    void **things = search(inSearch, inNumToSkip, inNumToGet, outNumResults, outNumRemaining);
    const char **texts = new const char *[*outNumResults > 0 ? *outNumResults : 1];
    for (int i = 0; i < *outNumResults; i++) {
        // The texts stand in the same order as the things. Only pointers are stored, so the caller
        // frees the array and never the names.
        texts[i] = getText(things[i]);
    }
    *outTexts = texts;
    return things;
}

char Pickable::isSearchable() {
    return true;
}

void Pickable::deleteID(int inID) {
    getStack()->deleteElementEqualTo(inID);
}

void Pickable::usePickable(int inID) {
    SimpleVector<int> *stack = getStack();
    // Removing the id first keeps it from standing in the stack twice: using 9 on 7, 3, 9 gives 9,
    // 7, 3.
    stack->deleteElementEqualTo(inID);
    stack->push_front(inID);
}

int *Pickable::getStackRange(int inNumToSkip, int inNumToGet, int *outNumResults,
                             int *outNumRemaining) {
    SimpleVector<int> *stack = getStack();
    int size = stack->size();
    // A negative skip counts as 0.
    int skip = inNumToSkip < 0 ? 0 : inNumToSkip;
    int n = 0;
    if (skip < size && inNumToGet > 0) {
        // With 12 ids, a skip of 10 and 5 wanted, n is 2. A skip at or past the end leaves n at 0.
        n = size - skip < inNumToGet ? size - skip : inNumToGet;
    }
    int *ids = new int[n > 0 ? n : 1];
    for (int i = 0; i < n; i++) {
        ids[i] = stack->getElementDirect(skip + i);
    }
    *outNumResults = n;
    // With 12 ids, no skip and 5 wanted, 7 remain. The value is negative when the skip lies past
    // the end, and is then reported as 0.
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
    // Lets actionPerformed search again while the user types, without waiting for the text to be
    // entered.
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
    // The field is hidden but stays a member and a child, because searchOnce reads its text for
    // every source.
    if (!mPickable->isSearchable()) {
        mSearchField.setVisible(false);
    }
}

Picker::~Picker() {
    freePage();
    mPastSearches.deallocateStringElements();
    // The children are members, destroyed after this body but before the PageComponent part, so
    // they are taken off the tree while the picker is still whole.
    removeComponent(&mNextButton);
    removeComponent(&mPrevButton);
    removeComponent(&mSearchField);
    removeComponent(&mDelButton);
    removeComponent(&mDelConfirmButton);
}

// Frees the arrays only; the things in mResults belong to the source. The pointers are set to NULL
// so that a second call does nothing.
void Picker::freePage() {
    delete [] mResults;
    mResults = NULL;
    delete [] mResultsUnclickable;
    mResultsUnclickable = NULL;
    mNumResults = 0;
}

// The text must be in lower case and hold at least one word without a leading "-", which
// searchOnce checks; otherwise firstInclude would stay NULL. For "red berry -dry" the source is
// asked for "red", then names must hold "berry" and must not hold "dry".
void Picker::searchTerms(char *inLowerText, int *outNumRemaining) {
    int numParts;
    char **parts = split(inLowerText, " ", &numParts);
    const char *firstInclude = NULL;
    SimpleVector<Term> filters;
    for (int i = 0; i < numParts; i++) {
        int length = (int)strlen(parts[i]);
        if (parts[i][0] == '-') {
            // A lone "-", as when an exclude word is just being typed, is ignored. Empty parts
            // between two spaces are passed over as well.
            if (length >= 2) {
                filters.push_back(makeTerm(parts[i] + 1, length - 1, false));
            }
        } else if (length > 0) {
            if (firstInclude == NULL) {
                firstInclude = parts[i];
            } else {
                filters.push_back(makeTerm(parts[i], length, true));
            }
        }
    }
    // Things live all over memory: their names come beside them from the source's index, so
    // the filtering reaches no thing.
    int numMatches, sourceRemaining;
    const char **names;
    void **matches = mPickable->searchWithTexts(firstInclude, 0, allMatches, &numMatches,
                                                &sourceRemaining, &names);
    SimpleVector<void *> kept;
    for (int m = 0; m < numMatches; m++) {
        if (nameKept(names[m], &filters)) {
            kept.push_back(matches[m]);
        }
    }
    delete [] names;
    delete [] matches;
    // With 12 kept things and a skip of 10, first is 10 and n is 2. A skip past the end gives n =
    // 0, which makes searchOnce answer false and redoSearch step back.
    int first = mSkip < kept.size() ? mSkip : kept.size();
    int n = kept.size() - first < pageSize ? kept.size() - first : pageSize;
    mResults = new void *[pageSize];
    for (int i = 0; i < n; i++) {
        mResults[i] = kept.getElementDirect(first + i);
    }
    // The remaining count is of kept things, not of the source's matches: 12 kept with the first 5
    // shown leaves 7. It decides whether Next is visible.
    mNumResults = n;
    *outNumRemaining = numMatches == 0 ? sourceRemaining : kept.size() - first - n;
    // The words are freed last because firstInclude and the filters' texts point into them.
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
    // Only a text with a space and without a "." is split here. Anything else goes to the source
    // as it stands, which keeps the "." search whole.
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
        // With exclude words or blanks only there is no word to ask the source for, so the whole
        // text goes to its plain search.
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
        // The first filter that answers true greys the thing out, and the rest are not asked.
        for (int f = 0; f < mFilterFuncions.size() && !mResultsUnclickable[i]; f++) {
            mResultsUnclickable[i] = mFilterFuncions.getElementDirect(f)(id);
        }
    }
    mPrevButton.setVisible(mSkip > 0);
    mNextButton.setVisible(numRemaining > 0);

    // The old index would point into a page that is gone. Listeners hear of the loss only if
    // something was selected, and they are called after the new page is in place, so
    // getSelectedObject gives them -1.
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

// With 7 matches and a skip of 25, the passes go through 20, 15 and 10 to 5, which shows the last
// two. The loop ends because searchOnce answers true at skip 0 even when nothing matches.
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

// Keeps mPastSearches and mPastSearchSkips in step, index for index, newest last. The string from
// getText passes to the list, which is why it is not deleted here.
void Picker::addSearchToStack() {
    char *text = mSearchField.getText();
    for (int i = 0; i < mPastSearches.size(); i++) {
        // An equal text is dropped before it is added again, so each text stands in the list once,
        // with its latest skip.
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
    // In this case *inWasRightClick is left untouched.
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

// Either key alone gives 25, both together 125.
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
        // Stored after the search, so that the stack gets the skip redoSearch settled on and not
        // one past the end.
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
        // After an edit, the walk through past searches starts again from the newest one. The
        // typed text itself is stored only once the user pages or clicks a thing.
        mPastSearchCurrentIndex = mPastSearches.size() - 1;
        redoSearch(false);
    } else if (inTarget == &mDelButton) {
        // The first click only swaps the button for the confirming one; the selection stays, so
        // the second click still knows which id to delete.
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
    // Presses outside the panel reach this handler too, so the bounds are tested here.
    if (insidePanel(inX, inY)) {
        mPressStartedHere = true;
    }
}

void Picker::pointerUp(float inX, float inY) {
    // A click counts only when both press and release lie in the panel; the flag is cleared either
    // way.
    if (!mPressStartedHere || !insidePanel(inX, inY)) {
        mPressStartedHere = false;
        return;
    }
    mPressStartedHere = false;
    // A release at y = 10 gives 62 / 64, slot 0, and one at -60 gives 132 / 64, slot 2. Between 72
    // and 75 the quotient is a small negative fraction, which the cast turns into 0.
    int slot = (int)((72 - inY) / 64);
    char rightClick = isLastMouseButtonRight();
    int oldSelection = mSelectionIndex;
    int newSelection;
    if (slot >= 0 && slot < mNumResults && mResultsUnclickable[slot]) {
        // A click on a greyed thing leaves the selection where it was.
        newSelection = oldSelection;
    } else if (slot < 0 || slot >= mNumResults) {
        newSelection = -1;
    } else {
        newSelection = slot;
    }
    if (oldSelection == -1 && newSelection == -1) {
        return;
    }
    // Set before the listeners are told, since they read the choice through getSelectedObject.
    mSelectionIndex = newSelection;
    mSelectionRightClicked = rightClick;
    fireActionPerformed(this);
    addSearchToStack();

    mDelButton.setVisible(false);
    if (mSelectionIndex == -1) {
        return;
    }
    // keyDown ignores the bracket keys while the search field has the focus, so the focus is given
    // up for them to work after a click.
    TextField::unfocusAll();
    // Read now because the redoSearch below replaces mResults.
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

// Clamps the slot to the page, so callers may ask for one past its end. Choosing the slot already
// selected tells nobody.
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
    // While the field has the focus, brackets are part of the typed text; without a selection
    // there is nothing to move.
    if (mSearchField.isFocused() || mSelectionIndex == -1) {
        return;
    }
    if (inASCII == '[') {
        if (mSelectionIndex > 0) {
            selectSlot(mSelectionIndex - 1);
        } else if (mPrevButton.isVisible()) {
            // Goes through the button's own action, so the modifier keys and the search stack work
            // as for a click.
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
    // 101 goes to the older search and 103 to the newer. With no past searches the index is -1 and
    // both tests fail.
    if (inKeyCode == 101 && index > 0) {
        index--;
    } else if (inKeyCode == 103 && index < mPastSearches.size() - 1) {
        index++;
    } else {
        return;
    }
    mPastSearchCurrentIndex = index;
    mSearchField.setText(mPastSearches.getElementDirect(index));
    // The skip stored with the text brings back the same page; redoSearch gets false so as not to
    // reset it.
    mSkip = mPastSearchSkips.getElementDirect(index);
    redoSearch(false);
}

void Picker::drawName(void *inThing, double inY) {
    Font *font = getGameState()->smallFont;
    const char *name = mPickable->getText(inThing);
    int length = (int)strlen(name);
    // Rounds up to pieces of nine bytes: 20 give 3 pieces, 9 give 1, and an empty name gives 0 and
    // draws nothing.
    int numPieces = (length + 8) / 9;
    // Centres the lines on inY: three pieces stand at 12 above it, on it and 12 below.
    double y = inY + (numPieces - 1) * 6;
    setDrawColor(mPickable->getTextColor(inThing));
    for (int p = 0; p < numPieces; p++) {
        char piece[10];
        snprintf(piece, sizeof(piece), "%.9s", name + 9 * p);
        // A cut beside a space would leave a blank at a line's edge. The trimmed string is a new
        // one and is freed after drawing.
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
        // Set again for each thing, because drawName leaves its text colour behind and the source
        // draws its picture in the current colour.
        setDrawColor(1, 1, 1, 1);
        mPickable->draw(mResults[i], {-50, y});
        drawName(mResults[i], y);
        // Drawn after the picture and the name so that the dark, partly transparent band dims
        // both.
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
