#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/HandMadeObject.h"

namespace {

std::string take(char *inText) {
    std::string s = inText == NULL ? "(null)" : inText;
    delete [] inText;
    return s;
}

// The chalk speech the page draws, as a list.
class SpeechRecorder : public SpeechLayerCalls {
    public:
        struct Bubble {
            doublePair pos;
            std::string text;
            double fade;
            LiveObject *speaker;
        };
        void drawChalkBackgroundString(doublePair inPos, const char *inString, double inFade,
                                       double, LiveObject *inSpeaker) override {
            bubbles.push_back({inPos, inString, inFade, inSpeaker});
        }
        // Every text is 10 units wide.
        double measureHandwriting(const char *) override { return 10; }
        void drawOffScreenSounds() override {}
        std::vector<Bubble> bubbles;
};

// The photo service: a sequence number after two asks, and the photos taken.
class PhotoRecorder : public PhotoServices {
    public:
        int getNextPhotoSequenceNumber() override { return ++asks < 3 ? -1 : 31; }
        void takePhoto(doublePair inLocation, int inFacing, int inSequenceNumber,
                       const char *inServerSig, int inAuthorID, const char *,
                       SimpleVector<int> *inSubjectIDs, SimpleVector<char *> *) override {
            Photo p = {inLocation, inFacing, inSequenceNumber, inServerSig, inAuthorID, {}};
            for (int i = 0; i < inSubjectIDs->size(); i++) {
                p.subjects.push_back(inSubjectIDs->getElementDirect(i));
            }
            photos.push_back(p);
        }
        struct Photo {
            doublePair location;
            int facing;
            int sequenceNumber;
            std::string sig;
            int authorID;
            std::vector<int> subjects;
        };
        int asks = 0;
        std::vector<Photo> photos;
};

// Rows drawn as nothing: these tests look at the layers over them.
class NoRows : public WorldRowCalls {
    public:
        void drawMapCell(int, int, int, char, char) override {}
        ObjectAnimPack drawLiveObject(LiveObject *, SimpleVector<LiveObject *> *,
                                      SimpleVector<doublePair> *) override {
            ObjectAnimPack p;
            p.inObjectID = -1;
            return p;
        }
        void drawObjectAnim(const ObjectAnimPack &) override {}
};

// A page over an in-memory connection, logged in, with its player (id 12) arrived at cell
// (5, -3) under a global offset of (0, 0).
class WorldState : public PageOverPipe {
    protected:
        // What the frames draw.
        DrawCallRecorder mDrawn;
        NoRows mRows;

        WorldState() {
            TranslationManager::setLanguageData(
                "deathAge \"Died at %d years old\"\n"
                "reasonApocalypse \"The end of the world\"\n"
                "reasonHunger \"Starvation\"\n",
                true);
        }
        ~WorldState() override { setValleyRows(40, 0); }

        void SetUp() override {
            PageOverPipe::SetUp();
            page()->setWorldRowCalls(&mRows);
            logIn();
            arrive();
            ASSERT_TRUE(context().state->mDoneLoadingFirstObjectSet);
            mPipe.sent.clear();
        }

        // The additive rectangles of one drawn frame: the glow.
        std::vector<DrawCallRecorder::Draw> drawnGlow() {
            mDrawn.clear();
            mPage->draw({0, 0}, 1);
            std::vector<DrawCallRecorder::Draw> glow;
            for (const DrawCallRecorder::Draw &d : mDrawn.ofKind(DrawCallRecorder::rectDraw)) {
                if (d.additive) {
                    glow.push_back(d);
                }
            }
            return glow;
        }
};

}  // namespace

// "AP" and "AD" turn on and off the one apocalypse state: the glow builds up over the view,
// the home slip hides, and a death meanwhile reads as the apocalypse whatever its word.
TEST_F(WorldState, TheApocalypseGlowsHidesTheHomeAndNamesTheDeath) {
    EXPECT_TRUE(drawnGlow().empty());
    int x = 25;
    int y = -3;
    ASSERT_TRUE(context().applyReceiveOffset(&x, &y));
    context().homeMarkers->addHomeLocation(x, y);
    run(0.1);
    const SheetLayout &s = *context().sheets;
    EXPECT_GT(s.mHomeSlipPosTargetOffset[0].y, s.mHomeSlipHideOffset[0].y);

    frame("AP\n#");
    // From the next frame on: one 360th a frame, six seconds at 60 frames a second.
    run(0.1);
    std::vector<DrawCallRecorder::Draw> glow = drawnGlow();
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_FLOAT_EQ(glow[0].color.a, 1.0f / 360);
    doublePair center = mPage->lastScreenViewCenter;
    EXPECT_DOUBLE_EQ(glow[0].pos.x, center.x - 640);
    EXPECT_DOUBLE_EQ(glow[0].end.y, center.y + 360);
    EXPECT_DOUBLE_EQ(s.mHomeSlipPosTargetOffset[0].y, s.mHomeSlipHideOffset[0].y);
    run(36);
    glow = drawnGlow();
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_FLOAT_EQ(glow[0].color.a, 1);

    frame("AD\n#");
    EXPECT_TRUE(drawnGlow().empty());
    EXPECT_EQ(context().homeMarkers->homePosStack.size(), 0);

    frame("AP\n#PU\n12 X X 20.5 reason_hunger\n#");
    EXPECT_TRUE(mPage->checkSignal("died"));
    EXPECT_EQ(take(mPage->getDeathReason()), "Died at 20 years old####The end of the world");
}

