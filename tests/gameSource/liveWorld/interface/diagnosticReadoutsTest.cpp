/*
 * Feeds DiagnosticReadouts hand-picked clock values and checks the lines it prints for frame rate,
 * phase times, network traffic and ping. No real time passes, so the rates come out exact. The
 * first step opens a batch and a later one closes it and turns the gathered totals into averages;
 * until then the lines show their pending words. The switches are shared by pointer, so a test
 * sees what the readouts change in them.
 */
#include "gameSource/liveWorld/interface/diagnosticReadouts.h"

#include <gtest/gtest.h>

#include "brassLoom/util/TranslationManager.h"

TEST(DiagnosticReadouts, ThirtyFramesAtSixtyReadSixty) {
    TranslationManager::setLanguageData(
        "fps \"FPS\"\nfpsPending \"MEASURING\"\nms/f \"MS/F\"\n", true);
    LiveSwitches switches;
    DiagnosticReadouts r(&switches);
    EXPECT_EQ(r.fpsLine(), "MEASURING");
    double now = 100;
    // The first step only starts the clock of the batch, so it is not one of the thirty frames.
    EXPECT_FALSE(r.stepFrameBatch(now, 0, 0));
    r.runningPixelCount = 3000;
    // Seconds summed over the batch: 0.030 / 30 frames is 0.001, shown below as 1.0 ms a frame.
    r.timeMeasures[2] = 0.030;
    for (int f = 1; f < 30; f++) {
        now += 1.0 / 60;
        EXPECT_FALSE(r.isBatchEnding());
        EXPECT_FALSE(r.stepFrameBatch(now, 0, 0));
        EXPECT_EQ(r.fpsLine(), "MEASURING");
    }
    // The thirtieth frame after the start closes the batch: 30 frames in half a second.
    now += 1.0 / 60;
    EXPECT_TRUE(r.isBatchEnding());
    EXPECT_TRUE(r.stepFrameBatch(now, 600, 7));
    EXPECT_FALSE(r.isBatchEnding());
    EXPECT_EQ(r.fpsLine(), " 60.0 FPS");
    EXPECT_EQ(r.timeLine(2), " 1.0 drawing MS/F");
    // Sprites and pixels are averaged, 600 / 30 and 3000 / 30, while the unique sprite count is
    // taken over as given.
    EXPECT_DOUBLE_EQ(r.spriteCountToDraw, 20);
    EXPECT_DOUBLE_EQ(r.uniqueSpriteCountToDraw, 7);
    EXPECT_DOUBLE_EQ(r.pixelCountToDraw, 100);
    EXPECT_EQ(r.runningPixelCount, 0);
    EXPECT_EQ(r.timeMeasures[2], 0);
    EXPECT_EQ(r.fpsHistoryGraph.size(), 1);
    // The three measures are one sample of the stacked graph.
    ASSERT_EQ(r.timeMeasureHistoryGraph.size(), 1);
    EXPECT_DOUBLE_EQ(r.timeMeasureHistoryGraph.getElement(0)->total, 0.001);
}

TEST(DiagnosticReadouts, NetRatesPerSecondAndPingSwitchesOffAfterTenSeconds) {
    TranslationManager::setLanguageData(
        "netPending \"WAIT\"\nnetStringA \"OUT %d IN %d\"\nnetStringB \"BYTES OUT %d IN %d\"\n"
        "ping \"PING\"\nms \"MS\"\n",
        true);
    LiveSwitches switches;
    DiagnosticReadouts r(&switches);
    EXPECT_EQ(r.netLineA(), "WAIT");
    TrafficCounts counts;
    EXPECT_FALSE(r.stepNetBatch(10, counts));
    // The batch runs from 10 to 12, so each total is halved: 20 messages out read as 10 a second.
    counts.messagesOut = 20;
    counts.messagesIn = 40;
    counts.bytesOut = 2000;
    counts.bytesIn = 4002;
    EXPECT_FALSE(r.stepNetBatch(10.5, counts));
    EXPECT_EQ(r.netLineA(), "WAIT");
    EXPECT_TRUE(r.stepNetBatch(12, counts));
    EXPECT_EQ(r.netLineA(), "OUT 10 IN 20");
    EXPECT_EQ(r.netLineB(), "BYTES OUT 1000 IN 2001");
    EXPECT_FALSE(r.stepNetBatch(12.5, TrafficCounts())) << "a new batch started";

    switches.showPing = true;
    EXPECT_EQ(r.pingLine(-1, 50), "PING...");
    EXPECT_EQ(r.pingLine(0.0424, 51), "PING 42 MS");
    EXPECT_TRUE(switches.showPing);
    // 10.5 seconds after the answer was first shown at 51, this call turns the switch itself off.
    r.pingLine(0.0424, 61.5);
    EXPECT_FALSE(switches.showPing);
}

TEST(DiagnosticReadouts, AServerFormatOfTheWrongKindIsNotUsedAsOne) {
    // The rates are integers; formatting them through %s would read them as pointers, so the text
    // must come out unformatted.
    TranslationManager::setLanguageData("netStringA \"OUT %s IN %s\"\n", true);
    LiveSwitches switches;
    switches.messagesInPerSec = 1;
    switches.messagesOutPerSec = 2;
    DiagnosticReadouts r(&switches);
    EXPECT_EQ(r.netLineA(), "OUT %s IN %s");
}
