/*
 * Tests speech text against a real font and an OpenGL window, reading back the recorded draw
 * calls. The fixture builds a temporary directory with the font in it, fills the shared game state
 * with view size and font, and hands each test a chalk context holding a blot sprite. From there
 * the tests follow the text from line splitting through blots, screen limits and colours to
 * off-screen markers, animation sounds and image capture. Markers and captures carry state from
 * one frame to the next, so those tests draw repeatedly and depend on the order of their calls.
 */
#include "gameSource/liveWorld/draw/speechText.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "brassLoom/game/Font.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"

namespace {

class RecordingCellSound : public RecordingLiveWorldSound {
    public:
        std::vector<int> ids;
        void playSoundAtCell(SoundUsage inUsage, doublePair inCell) override {
            (void)inCell;
            // A usage without sub-sounds has no first id to read.
            if (inUsage.numSubSounds > 0) {
                ids.push_back(inUsage.ids[0]);
            }
        }
};

std::vector<std::string> linesOf(const char *inText, double inMaxWidth) {
    // splitLines hands over both the list and its strings, so the text is copied into std::string
    // before the two are freed.
    SimpleVector<char *> *lines = splitLines(inText, inMaxWidth);
    std::vector<std::string> out;
    for (int i = 0; i < lines->size(); i++) {
        out.push_back(lines->getElementDirect(i));
    }
    lines->deallocateStringElements();
    delete lines;
    return out;
}

class SpeechTextTest : public ::testing::Test {
    protected:
        // Members are destroyed in reverse order: the window closes first, and the working
        // directory is restored before the temporary directory goes away.
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        FakeGameClock clock;
        GLTestWindow window{256, 256};
        // googletest runs TearDown even when an ASSERT stops SetUp early, so font and blot start
        // as NULL and can be cleaned up at any stage.
        Font *font = NULL;
        SpriteHandle blot = NULL;
        ChalkContext chalk;

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            File graphics(NULL, "graphics");
            graphics.makeDirectory();
            File source(NULL, sourcePath("data/graphics/font_32_64.tga").c_str());
            int length = 0;
            unsigned char *bytes = source.readFileContents(&length, false);
            ASSERT_TRUE(bytes != NULL);
            // The font is opened below by its bare file name, so a copy has to be in the graphics
            // folder of the temporary working directory first.
            File copy(NULL, "graphics/font_32_64.tga");
            ASSERT_TRUE(copy.writeToFile(bytes, length));
            delete [] bytes;
            font = new Font("font_32_64.tga", 6, 16, false, 16);
            getGameState()->handwritingFont = font;
            // View size and frame rate factor live in the shared game state, and the numbers
            // expected below depend on them: half the view is 640 by 360.
            getGameState()->frameRateFactor = 1;
            getGameState()->viewWidth = 1280;
            getGameState()->viewHeight = 720;
            unsigned char white[16 * 16 * 4];
            memset(white, 255, sizeof(white));
            blot = fillSprite(white, 16, 16);
            chalk = {blot, {0, 0}, NULL};
        }
        void TearDown() override {
            // The shared state outlives this fixture, so its pointer is cleared before the font it
            // refers to is deleted.
            getGameState()->handwritingFont = NULL;
            delete font;
            if (blot != NULL) {
                freeSprite(blot);
            }
            freeAnimationBank();
            freeObjectBank();
        }
};

TEST_F(SpeechTextTest, SplitsWordsIntoLinesByWidth) {
    // The limit is exactly the width of two words, which shows that a line as wide as the limit
    // still fits.
    double wide = font->measureString("aa bb");
    EXPECT_EQ(linesOf("aa bb cc", wide), std::vector<std::string>({"aa bb", "cc"}));
    // A run of spaces counts as one break and is written back as a single space.
    EXPECT_EQ(linesOf("aa   bb", 10000), std::vector<std::string>({"aa bb"}));
    // A word wider than the limit stands alone.
    EXPECT_EQ(linesOf("x enormousword y", font->measureString("x y")),
              std::vector<std::string>({"x", "enormousword", "y"}));
    EXPECT_TRUE(linesOf("", 100).empty());
    EXPECT_TRUE(linesOf("  ", 100).empty());
}

