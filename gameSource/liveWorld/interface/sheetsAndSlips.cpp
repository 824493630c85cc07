/*
 * Turns the sheet layout into sprite and text calls in a fixed order, so later sheets cover
 * earlier ones where they overlap. draw() walks the slots of one kind after another and skips
 * those sheetAt finds at their hide offset; hint sheets and hunger slips have methods of their
 * own. The layout is mostly read: the only part written is the starving slip's last two wiggle
 * heights, which carry over from one draw to the next. The craving sheets' lift is worked out once
 * per draw and moves hunger and yum slips alike. Sheets set white before their sprite and black
 * before their writing, since the draw colour is shared state.
 */
#include "gameSource/liveWorld/interface/sheetsAndSlips.h"

#include <math.h>
#include <algorithm>
#include <stdio.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"

namespace {

const char *tr(const char *inKey) { return TranslationManager::translate(inKey); }

void sprite(SpriteHandle inSprite, doublePair inPos, double inRot = 0, bool inFlip = false) {
    if (inSprite != NULL) {
        drawCalls().drawSprite(inSprite, inPos, 1, inRot, inFlip);
    }
}

void text(Font *inFont, const std::string &inText, doublePair inPos, TextAlignment inAlign) {
    if (inFont != NULL) {
        inFont->drawString(inText.c_str(), inPos, inAlign);
    }
}

// Without a font the width is 0, so the layout sums that use it still work.
double width(Font *inFont, const std::string &inText) {
    return inFont != NULL ? inFont->measureString(inText.c_str()) : 0;
}

// The step between lines of writing: a font height of 40 with inExtra 5 gives 25. Without a font
// only inExtra is left.
double spacing(Font *inFont, double inExtra) {
    return (inFont != NULL ? inFont->getFontHeight() / 2 : 0) + inExtra;
}

// Gives at least one part, even for an empty text, and keeps empty parts: "a##b" cut at "#" gives
// "a", "" and "b". The separator must not be empty, or start would never move on and the loop
// never end.
std::vector<std::string> split(const std::string &inText, const std::string &inSeparator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = inText.find(inSeparator, start);
        // At the last part end is npos, which substr takes as "up to the end". After a separator
        // at the very end start equals the text's size, which substr allows, giving an empty part.
        parts.push_back(inText.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + inSeparator.size();
    }
}

}  // namespace

// NULL gives no lines, while an empty message gives one empty line. "a#b#c#d" gives the signs "",
// "+", "=" and "": from the fourth line on there is none.
std::vector<HintLine> hintSheetLines(const char *inMessage) {
    std::vector<HintLine> lines;
    if (inMessage == NULL) {
        return lines;
    }
    std::vector<std::string> parts = split(inMessage, "#");
    for (size_t i = 0; i < parts.size(); i++) {
        lines.push_back({parts[i], i == 1 ? "+" : (i == 2 ? "=" : "")});
    }
    return lines;
}

std::string hintPageText(int inIndex, int inTotal) {
    if (inTotal <= 1) {
        return "";
    }
    char buffer[128];
    // snprintf cuts the text at 127 characters, so a long translation is shortened and does not
    // overrun the buffer.
    snprintf(buffer, sizeof(buffer), "(%d %s %d)", inIndex + 1, tr("ofHint"), inTotal);
    return buffer;
}

double cravingLift(const SheetLayout &inSheets) {
    if (inSheets.mLiveCravingSheetIndex == -1) {
        return 0;
    }
    // Starting from 0 keeps a sheet that is below its hide offset from pulling the slips down. The
    // highest of the four sheets decides: rises of 14, 35, 0 and 0 give 35 / 1.75 = 20.
    double lift = 0;
    for (int i = 0; i < 4; i++) {
        double rise = inSheets.mCravingPosOffset[i].y - inSheets.mCravingHideOffset[i].y;
        lift = rise > lift ? rise : lift;
    }
    return lrint(lift / 1.75);
}

