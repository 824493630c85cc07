/*
 * Loads the banks of one LoadingPlan in order, a slice per frame. startLoading must come first: it
 * sets the plan and starts bank 0; stepLoading, called once a frame, then steps the current bank,
 * finishes it and has startBank set up the next. The plan and the completed flag are kept here,
 * the phase number, batch size and start time in GameState. A phase number equal to numBanks means
 * that the banks are finished and only completeLoading is left to run.
 */
#include "gameSource/appFlow/loadingPhases.h"

#include <stdio.h>

#include "brassLoom/game/osServices.h"
#include "brassLoom/system/Time.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/pages/LoadingPage.h"

namespace {

const LoadingPlan *sPlan = NULL;
bool sComplete = false;

int startObjects(char *outRebuilding) {
    return initObjectBankStart(outRebuilding, true, true);
}

int startTransitions(char *outRebuilding) {
    return initTransBankStart(outRebuilding, true, true, true, true);
}

int startGround(char *outRebuilding) {
    *outRebuilding = false;
    return initGroundSpritesStart(true);
}

const LoadingBank contentBanks[] = {
    {"sprites", "spritesRebuild", initSpriteBankStart, initSpriteBankStep, initSpriteBankFinish,
     NULL, false},
    {"sounds", "soundsRebuild", initSoundBankStart, initSoundBankStep, initSoundBankFinish, NULL,
     false},
    {"animations", "animationsRebuild", initAnimationBankStart, initAnimationBankStep,
     initAnimationBankFinish, "Finished loading animation bank in %f sec\n", false},
    {"objects", "objectsRebuild", startObjects, initObjectBankStep, initObjectBankFinish,
     "Finished loading object bank in %f sec\n", false},
    {"categories", "categoriesRebuild", initCategoryBankStart, initCategoryBankStep,
     initCategoryBankFinish, "Finished loading category bank in %f sec\n", false},
    {"transitions", "transitionsRebuild", startTransitions, initTransBankStep,
     initTransBankFinish, "Finished loading transition bank in %f sec\n", false},
    {"groundTextures", NULL, startGround, initGroundSpritesStep, initGroundSpritesFinish,
     "Finished loading ground sprites in %f sec\n", true},
};

// The bank's start runs before the key is chosen because it fills the flag the choice depends on.
// The batch size is fixed here, so a later change of numLoadingSteps counts from the next bank on.
void startBank(LoadingPage *inPage, int inIndex) {
    GameState *s = getGameState();
    const LoadingBank *bank = &sPlan->banks[inIndex];
    char rebuilding = false;
    int numSteps = bank->start(&rebuilding);
    const char *key = bank->phaseKey;
    if (rebuilding && bank->rebuildPhaseKey != NULL) {
        key = bank->rebuildPhaseKey;
    }
    inPage->setCurrentPhase(translate(key));
    inPage->setCurrentProgress(0);
    s->loadingStepBatchSize = bank->oneStepPerFrame
                                  ? 1
                                  : computeLoadingBatchSize(numSteps, s->numLoadingSteps);
    s->loadingPhase = inIndex;
}

}  // namespace

const LoadingPlan *getContentLoadingPlan() {
    static const LoadingPlan plan = {contentBanks,
                                     (int)(sizeof(contentBanks) / sizeof(contentBanks[0])),
                                     NULL, NULL};
    return &plan;
}

int computeLoadingBatchSize(int inNumSteps, int inNumLoadingSteps) {
    int steps = inNumLoadingSteps < 1 ? 1 : inNumLoadingSteps;
    // Rounds down: 1000 steps over 20 frames give 50 a frame, but 39 give 1 and so take 39 frames.
    // Fewer steps than frames would give 0 and never advance, hence the minimum of 1.
    int batch = inNumSteps / steps;
    return batch < 1 ? 1 : batch;
}

void startLoading(const LoadingPlan *inPlan, LoadingPage *inPage) {
    sPlan = inPlan;
    sComplete = false;
    getGameState()->loadingPhaseStartTime = Time::getCurrentTime();
    if (sPlan->numBanks > 0) {
        startBank(inPage, 0);
    }
    else {
        // Phase 0 already equals numBanks here, so the next stepLoading goes straight to
        // completeLoading, without afterBanks.
        getGameState()->loadingPhase = 0;
    }
}

bool stepLoading(LoadingPage *inPage) {
    GameState *s = getGameState();
    if (sPlan == NULL || sComplete) {
        return sComplete;
    }
    if (s->loadingPhase >= sPlan->numBanks) {
        // The frame after the last bank.
        if (sPlan->completeLoading != NULL) {
            sPlan->completeLoading();
        }
        sComplete = true;
        return true;
    }
    const LoadingBank *bank = &sPlan->banks[s->loadingPhase];
    float progress = 0;
    for (int i = 0; i < s->loadingStepBatchSize; i++) {
        // The loop does not stop at 1.0, so a finished bank must keep returning it. 45 steps over
        // 20 frames give a batch of 2, and frame 23 makes calls 45 and 46; only the result of the
        // 46th is tested below.
        progress = bank->step();
        inPage->setCurrentProgress(progress);
    }
    if (progress != 1.0f) {
        return false;
    }
    bank->finish();
    if (bank->finishedLine != NULL) {
        printf(bank->finishedLine, Time::getCurrentTime() - s->loadingPhaseStartTime);
    }
    // Reset before startBank, so that the time spent in the next bank's start counts towards that
    // bank.
    s->loadingPhaseStartTime = Time::getCurrentTime();
    int next = s->loadingPhase + 1;
    if (next < sPlan->numBanks) {
        startBank(inPage, next);
        return false;
    }
    if (sPlan->afterBanks != NULL) {
        sPlan->afterBanks();
    }
    s->loadingPhaseStartTime = Time::getCurrentTime();
    s->loadingPhase = sPlan->numBanks;
    return false;
}
