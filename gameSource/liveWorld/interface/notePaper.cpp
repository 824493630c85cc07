/*
 * Draws the note paper with the text being typed, and keeps the characters that were removed as
 * fading smudges. A draw wraps the capitalised text into lines, sets the height the paper should
 * slide to, compares the lines with those remembered from the previous draw, and writes them.
 * Character positions are stored relative to the paper, so they follow it as it slides. The fades
 * are only read here, and the paper's actual position is likewise changed elsewhere.
 */
#include "gameSource/liveWorld/interface/notePaper.h"

#include <ctype.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"

namespace {

const double lineSpacing = 20;
const double maxLineWidth = 345;
const float erasedExtraFade = 0.75f;

// The left end of the first line, from the paper's position; further lines go down from it by
// lineSpacing.
doublePair writingStart(doublePair inPaper) { return {inPaper.x - 160, inPaper.y + 79}; }

}  // namespace

// Without a font each text measures 0, so splitNoteLines never wraps, and charPositions leaves the
// list as it was, so no characters are recorded.
double ShellNoteFont::measure(const char *inText) {
    return mFont != NULL ? mFont->measureString(inText) : 0;
}

void ShellNoteFont::charPositions(const char *inText, doublePair inPos, TextAlignment inAlign,
                                  SimpleVector<doublePair> *outPositions) {
    if (mFont != NULL) {
        mFont->getCharPos(outPositions, inText, inPos, inAlign);
    }
}

void ShellNoteFont::draw(const char *inText, doublePair inPos, TextAlignment inAlign) {
    if (mFont != NULL) {
        mFont->drawString(inText, inPos, inAlign);
    }
}

void ShellNoteFont::drawChar(char inC, doublePair inPos) {
    char text[2] = {inC, '\0'};
    if (mFont != NULL) {
        // Positions come from getCharPos, which are the places drawString puts characters
        // when drawn left-aligned one by one.
        mFont->drawString(text, inPos, alignLeft);
    }
}