void SheetsAndSlips::drawHintSheet(SheetLayout &s, const StatusResources &inRes, Font *inFont,
                                   int i, bool inUsingSteam, doublePair inC) {
    doublePair pos = add(add(inC, s.mHintPosOffset[i]), s.mHintExtraOffset[i]);
    std::string page = hintPageText(s.mHintMessageIndex[i], s.mNumTotalHints[i]);
    std::string keyHint = tr(inUsingSteam ? "zHint" : "shiftHint");
    std::string tabHint = tr("tabHint");
    double pageWidth = 0;
    // More than one hint needs a column for the page count and the two key hints, so the sheet
    // moves left by the widest of the three and 10 more: widths of 60, 40 and 90 move it by 100. A
    // single hint stays where it is.
    if (!page.empty()) {
        pageWidth = width(inFont, page);
        pageWidth = std::max(pageWidth, std::max(width(inFont, tabHint), width(inFont, keyHint)));
        pos.x -= pageWidth + 10;
    }
    drawCalls().setDrawColor(1, 1, 1, 1);
    // The tweak moves only the paper; the writing is placed from pos without it.
    sprite(inRes.mHintSheetSprites[i], {pos.x + s.mHintSheetXTweak[i], pos.y});
    drawCalls().setDrawColor(0, 0, 0, 1);
    double step = spacing(inFont, 5);
    doublePair line = {pos.x - 280, pos.y + 30};
    for (const HintLine &l : hintSheetLines(s.mHintMessage[i].get())) {
        if (!l.sign.empty()) {
            // The sign ends 5 left of the line's start, so lines with and without a sign begin at
            // the same x.
            text(inFont, l.sign, {line.x - 5, line.y}, alignRight);
        }
        text(inFont, l.text, line, alignLeft);
        line.y -= step;
    }
    if (!page.empty()) {
        // Taking the extra x off again cancels what was added to pos above, so the column stays in
        // place however far that offset moves the sheet.
        doublePair p = {pos.x - 280 - s.mHintExtraOffset[i].x + 20, pos.y + 30};
        text(inFont, page, p, alignLeft);
        p.y -= step;
        p.x += pageWidth - width(inFont, page) / 2;
        text(inFont, keyHint, p, alignCenter);
        p.y -= step;
        text(inFont, tabHint, p, alignCenter);
    }
}

void SheetsAndSlips::drawHungerSlips(SheetLayout &s, const StatusResources &inRes,
                                     const PlayerState &inFood, double inLift,
                                     const SheetDrawHooks &inHooks, doublePair inC) {
    for (int i = 0; i < 3; i++) {
        if (sheetAt(s.mHungerSlipPosOffset[i], s.mHungerSlipHideOffsets[i])) {
            continue;
        }
        doublePair pos = add(inC, s.mHungerSlipPosOffset[i]);
        if (s.mHungerSlipWiggleAmp[i] > 0) {
            double shown = s.mHungerSlipPosOffset[i].y - s.mHungerSlipHideOffsets[i].y;
            // The wave (1 - cos t) / 2 starts at 0, reaches 1 at t = pi and returns to 0. Scaling
            // by the shown height makes a slip that is barely out barely wiggle: amplitude 0.1
            // with 100 shown lifts it by 10 at the top.
            double rise =
                (1 - cos(s.mHungerSlipWiggleTime[i])) / 2 * s.mHungerSlipWiggleAmp[i] * shown;
            pos.y += rise;
            if (i == 2) {
                // The last two rises, older first; 0 counts as no sample yet. Rises of 3, 5 and
                // then 4 give +2 followed by -1, so the sound is due; with 2 next, the first
                // difference is already -1 and it does not repeat.
                double previous = s.mStarvingSlipLastPos[0];
                double last = s.mStarvingSlipLastPos[1];
                // Once at the top of each wiggle: it was rising and now falls.
                if (last != 0 && previous != 0 && last - previous > 0 && rise - last < 0 &&
                    inFood.mPulseHungerSound && inRes.mHungerSound != NULL &&
                    inHooks.playHungerSound) {
                    inHooks.playHungerSound();
                }
                s.mStarvingSlipLastPos[0] = last;
                s.mStarvingSlipLastPos[1] = rise;
            }
        }
        // Added after the peak test, so craving sheets that slide in or out do not look like the
        // top of a wiggle.
        pos.y += inLift;
        drawCalls().setDrawColor(1, 1, 1, 1);
        sprite(inRes.mHungerSlipSprites[i], pos);
    }
}

