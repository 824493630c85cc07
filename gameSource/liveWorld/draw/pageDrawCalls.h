#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_PAGEDRAWCALLS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_PAGEDRAWCALLS_H

#include "gameSource/liveWorld/draw/cellDrawing.h"
#include "gameSource/liveWorld/draw/frameComposition.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/draw/personDrawing.h"
#include "gameSource/liveWorld/draw/speechLayer.h"
#include "gameSource/liveWorld/draw/speechText.h"

class Leadership;
struct DeferredActionState;
struct MouseOverState;
struct StatusResources;

// The live-world page's units that its cells, people and chalk speech are drawn from. Nothing
// is owned; every pointer outlives the calls.
struct PageDrawUnits {
    MapWindow *map;
    // The page's map-pull flag, read at each cell.
    const bool *mapPullMode;
    // The mouse-over spot and the fading earlier spots.
    const MouseOverState *mouseOver;
    // The highlight switch, badges by leadership and the exile mark.
    PageState *state;
    GameObjects *people;
    // The owner badges on property.
    const Leadership *leadership;
    LiveWorldSound *sound;
    // The cell of the player's pending action, for the action bob.
    const DeferredActionState *deferred;
    // The chalk blot sprite (NULL until loaded: blots draw nothing).
    const StatusResources *resources;
    // The frame's view centre in world pixels: speech is kept on screen against it.
    const doublePair *viewCenter;
};

// The page's own drawing of cells, people, chalk speech and off-screen sound markers, and the
// sounds of its floors: the real units over the page's state. It keeps the markers and the
// speech capture. Without the handwriting font, chalk speech and markers draw nothing and
// measure 0. Main thread only.
class PageDrawCalls : public WorldRowCalls, public SpeechLayerCalls, public FloorSoundHook {
    public:
        explicit PageDrawCalls(const PageDrawUnits &inUnits);

        void drawMapCell(int inMapI, int inScreenX, int inScreenY, char inHighlightOnly,
                         char inNoTimeEffects) override;
        ObjectAnimPack drawLiveObject(LiveObject *inObj, SimpleVector<LiveObject *> *inSpeakers,
                                      SimpleVector<doublePair> *inSpeakersPos) override;
        void drawObjectAnim(const ObjectAnimPack &inPack) override;

        void drawChalkBackgroundString(doublePair inPos, const char *inString, double inFade,
                                       double inMaxWidth, LiveObject *inSpeaker) override;
        double measureHandwriting(const char *inString) override;
        void drawOffScreenSounds() override;

        void handleFloorSound(int inFloorID, double inOldFrameCount, double inNewFrameCount,
                              int inWorldX, int inWorldY) override;

        // The mouse-over spot and the fading earlier spots as the cells read them; the lists
        // stay the mouse-over state's.
        CellHighlights getCellHighlights() const;

        // The animation sounds of cells and people, leaving markers in getOffScreenSounds().
        AnimSoundContext getAnimSoundContext();

        OffScreenSounds *getOffScreenSounds() { return &mOffScreen; }
        // Switched on by the keyboard.
        SpeechCapture *getSpeechCapture() { return &mCapture; }

    private:
        class OwnerSource : public CellOwnerSource {
            public:
                explicit OwnerSource(const Leadership *inLeadership)
                    : mLeadership(inLeadership) {}
                int numOwnerRecords() const override;
                GridPos getOwnerWorldPos(int inIndex) const override;
                const SimpleVector<int> *getOwnerList(int inIndex) const override;

            private:
                const Leadership *mLeadership;
        };

        ChalkContext chalkContext();

        PageDrawUnits mUnits;
        OwnerSource mOwners;
        OffScreenSounds mOffScreen;
        SpeechCapture mCapture;
};

#endif
