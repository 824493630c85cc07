/*
 * Indexes a string under every one of its suffixes, so that a substring search becomes a prefix
 * walk. Inserting finds or makes the value's one holder in a hash table, then hangs that holder at
 * the last character of each suffix; removing undoes the suffixes first and frees the holder last.
 * Tree nodes only point at holders, while the hash table owns them. A query walks to the node of
 * the search text, collects holders from there down, marks those it meets, and clears the marks
 * before it returns.
 */
#include "brassLoom/util/StringTree.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include "brassLoom/util/SimpleVector.h"

// One per distinct value. The mark is set while one query collects, so a value reached
// through several suffixes is taken once. The string the value was inserted under lies right
// after the holder in the same allocation: a query touches the holder anyway, so handing out
// the string costs no further miss.
struct valueHolder {
    void *value;
    char mark;
    char *text;
};

valueHolder *makeHolder(void *inValue, const char *inText, size_t inLength) {
    // The holder and its string share one block: with a 24-byte holder, "cat" takes 24 + 3 + 1 =
    // 28 bytes. The extra byte is the terminator, which memcpy brings along.
    char *block = new char[sizeof(valueHolder) + inLength + 1];
    valueHolder *h = new (block) valueHolder;
    h->value = inValue;
    h->mark = false;
    h->text = block + sizeof(valueHolder);
    memcpy(h->text, inText, inLength + 1);
    return h;
}

void freeHolder(valueHolder *inHolder) {
    // The block was allocated as a char array, so it must be freed as one; the holder has no
    // destructor that would need to run.
    delete [] (char *)inHolder;
}


// Finds the one holder of a value. 2000 bins keep the lookups on insert and remove short
// for the few thousand records of a content bank.
class ValueHashTable {
    public:
        ValueHashTable() {
        }

        ~ValueHashTable() {
            for (int b = 0; b < NUM_BINS; b++) {
                for (int i = 0; i < mBins[b].size(); i++) {
                    freeHolder(mBins[b].getElementDirect(i));
                }
            }
        }

        valueHolder *lookup(void *inValue) {
            SimpleVector<valueHolder *> *bin = binOf(inValue);
            for (int i = 0; i < bin->size(); i++) {
                valueHolder *h = bin->getElementDirect(i);
                // Values are compared by address only; what they point to is not read.
                if (h->value == inValue) {
                    return h;
                }
            }
            return NULL;
        }

        void add(valueHolder *inHolder) {
            binOf(inHolder->value)->push_back(inHolder);
        }

        void remove(valueHolder *inHolder) {
            binOf(inHolder->value)->deleteElementEqualTo(inHolder);
        }

    private:
        static const int NUM_BINS = 2000;
        SimpleVector<valueHolder *> mBins[NUM_BINS];

        SimpleVector<valueHolder *> *binOf(void *inValue) {
            // Only the low 32 bits of the address pick the bin: address 4096 goes to bin 4096 %
            // 2000 = 96. Adding and removing both derive the bin from the value, so a holder's
            // value must not change while it is in the table.
            uint32_t key = (uint32_t)(uintptr_t)inValue;
            return &(mBins[key % NUM_BINS]);
        }
};


class StringTreeNode {
    public:
        StringTreeNode(char inChar, StringTreeNode *inParent)
            : mChar(inChar), mParent(inParent),
              mLeft(NULL), mDown(NULL), mRight(NULL) {
        }

        ~StringTreeNode() {
            // Deleting a node frees its whole subtree by recursion; the holders are left to the
            // hash table.
            delete mLeft;
            delete mDown;
            delete mRight;
        }

        char isEmpty() {
            return mValues.size() == 0 &&
                mLeft == NULL && mDown == NULL && mRight == NULL;
        }

        void unlinkChild(StringTreeNode *inChild) {
            if (mLeft == inChild) {
                mLeft = NULL;
            }
            else if (mDown == inChild) {
                mDown = NULL;
            }
            else if (mRight == inChild) {
                mRight = NULL;
            }
        }

        char mChar;
        SimpleVector<valueHolder *> mValues;
        StringTreeNode *mParent;
        // Left and right lead to smaller and larger characters for the same position; down leads
        // to the next position once this character has matched.
        StringTreeNode *mLeft;
        StringTreeNode *mDown;
        StringTreeNode *mRight;
};


// The state of one query's walk.
struct StringTreeCollection {
    int numToSkip;
    // Negative: take without limit (counting).
    int numToGet;
    void **outValues;
    // NULL, or gets each value's string beside outValues.
    const char **outTexts;
    int numTaken;
    int numCounted;
    // Every holder marked by this walk, so the marks can be cleared afterwards.
    SimpleVector<valueHolder *> marked;
};