// The server's valley rows are the rows the ground lays its culvert stones on.
TEST_F(WorldState, TheValleySpacingPlacesTheCulvertRows) {
    EXPECT_TRUE(isCulvertRow(40));
    frame("VS\n30 7\n#");
    EXPECT_TRUE(isCulvertRow(23));
    EXPECT_TRUE(isCulvertRow(-37));
    EXPECT_FALSE(isCulvertRow(40));
    EXPECT_FALSE(isCulvertRow(0));
}

// A text left at a place is drawn on chalk above that cell, one text per cell, and fades away
// after its time (3 seconds and one more for each 5 characters, then 20 frames).
TEST_F(WorldState, SpeechAtAPlaceIsDrawnThereUntilItFades) {
    SpeechRecorder speech;
    mPage->setSpeechLayerCalls(&speech);
    frame("LS\n7 -1 OLD SIGN\n8 0 HERE\n#LS\n7 -1 NEW SIGN\n#");
    mPage->draw({0, 0}, 1);
    ASSERT_EQ(speech.bubbles.size(), 2u);
    EXPECT_EQ(speech.bubbles[0].text, "HERE");
    EXPECT_DOUBLE_EQ(speech.bubbles[0].pos.x, 8 * 128 - 5);
    EXPECT_DOUBLE_EQ(speech.bubbles[0].pos.y, 0 + 84);
    EXPECT_EQ(speech.bubbles[1].text, "NEW SIGN");
    EXPECT_DOUBLE_EQ(speech.bubbles[1].pos.x, 7 * 128 - 5);
    EXPECT_DOUBLE_EQ(speech.bubbles[1].pos.y, -128 + 84);
    EXPECT_EQ(speech.bubbles[1].speaker, nullptr);

    run(5.5);
    speech.bubbles.clear();
    mPage->draw({0, 0}, 1);
    ASSERT_EQ(speech.bubbles.size(), 1u);
    EXPECT_EQ(speech.bubbles[0].text, "NEW SIGN");
    EXPECT_LT(speech.bubbles[0].fade, 1);
    run(5);
    speech.bubbles.clear();
    mPage->draw({0, 0}, 1);
    EXPECT_TRUE(speech.bubbles.empty());
    mPage->setSpeechLayerCalls(NULL);
}

// The player's use that makes a camera ("+photo") starts a photo of its cell; over the
// following frames the page fetches a sequence number, asks the server once to sign it, and
// takes the photo of the people in the camera's field with the server's signature.
TEST_F(WorldState, ThePlayersCameraTakesAPhotoThroughTheFourFrames) {
    HandMadeObject stand(100, 0);
    HandMadeObject camera(101, 0);
    strcpy(camera->description, "Camera on stand +photo");
    stand.fileInBank();
    camera.fileInBank();
    PhotoRecorder photos;
    mPage->setPhotoServices(&photos);
    PersonLine subject;
    subject.id = 13;
    subject.xd = 9;
    subject.yd = -4;
    PersonLine aside;
    aside.id = 14;
    aside.xd = 9;
    aside.yd = -1;
    frame(buildPlayerUpdate({subject, aside}));
    // Someone else's camera, and an object the player puts down, take no photo.
    frame("MX\n6 -3 0 100 -1\n#MX\n6 -3 0 101 -13\n#");
    EXPECT_FALSE(context().photo->isTakingPhoto());

    frame("MX\n6 -3 0 100 -1\n#MX\n6 -3 0 101 -12\n#");
    ASSERT_TRUE(context().photo->isTakingPhoto());
    for (int f = 0; f < 10; f++) {
        mPage->draw({0, 0}, 1);
    }
    EXPECT_EQ(count(mPipe.sent, "PHOTO "), 1) << mPipe.sent;
    EXPECT_NE(mPipe.sent.find("PHOTO 6 -3 31#"), std::string::npos) << mPipe.sent;
    EXPECT_TRUE(photos.photos.empty());

    frame("PH\n6 -3 SIGNED42\n#");
    mPage->draw({0, 0}, 1);
    ASSERT_EQ(photos.photos.size(), 1u);
    const PhotoRecorder::Photo &p = photos.photos[0];
    EXPECT_EQ(p.sequenceNumber, 31);
    EXPECT_EQ(p.sig, "SIGNED42");
    EXPECT_EQ(p.authorID, 12);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.subjects, std::vector<int>{13});
    EXPECT_FALSE(context().photo->isTakingPhoto());

    // A signature with no photo waiting starts nothing and is not kept for the next photo.
    frame("PH\n6 -3 STALE\n#");
    frame("MX\n6 -3 0 100 -1\n#MX\n6 -3 0 101 -12\n#");
    photos.asks = 5;
    mPipe.sent.clear();
    for (int f = 0; f < 3; f++) {
        mPage->draw({0, 0}, 1);
    }
    EXPECT_EQ(photos.photos.size(), 1u);
    EXPECT_EQ(count(mPipe.sent, "PHOTO "), 1) << mPipe.sent;
    // A new life forgets the photo on its way.
    mPage->base_makeActive(true);
    EXPECT_FALSE(context().photo->isTakingPhoto());
    mPage->setPhotoServices(NULL);
    freeObjectBank();
}
