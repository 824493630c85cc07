/*
 * Advances the interface by one frame: fades, sliding sheets and slips, moving map cells, tutorial
 * triggers and the player's triggered animation. stepInterfaceState is the entry and fixes the
 * order, handing the same bundle of units to its helpers. Most sheets work in two stages, where
 * one step sets a target offset and a slide then moves the position toward it, so targets are set
 * before the slide of the same frame. Amounts are scaled by the frame rate factor, and steps that
 * need the player are left out when there is none.
 */
#include "gameSource/liveWorld/interface/interfaceState.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"

namespace {

const double tutorialSoundVolume = 0.18;
const double farHomeDistance = 1000;

void fadeIn(float *ioFade, float inStep) {
    *ioFade += inStep;
    if (*ioFade > 1) {
        *ioFade = 1;
    }
}

// Fades every entry of parallel lists by inStep; entries at 0 or less leave all of them.
template <typename A, typename B>
void fadeList(SimpleVector<float> *ioFades, SimpleVector<A> *ioA, SimpleVector<B> *ioB,
              float inStep) {
    for (int i = 0; i < ioFades->size(); i++) {
        float *f = ioFades->getElement(i);
        *f -= inStep;
        if (*f <= 0) {
            // Deleting the same index from each list keeps them parallel. i then steps back,
            // because the following entry has moved into this slot.
            ioFades->deleteElement(i);
            ioA->deleteElement(i);
            if (ioB != NULL) {
                ioB->deleteElement(i);
            }
            i--;
        }
    }
}

void stepGlobalMessage(InterfaceUnits &u) {
    SheetLayout &s = *u.sheets;
    // The message holds for 10 seconds of the hooks' clock before its sheet is sent home.
    if (!s.mGlobalMessageShowing || u.hooks->now() - s.mGlobalMessageStartTime <= 10) {
        return;
    }
    int live = s.mLiveTutorialSheetIndex;
    if (live != -1) {
        s.mTutorialTargetOffset[live] = s.mTutorialHideOffset[live];
    }
    // The sheets keep their own texts, so ending the message frees nothing they show.
    if (live == -1 || s.mTutorialPosOffset[live].y == s.mTutorialHideOffset[live].y) {
        // The flag has to stay up until the sheet is home: outside a tutorial, stepInterfaceState
        // slides these sheets only while it is set, and clearing it earlier would leave the sheet
        // standing partway.
        s.mGlobalMessageShowing = false;
    }
}

void stepMouseOver(InterfaceUnits &u, LiveObject *inPlayer, double inFrameRateFactor) {
    MouseOverState &m = *u.mouseOver;
    CellHighlight &h = *u.highlight;
    float f = (float)inFrameRateFactor;
    if (m.mCurMouseOverID >= 1 && !m.mCurMouseOverSelf) {
        fadeIn(&m.mCurMouseOverFade, 0.2f * f);
    }
    fadeList(&m.mPrevMouseOverSpotFades, &m.mPrevMouseOverSpots, &m.mPrevMouseOverSpotsBehind,
             0.1f * f);
    // An x of -1 means that no cell is under the mouse.
    if (h.mCurMouseOverCell.x != -1) {
        // The cell highlight grows only over an empty cell while the player stands still with
        // something in hand; anything else lets it fade.
        bool fadeOut = m.mCurMouseOverID != 0 || m.mCurMouseOverPerson || inPlayer == NULL ||
                       inPlayer->inMotion || inPlayer->holdingID == 0;
        if (fadeOut) {
            h.mCurMouseOverCellFade -= 0.1f * f;
            if (h.mCurMouseOverCellFade < 0) {
                h.mCurMouseOverCellFade = 0;
            }
        } else {
            fadeIn(&h.mCurMouseOverCellFade, h.mCurMouseOverCellFadeRate * f);
        }
    }
    // The types are spelled out because NULL gives the compiler nothing to deduce B from. At
    // factor 1 a full highlight lasts about 10 frames here, and a clicked cell below about 50.
    fadeList<GridPos, int>(&h.mPrevMouseOverCellFades, &h.mPrevMouseOverCells, NULL, 0.1f * f);
    fadeList<GridPos, int>(&h.mPrevMouseClickCellFades, &h.mPrevMouseClickCells, NULL,
                           0.02f * f);
}

void stepNotePaper(InterfaceUnits &u, double inFrameRateFactor) {
    SheetLayout &s = *u.sheets;
    slideSheet(&s.mNotePaperPosOffset, s.mNotePaperPosTargetOffset, inFrameRateFactor);
    // Tests the target and not the position, so the remembered lines and erased characters go as
    // soon as the paper is told to hide, and stay cleared while it is hidden.
    if (sheetAt(s.mNotePaperPosTargetOffset, s.mNotePaperHideOffset)) {
        InterfaceState &o = *u.own;
        o.mLastKnownNoteLines.clear();
        o.mErasedNoteChars.deleteAll();
        o.mErasedNoteCharOffsets.deleteAll();
        o.mErasedNoteCharFades.deleteAll();
    }
}

void setHomeSlipTargets(InterfaceUnits &u) {
    SheetLayout &s = *u.sheets;
    for (int j = 0; j < 2; j++) {
        const HomeReading &r = u.homes[j];
        double y = s.mHomeSlipHideOffset[j].y;
        // The slip stays at its hide offset during an apocalypse, without a home arrow, or when
        // home is too close.
        if (!u.apocalypseInProgress && r.arrowIndex != -1 && !r.tooClose) {
            bool far = r.distance > farHomeDistance;
            const HomeSlipState &slip = u.own->mHomeSlips[j];
            bool hintDrawn = slip.mapHintEverDrawn || slip.personHintEverDrawn;
            y += s.mHomeSlipShowDelta[j];
            if (far) {
                y += 20;
            }
            // Adds one more step, not one per reason. A near, permanent home gives just the show
            // delta; a far one adds 20, and 40 once a map or person hint has been drawn; a
            // temporary one adds 20 when near and 40 when far.
            if (r.temporary || (hintDrawn && far)) {
                y += 20;
            }
        }
        s.mHomeSlipPosTargetOffset[j].y = y;
    }
}

void stepClothingHighlights(LiveObject *ioPlayer, double inFrameRateFactor) {
    for (int c = 0; c < 6; c++) {
        float *f = &ioPlayer->clothingHighlightFades[c];
        // The piece under the mouse lights up in about 5 frames at factor 1, and the others take
        // about 10 to go dark.
        if (c == ioPlayer->currentMouseOverClothingIndex) {
            fadeIn(f, 0.2f * (float)inFrameRateFactor);
        } else {
            *f -= 0.1f * (float)inFrameRateFactor;
            if (*f < 0) {
                *f = 0;
            }
        }
    }
}

void slideHomeSlips(InterfaceUnits &u, double inFrameRateFactor) {
    SheetLayout &s = *u.sheets;
    for (int j = 0; j < 2; j++) {
        slideSheet(&s.mHomeSlipPosOffset[j], s.mHomeSlipPosTargetOffset[j], inFrameRateFactor);
        // Both tests are needed: the slip has arrived, and the place it arrived at is the hidden
        // one. Until then the arrows and old distance texts stay, as the slip may still be in
        // view. The hint flags also feed the height set in setHomeSlipTargets, so the next showing
        // starts low again.
        if (sheetAt(s.mHomeSlipPosOffset[j], s.mHomeSlipPosTargetOffset[j]) &&
            sheetAt(s.mHomeSlipPosTargetOffset[j], s.mHomeSlipHideOffset[j])) {
            HomeSlipState &slip = u.own->mHomeSlips[j];
            for (HomeArrow &a : slip.arrows) {
                a = HomeArrow();
            }
            slip.mapHintEverDrawn = false;
            slip.personHintEverDrawn = false;
            slip.previousDistStrings.deallocateStringElements();
            slip.previousDistFades.deleteAll();
        }
    }
}

void stepLiveAnimation(InterfaceUnits &u, LiveObject *ioPlayer) {
    bool isNew = false;
    AnimType a = u.hooks->stepLiveTriggers(&isNew);
    // A live trigger starts its animation only when new, so it is not restarted each frame. When
    // none is live, the player goes back to ground; the test against extra relies on the order of
    // the enum values.
    if (a != endAnimType && isNew) {
        u.hooks->addNewAnim(ioPlayer, a);
    } else if (a == endAnimType && ioPlayer->curAnim >= extra) {
        u.hooks->addNewAnim(ioPlayer, ground);
    }
}

void slideTutorialSheets(InterfaceUnits &u, double inFrameRateFactor) {
    SheetLayout &s = *u.sheets;
    for (int i = 0; i < 4; i++) {
        // Noted before the slide so that the sound plays once, on the frame of arrival, and not
        // while a sheet rests there. Arriving at the hide offset makes no sound.
        bool wasThere = sheetAt(s.mTutorialPosOffset[i], s.mTutorialTargetOffset[i]);
        slideSheet(&s.mTutorialPosOffset[i], s.mTutorialTargetOffset[i], inFrameRateFactor);
        if (!wasThere && sheetAt(s.mTutorialPosOffset[i], s.mTutorialTargetOffset[i]) &&
            !sheetAt(s.mTutorialTargetOffset[i], s.mTutorialHideOffset[i])) {
            u.hooks->playTutorialSound(tutorialSoundVolume, i % 2 == 0 ? 0.25 : 0.75);
        }
    }
}

}  // namespace