namespace {

// Characters order as signed bytes, so bytes from 128 up sort before ASCII.
int compareChars(char inA, char inB) {
    // The casts give the same order where plain char is unsigned. Byte 0xE9 counts as -23, so
    // against 'a' (97) the result is -120 and the walk goes left.
    return (int)(signed char)inA - (int)(signed char)inB;
}


char collectionDone(StringTreeCollection *inC) {
    return inC->numToGet == 0;
}


void collectValues(StringTreeNode *inNode, StringTreeCollection *inC) {
    // With values A, B, C, D inserted in that order, a skip of 1 and a limit of 2, D is skipped, C
    // and B are copied, and the walk stops before A.
    for (int i = inNode->mValues.size() - 1; i >= 0; i--) {
        if (collectionDone(inC)) {
            return;
        }
        valueHolder *h = inNode->mValues.getElementDirect(i);
        // One string can match at several suffixes: a search for "an" meets "banana" through both
        // "anana" and "ana". The mark is tested before skipping, so the skip count also runs over
        // distinct values.
        if (h->mark) {
            continue;
        }
        h->mark = true;
        inC->marked.push_back(h);
        inC->numCounted++;

        if (inC->numToSkip > 0) {
            inC->numToSkip--;
        }
        else if (inC->numToGet != 0) {
            if (inC->outValues != NULL) {
                inC->outValues[inC->numTaken] = h->value;
            }
            if (inC->outTexts != NULL) {
                inC->outTexts[inC->numTaken] = h->text;
            }
            inC->numTaken++;
            // A negative limit is left alone, so it never reaches 0 and the walk does not stop
            // early.
            if (inC->numToGet > 0) {
                inC->numToGet--;
            }
        }
    }
}


// Left subtree, then the node's own values from the last inserted to the first, then the
// down subtree, then the right subtree.
void visitSubtree(StringTreeNode *inNode, StringTreeCollection *inC) {
    if (inNode == NULL || collectionDone(inC)) {
        return;
    }
    visitSubtree(inNode->mLeft, inC);
    collectValues(inNode, inC);
    visitSubtree(inNode->mDown, inC);
    visitSubtree(inNode->mRight, inC);
}


void printNode(StringTreeNode *inNode) {
    if (inNode == NULL) {
        return;
    }
    // The address gives the node a unique name, and the character is printed as a number so that a
    // quote or control byte cannot break the label. The count in brackets is the number of holders
    // at the node.
    printf("n%p [label=\"%d (%d)\"];\n", (void *)inNode,
           (int)(signed char)inNode->mChar, inNode->mValues.size());

    StringTreeNode *children[3] = { inNode->mLeft, inNode->mDown, inNode->mRight };
    const char *labels[3] = { "L", "D", "R" };
    for (int i = 0; i < 3; i++) {
        if (children[i] != NULL) {
            printf("n%p -> n%p [label=\"%s\"];\n", (void *)inNode,
                   (void *)children[i], labels[i]);
        }
    }
    printNode(inNode->mLeft);
    printNode(inNode->mDown);
    printNode(inNode->mRight);
}

}


StringTree::StringTree()
    : mTreeRoot(NULL), mHashTable(new ValueHashTable()) {
}


StringTree::~StringTree() {
    delete mTreeRoot;
    delete mHashTable;
}


void StringTree::insert(const char *inString, void *inValue) {
    if (mTreeRoot == NULL) {
        mTreeRoot = new StringTreeNode(inString[0], NULL);
    }
    int length = (int)strlen(inString);
    if (length == 0) {
        return;
    }

    valueHolder *holder = mHashTable->lookup(inValue);
    if (holder == NULL) {
        // The holder keeps its own copy of the string, so the caller's buffer may go away after
        // the insert.
        holder = makeHolder(inValue, inString, (size_t)length);
        mHashTable->add(holder);
    }

    // The suffixes of one string differ in length, so they end at different nodes and one insert
    // puts the holder at most once into any node.
    for (int i = 0; i < length; i++) {
        insertSuffix(&(inString[i]), holder);
    }
}


void StringTree::insertSuffix(const char *inSuffix, valueHolder *inHolder) {
    // Inserting "cat" into an empty tree: the root is 'c', with 'a' and then 't' below it, and the
    // holder goes to that 't'. Suffix "at" starts a left branch from the root and "t" a right
    // branch.
    StringTreeNode *node = mTreeRoot;
    int i = 0;
    while (true) {
        char c = inSuffix[i];
        int cmp = compareChars(c, node->mChar);
        if (cmp == 0) {
            if (inSuffix[i + 1] == '\0') {
                node->mValues.push_back(inHolder);
                return;
            }
            if (node->mDown == NULL) {
                // A new node gets the very character the next turn compares, so that turn matches
                // it and the loop moves on.
                node->mDown = new StringTreeNode(inSuffix[i + 1], node);
            }
            node = node->mDown;
            i++;
        }
        else if (cmp < 0) {
            if (node->mLeft == NULL) {
                node->mLeft = new StringTreeNode(c, node);
            }
            node = node->mLeft;
        }
        else {
            if (node->mRight == NULL) {
                node->mRight = new StringTreeNode(c, node);
            }
            node = node->mRight;
        }
    }
}


