#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_LIVESWITCHES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_LIVESWITCHES_H

// The live world's diagnostic switches and their measures, which typed commands turn on and
// reset and the overlays read: frame rate, network traffic, ping. The live-world page owns one.
// Main thread only.
struct LiveSwitches {
    bool showFPS = false;
    bool showNet = false;
    bool showPing = false;

    double frameBatchMeasureStartTime = -1;
    int framesInBatch = 0;
    double fpsToDraw = -1;

    double netBatchMeasureStartTime = -1;
    double messagesInPerSec = -1;
    double messagesOutPerSec = -1;
    double bytesInPerSec = -1;
    double bytesOutPerSec = -1;
    // The counts these rates are made of are the link's (ServerLink::getTrafficCounts).

    // When the ping read-out started showing; the ping numbers are the connection's.
    double pingDisplayStartTime = -1;
};

#endif
