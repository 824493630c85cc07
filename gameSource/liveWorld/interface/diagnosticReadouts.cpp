/*
 * Turns raw per-frame and traffic counts into averaged figures, then into the text lines shown on
 * screen. Two independent batches feed it, one ended by a frame count and one by elapsed time.
 * Each stores its results in the shared switches or in the object, appends them to the history
 * graphs and starts the next batch at the same moment. The line builders read those stored
 * results, so between batches they keep returning the last finished figures. A value of -1 in the
 * switches marks a clock not yet started or a rate not yet measured.
 */
#include "gameSource/liveWorld/interface/diagnosticReadouts.h"

#include <math.h>
#include <stdio.h>

#include <memory>

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const int framesPerBatch = 30;
const char *timeMeasureNames[3] = {"message", "updates", "drawing"};

const char *tr(const char *inKey) { return TranslationManager::translate(inKey); }

// Takes ownership of an array allocated with new[]: the text is copied before the array is freed,
// and null becomes an empty string.
std::string take(char *inText) {
    std::string s = inText != NULL ? inText : "";
    delete[] inText;
    return s;
}

// inFormat must consume one double and then one string, in that order. Results longer than 127
// characters are cut off.
std::string printed(const char *inFormat, double inValue, const char *inWord) {
    char buffer[128];
    snprintf(buffer, sizeof(buffer), inFormat, inValue, inWord);
    return buffer;
}

}  // namespace

DiagnosticReadouts::DiagnosticReadouts(LiveSwitches *inSwitches) : mSwitches(inSwitches) {}

// Adds one because stepFrameBatch counts the current frame before comparing: with 29 frames
// counted, the next call ends the batch.
bool DiagnosticReadouts::isBatchEnding() const {
    return mSwitches->frameBatchMeasureStartTime != -1 &&
           mSwitches->framesInBatch + 1 >= framesPerBatch;
}

bool DiagnosticReadouts::stepFrameBatch(double inNow, double inSpritesDrawn,
                                        double inUniqueSprites) {
    LiveSwitches &s = *mSwitches;
    // The first call only starts the clock and counts no frame, so the batch spans 30 full frame
    // intervals.
    if (s.frameBatchMeasureStartTime == -1) {
        s.frameBatchMeasureStartTime = inNow;
        return false;
    }
    s.framesInBatch++;
    if (s.framesInBatch < framesPerBatch) {
        return false;
    }
    double length = inNow - s.frameBatchMeasureStartTime;
    // Thirty frames in 0.5 seconds give 60. A clock that has not advanced gives 0 instead of a
    // division by zero.
    s.fpsToDraw = length > 0 ? framesPerBatch / length : 0;
    addToGraph(&fpsHistoryGraph, s.fpsToDraw);
    for (int i = 0; i < 3; i++) {
        timeMeasureToDraw[i] = timeMeasures[i] / framesPerBatch;
        timeMeasures[i] = 0;
    }
    addToGraph(&timeMeasureHistoryGraph, timeMeasureToDraw);
    spriteCountToDraw = inSpritesDrawn / framesPerBatch;
    // Unlike the sprite and pixel totals, this is kept as a figure for the whole batch, not
    // divided per frame.
    uniqueSpriteCountToDraw = inUniqueSprites;
    pixelCountToDraw = runningPixelCount / framesPerBatch;
    addToGraph(&spriteCountHistoryGraph, spriteCountToDraw);
    addToGraph(&uniqueSpriteHistoryGraph, uniqueSpriteCountToDraw);
    addToGraph(&pixelCountHistoryGraph, pixelCountToDraw);
    runningPixelCount = 0;
    s.framesInBatch = 0;
    s.frameBatchMeasureStartTime = inNow;
    return true;
}

