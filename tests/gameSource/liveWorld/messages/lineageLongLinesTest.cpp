#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameSource/liveWorld/messages/lineage.h"

namespace {

// The ancestors a line's tokens give when each is read as "%d" keeps its leading number: the
// tokens that hold none, or one past the int range, give none; zeros are dropped.
std::vector<int> expectedAncestors(const std::vector<std::string> &inTokens) {
    std::vector<int> ids;
    for (const std::string &token : inTokens) {
        char *end = NULL;
        errno = 0;
        long long value = strtoll(token.c_str(), &end, 10);
        if (end == token.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX ||
            value == 0) {
            continue;
        }
        ids.push_back((int)value);
    }
    return ids;
}

std::vector<int> lineageOf(LiveObject *inPerson) {
    std::vector<int> ids;
    for (int i = 0; i < inPerson->lineage.size(); i++) {
        ids.push_back(inPerson->lineage.getElementDirect(i));
    }
    return ids;
}

// Long lines of ids of one length, and one other token at each place along them: the lineage
// holds every id as if each token were read alone.
TEST(LineageLongLines, EveryTokenReadsAsAloneWhereverItStands) {
    const char *odd[] = {"12abc", "x7", "-3", "+5", "0", "1234567890", "99999999999", "123456789",
                         "eve=4"};
    for (int length = 1; length <= 8; length++) {
        for (const char *token : odd) {
            for (int at = 0; at < 40; at += 3) {
                SCOPED_TRACE(std::to_string(length) + " " + token + " " + std::to_string(at));
                std::vector<std::string> tokens;
                for (int i = 0; i < 60; i++) {
                    // Ids of one length, some of them zero-led (and some of those zero).
                    std::string id(1, i % 5 == 0 ? '0' : (char)('1' + (i * 7919) % 9));
                    while ((int)id.size() < length) {
                        id += (char)('0' + (i + (int)id.size()) % 10);
                    }
                    tokens.push_back(id);
                }
                tokens.insert(tokens.begin() + at, token);
                std::string line = "LN\n5";
                for (const std::string &t : tokens) {
                    line += " " + t;
                }
                line += " eve=9\n";

                GameObjects people;
                LiveObject person;
                person.id = 5;
                people.insertByAge(std::move(person));
                handleLineageMessage(line.c_str(), &people);
                LiveObject *read = people.getGameObject(5);
                EXPECT_EQ(lineageOf(read), expectedAncestors(tokens));
                EXPECT_EQ(read->lineageEveID, 9);
            }
        }
    }
}

}  // namespace