void stepMapMoves(MapWindow *ioMap, double inFrameRateFactor) {
    MapWindow &m = *ioMap;
    for (int i = 0; i < m.numCells(); i++) {
        doublePair &offset = m.mMapMoveOffsets[i];
        // Cells without speed or already in place are left alone, which also keeps the division by
        // length below away from zero.
        if (m.mMapMoveSpeeds[i] <= 0 || (offset.x == 0 && offset.y == 0)) {
            continue;
        }
        // Speeds are per second at 60 frames: a speed of 3 at factor 1 moves the object 0.05 this
        // frame.
        double step = m.mMapMoveSpeeds[i] * inFrameRateFactor / 60;
        double length = sqrt(offset.x * offset.x + offset.y * offset.y);
        // Less than one step is left, so the offset snaps to zero instead of overshooting and
        // swinging back.
        if (length < step) {
            offset = {0, 0};
            m.mMapMoveSpeeds[i] = 0;
            if (m.mMapCurAnimType[i] != ground) {
                // The order matters: the moving animation is saved as the last one before ground
                // replaces it, and its frame count is kept along with a fade of 1, so that the
                // object can blend out of the pose it arrived in.
                m.mMapLastAnimType[i] = m.mMapCurAnimType[i];
                m.mMapCurAnimType[i] = ground;
                m.mMapLastAnimFade[i] = 1;
                m.mMapAnimationLastFrameCount[i] = m.mMapAnimationFrameCount[i];
                m.mMapAnimationFrozenRotFrameCount[i] = m.mMapAnimationLastFrameCount[i];
            }
        } else {
            // Shortens the offset along its own direction: (3, 4) has length 5, so a step of 1
            // takes off 0.6 and 0.8 and leaves (2.4, 3.2).
            offset.x -= offset.x / length * step;
            offset.y -= offset.y / length * step;
        }
    }
}

