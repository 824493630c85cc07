/*
 * Places chalk speech above people and places, and runs the two captures that read the finished
 * picture. Speech goes out through SpeechLayerCalls, so placing a bubble needs only a measured
 * width and, for a person, the head height at the current age. PhotoCapture is a small state
 * machine: start arms it, step advances it by at most one stage per call, setSignature delivers
 * the server's answer between steps, and take returns it to idle. The map pull pastes one screen
 * per tour stop into a shared image, which is written at the final stop before the game quits.
 */
#include "gameSource/liveWorld/draw/speechLayer.h"

#include <math.h>
#include <stdio.h>

#include "brassLoom/game/osServices.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/liveObjectSet.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/ageControl.h"
#include "gameSource/online/photos.h"

namespace {

const double maxSpeechWidth = 250;

// A text wider than maxSpeechWidth will be wrapped there, so its bubble counts as 250 wide. A
// measured 180.7 gives 180, and 400 gives 250.
double bubbleWidth(SpeechLayerCalls *inCalls, const char *inText) {
    double w = maxSpeechWidth;
    double measured = inCalls->measureHandwriting(inText);
    if (measured < w) {
        w = (int)measured;
    }
    return w;
}

// The :: in each body selects the global function. Without it the call would resolve to the member
// of the same name and recurse without end.
class RealPhotoServices : public PhotoServices {
    public:
        int getNextPhotoSequenceNumber() override { return ::getNextPhotoSequenceNumber(); }
        void takePhoto(doublePair inCameraLocation, int inCameraFacing, int inSequenceNumber,
                       const char *inServerSig, int inAuthorID, const char *inAuthorName,
                       SimpleVector<int> *inSubjectIDs,
                       SimpleVector<char *> *inSubjectNames) override {
            ::takePhoto(inCameraLocation, inCameraFacing, inSequenceNumber, inServerSig,
                        inAuthorID, inAuthorName, inSubjectIDs, inSubjectNames);
        }
};

bool inCameraField(doublePair inPos, GridPos inCamera, bool inFlip) {
    double xLow = inFlip ? inCamera.x - 3 : inCamera.x + 1;
    double xHigh = inFlip ? inCamera.x - 1 : inCamera.x + 4;
    return inPos.x >= xLow && inPos.x <= xHigh && inPos.y >= inCamera.y - 1 &&
           inPos.y <= inCamera.y + 1;
}

}  // namespace

// The head height follows the age: the head sprite's position takes the head offset first, then
// the body offset that also shifts the head. With no record, no sprites or an index outside the
// sprites, the bubble stays 84 above the drawn position. The width is cut to an int before
// halving, so 101 moves the start left by 50.
doublePair speakerBubblePos(LiveObject *inSpeaker, doublePair inDrawnPos, double inTextWidth) {
    doublePair pos = inDrawnPos;
    pos.y += 84;
    ObjectRecord *o = getObject(inSpeaker->displayID);
    if (o != NULL && o->numSprites > 0) {
        double age = computeCurrentAge(inSpeaker);
        int head = getHeadIndex(o, age);
        int body = getBodyIndex(o, age);
        int foot = getFrontFootIndex(o, age);
        if (head < o->numSprites && body < o->numSprites && foot < o->numSprites) {
            doublePair headPos = o->spritePos[head];
            headPos = add(headPos, getAgeHeadOffset(age, headPos, o->spritePos[body],
                                                    o->spritePos[foot]));
            headPos = add(headPos, getAgeBodyOffset(age, o->spritePos[body]));
            pos.y += headPos.y;
        }
    }
    pos.x -= (int)inTextWidth / 2;
    return pos;
}

