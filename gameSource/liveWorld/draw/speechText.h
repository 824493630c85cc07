#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_SPEECHTEXT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_SPEECHTEXT_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/SoundUsage.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/liveWorld/liveWorldSound.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// Speech as handwriting on chalk, the sounds animations make on their beat, and the markers at
// the edge of the view where an important sound was heard outside it. Positions are world
// pixels unless said; draw-state calls go through drawStateSeam.h; speech uses the application
// state's handwriting font. Main thread only.

// The vector in cells from the view centre inViewCenter (world pixels) to a cell: the position
// of every positional sound.
doublePair getVectorFromCamera(int inMapX, int inMapY, doublePair inViewCenter);

// The words of inString (split at white space) in lines no wider than inMaxWidth in the
// handwriting font; a word wider than that stands on a line of its own. A new vector of new
// strings: the caller frees each line and the vector.
SimpleVector<char *> *splitLines(const char *inString, double inMaxWidth);

// The capture of a speech bubble as an image with transparency: a colour pass, a mask pass,
// then the merge into "screenShots/speechBlend%04d.tga" (the next number whose file does not
// exist yet). Switched on by the keyboard.
struct SpeechCapture {
    SpeechCapture() = default;
    ~SpeechCapture();
    SpeechCapture(const SpeechCapture &) = delete;
    SpeechCapture &operator=(const SpeechCapture &) = delete;

    char savingSpeechEnabled = false;
    char savingSpeech = false;
    char savingSpeechColor = false;
    char savingSpeechMask = false;
    int savingSpeechNumber = 1;
    // Handed over by the screen captures at the end of a frame; owned.
    Image *speechColorImage = NULL;
    Image *speechMaskImage = NULL;
};

// What chalk speech is drawn with.
struct ChalkContext {
    SpriteHandle chalkBlotSprite;
    // The view centre: blocks are kept on screen against it.
    doublePair viewCenter;
    // NULL: no capture.
    SpeechCapture *capture;
};

// A speech block whose lowest line starts at inPos (its left end), kept on screen, over chalk
// blots whose colour tells the speaker's state (inSpeaker may be NULL; NULL colours are chosen
// from it; inForceMinChalkBlots -1 for no minimum). An empty text draws nothing.
void drawChalkBackgroundString(const ChalkContext &inChalk, doublePair inPos,
                               const char *inString, double inFade, double inMaxWidth,
                               LiveObject *inSpeaker, int inForceMinChalkBlots,
                               FloatColor *inForceBlotColor, FloatColor *inForceTextColor);

// One marker of a sound heard outside the view.
struct OffScreenSound {
    doublePair pos;
    double fade;
    // Game time at which fading starts.
    double fadeETATime;
    // White text on dark red.
    char red;
    // Shown instead of "!"; 0 none.
    char specialChar;
    // -1 for map objects.
    int sourcePlayerID;
};

// The markers, oldest first. Emptied when the page becomes active.
class OffScreenSounds {
    public:
        // A marker at world pixels (inPosX, inPosY) that starts fading inFadeSec seconds from
        // now; "offScreenSound_red" in the description makes it red, "offScreenSound_c" shows c.
        void addOffScreenSound(int inSourcePlayerID, double inPosX, double inPosY,
                               const char *inDescription, double inFadeSec);

        // Fades and removes markers, and draws those outside the view's box at its edge.
        void drawOffScreenSounds(const ChalkContext &inChalk, GameObjects *inPeople);

        void clear() { offScreenSounds.deleteAll(); }

        SimpleVector<OffScreenSound> offScreenSounds;
};

// What the animation sounds need.
struct AnimSoundContext {
    LiveWorldSound *sound;
    // Floors for footsteps.
    MapWindow *map;
    OffScreenSounds *offScreen;
    int ourID;
};

// Plays the sounds of the object's animation of inType (ground2 as ground) that fall due
// between two frame clock values, at most once per sound per call; a footstep takes the floor's
// using sound at the cell. A sound of another's animation whose object has "offScreenSound" in
// its description also leaves a marker. Position in cells; a position that is not finite or
// lies beyond the int range plays nothing.
void handleAnimSound(const AnimSoundContext &inContext, int inSourcePlayerID, int inObjectID,
                     double inAge, AnimType inType, int inOldFrameCount, int inNewFrameCount,
                     double inPosX, double inPosY);

#endif
