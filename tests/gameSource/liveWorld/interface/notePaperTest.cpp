/*
 * Checks how NotePaper turns the text being typed into lines, letters left erased and a height for
 * the paper. Each draw compares the new text with the lines remembered in InterfaceState, so a
 * test is a run of frames whose order matters. The fake font makes widths exact, so line breaks
 * and letter places can be worked out by hand.
 */
#include "gameSource/liveWorld/interface/notePaper.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "gameSource/liveWorld/interface/sheetSlide.h"

namespace {

// Every character 10 units wide; remembers what it was asked to draw.
class FixedFont : public NoteFont {
    public:
        std::vector<std::string> drawn;
        std::string chars;
        double measure(const char *inText) override { return 10.0 * strlen(inText); }
        void charPositions(const char *inText, doublePair inPos, TextAlignment,
                           SimpleVector<doublePair> *outPositions) override {
            for (size_t i = 0; i < strlen(inText); i++) {
                outPositions->push_back({inPos.x + 10.0 * i, inPos.y});
            }
        }
        void draw(const char *inText, doublePair, TextAlignment) override {
            drawn.push_back(inText);
        }
        void drawChar(char inC, doublePair) override { chars += inC; }
};

class Note : public ::testing::Test {
    protected:
        SheetLayout sheets;
        InterfaceState state;
        NotePaper paper;
        FixedFont pencil, erased, hand;
        NoteFonts fonts{&pencil, &erased, &hand};

        // A NULL text stands for no note being written, which erases what was there and sends the
        // paper back to hiding.
        void frame(const char *inText) {
            paper.draw(inText, &sheets, &state, NULL, fonts, {0, 0});
        }
        std::string erasedChars() {
            std::string s;
            for (int i = 0; i < state.mErasedNoteChars.size(); i++) {
                s += state.mErasedNoteChars.getElementDirect(i);
            }
            return s;
        }
};

}  // namespace

TEST_F(Note, DeletedLettersStayErasedInPlace) {
    frame("hello");
    ASSERT_EQ(state.mLastKnownNoteLines.size(), 1u);
    EXPECT_EQ(state.mLastKnownNoteLines[0], "HELLO");
    // One line raises the paper 58 above its hiding place, and each further line adds 20: 78, then
    // 98 in the next test.
    EXPECT_DOUBLE_EQ(sheets.mNotePaperPosTargetOffset.y, sheets.mNotePaperHideOffset.y + 58);
    frame("hel");
    EXPECT_EQ(erasedChars(), "LO");
    // The erased letters keep the places they were written at, relative to the paper.
    EXPECT_DOUBLE_EQ(state.mErasedNoteCharOffsets.getElementDirect(0).x, -160 + 30);
    // Letters 3 and 4, counted from 0, sit 30 and 40 units after the line's start at -160.
    EXPECT_DOUBLE_EQ(state.mErasedNoteCharOffsets.getElementDirect(1).x, -160 + 40);
    EXPECT_EQ(paper.mCurrentNoteChars.size(), 3);
    // A changed letter of the same length erases nothing.
    frame("hex");
    EXPECT_EQ(erasedChars(), "LO");
}

TEST_F(Note, LinesRaiseThePaperAndSendingErasesEverything) {
    // 40 characters a line at most (345 units).
    std::string two = std::string(30, 'a') + " " + std::string(20, 'b');
    // 30 + 1 + 20 characters need 510 units, so the text breaks at the space.
    frame(two.c_str());
    ASSERT_EQ(state.mLastKnownNoteLines.size(), 2u);
    EXPECT_DOUBLE_EQ(sheets.mNotePaperPosTargetOffset.y, sheets.mNotePaperHideOffset.y + 78);
    std::string three = two + " " + std::string(30, 'c');
    frame(three.c_str());
    EXPECT_EQ(state.mLastKnownNoteLines.size(), 3u);
    EXPECT_DOUBLE_EQ(sheets.mNotePaperPosTargetOffset.y, sheets.mNotePaperHideOffset.y + 98);

    frame(NULL);
    EXPECT_TRUE(state.mLastKnownNoteLines.empty());
    // All 30 + 1 + 20 + 1 + 30 = 82 characters are erased, the spaces at the line breaks included.
    EXPECT_EQ(erasedChars().size(), three.size());
    EXPECT_TRUE(sheetAt(sheets.mNotePaperPosTargetOffset, sheets.mNotePaperHideOffset));
}

TEST(NoteLines, AWordWiderThanThePaperIsCut) {
    FixedFont f;
    std::vector<std::string> lines = splitNoteLines(std::string(90, 'x').c_str(), 345, &f);
    // 34 characters take 340 units and a 35th would pass 345, so 90 is cut into 34, 34 and 22.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 34u);
    EXPECT_EQ(lines[2].size(), 22u);
    EXPECT_TRUE(splitNoteLines("", 345, &f).empty());
}
