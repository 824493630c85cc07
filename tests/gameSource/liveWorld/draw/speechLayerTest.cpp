/*
 * Checks what the speech layer asks of its surroundings, with recorders standing in for drawing,
 * the server link and the camera. Speech drawing happens in one call, so its test reads the
 * recorded bubbles afterwards. Photo capture is spread over frames: it is started, stepped until a
 * sequence number arrives, sends one request, then waits for a signature before the photo is
 * taken. The last test covers the map image position, which is plain arithmetic and needs no
 * recorder.
 */
#include "gameSource/liveWorld/draw/speechLayer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"

namespace {

// Every character 10 units wide.
class SpeechRecorder : public SpeechLayerCalls {
    public:
        // Holds the arguments as they were passed in. The speaker is borrowed, and is null for
        // speech that belongs to a place.
        struct Bubble {
            doublePair pos;
            std::string text;
            double maxWidth;
            LiveObject *speaker;
        };
        void drawChalkBackgroundString(doublePair inPos, const char *inString, double inFade,
                                       double inMaxWidth, LiveObject *inSpeaker) override {
            (void)inFade;
            bubbles.push_back({inPos, inString, inMaxWidth, inSpeaker});
        }
        double measureHandwriting(const char *inString) override {
            return 10.0 * strlen(inString);
        }
        void drawOffScreenSounds() override { offScreen++; }
        std::vector<Bubble> bubbles;
        int offScreen = 0;
};

class LinkRecorder : public PhotoServerLink {
    public:
        void sendToServerSocket(const char *inMessage) override { sent.push_back(inMessage); }
        // Different offsets for x and y make a missing or swapped conversion visible in the sent
        // text: cell 5, 5 has to appear as 1005 2005.
        int sendX(int inX) override { return inX + 1000; }
        int sendY(int inY) override { return inY + 2000; }
        std::vector<std::string> sent;
};

class PhotoRecorder : public PhotoServices {
    public:
        // The counter is tested before it is lowered, so a start value of 2 gives -1, -1 and then
        // 17 from the third call on.
        int getNextPhotoSequenceNumber() override { return framesUntilNumber-- > 0 ? -1 : 17; }
        void takePhoto(doublePair inCameraLocation, int inCameraFacing, int inSequenceNumber,
                       const char *inServerSig, int inAuthorID, const char *inAuthorName,
                       SimpleVector<int> *inSubjectIDs,
                       SimpleVector<char *> *inSubjectNames) override {
            photos++;
            location = inCameraLocation;
            facing = inCameraFacing;
            number = inSequenceNumber;
            sig = inServerSig;
            author = inAuthorID;
            authorName = inAuthorName;
            // Subjects of an earlier photo are dropped first, and the ids are copied so that the
            // test keeps no pointer to the caller's list.
            subjects.clear();
            for (int i = 0; i < inSubjectIDs->size(); i++) {
                subjects.push_back(inSubjectIDs->getElementDirect(i));
            }
            names = inSubjectNames->size();
        }
        int framesUntilNumber = 2;
        int photos = 0;
        doublePair location = {0, 0};
        int facing = 0, number = 0, author = 0, names = 0;
        std::string sig, authorName;
        std::vector<int> subjects;
};

void addPerson(GameObjects *ioPeople, int inID, doublePair inPos, const char *inName) {
    LiveObject o;
    o.id = inID;
    o.currentPos = inPos;
    if (inName != NULL) {
        // The person owns its name, hence the duplicate of the literal; a NULL argument leaves the
        // person unnamed.
        o.name.reset(stringDuplicate(inName));
    }
    ioPeople->insertByAge(std::move(o));
}

}  // namespace