TEST_F(SpeechTextTest, BlotsSpreadAlongEachLine) {
    {
        DrawCallRecorder rec;
        drawChalkBackgroundString(chalk, {0, 0}, "", 1, 500, NULL, -1, NULL, NULL);
        EXPECT_TRUE(rec.draws().empty());
    }
    const char *word = "hello";
    double w = font->measureString(word);
    // Blots stand about 20 apart with one at either end. A word 100 wide gives lrint(5.25) + 1 = 6
    // blots, which is five gaps of 20.
    int blots = (int)lrint(w / 20 + 0.25) + 1;
    DrawCallRecorder rec;
    drawChalkBackgroundString(chalk, {-100, 0}, word, 1, 500, NULL, -1, NULL, NULL);
    std::vector<DrawCallRecorder::Draw> s = rec.sprites();
    // Each blot is four sprites, so blot k begins at index 4 * k; the first two share a rotation
    // and the last two sit 5 above and 5 below the line.
    ASSERT_EQ((int)s.size(), 4 * blots);
    EXPECT_DOUBLE_EQ(s[0].pos.x, -100);
    EXPECT_DOUBLE_EQ(s[4 * (blots - 1)].pos.x, -100 + w);
    EXPECT_DOUBLE_EQ(s[0].rot, s[1].rot);
    EXPECT_DOUBLE_EQ(s[2].pos.y, 5);
    EXPECT_DOUBLE_EQ(s[3].pos.y, -5);
    // The generator is seeded 0 at every call: the same blots every frame.
    JenkinsRandomSource r(0);
    // The first random number of the sequence becomes the first rotation, so an extra draw from
    // the generator before it would change this value.
    EXPECT_DOUBLE_EQ(s[0].rot, r.getRandomDouble());
    std::vector<DrawCallRecorder::Draw> t = rec.ofKind(DrawCallRecorder::textDraw);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].align, alignLeft);
    // A minimum raises the count.
    rec.clear();
    drawChalkBackgroundString(chalk, {-100, 0}, word, 1, 500, NULL, blots + 3, NULL, NULL);
    // The eighth argument is the minimum, here three more than the word needs by its width; the -1
    // used elsewhere leaves the count to the width.
    EXPECT_EQ((int)rec.sprites().size(), 4 * (blots + 3));
}

TEST_F(SpeechTextTest, BlocksStayOnScreen) {
    DrawCallRecorder rec;
    // The view is moved away from the origin, so limits that ignored its centre would give the
    // wrong positions here.
    chalk.viewCenter = {1000, 2000};
    drawChalkBackgroundString(chalk, {-5000, -9000}, "far away", 1, 1000, NULL, -1, NULL, NULL);
    std::vector<DrawCallRecorder::Draw> t = rec.ofKind(DrawCallRecorder::textDraw);
    ASSERT_EQ(t.size(), 1u);
    // Half the view height is 360, so the lowest line stays 80 inside the bottom edge; on the
    // left, 615 out of 640 leaves 25.
    EXPECT_DOUBLE_EQ(t[0].pos.y, 2000 - 280);
    EXPECT_DOUBLE_EQ(t[0].pos.x, 1000 - 615);
    rec.clear();
    drawChalkBackgroundString(chalk, {9000, 9000}, "far away", 1, 1000, NULL, -1, NULL, NULL);
    t = rec.ofKind(DrawCallRecorder::textDraw);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_DOUBLE_EQ(t[0].pos.y, 2000 + 330);
    // On the right it is the end of the text that is limited, to 610 from the centre, so the start
    // lies a text width further left.
    EXPECT_DOUBLE_EQ(t[0].pos.x, 1000 + 610 - font->measureString("far away"));
}