bool DiagnosticReadouts::stepNetBatch(double inNow, const TrafficCounts &inCounts) {
    LiveSwitches &s = *mSwitches;
    if (s.netBatchMeasureStartTime == -1) {
        s.netBatchMeasureStartTime = inNow;
        return false;
    }
    double length = inNow - s.netBatchMeasureStartTime;
    if (length < 1) {
        return false;
    }
    // Dividing by the real length keeps the rates right when a batch overruns: 45 messages in 1.5
    // seconds give 30.
    s.messagesInPerSec = lrint(inCounts.messagesIn / length);
    s.messagesOutPerSec = lrint(inCounts.messagesOut / length);
    s.bytesInPerSec = lrint(inCounts.bytesIn / length);
    s.bytesOutPerSec = lrint(inCounts.bytesOut / length);
    addToGraph(&messagesInHistoryGraph, s.messagesInPerSec);
    addToGraph(&messagesOutHistoryGraph, s.messagesOutPerSec);
    addToGraph(&bytesInHistoryGraph, s.bytesInPerSec);
    addToGraph(&bytesOutHistoryGraph, s.bytesOutPerSec);
    s.netBatchMeasureStartTime = inNow;
    return true;
}

std::string DiagnosticReadouts::fpsLine() const {
    if (mSwitches->fpsToDraw == -1) {
        return tr("fpsPending");
    }
    return printed("%5.1f %s", mSwitches->fpsToDraw, tr("fps"));
}

std::string DiagnosticReadouts::timeLine(int inMeasure) const {
    if (inMeasure < 0 || inMeasure > 2) {
        return "";
    }
    char buffer[128];
    snprintf(buffer, sizeof(buffer), "%4.1f %s %s", timeMeasureToDraw[inMeasure] * 1000,
             timeMeasureNames[inMeasure], tr("ms/f"));
    return buffer;
}

std::string DiagnosticReadouts::netLineA() const {
    // stepNetBatch sets all four rates together, so this one tells whether any of them is known.
    if (mSwitches->messagesInPerSec == -1) {
        return tr("netPending");
    }
    return take(formatTranslation("netStringA", "dd", (int)mSwitches->messagesOutPerSec,
                                  (int)mSwitches->messagesInPerSec));
}

std::string DiagnosticReadouts::netLineB() const {
    if (mSwitches->messagesInPerSec == -1) {
        // Empty while waiting, since netLineA already shows the pending text.
        return "";
    }
    return take(formatTranslation("netStringB", "dd", (int)mSwitches->bytesOutPerSec,
                                  (int)mSwitches->bytesInPerSec));
}

std::string DiagnosticReadouts::pingLine(double inPongDeltaTime, double inNow) {
    LiveSwitches &s = *mSwitches;
    if (inPongDeltaTime == -1) {
        return std::string(tr("ping")) + "...";
    }
    // The clock starts at the first call that has an answer, so waiting does not use up display
    // time. The call that clears showPing still returns its line.
    if (s.pingDisplayStartTime == -1) {
        s.pingDisplayStartTime = inNow;
    } else if (inNow - s.pingDisplayStartTime > 10) {
        s.showPing = false;
    }
    char buffer[128];
    // Seconds become whole milliseconds: 0.0834 shows as 83.
    snprintf(buffer, sizeof(buffer), "%s %d %s", tr("ping"), (int)lrint(inPongDeltaTime * 1000),
             tr("ms"));
    return buffer;
}

void DiagnosticReadouts::drawBugMessage(int inShowBugMessage, doublePair inViewCenter) {
    if (inShowBugMessage < 1 || inShowBugMessage > 3) {
        return;
    }
    const DrawStateCalls &d = drawCalls();
    doublePair c = inViewCenter;
    // The pale rectangle goes first and reaches 12 units further on each side, so it remains
    // visible as a border around the dark panel drawn over it.
    d.setDrawColor(1, 1, 1, 0.5f);
    d.drawRect(c.x - 612, c.y - 252, c.x + 612, c.y + 252);
    d.setDrawColor(0.2f, 0.2f, 0.2f, 0.85f);
    d.drawRect(c.x - 600, c.y - 240, c.x + 600, c.y + 240);
    const char *first[3] = {"bugMessage1a", "bugMessage1b", "bugMessage1c"};
    drawMessage(first[inShowBugMessage - 1], {inViewCenter.x, inViewCenter.y + 200});
    drawMessage(TANDREL_BUG_EMAIL, inViewCenter);
    drawMessage("bugMessage2", {inViewCenter.x, inViewCenter.y - 200});
}