StringTreeNode *StringTree::findNode(const char *inSearch) {
    // The search text must not be empty, since the byte after the current one is read on a match.
    // collect() handles the empty text itself, and remove() passes only non-empty suffixes.
    StringTreeNode *node = mTreeRoot;
    int i = 0;
    while (node != NULL) {
        char c = inSearch[i];
        int cmp = compareChars(c, node->mChar);
        if (cmp == 0) {
            if (inSearch[i + 1] == '\0') {
                // The node may hold no values of its own: it can be just a step on the way to
                // longer suffixes.
                return node;
            }
            node = node->mDown;
            i++;
        }
        else if (cmp < 0) {
            node = node->mLeft;
        }
        else {
            node = node->mRight;
        }
    }
    return NULL;
}


void StringTree::remove(const char *inString, void *inValue) {
    valueHolder *holder = mHashTable->lookup(inValue);
    if (holder == NULL) {
        return;
    }
    int length = (int)strlen(inString);
    // Nodes hold bare pointers to the holder, so it has to leave the node of every suffix before
    // it is freed below. This is why the string must be the one used for the insert.
    for (int i = 0; i < length; i++) {
        removeSuffix(&(inString[i]), holder);
    }
    // The table reads the holder's value to find its bin, so this comes before the free, which
    // also ends the life of the text handed out by getMatches().
    mHashTable->remove(holder);
    freeHolder(holder);

    if (mTreeRoot != NULL && mTreeRoot->isEmpty()) {
        delete mTreeRoot;
        mTreeRoot = NULL;
    }
}


void StringTree::removeSuffix(const char *inSuffix, valueHolder *inHolder) {
    StringTreeNode *node = findNode(inSuffix);
    if (node == NULL) {
        return;
    }
    node->mValues.deleteElementEqualTo(inHolder);

    // Prune the branch that no longer leads to any value, up to (not including) the
    // root, which remove() drops only when the whole tree is empty.
    while (node != mTreeRoot && node->isEmpty()) {
        StringTreeNode *parent = node->mParent;
        // Unlinking first lets the parent's isEmpty() see the change and keeps the parent's
        // destructor from deleting this node again.
        parent->unlinkChild(node);
        delete node;
        node = parent;
    }
}


void StringTree::collect(const char *inSearch, StringTreeCollection *inC) {
    if (inSearch[0] == '\0') {
        visitSubtree(mTreeRoot, inC);
    }
    else {
        StringTreeNode *node = findNode(inSearch);
        if (node != NULL && !collectionDone(inC)) {
            // The node's own values are suffixes equal to the search text, and the down subtree
            // holds the longer ones that begin with it. Left and right are left out because they
            // differ in the last searched character.
            collectValues(node, inC);
            visitSubtree(node->mDown, inC);
        }
    }
    // Runs even when the walk stopped at its limit; a mark left set would hide that value from the
    // next query.
    for (int i = 0; i < inC->marked.size(); i++) {
        inC->marked.getElementDirect(i)->mark = false;
    }
}


int StringTree::countMatches(const char *inSearch) {
    StringTreeCollection c;
    c.numToSkip = 0;
    // No limit and no output arrays: the walk only counts distinct holders.
    c.numToGet = -1;
    c.outValues = NULL;
    c.outTexts = NULL;
    c.numTaken = 0;
    c.numCounted = 0;
    collect(inSearch, &c);
    return c.numCounted;
}


int StringTree::getMatches(const char *inSearch, int inNumToSkip, int inNumToGet,
                           void **outValues) {
    return getMatches(inSearch, inNumToSkip, inNumToGet, outValues, NULL);
}


int StringTree::getMatches(const char *inSearch, int inNumToSkip, int inNumToGet,
                           void **outValues, const char **outTexts) {
    // A negative limit means "no limit" to the walk and would write past the end of outValues, so
    // it is turned away here.
    if (inNumToGet <= 0) {
        return 0;
    }
    StringTreeCollection c;
    c.numToSkip = inNumToSkip;
    c.numToGet = inNumToGet;
    c.outValues = outValues;
    c.outTexts = outTexts;
    c.numTaken = 0;
    c.numCounted = 0;
    collect(inSearch, &c);
    return c.numTaken;
}


void StringTree::print() {
    printf("Printing StringTree:\n");
    printf("#  command:  dot -Tpng test.graph >graph.png\n");
    printf("digraph G{\n");
    printNode(mTreeRoot);
    printf("\n}\n");
}