// Each word keeps the space after it, and that space counts toward the width. The lines joined
// together give back the whole input, with nothing dropped at a break. NULL or empty text gives no
// lines.
std::vector<std::string> splitNoteLines(const char *inText, double inMaxWidth,
                                        NoteFont *inFont) {
    std::vector<std::string> lines;
    std::string line;
    std::string text = inText != NULL ? inText : "";
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        std::string word = text.substr(i, end == std::string::npos ? end : end - i + 1);
        i = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || inFont->measure((line + word).c_str()) <= inMaxWidth) {
            line += word;
        } else {
            lines.push_back(line);
            line = word;
        }
        // A word wider than the paper is cut where it stops fitting.
        while (line.size() > 1 && inFont->measure(line.c_str()) > inMaxWidth) {
            size_t fit = line.size() - 1;
            while (fit > 1 && inFont->measure(line.substr(0, fit).c_str()) > inMaxWidth) {
                fit--;
            }
            lines.push_back(line.substr(0, fit));
            line = line.substr(fit);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Turns the tail of a remembered line into erased characters at full fade. It reads
// mLastKnownNoteLines, so it must run before the new lines replace them. A start at or past the
// old line's end adds nothing.
void NotePaper::eraseFrom(InterfaceState *ioState, NoteFont *inFont, doublePair inPaper,
                          size_t inLine, size_t inFromChar) {
    const std::string &old = ioState->mLastKnownNoteLines[inLine];
    doublePair start = writingStart(inPaper);
    start.y -= lineSpacing * inLine;
    SimpleVector<doublePair> positions;
    inFont->charPositions(old.c_str(), start, alignLeft, &positions);
    for (size_t c = inFromChar; c < old.size() && (int)c < positions.size(); c++) {
        doublePair p = positions.getElementDirect((int)c);
        ioState->mErasedNoteChars.push_back(old[c]);
        ioState->mErasedNoteCharOffsets.push_back({p.x - inPaper.x, p.y - inPaper.y});
        ioState->mErasedNoteCharFades.push_back(1);
    }
}

void NotePaper::draw(const char *inSayText, SheetLayout *ioSheets, InterfaceState *ioState,
                     SpriteHandle inPaperSprite, const NoteFonts &inFonts,
                     doublePair inViewCenter) {
    SheetLayout &s = *ioSheets;
    InterfaceState &st = *ioState;
    const DrawStateCalls &d = drawCalls();
    doublePair paper = {inViewCenter.x + s.mNotePaperPosOffset.x,
                        inViewCenter.y + s.mNotePaperPosOffset.y};
    if (!sheetAt(s.mNotePaperPosOffset, s.mNotePaperHideOffset)) {
        d.setDrawColor(1, 1, 1, 1);
        if (inPaperSprite != NULL) {
            d.drawSprite(inPaperSprite, paper, 1, 0, false);
        }
        d.setDrawColor(0, 0, 0, 1);
        inFonts.handwriting->draw(TranslationManager::translate("enterHint"),
                                  {paper.x + 187, paper.y + 101}, alignRight);
    }
    if (inSayText != NULL) {
        // Capitals come before splitting because the widths must be measured on the letters that
        // are drawn.
        std::string upper = inSayText;
        for (char &c : upper) {
            c = (char)toupper((unsigned char)c);
        }
        std::vector<std::string> lines =
            splitNoteLines(upper.c_str(), maxLineWidth, inFonts.pencil);
        s.mNotePaperPosTargetOffset = s.mNotePaperHideOffset;
        // The paper rises 58 for the first line and 20 for each further one: three lines put the
        // target 98 above the hidden place.
        s.mNotePaperPosTargetOffset.y +=
            58 + lineSpacing * (lines.size() > 1 ? (double)(lines.size() - 1) : 0);
        // Only lengths are compared: "HELLO" becoming "HELL" erases the character at index 4, and
        // a longer line erases nothing. A line that no longer exists is erased whole.
        for (size_t i = 0; i < st.mLastKnownNoteLines.size(); i++) {
            eraseFrom(ioState, inFonts.pencil, paper, i, i < lines.size() ? lines[i].size() : 0);
        }
        st.mLastKnownNoteLines = lines;
        mCurrentNoteChars.deleteAll();
        mCurrentNoteCharOffsets.deleteAll();
        d.setDrawColor(0, 0, 0, 1);
        doublePair start = writingStart(paper);
        for (size_t i = 0; i < lines.size(); i++) {
            doublePair at = {start.x, start.y - lineSpacing * i};
            inFonts.pencil->draw(lines[i].c_str(), at, alignLeft);
            SimpleVector<doublePair> positions;
            inFonts.pencil->charPositions(lines[i].c_str(), at, alignLeft, &positions);
            for (int c = 0; c < positions.size() && c < (int)lines[i].size(); c++) {
                doublePair p = positions.getElementDirect(c);
                mCurrentNoteChars.push_back(lines[i][c]);
                mCurrentNoteCharOffsets.push_back({p.x - paper.x, p.y - paper.y});
            }
        }
    } else {
        s.mNotePaperPosTargetOffset = s.mNotePaperHideOffset;
        // Closing the note erases all its lines. Clearing them afterwards makes this happen once,
        // not again on each draw with no text.
        for (size_t i = 0; i < st.mLastKnownNoteLines.size(); i++) {
            eraseFrom(ioState, inFonts.pencil, paper, i, 0);
        }
        st.mLastKnownNoteLines.clear();
    }
    for (int i = 0; i < st.mErasedNoteChars.size(); i++) {
        doublePair o = st.mErasedNoteCharOffsets.getElementDirect(i);
        // The colour is set first because it carries an alpha of 1; the fade then follows for each
        // character.
        d.setDrawColor(0, 0, 0, 1);
        d.setDrawFade(st.mErasedNoteCharFades.getElementDirect(i) * erasedExtraFade);
        inFonts.pencilErased->drawChar(st.mErasedNoteChars.getElementDirect(i),
                                       {paper.x + o.x, paper.y + o.y});
    }
    // Puts the fade back to full so that what is drawn next does not come out faint.
    if (st.mErasedNoteChars.size() > 0) {
        d.setDrawFade(1);
    }
}
