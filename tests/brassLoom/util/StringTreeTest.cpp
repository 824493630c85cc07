/*
 * Exercises an index that files pointer values under strings and finds the values whose string
 * contains a search text anywhere. Small hand-made trees pin down counts, paging order and
 * emptying; a random run then compares the tree with a plain strstr scan, before and after
 * removals. Values are told apart by address alone, so the tests use the addresses of array
 * elements and do not read what is stored there.
 */
#include "brassLoom/util/StringTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

int values[4];
void *A = &values[0];
void *B = &values[1];
void *C = &values[2];

std::vector<void *> matchesOf(StringTree &inTree, const char *inSearch, int inSkip,
                              int inGet) {
    // Keeps at least one element so that data() points at real storage even when inGet is 0; the
    // vector is then cut to the number of matches the tree reported.
    std::vector<void *> out(inGet > 0 ? inGet : 1);
    int n = inTree.getMatches(inSearch, inSkip, inGet, out.data());
    out.resize(n);
    return out;
}

}


TEST(StringTree, CountsDistinctValuesContainingTheSearch) {
    StringTree tree;
    tree.insert("stone wall", A);
    tree.insert("wall", B);
    tree.insert("abab", C);

    struct Case { const char *search; int count; };
    // A value counts once however often its string matches: "ab" occurs twice in "abab" and still
    // gives 1. The empty search matches all three values.
    const Case cases[] = {
        {"all", 2}, {"stone", 1}, {"", 3}, {"x", 0}, {"ab", 1}, {"wall", 2},
        {"stone wall", 1}, {"stone wall!", 0}, {" ", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(tree.countMatches(c.search), c.count);
        EXPECT_EQ((int)matchesOf(tree, c.search, 0, 10).size(), c.count);
    }
}


TEST(StringTree, PagesInCollectionOrderNewestFirstWithinANode) {
    StringTree tree;
    tree.insert("wall", A);
    tree.insert("wall", B);

    // Both end at the same node: the one inserted last comes first.
    EXPECT_EQ(matchesOf(tree, "wall", 0, 2), (std::vector<void *>{B, A}));
    EXPECT_EQ(matchesOf(tree, "wall", 1, 1), (std::vector<void *>{A}));
    EXPECT_EQ(matchesOf(tree, "wall", 0, 1), (std::vector<void *>{B}));
    // A skip equal to the number of matches gives an empty page, not an error.
    EXPECT_EQ(matchesOf(tree, "wall", 2, 5), (std::vector<void *>{}));

    void *untouched = C;
    // With a limit of 0 the output array must not be written to.
    EXPECT_EQ(tree.getMatches("wall", 0, 0, &untouched), 0);
    EXPECT_EQ(untouched, C);

    // Marks are cleared after every query, so repeating it gives the same answer.
    EXPECT_EQ(tree.countMatches("a"), 2);
    EXPECT_EQ(tree.countMatches("a"), 2);
}


TEST(StringTree, RemovingEverythingLeavesAnEmptyTree) {
    StringTree tree;
    tree.insert("stone wall", A);
    tree.insert("wall", B);
    tree.insert("", C);  // indexes nothing

    tree.remove("stone wall", A);
    EXPECT_EQ(tree.countMatches("stone"), 0);
    EXPECT_EQ(tree.countMatches("wall"), 1);
    // No string "never" was inserted, so this removal must change nothing.
    tree.remove("never", C);
    tree.remove("wall", B);

    EXPECT_EQ(tree.countMatches(""), 0);
    EXPECT_EQ(tree.countMatches("wall"), 0);
    EXPECT_EQ(matchesOf(tree, "", 0, 4).size(), 0u);

    // The tree is usable again after emptying.
    tree.insert("axe", A);
    EXPECT_EQ(tree.countMatches("x"), 1);
    tree.remove("axe", A);
}


// Random strings over a small alphabet (high bytes included, which sort before ASCII)
// against a brute-force strstr count, before and after removing half of them.
TEST(StringTree, AgreesWithBruteForceOnRandomStrings) {
    // The fixed seed makes each run build the same strings, so a failure can be repeated.
    std::mt19937 rng(12345);
    const char alphabet[] = {'a', 'b', 'c', ' ', '\xE9', '\x80', 'Z'};
    const int numAlpha = sizeof(alphabet);

    const int numStrings = 3000;
    std::vector<std::string> strings;
    // Only the addresses of these elements matter; the distance from the first one gives back the
    // index of the string.
    std::vector<int> items(numStrings);
    for (int i = 0; i < numStrings; i++) {
        int len = rng() % 12;
        std::string s;
        for (int k = 0; k < len; k++) {
            s += alphabet[rng() % numAlpha];
        }
        strings.push_back(s);
    }

    std::vector<std::string> searches = {""};
    for (int i = 0; i < 200; i++) {
        int len = 1 + rng() % 4;
        std::string s;
        for (int k = 0; k < len; k++) {
            s += alphabet[rng() % numAlpha];
        }
        searches.push_back(s);
    }

    StringTree tree;
    std::vector<bool> present(numStrings, false);
    for (int i = 0; i < numStrings; i++) {
        tree.insert(strings[i].c_str(), &items[i]);
        // Empty strings are inserted but not indexed. They have to be left out here, because
        // strstr would count them as matches of the empty search.
        present[i] = !strings[i].empty();
    }

    // Captures by reference, so the second call sees the flags cleared by the removals in between.
    auto check = [&]() {
        for (const std::string &search : searches) {
            SCOPED_TRACE(search);
            std::set<void *> expected;
            for (int i = 0; i < numStrings; i++) {
                if (present[i] && strstr(strings[i].c_str(), search.c_str()) != NULL) {
                    expected.insert(&items[i]);
                }
            }
            ASSERT_EQ(tree.countMatches(search.c_str()), (int)expected.size());

            // Paging through in pages of 50 yields every match exactly once.
            std::vector<void *> paged;
            // A page with fewer than 50 values is the last one. With exactly 100 matches, the
            // third page comes back empty and ends the loop.
            for (int skip = 0;; skip += 50) {
                std::vector<void *> page = matchesOf(tree, search.c_str(), skip, 50);
                paged.insert(paged.end(), page.begin(), page.end());
                if (page.size() < 50) {
                    break;
                }
            }
            // The size is compared as well as the set, since the set alone would hide a value
            // returned twice.
            ASSERT_EQ(paged.size(), expected.size());
            ASSERT_EQ(std::set<void *>(paged.begin(), paged.end()), expected);

            // The same matches come with the strings their values were inserted under.
            int room = (int)expected.size() + 1;
            // One slot more than expected, so that a surplus match would show up in n.
            std::vector<void *> found((size_t)room);
            std::vector<const char *> texts((size_t)room);
            int n = tree.getMatches(search.c_str(), 0, room, found.data(), texts.data());
            ASSERT_EQ(n, (int)expected.size());
            for (int k = 0; k < n; k++) {
                ASSERT_EQ(found[(size_t)k], paged[(size_t)k]);
                // Turns the returned address back into an index, to look up the string that this
                // value was inserted under.
                int index = (int)((int *)found[(size_t)k] - items.data());
                ASSERT_STREQ(texts[(size_t)k], strings[(size_t)index].c_str());
            }
        }
    };

    check();

    for (int i = 0; i < numStrings; i += 2) {
        tree.remove(strings[i].c_str(), &items[i]);
        present[i] = false;
    }
    check();

    for (int i = 1; i < numStrings; i += 2) {
        tree.remove(strings[i].c_str(), &items[i]);
    }
    EXPECT_EQ(tree.countMatches(""), 0);
}