void drawSpeechLayers(SimpleVector<LiveObject *> *inSpeakers,
                      SimpleVector<doublePair> *inSpeakersPos,
                      const std::vector<LocationSpeech> &inPlaces, bool inTakingPhoto,
                      SpeechLayerCalls *inCalls) {
    // Returning here keeps speech and off-screen markers out of the frame the photo is taken from.
    if (inTakingPhoto) {
        return;
    }
    for (int i = 0; i < inSpeakers->size() && i < inSpeakersPos->size(); i++) {
        LiveObject *s = inSpeakers->getElementDirectFast(i);
        if (s->currentSpeech == NULL) {
            continue;
        }
        const char *text = s->currentSpeech.get();
        double w = bubbleWidth(inCalls, text);
        doublePair pos = speakerBubblePos(s, inSpeakersPos->getElementDirectFast(i), w);
        inCalls->drawChalkBackgroundString(pos, text, s->speechFade, maxSpeechWidth, s);
    }
    for (const LocationSpeech &p : inPlaces) {
        if (p.speech == NULL) {
            continue;
        }
        double w = bubbleWidth(inCalls, p.speech.get());
        doublePair pos = {p.pos.x - (int)w / 2, p.pos.y + 84};
        inCalls->drawChalkBackgroundString(pos, p.speech.get(), p.fade, maxSpeechWidth, NULL);
    }
    inCalls->drawOffScreenSounds();
}

PhotoServices *getRealPhotoServices() {
    static RealPhotoServices services;
    return &services;
}

PhotoCapture::~PhotoCapture() { delete[] mSig; }

void PhotoCapture::start(GridPos inCell, bool inFlip) {
    mTakingPhoto = true;
    mGlobalPos = inCell;
    mFlip = inFlip;
}

void PhotoCapture::resetForFreshStart() {
    mTakingPhoto = false;
    mWaitingForSig = false;
    delete[] mSig;
    mSig = NULL;
    mSequenceNumber = -1;
}

// The old signature is freed before the copy replaces it, so a repeated answer does not leak. The
// next step sees mSig set and goes on to take.
void PhotoCapture::setSignature(const char *inSig) {
    if (!mTakingPhoto || inSig == NULL) {
        return;
    }
    delete[] mSig;
    mSig = stringDuplicate(inSig);
}

void PhotoCapture::step(GameObjects *inPeople, doublePair inViewCenter, int inWindowW,
                        int inWindowH, PhotoServerLink *inLink, PhotoServices *inServices) {
    if (!mTakingPhoto) {
        return;
    }
    // The number is fetched in a step of its own, and -1 leaves the capture at this stage to ask
    // again on the next call. The request below therefore goes out on a later step, with a valid
    // number in it.
    if (mSequenceNumber == -1) {
        mSequenceNumber = inServices->getNextPhotoSequenceNumber();
        return;
    }
    if (mSig == NULL) {
        // The wait can last many frames, and this flag keeps the request from being sent again on
        // each of them. The cell is converted by the link because the server's coordinates may
        // differ from the client's.
        if (!mWaitingForSig) {
            char message[64];
            snprintf(message, sizeof(message), "PHOTO %d %d %d#", inLink->sendX(mGlobalPos.x),
                     inLink->sendY(mGlobalPos.y), mSequenceNumber);
            inLink->sendToServerSocket(message);
            mWaitingForSig = true;
        }
        return;
    }
    take(inPeople, inViewCenter, inWindowW, inWindowH, inServices);
}

