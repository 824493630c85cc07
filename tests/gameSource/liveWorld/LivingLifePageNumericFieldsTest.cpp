#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "brassLoom/game/Font.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "tests/gameSource/liveWorld/hostileWorldFixture.h"
#include "tests/support/GLTestWindow.h"

namespace {

// Every message the world handlers read, with ordinary values in each numeric field; "MC:"
// stands for a map chunk: its x and y, then "|" and its cells.
const char *const messages[] = {
    "MC:0 0|1:0:0 1:0:0 1:0:0 1:0:0",
    "MX\n5 -3 0 30 40",
    "MX\n6 -3 0 30 40 5 -3 2.0",
    "PU\n40 X X 8 -3 hunger",
    "PM\n40 8 -3 2.0 1.0 0 1 0 2 0",
    "PO\n40",
    "BW\n40",
    "FL\n40 1",
    "DY\n40 1",
    "HE\n40",
    "PJ\n40 12",
    "CR\n30 4",
    "HX\n0.5 12 3",
    "FX\n6 10 30 4 1.5 40 2 3",
    "FX\n6 10 30 4 1.5 -1 2 3",
    "PS\n12/0 HI *leader 40 *map 100 20 3600",
    "PS\n40/1 CURSE",
    "LS\n3 4 HELLO",
    "PE\n40 0 -2",
    "PE\n12 3 4",
    "LN\n12 50 60 eve=7\n40 12 eve=7",
    "NM\n40 ANNA",
    "CU\n40 2 BAD_ANNA",
    "CX\n3",
    "CS\n12",
    "MN\n100 100 5",
    "HL\n10 20 SMITH",
    "FW\n40 12 1",
    "EX\n40 12",
    "OW\n10 20 12 40",
    "WR\n7 9 war",
    "LR\n20 21",
    "TE\n40 3",
    "TS\n3 8",
    "GV\n5 -3 40",
    "GM\n5 -3 6 -3 1",
    "GO\n5 -3 40 41 10 ANNA 101 200 eve=7",
    "VU\n10 20",
    "PH\n1 2 sig",
    "VS\n30 7",
    "BB\n4 Deep_Snow",
    "FD\n12 40 -7",
    "PONG\n1",
};

// The messages above and player updates: another person acting with a stack in hand, the
// player arriving, another holding the player, and deaths.
std::vector<std::string> allMessages() {
    std::vector<std::string> all(std::begin(messages), std::end(messages));
    PersonLine acting;
    acting.id = 40;
    acting.xd = 8;
    acting.yd = -3;
    acting.actionAttempt = 1;
    acting.actionTargetX = 9;
    acting.actionTargetY = -3;
    acting.holding = "30,31:31";
    acting.heldOriginValid = 1;
    acting.heldOriginX = 8;
    acting.heldOriginY = -3;
    acting.clothing = "30;0;30,31;0;0;0";
    acting.justAte = 1;
    acting.justAteID = 30;
    acting.responsiblePlayerID = 12;
    PersonLine arriving;
    arriving.id = 12;
    arriving.xd = 5;
    arriving.yd = -3;
    arriving.forced = 1;
    arriving.doneMoving = 1;
    PersonLine carrying = acting;
    carrying.holding = "-12";
    all.push_back("PU\n" + buildPersonLine(acting));
    all.push_back("PU\n" + buildPersonLine(arriving));
    all.push_back("PU\n" + buildPersonLine(carrying));
    all.push_back("PU\n40 X X 8 -3 hunger");
    return all;
}

// The ends of the int range, -1 and 0, and the farthest cells the link takes.
const std::string extremes[] = {"2147483647", "-2147483648", "-1", "0",
                                std::to_string(kMaxCellDistance - 1),
                                std::to_string(1 - kMaxCellDistance)};

// Where each number of the template lies, as its start and length: a run of digits with an
// optional minus before it and an optional fraction after it, the leftmost first.
std::vector<std::pair<size_t, size_t>> numbersIn(const std::string &inTemplate) {
    auto isDigitAt = [&](size_t inAt) {
        return inAt < inTemplate.size() && inTemplate[inAt] >= '0' && inTemplate[inAt] <= '9';
    };
    std::vector<std::pair<size_t, size_t>> found;
    size_t at = 0;
    while (at < inTemplate.size()) {
        size_t start = at;
        size_t end = (inTemplate[at] == '-' && isDigitAt(at + 1)) ? at + 1 : at;
        if (!isDigitAt(end)) {
            at++;
            continue;
        }
        while (isDigitAt(end)) {
            end++;
        }
        if (end < inTemplate.size() && inTemplate[end] == '.' && isDigitAt(end + 1)) {
            for (end++; isDigitAt(end); end++) {
            }
        }
        found.push_back({start, end - start});
        at = end;
    }
    return found;
}

// The message with its inField-th number replaced by inValue (-1: unchanged), as it goes on
// the wire.
std::string wireForm(const std::string &inTemplate, int inField, const std::string &inValue) {
    std::string text;
    int field = 0;
    size_t last = 0;
    for (const std::pair<size_t, size_t> &n : numbersIn(inTemplate)) {
        text += inTemplate.substr(last, n.first - last);
        text += field == inField ? inValue : inTemplate.substr(n.first, n.second);
        last = n.first + n.second;
        field++;
    }
    text += inTemplate.substr(last);
    if (text.compare(0, 3, "MC:") != 0) {
        return text + "\n#";
    }
    size_t bar = text.find('|');
    int x = 0, y = 0;
    sscanf(text.c_str() + 3, "%d %d", &x, &y);
    return buildMapChunk(2, 2, x, y, text.substr(bar + 1));
}

int numberCount(const std::string &inTemplate) {
    return (int)numbersIn(inTemplate).size();
}

SpriteHandle whiteSprite() {
    std::vector<unsigned char> rgba(16 * 16 * 4, 255);
    return fillSprite(rgba.data(), 16, 16);
}

// The page drawn in a real window over ground sprites, so that what a message leaves in the
// map, the people and the view is drawn as well as handled.
class NumericFieldsTest : public HostileWorldTest {
    protected:
        GLTestWindow mWindow{64, 64};
        std::unique_ptr<Font> mFont;
        SpriteHandle mWhite = NULL;
        SpriteHandle *mRow = NULL;
        GroundSpriteSet mNoBiome;
        GroundSpriteSet *mSets[2] = {NULL, &mNoBiome};