TEST_F(SpeechTextTest, ColoursTellTheSpeakersState) {
    // Each row gives the speaker's state, then the expected blot and text colours. Sickness
    // changes the colours of a dying speaker, and a successful curse has a brighter purple on
    // black blots than on white ones.
    struct Case { bool dying, sick; int curse; bool curseSpeech; FloatColor blot, text; };
    const Case cases[] = {
        {false, false, 0, false, {1, 1, 1, 1}, {0, 0, 0, 1}},
        {true, false, 0, false, {0.65f, 0, 0, 1}, {1, 1, 1, 1}},
        {true, true, 0, false, {223 / 255.0f, 168 / 255.0f, 43 / 255.0f, 1}, {0, 0, 0, 1}},
        {false, false, 1, false, {0, 0, 0, 1}, {1, 1, 1, 1}},
        {false, false, 1, true, {0, 0, 0, 1}, {0.875f, 0, 0.875f, 1}},
        {false, false, 0, true, {1, 1, 1, 1}, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case &c : cases) {
        // The trace packs the row into one number: dying and sick gives 1100, a cursed speaker
        // with a successful curse gives 11.
        SCOPED_TRACE(c.dying * 1000 + c.sick * 100 + c.curse * 10 + c.curseSpeech);
        LiveObject speaker;
        speaker.dying = c.dying;
        speaker.sick = c.sick;
        speaker.curseLevel = c.curse;
        speaker.speechIsSuccessfulCurse = c.curseSpeech;
        DrawCallRecorder rec;
        drawChalkBackgroundString(chalk, {0, 0}, "hi", 1, 500, &speaker, -1, NULL, NULL);
        FloatColor b = rec.sprites()[0].color;
        FloatColor t = rec.ofKind(DrawCallRecorder::textDraw)[0].color;
        EXPECT_FLOAT_EQ(b.r, c.blot.r);
        EXPECT_FLOAT_EQ(b.g, c.blot.g);
        EXPECT_FLOAT_EQ(b.b, c.blot.b);
        EXPECT_FLOAT_EQ(t.r, c.text.r);
        EXPECT_FLOAT_EQ(t.g, c.text.g);
        EXPECT_FLOAT_EQ(t.b, c.text.b);
    }
}

TEST_F(SpeechTextTest, MarkersTakeTheirStyleFromTheDescription) {
    OffScreenSounds sounds;
    sounds.addOffScreenSound(-1, 0, 0, "bell offScreenSound_red", 1);
    sounds.addOffScreenSound(-1, 0, 0, "horn offScreenSound_w #x", 1);
    sounds.addOffScreenSound(-1, 0, 0, "drum offScreenSound", 1);
    ASSERT_EQ(sounds.offScreenSounds.size(), 3);
    EXPECT_TRUE(sounds.offScreenSounds.getElement(0)->red);
    // The letter after the underscore becomes the marker's character, and the text behind the
    // space is no part of it. Without a suffix the character stays 0.
    EXPECT_EQ(sounds.offScreenSounds.getElement(1)->specialChar, 'w');
    EXPECT_FALSE(sounds.offScreenSounds.getElement(1)->red);
    EXPECT_EQ(sounds.offScreenSounds.getElement(2)->specialChar, 0);
    // The last argument is a time in seconds before fading starts. The fake clock moves only when
    // advanced, so the sum can be compared exactly.
    EXPECT_DOUBLE_EQ(sounds.offScreenSounds.getElement(2)->fadeETATime, clock.now() + 1);
}

TEST_F(SpeechTextTest, MarkersSitOnTheEdgeOfTheView) {
    OffScreenSounds sounds;
    GameObjects people;
    sounds.addOffScreenSound(-1, 0, 5000, "offScreenSound", 10);
    sounds.addOffScreenSound(-1, 0, -5000, "offScreenSound_red", 10);
    // This one lies inside the view, so it gets no marker and only two texts are drawn.
    sounds.addOffScreenSound(-1, 100, 100, "offScreenSound", 10);
    DrawCallRecorder rec;
    sounds.drawOffScreenSounds(chalk, &people);
    std::vector<DrawCallRecorder::Draw> t = rec.ofKind(DrawCallRecorder::textDraw);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "!");
    // Upper markers sit 32 inside the top edge at 360, and lower ones 90 inside the bottom edge at
    // -360.
    EXPECT_DOUBLE_EQ(t[0].pos.y, 720 / 2 - 32);
    EXPECT_DOUBLE_EQ(t[1].pos.y, -270);
    EXPECT_FLOAT_EQ(t[1].color.r, 1);
    // Fading starts at its time; a marker is gone once its fade reaches 0.
    clock.advance(11);
    for (int i = 0; i < 25; i++) {
        sounds.drawOffScreenSounds(chalk, &people);
    }
    EXPECT_EQ(sounds.offScreenSounds.size(), 0);
}