void stepHungerSlips(SheetLayout *ioSheets, double inFrameRateFactor) {
    SheetLayout &s = *ioSheets;
    bool anyLeaving = false;
    for (int i = 0; i < 3; i++) {
        // Any slip that is out but no longer wanted is sent home, and while one is still on its
        // way the wanted slip gets no new target.
        if (i != s.mHungerSlipVisible &&
            !sheetAt(s.mHungerSlipPosOffset[i], s.mHungerSlipHideOffsets[i])) {
            s.mHungerSlipPosTargetOffset[i] = s.mHungerSlipHideOffsets[i];
            anyLeaving = true;
        }
    }
    // The old slip goes away completely before the new one shows.
    if (!anyLeaving && s.mHungerSlipVisible >= 0 && s.mHungerSlipVisible < 3) {
        s.mHungerSlipPosTargetOffset[s.mHungerSlipVisible] =
            s.mHungerSlipShowOffsets[s.mHungerSlipVisible];
    }
    for (int i = 0; i < 3; i++) {
        if (!sheetAt(s.mHungerSlipPosOffset[i], s.mHungerSlipPosTargetOffset[i])) {
            slideSheet(&s.mHungerSlipPosOffset[i], s.mHungerSlipPosTargetOffset[i],
                       inFrameRateFactor);
            // A leaving slip has its wiggle time reset each time it moves. The addition below then
            // gives it one step's worth at most, so it hardly wiggles on the way out.
            if (sheetAt(s.mHungerSlipPosTargetOffset[i], s.mHungerSlipHideOffsets[i])) {
                s.mHungerSlipWiggleTime[i] = 0;
            }
        }
        if (!sheetAt(s.mHungerSlipPosOffset[i], s.mHungerSlipHideOffsets[i])) {
            s.mHungerSlipWiggleTime[i] += s.mHungerSlipWiggleSpeed[i] * inFrameRateFactor;
        }
    }
}