void SheetsAndSlips::draw(SheetLayout *ioSheets, const StatusResources &inRes,
                          const PlayerState &inFood, Font *inFont, bool inShowTutorial,
                          bool inUsingSteam, const SheetDrawHooks &inHooks, doublePair inC) {
    SheetLayout &s = *ioSheets;
    const DrawStateCalls &d = drawCalls();
    for (int j = 0; j < 2; j++) {
        if (!sheetAt(s.mHomeSlipPosOffset[j], s.mHomeSlipHideOffset[j]) && inHooks.drawHomeSlip) {
            inHooks.drawHomeSlip(add(inC, s.mHomeSlipPosOffset[j]), j);
        }
    }
    for (int i = 0; i < 4; i++) {
        // A hint slot without a message draws nothing, not even its paper. Tutorial and craving
        // slots without one still show theirs.
        if (!sheetAt(s.mHintPosOffset[i], s.mHintHideOffset[i]) && s.mHintMessage[i] != NULL) {
            drawHintSheet(s, inRes, inFont, i, inUsingSteam, inC);
        }
    }
    for (int i = 0; inShowTutorial && i < 4; i++) {
        if (sheetAt(s.mTutorialPosOffset[i], s.mTutorialHideOffset[i])) {
            continue;
        }
        bool odd = i % 2 == 1;
        doublePair pos = add(inC, s.mTutorialPosOffset[i]);
        // The extra offset moves even slots right and odd ones left.
        pos.x += odd ? -s.mTutorialExtraOffset[i].x : s.mTutorialExtraOffset[i].x;
        d.setDrawColor(1, 1, 1, 1);
        sprite(inRes.mHintSheetSprites[i], pos, 0.5, s.mTutorialFlips[i]);
        d.setDrawColor(0, 0, 0, 1);
        // Writing on even slots does not follow the extra offset, on odd ones it does. With a slot
        // offset of 0 and an extra x of 50, the even sheet is at 50 with its text at 289, the odd
        // one at -50 with its text at -339.
        doublePair line = {odd ? pos.x - 289 : pos.x + 289 - s.mTutorialExtraOffset[i].x,
                           pos.y + 8};
        const char *message = s.mTutorialMessage[i].get();
        // Lines are parted by a double "#" here, so a single one stays in the text: "a#b##c" gives
        // "a#b" and "c".
        for (const std::string &l : split(message != NULL ? message : "", "##")) {
            text(inFont, l, line, alignLeft);
            line.y -= spacing(inFont, 16);
        }
    }
    double lift = cravingLift(s);
    drawHungerSlips(s, inRes, inFood, lift, inHooks, inC);
    for (int i = 0; i < 4; i++) {
        if (sheetAt(s.mYumSlipPosOffset[i], s.mYumSlipHideOffset[i])) {
            continue;
        }
        doublePair pos = add(inC, s.mYumSlipPosOffset[i]);
        pos.y += lift;
        d.setDrawColor(1, 1, 1, 1);
        sprite(inRes.mYumSlipSprites[i], pos);
        d.setDrawColor(0, 0, 0, 1);
        int number = s.mYumSlipNumberToShow[i];
        doublePair textPos = {pos.x, pos.y + 11};
        // The number and the words below share one place, so slots 2 and 3 need a number of 0 or
        // both are written on top of each other.
        if (number != 0) {
            char buffer[32];
            snprintf(buffer, sizeof(buffer), "%dx", number);
            text(inFont, buffer, textPos, alignCenter);
        }
        if (i == 2) {
            text(inFont, tr("yum"), textPos, alignCenter);
        } else if (i == 3) {
            text(inFont, tr("meh"), textPos, alignCenter);
        }
    }
    // An index of -1 hides all four sheets, even one away from its hide offset. cravingLift tests
    // the same value, so the slips drop back in the same draw.
    for (int i = 0; s.mLiveCravingSheetIndex != -1 && i < 4; i++) {
        if (sheetAt(s.mCravingPosOffset[i], s.mCravingHideOffset[i])) {
            continue;
        }
        doublePair pos = add(add(inC, s.mCravingPosOffset[i]), s.mCravingExtraOffset[i]);
        d.setDrawColor(1, 1, 1, 1);
        sprite(inRes.mHintSheetSprites[i], pos, 0, true);
        d.setDrawColor(0, 0, 0, 1);
        const char *message = s.mCravingMessage[i].get();
        if (message != NULL) {
            // As with the hint page count, the extra x is taken off again: the sheet moves with
            // it, the start of the writing does not.
            text(inFont, message, {pos.x + 298 - s.mCravingExtraOffset[i].x, pos.y + 26},
                 alignLeft);
        }
    }
}