TEST_F(SpeechTextTest, AnimationSoundsPlayOncePerCallAndFootstepsTakeTheFloor) {
    HandMadeObject bell(40, 0);
    // The object owns its description, so the old one is freed before a heap copy replaces it.
    delete [] bell->description;
    bell->description = stringDuplicate("bell offScreenSound");
    ASSERT_EQ(bell.fileInBank(), 40);
    HandMadeObject floor(41, 0);
    int floorSound[1] = {77};
    double volumes[1] = {1};
    floor->usingSound = {1, floorSound, volumes};
    ASSERT_EQ(floor.fileInBank(), 41);
    // usingSound points at arrays on this function's stack, so the hand-made record lets go of
    // them once the floor is filed. The 77 expected below comes from the bank.
    floor->usingSound = blankSoundUsage;

    int ring[1] = {5};
    SoundAnimationRecord sounds[2];
    zeroRecord(&sounds[0]);
    zeroRecord(&sounds[1]);
    sounds[0].sound = {1, ring, volumes};
    sounds[0].repeatPerSec = 1;
    sounds[1].sound = {1, ring, volumes};
    sounds[1].repeatPerSec = 1;
    // A footstep uses the sound of the floor beneath it, so this entry is heard as 77 although it
    // names 5.
    sounds[1].footstep = true;
    AnimationRecord r = {};
    r.objectID = 40;
    r.type = ground;
    r.extraIndex = -1;
    r.numSounds = 2;
    r.soundAnim = sounds;
    addAnimation(&r, true);

    JenkinsRandomSource rand(3);
    MapWindow map(&rand);
    int cell = map.getMapIndex(2, 3);
    map.mMapFloors[cell] = 41;
    RecordingCellSound player;
    OffScreenSounds markers;
    AnimSoundContext context = {&player, &map, &markers, 9};
    // Five periods crossed: each sound plays once.
    handleAnimSound(context, 9, 40, 20, ground2, 0, 300, 2.2, 2.9);
    EXPECT_EQ(player.ids, std::vector<int>({5, 77}));
    EXPECT_EQ(markers.offScreenSounds.size(), 0);
    player.ids.clear();
    // One repeat lasts 60 frames. The repeat at frame 300 belonged to the call before, and the
    // next is at 360, so 300 to 310 is silent while 310 to 370 plays.
    handleAnimSound(context, -1, 40, 20, ground, 300, 310, 2, 3);
    EXPECT_TRUE(player.ids.empty());
    handleAnimSound(context, -1, 40, 20, ground, 310, 370, 2, 3);
    EXPECT_EQ(player.ids.size(), 2u);
    EXPECT_EQ(markers.offScreenSounds.size(), 2);
    // Cells are 128 units wide, so cell 2 lies at 256.
    EXPECT_DOUBLE_EQ(markers.offScreenSounds.getElement(0)->pos.x, 256);
    // Positions that no cell can have play nothing.
    player.ids.clear();
    // Converting NAN or 1e300 to int is undefined in C++, so the position has to be rejected
    // before it becomes a cell. The frame range would otherwise play both sounds.
    handleAnimSound(context, -1, 40, 20, ground, 0, 300, NAN, 3);
    handleAnimSound(context, -1, 40, 20, ground, 0, 300, 1e300, 3);
    EXPECT_TRUE(player.ids.empty());
}

TEST_F(SpeechTextTest, CaptureOverThreeFramesWritesTheNextFreeNumber) {
    DrawCallRecorder rec(true);
    SpeechCapture capture;
    capture.savingSpeech = true;
    capture.savingSpeechColor = true;
    // The context only borrows the capture, a local of this test, so nothing may draw with it
    // after the test returns.
    chalk.capture = &capture;
    File shots(NULL, "screenShots");
    shots.makeDirectory();
    File existing(NULL, "screenShots/speechBlend0001.tga");
    // Number 1 is taken in advance, which forces the capture to move on to 2 and to leave 3 as the
    // next one to try.
    ASSERT_TRUE(existing.writeToFile("x"));
    for (int frame = 0; frame < 3; frame++) {
        SCOPED_TRACE(frame);
        window.clear(0, 0, 0, 1);
        // Each pass is one step of the capture. The text is drawn first, a due screen shot then
        // reads that image, and finishScreenShotFrame closes the frame.
        drawChalkBackgroundString(chalk, {-50, -60}, "hi there", 1, 500, NULL, -1, NULL, NULL);
        if (isScreenShotDue()) {
            takeScreenShot(window.width(), window.height(), 60);
        }
        finishScreenShotFrame();
    }
    EXPECT_FALSE(capture.savingSpeech);
    EXPECT_TRUE(capture.speechColorImage == NULL);
    File written(NULL, "screenShots/speechBlend0002.tga");
    EXPECT_TRUE(written.exists());
    EXPECT_EQ(capture.savingSpeechNumber, 3);
    // The earlier file is left as it was.
    char *kept = existing.readFileContents();
    ASSERT_TRUE(kept != NULL);
    EXPECT_STREQ(kept, "x");
    delete [] kept;
}

}  // namespace