void stepTutorialTriggers(InterfaceUnits &u, LiveObject *inPlayer) {
    MapWindow &m = *u.map;
    SheetLayout &s = *u.sheets;
    PageState &st = *u.state;
    double bestDist = 999999;
    int bestNumber = -1;
    bool bestFinal = false;
    // Rows from the bottom of the window up, cells left to right.
    for (int y = 0; y < m.mMapD; y++) {
        for (int x = 0; x < m.mMapD; x++) {
            int id = m.mMap[y * m.mMapD + x];
            ObjectRecord *o = id >= 1 ? getObject(id, true) : NULL;
            if (o == NULL || o->description == NULL) {
                continue;
            }
            // Turns a window cell into a world position relative to the player. With mMapD 8 and
            // an offset of 100, column 4 is world x 100.
            double dx = x - m.mMapD / 2 + m.mMapOffsetX - inPlayer->currentPos.x;
            double dy = y - m.mMapD / 2 + m.mMapOffsetY - inPlayer->currentPos.y;
            double d = sqrt(dx * dx + dy * dy);
            const char *at = strstr(o->description, "tutorial");
            int number = 0;
            // Keeps the nearest object whose description has a number after its first "tutorial";
            // "tutorial 3 done" gives 3 and also marks the end. At equal distance the cell scanned
            // first wins.
            if (d >= bestDist || at == NULL || sscanf(at, "tutorial %d", &number) != 1) {
                continue;
            }
            bestDist = d;
            bestNumber = number;
            bestFinal = strstr(o->description, "done") != NULL;
        }
    }
    // Once a trigger has fired, another has to be within 4 cells. Before that the nearest one in
    // the window counts at any distance, so the first sheet opens without a walk.
    if (bestDist > 4 && s.mLiveTutorialTriggerNumber != -1) {
        return;
    }
    // Standing by the trigger already shown must not bring out its sheet again every frame.
    if (bestNumber == -1 || bestNumber == s.mLiveTutorialTriggerNumber) {
        return;
    }
    if (bestFinal) {
        // Records the tutorial's own number, not that of the trigger.
        u.hooks->setTutorialDone(st.mTutorialNumber);
    }
    int live = s.mLiveTutorialSheetIndex;
    if (live != -1) {
        s.mTutorialTargetOffset[live] = s.mTutorialHideOffset[live];
    }
    // With no live sheet, -1 becomes 0; after sheet 3 comes sheet 0. The old sheet slides away
    // with its own text meanwhile.
    live = (live + 1) % 4;
    s.mLiveTutorialSheetIndex = live;
    s.mLiveTutorialTriggerNumber = bestNumber;
    char *key;
    // Trigger 8 under Steam gives "tutorial_8_steam" whatever the tutorial. Otherwise trigger 3
    // gives "tutorial_2_3" in tutorial 2 and plain "tutorial_3" in tutorial 1.
    if (st.mUsingSteam && bestNumber == 8) {
        key = autoSprintf("tutorial_%d_steam", bestNumber);
    } else if (st.mTutorialNumber != 1) {
        key = autoSprintf("tutorial_%d_%d", st.mTutorialNumber, bestNumber);
    } else {
        key = autoSprintf("tutorial_%d", bestNumber);
    }
    s.mTutorialMessage[live].reset(stringDuplicate(TranslationManager::translate(key)));
    delete[] key;
    s.mTutorialTargetOffset[live] = s.mTutorialHideOffset[live];
    // Subtracts where the hint sheets add, so these sheets come in from the opposite direction.
    s.mTutorialTargetOffset[live].y -= 100;
    s.mTutorialExtraOffset[live].x = getLongestLine(s.mTutorialMessage[live].get());
}