TEST(SpeechLayers, ShortSpeechCentredLongSpeechWrappedAt250) {
    LiveObject shortSpeaker;
    shortSpeaker.currentSpeech.reset(stringDuplicate("HI"));
    LiveObject longSpeaker;
    longSpeaker.currentSpeech.reset(stringDuplicate("A LONG SPEECH THAT IS VERY MUCH WIDER"));
    SimpleVector<LiveObject *> speakers;
    SimpleVector<doublePair> pos;
    speakers.push_back(&shortSpeaker);
    pos.push_back({1000, 0});
    speakers.push_back(&longSpeaker);
    pos.push_back({1000, 0});
    std::vector<LocationSpeech> places(1);
    places[0].pos = {0, 0};
    places[0].speech.reset(stringDuplicate("SIGN"));
    places[0].fade = 1;
    SpeechRecorder rec;
    drawSpeechLayers(&speakers, &pos, places, false, &rec);
    ASSERT_EQ(rec.bubbles.size(), 3u);
    // Two characters measure 20, so the bubble starts 10 to the left of its speaker.
    EXPECT_DOUBLE_EQ(rec.bubbles[0].pos.x, 1000 - 10);
    EXPECT_DOUBLE_EQ(rec.bubbles[0].pos.y, 84);
    // The 37 characters measure 370, but the width is capped at 250 before it is halved: 125, not
    // 185.
    EXPECT_DOUBLE_EQ(rec.bubbles[1].pos.x, 1000 - 125);
    EXPECT_DOUBLE_EQ(rec.bubbles[1].maxWidth, 250);
    // Places come after the speakers. SIGN measures 40 and so starts at 0 - 20.
    EXPECT_DOUBLE_EQ(rec.bubbles[2].pos.x, -20);
    EXPECT_EQ(rec.bubbles[2].speaker, nullptr);
    EXPECT_EQ(rec.offScreen, 1);

    SpeechRecorder photo;
    // With the fourth argument true, neither bubbles nor off-screen markers may be drawn.
    drawSpeechLayers(&speakers, &pos, places, true, &photo);
    EXPECT_TRUE(photo.bubbles.empty());
    EXPECT_EQ(photo.offScreen, 0);
}

TEST(PhotoCaptureTest, OnePhotoRequestOverManyFramesThenTheFieldIsTaken) {
    GameObjects people;
    addPerson(&people, 1, {5, 5}, "ME");
    people.ourID = 1;
    // Seen from 5, 5 facing right, person 3 at four cells along and one row off is still in the
    // photo, person 4 at five cells is out, and person 5 is on the other side.
    addPerson(&people, 2, {6, 5}, "RIGHT");
    addPerson(&people, 3, {9, 6}, NULL);
    addPerson(&people, 4, {10, 5}, "TOO FAR");
    addPerson(&people, 5, {4, 5}, "LEFT");
    PhotoCapture capture;
    LinkRecorder link;
    PhotoRecorder services;
    capture.start({5, 5}, false);
    // The first two tries for a number fail; once it has come, the remaining frames must not send
    // the request again.
    for (int f = 0; f < 30; f++) {
        capture.step(&people, {640, 640}, 1280, 720, &link, &services);
    }
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], "PHOTO 1005 2005 17#");
    EXPECT_EQ(services.photos, 0);

    capture.setSignature("SIG");
    capture.step(&people, {640, 640}, 1280, 720, &link, &services);
    EXPECT_EQ(services.photos, 1);
    EXPECT_FALSE(capture.isTakingPhoto());
    EXPECT_EQ(services.sig, "SIG");
    EXPECT_EQ(services.facing, 1);
    EXPECT_EQ(services.author, 1);
    EXPECT_EQ(services.authorName, "ME");
    EXPECT_EQ(services.subjects, (std::vector<int>{2, 3}));
    // Person 3 is a subject without a name, so two ids come with one name.
    EXPECT_EQ(services.names, 1);
    EXPECT_DOUBLE_EQ(services.location.x, 640);
    EXPECT_DOUBLE_EQ(services.location.y, 360);

    // Facing left takes the other side; a late signature after the photo is ignored.
    capture.setSignature("LATE");
    services.framesUntilNumber = 0;
    capture.start({5, 5}, true);
    for (int f = 0; f < 3; f++) {
        capture.step(&people, {640, 640}, 1280, 720, &link, &services);
    }
    // Had LATE survived the new start, these three steps would already have taken a second photo.
    EXPECT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(services.photos, 1);
    capture.setSignature("SIG2");
    capture.step(&people, {640, 640}, 1280, 720, &link, &services);
    EXPECT_EQ(services.facing, -1);
    EXPECT_EQ(services.subjects, (std::vector<int>{5}));
}

TEST(MapPull, TheTourCentreOfTheDefaultBoundsIsCellZero) {
    MapPullState pull;
    GridPos p = mapPullImagePos(pull, {0, 0}, 1280, 720, 1280, 4000, 4000);
    EXPECT_EQ(p.x, 2000 - 640);
    EXPECT_EQ(p.y, 2000 - 360);
    pull.mapPullStartX = 0;
    pull.mapPullEndX = 2;
    p = mapPullImagePos(pull, {0, 0}, 1280, 720, 2560, 4000, 4000);
    // The bounds 0 to 2 have their middle at 1. Doubling 1280 to 2560 turns the 640 into 1280, and
    // the new middle takes off another 256, which leaves 464.
    EXPECT_EQ(p.x, 2000 - 1280 - 256);
}