        void SetUp() override {
            HostileWorldTest::SetUp();
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = mFont.get();
            mWhite = whiteSprite();
            mRow = &mWhite;
            mNoBiome = {-1, 1, 1, &mRow, &mRow, mWhite};
            groundSprites = mSets;
            groundSpritesArraySize = 2;
        }

        void TearDown() override {
            HostileWorldTest::TearDown();
            groundSprites = NULL;
            groundSpritesArraySize = 0;
            freeSprite(mWhite);
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = NULL;
            mFont.reset();
        }
};

}  // namespace

// Each numeric field of each message at the ends of the int range, -1, 0 and the farthest cells
// the link takes, handled and drawn
// for a few frames under the sanitizers: nothing overflows, reads past its data or crashes.
TEST_F(NumericFieldsTest, EveryFieldAtTheEndsOfItsRange) {
    for (const std::string &message : allMessages()) {
        arrive();
        for (int field = 0; field < numberCount(message); field++) {
            for (const std::string &value : extremes) {
                std::string wire = wireForm(message, field, value);
                SCOPED_TRACE(wire);
                // A sanitizer stops the program: the case it stopped in is the last one named.
                fprintf(stderr, "Numeric case: [%s]\n", wire.c_str());
                frame(wire);
                mPage->draw({0, 0}, 1);
                run(0.2);
                mPage->draw({0, 0}, 1);
            }
        }
    }
}
