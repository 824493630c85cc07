#ifndef GAMESOURCE_APPFLOW_LOADINGPHASES_H
#define GAMESOURCE_APPFLOW_LOADINGPHASES_H

class LoadingPage;

// The content loads in phases behind the loading page, one bank after the other, spread over
// frames so that the window keeps drawing: each frame does loadingStepBatchSize steps of the
// current bank (steps / numLoadingSteps, at least 1), and the frame whose last step reports
// exactly 1.0 finishes the bank and starts the next. The phase number, batch size and phase
// start time live in the application state. Main thread only.

// One bank of the loading. start fills a rebuilding flag and returns the number of steps; a
// step returns progress from 0 to 1 (1.0 again once done); finish links what was read.
struct LoadingBank {
    // Translation key of the phase's name; its "Rebuild" variant (key + "Rebuild") is shown
    // while the bank rebuilds its cache, when the bank has one.
    const char *phaseKey;
    const char *rebuildPhaseKey;
    int (*start)(char *outRebuilding);
    float (*step)();
    void (*finish)();
    // Printed with the phase's seconds when it finishes (one "%f"), or NULL.
    const char *finishedLine;
    // The bank does one step a frame whatever its number of steps.
    bool oneStepPerFrame;
};

struct LoadingPlan {
    const LoadingBank *banks;
    int numBanks;
    // Run in the frame that finishes the last bank.
    void (*afterBanks)();
    // Run in the next frame; loading has then ended.
    void (*completeLoading)();
};

// The game's own plan: sprites, sounds, animations, objects, categories, transitions, ground.
const LoadingPlan *getContentLoadingPlan();

// Starts the plan's first bank on the page (phase 0).
void startLoading(const LoadingPlan *inPlan, LoadingPage *inPage);

// The current phase's work for one frame. True once the plan has completed (and every later
// call does nothing more).
bool stepLoading(LoadingPage *inPage);

// The plan initFrameDrawer loads (defined with the hooks); NULL, the default, loads the
// game's content. Tests put in plans of fake banks.
void setLoadingPlan(const LoadingPlan *inPlan);

// Bank steps per frame for a bank of inNumSteps steps spread over inNumLoadingSteps frames.
int computeLoadingBatchSize(int inNumSteps, int inNumLoadingSteps);

#endif
