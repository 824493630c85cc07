#ifndef BRASSLOOM_UTIL_STRINGTREE_H
#define BRASSLOOM_UTIL_STRINGTREE_H

class StringTreeNode;
class ValueHashTable;
struct valueHolder;
struct StringTreeCollection;

// A substring index: maps strings to opaque values and finds every value whose string
// contains a given text anywhere. Every suffix of every inserted string is kept in a
// ternary search tree, so a search is one walk down plus a visit of the subtree below.
//
// The tree owns its nodes; the values belong to the caller. Insert each value once,
// under one string, and remove it with that same string before the value is freed or
// reused. A query marks values while it collects them, so two queries on one tree must
// never overlap (use it from one thread).
class StringTree {
    public:
        StringTree();
        ~StringTree();

        void insert(const char *inString, void *inValue);

        // Does nothing when inValue was never inserted.
        void remove(const char *inString, void *inValue);

        // The number of distinct values whose string contains inSearch; with an empty
        // search, the number of distinct values in the tree.
        int countMatches(const char *inSearch);

        // Skips the first inNumToSkip distinct matches, copies up to inNumToGet further
        // ones into outValues (which must hold inNumToGet) and returns how many it copied.
        // Within one node the value inserted last comes first.
        int getMatches(const char *inSearch, int inNumToSkip, int inNumToGet,
                       void **outValues);

        // The same, and outTexts (which must hold inNumToGet too) gets the string each value
        // was inserted under, kept by the tree until the value is removed: reading them
        // touches none of the values.
        int getMatches(const char *inSearch, int inNumToSkip, int inNumToGet,
                       void **outValues, const char **outTexts);

        // Writes the tree to standard output as a graph description (a debugging aid).
        void print();

    private:
        StringTreeNode *mTreeRoot;
        ValueHashTable *mHashTable;

        StringTreeNode *findNode(const char *inSearch);
        void insertSuffix(const char *inSuffix, valueHolder *inHolder);
        void removeSuffix(const char *inSuffix, valueHolder *inHolder);
        void collect(const char *inSearch, StringTreeCollection *inCollection);

        StringTree(const StringTree &) = delete;
        StringTree &operator=(const StringTree &) = delete;
};

#endif