void stepInterfaceState(InterfaceUnits &u, double inFrameRateFactor) {
    MouseOverState &m = *u.mouseOver;
    SheetLayout &s = *u.sheets;
    LiveObject *player = u.people->getOurLiveObject();
    float f = (float)inFrameRateFactor;

    if (m.mLastMouseOverID != 0) {
        m.mLastMouseOverFade -= 0.01f * f;
        // The last object's id outlives the mouse leaving it, for about 100 frames from a fade of
        // 1 at factor 1.
        if (m.mLastMouseOverFade < 0) {
            m.mLastMouseOverID = 0;
        }
    }
    stepGlobalMessage(u);
    stepMapMoves(u.map, inFrameRateFactor);
    u.sliding->stepExtraObjectMoves(inFrameRateFactor, u.map);
    stepMouseOver(u, player, inFrameRateFactor);
    stepNotePaper(u, inFrameRateFactor);
    if (player != NULL) {
        // Runs ahead of slideHomeSlips so that a changed target takes effect this frame. Without a
        // player the targets stay as they are, and the slips still slide to them.
        setHomeSlipTargets(u);
        stepClothingHighlights(player, inFrameRateFactor);
    }
    for (int i = 0; i < 4; i++) {
        slideSheet(&s.mYumSlipPosOffset[i], s.mYumSlipPosTargetOffset[i], inFrameRateFactor);
    }
    slideHomeSlips(u, inFrameRateFactor);
    if (player != NULL) {
        stepLiveAnimation(u, player);
    }
    u.hints->step(player != NULL, player != NULL ? player->holdingID : 0, inFrameRateFactor);

    // Read after stepGlobalMessage, which may have just ended the message; with no tutorial on,
    // the tutorial steps then stop this frame.
    bool tutorialOrMessage = u.state->mTutorialNumber >= 1 || s.mGlobalMessageShowing;
    if (tutorialOrMessage && player != NULL) {
        stepTutorialTriggers(u, player);
    }
    // Triggers may already have picked a sheet, but it does not move until the first objects are
    // loaded.
    if (tutorialOrMessage && u.state->mDoneLoadingFirstObjectSet) {
        slideTutorialSheets(u, inFrameRateFactor);
    }
    if (s.mLiveCravingSheetIndex != -1 && u.state->mDoneLoadingFirstObjectSet) {
        for (int i = 0; i < 4; i++) {
            slideSheet(&s.mCravingPosOffset[i], s.mCravingTargetOffset[i], inFrameRateFactor);
        }
    }
    stepHungerSlips(u.sheets, inFrameRateFactor);
}