void PhotoCapture::take(GameObjects *inPeople, doublePair inViewCenter, int inWindowW,
                        int inWindowH, PhotoServices *inServices) {
    // Turns the camera's cell into window pixels: 128 units per cell, taken relative to the view
    // centre, then shifted by half the window.
    doublePair camera = {128.0 * mGlobalPos.x - inViewCenter.x + inWindowW / 2.0,
                         128.0 * mGlobalPos.y - inViewCenter.y + inWindowH / 2.0};
    LiveObject *player = inPeople->getOurLiveObject();
    int authorID = player != NULL ? player->id : -1;
    const char *authorName = (player != NULL && player->name != NULL)
                                 ? player->name.get()
                                 : TranslationManager::translate("namelessPerson");
    SimpleVector<int> subjectIDs;
    SimpleVector<char *> subjectNames;
    // The author is never a subject. Only people with a name add to subjectNames, so the two lists
    // can differ in length and must not be matched by index. The name pointers stay owned by the
    // people.
    for (int i = 0; i < inPeople->size(); i++) {
        LiveObject *o = inPeople->getByIndex(i);
        if (o == player || !inCameraField(o->currentPos, mGlobalPos, mFlip)) {
            continue;
        }
        subjectIDs.push_back(o->id);
        if (o->name != NULL) {
            subjectNames.push_back(o->name.get());
        }
    }
    // mSig is handed over as a bare pointer, so the photo has to be taken before the cleanup below
    // frees it.
    inServices->takePhoto(camera, mFlip ? -1 : 1, mSequenceNumber, mSig, authorID, authorName,
                          &subjectIDs, &subjectNames);
    mTakingPhoto = false;
    delete[] mSig;
    mSig = NULL;
    mSequenceNumber = -1;
    mWaitingForSig = false;
}

// Image y grows downward while world y grows upward, hence the negated cornerY and the opposite
// signs at the end. The region's centre lands on the image's centre. Example: columns 0 to 20,
// rows 0 to 0, view centre (1280, 0), screen 1280 by 720, window 1280 wide, image 2000 by 1000.
// The corner is (640, -360), p starts at (1640, 140), and the region centre of 10 cells takes off
// 1280, giving (360, 140).
GridPos mapPullImagePos(const MapPullState &inPull, doublePair inViewCenter, int inScreenW,
                        int inScreenH, int inWindowW, int inImageW, int inImageH) {
    int cornerX = (int)(inViewCenter.x - inScreenW / 2);
    int cornerY = (int)(-(inViewCenter.y + inScreenH / 2));
    double scale = inScreenW > 0 ? (double)inWindowW / inScreenW : 1;
    GridPos p;
    p.x = inImageW / 2 + (int)lrint(cornerX * scale);
    p.y = inImageH / 2 + (int)lrint(cornerY * scale);
    double centerX = (inPull.mapPullStartX + inPull.mapPullEndX) / 2.0;
    double centerY = (inPull.mapPullStartY + inPull.mapPullEndY) / 2.0;
    p.x -= (int)lrint(centerX * 128 * scale);
    p.y += (int)lrint(centerY * 128 * scale);
    return p;
}

bool stepMapPullCapture(MapPullState *ioPull, doublePair inViewCenter, int inScreenW,
                        int inScreenH) {
    float progress = 0;
    // Waiting for the live set keeps half-loaded objects out of the map, and mapPullCurrentSaved
    // limits each stop to one capture.
    if (!ioPull->mapPullMode || ioPull->mapPullCurrentSaved ||
        !isLiveObjectSetFullyLoaded(&progress)) {
        return false;
    }
    int w = 0;
    int h = 0;
    getScreenDimensions(&w, &h);
    Image *screen = getScreenRegionRaw(0, 0, w, h);
    Image *total = ioPull->mapPullTotalImage.get();
    if (screen != NULL && total != NULL) {
        GridPos p = mapPullImagePos(*ioPull, inViewCenter, inScreenW, inScreenH, w,
                                    total->getWidth(), total->getHeight());
        if (p.x >= 0 && p.x < total->getWidth() && p.y >= 0 && p.y < total->getHeight()) {
            total->setSubImage(p.x, p.y, w, h, screen);
            ioPull->numScreensWritten++;
        }
    }
    delete screen;
    // Set even when the screen was not pasted, so a stop outside the image is not tried again on
    // every frame.
    ioPull->mapPullCurrentSaved = true;
    if (!ioPull->mapPullModeFinalImage) {
        return false;
    }
    ioPull->mapPullMode = false;
    if (total != NULL) {
        writeTGAFile("mapOut.tga", total);
    }
    ioPull->mapPullTotalImage.reset();
    printf("Map pull done, auto-quitting game\n");
    quitGame();
    return true;
}
