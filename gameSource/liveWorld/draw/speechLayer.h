#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_SPEECHLAYER_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_SPEECHLAYER_H

#include <vector>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/frame/mapPull.h"
#include "gameSource/liveWorld/people/gameObjects.h"
#include "gameSource/liveWorld/people/locationSpeech.h"

// The layers after the rows: chalk speech of people and of places, the map-pull capture that
// assembles a large map image while the client tours a region, and the photo capture that
// asks the server to sign a photo and then takes it from the frame. Main thread, inside the
// draw.

// What the speech layers draw with: the page passes its chalk speech drawing, a test records.
class SpeechLayerCalls {
    public:
        virtual ~SpeechLayerCalls() {}

        // One speech text wrapped at inMaxWidth on chalk blots, its lowest line starting at
        // inPos; inSpeaker NULL for a place.
        virtual void drawChalkBackgroundString(doublePair inPos, const char *inString,
                                               double inFade, double inMaxWidth,
                                               LiveObject *inSpeaker) = 0;

        // The width of a text in the handwriting font.
        virtual double measureHandwriting(const char *inString) = 0;

        virtual void drawOffScreenSounds() = 0;
};

// Where a speaker's bubble starts: above the head of the person as drawn at inDrawnPos, moved
// left by half the bubble's width (250 at most).
doublePair speakerBubblePos(LiveObject *inSpeaker, doublePair inDrawnPos, double inTextWidth);

// The speech of the people found this frame, then of places, then the off-screen sound
// markers. Nothing while a photo is taken.
void drawSpeechLayers(SimpleVector<LiveObject *> *inSpeakers,
                      SimpleVector<doublePair> *inSpeakersPos,
                      const std::vector<LocationSpeech> &inPlaces, bool inTakingPhoto,
                      SpeechLayerCalls *inCalls);

// Sends a whole message to the world server (the page's sendToServerSocket).
class PhotoServerLink {
    public:
        virtual ~PhotoServerLink() {}
        virtual void sendToServerSocket(const char *inMessage) = 0;
        // A client cell as the server knows it.
        virtual int sendX(int inX) = 0;
        virtual int sendY(int inY) = 0;
};

// The photo services: the page passes the online photo pipeline, a test records.
class PhotoServices {
    public:
        virtual ~PhotoServices() {}
        // -1 until a number has been fetched.
        virtual int getNextPhotoSequenceNumber() = 0;
        virtual void takePhoto(doublePair inCameraLocation, int inCameraFacing,
                               int inSequenceNumber, const char *inServerSig, int inAuthorID,
                               const char *inAuthorName, SimpleVector<int> *inSubjectIDs,
                               SimpleVector<char *> *inSubjectNames) = 0;
};

// The online photo pipeline (gameSource/online/photos).
PhotoServices *getRealPhotoServices();

// One photo from the use of a camera to the photo taken: sequence number, "PHOTO" sent once,
// the server's signature ("PH"), then the capture of the camera's field.
class PhotoCapture {
    public:
        PhotoCapture() = default;
        ~PhotoCapture();
        PhotoCapture(const PhotoCapture &) = delete;
        PhotoCapture &operator=(const PhotoCapture &) = delete;

        // The player's action made a camera at inCell (world cell) facing left when inFlip.
        void start(GridPos inCell, bool inFlip);

        // The signature from the server (copied); ignored while no photo waits for one.
        void setSignature(const char *inSig);

        bool isTakingPhoto() const { return mTakingPhoto; }

        // A new life: no photo taken or awaited, no signature, a new sequence number asked for
        // the next photo.
        void resetForFreshStart();

        // One frame of the capture. inWindowW and inWindowH are the window size in pixels,
        // inViewCenter the view centre in drawing units.
        void step(GameObjects *inPeople, doublePair inViewCenter, int inWindowW, int inWindowH,
                  PhotoServerLink *inLink, PhotoServices *inServices);

    private:
        void take(GameObjects *inPeople, doublePair inViewCenter, int inWindowW, int inWindowH,
                  PhotoServices *inServices);

        bool mTakingPhoto = false;
        GridPos mGlobalPos = {0, 0};
        bool mFlip = false;
        int mSequenceNumber = -1;
        bool mWaitingForSig = false;
        char *mSig = NULL;
};

// Where the screen goes in the map image (its top-left pixel), for a view centre, the size the
// game was started with, the window width and the image size.
GridPos mapPullImagePos(const MapPullState &inPull, doublePair inViewCenter, int inScreenW,
                        int inScreenH, int inWindowW, int inImageW, int inImageH);

// Captures the current screen once every live sprite and sound has loaded; at the last screen
// writes the image, ends the tour and quits the program. Returns true when it quit.
bool stepMapPullCapture(MapPullState *ioPull, doublePair inViewCenter, int inScreenW,
                        int inScreenH);

#endif
