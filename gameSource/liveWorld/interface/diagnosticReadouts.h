#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_DIAGNOSTICREADOUTS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_DIAGNOSTICREADOUTS_H

#include <string>

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"
#include "gameSource/liveWorld/frame/liveSwitches.h"
#include "gameSource/liveWorld/link/serverLink.h"

// The bug-report notice and the diagnostic read-outs switched on from the keyboard: frame rate
// with the time per frame in message handling, updates and drawing, sprites and pixels drawn,
// network traffic, and the ping's round trip, each with a short history. Main thread only.

// The address the bug notice asks players to write to: a build setting.
#ifndef TANDREL_BUG_EMAIL
#define TANDREL_BUG_EMAIL "bugs@example.org"
#endif

class DiagnosticReadouts {
    public:
        // The switches; not owned.
        explicit DiagnosticReadouts(LiveSwitches *inSwitches);

        // Seconds this batch in message handling (0), updates (1) and drawing (2).
        double timeMeasures[3] = {0, 0, 0};
        double timeMeasureToDraw[3] = {0, 0, 0};
        double runningPixelCount = 0;
        double spriteCountToDraw = 0, uniqueSpriteCountToDraw = 0, pixelCountToDraw = 0;

        // Whether the next stepFrameBatch ends the 30-frame batch. Only then are the sprite
        // counters read, so they count over the whole batch.
        bool isBatchEnding() const;
        // One frame of the 30-frame batch; the sprite counters' values for the whole batch
        // are used only when it ends. True when the batch ended: the caller restarts the
        // counters.
        bool stepFrameBatch(double inNow, double inSpritesDrawn, double inUniqueSprites);
        // One frame of the network batch (at least a second) over the connection's traffic
        // counts. True when they were sampled into the rates: the caller zeroes them.
        bool stepNetBatch(double inNow, const TrafficCounts &inCounts);

        // The read-out lines as drawn.
        std::string fpsLine() const;
        std::string timeLine(int inMeasure) const;
        std::string netLineA() const;
        std::string netLineB() const;
        // inPongDeltaTime: the round trip in seconds, -1 while no answer came. Ten seconds
        // after the first answer was shown the read-out switches itself off.
        std::string pingLine(double inPongDeltaTime, double inNow);

        // The bug notice for showBugMessage 1 to 3, over the middle of the view.
        static void drawBugMessage(int inShowBugMessage, doublePair inViewCenter);

        SimpleVector<double> fpsHistoryGraph;
        SimpleVector<TimeMeasureRecord> timeMeasureHistoryGraph;
        SimpleVector<double> spriteCountHistoryGraph, uniqueSpriteHistoryGraph;
        SimpleVector<double> pixelCountHistoryGraph;
        SimpleVector<double> messagesInHistoryGraph, messagesOutHistoryGraph;
        SimpleVector<double> bytesInHistoryGraph, bytesOutHistoryGraph;

    private:
        LiveSwitches *mSwitches;
};

#endif
