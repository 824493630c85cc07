/*
 * Checks the text form of animation records by parsing and printing them in memory, with no file
 * on disk. Most tests hand a text to parse, inspect the fields of the record and, for round trips,
 * pass it through print and back. Records that the parser allocates are held in RecordPtr, while
 * one test builds its record on the stack and frees its parts by hand. The later tests fix what a
 * reader must tolerate, such as missing lines or negative counts, and what it must refuse by
 * returning null.
 */
#include "gameSource/content/animationRecord.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// Lets a failed ASSERT, which returns from the test at once, still release the parsed record and
// what it owns.
struct RecordDeleter {
    void operator()(AnimationRecord *inRecord) const {
        if (inRecord != nullptr) {
            deleteRecordMemory(inRecord);
        }
    }
};
typedef std::unique_ptr<AnimationRecord, RecordDeleter> RecordPtr;

// A refused text comes back as a null pointer, so callers compare the result with nullptr before
// they touch a field.
RecordPtr parse(const std::string &inText) {
    return RecordPtr(parseAnimationFile(inText.c_str(), "test.txt"));
}

// The printer hands over an array made with new[], so the text is copied into a string before the
// array is deleted.
std::string print(AnimationRecord *inRecord) {
    char *text = printAnimationFile(inRecord);
    std::string s = text;
    delete [] text;
    return s;
}

// This must match the writer's output byte for byte, including six decimals and no newline after
// the last line. The sprite's numbers run from 1 to 20, so a value that lands in the wrong field
// shows which one it was.
const char *writerFormFile =
    "id=12\n"
    "type=2,randStartPhase=1\n"
    "forceZeroStart=1\n"
    "numSounds=1\n"
    "soundParam=4:0.500000#9:1.000000 2.000000 0.250000 3.000000 40.000000 1\n"
    "numSprites=1\n"
    "numSlots=1\n"
    "offset=(1.500000,-2.000000)\n"
    "startPause=0.750000\n"
    "animParam=1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 (7.000000,8.000000) "
    "9.000000 10.000000 11.000000 12.000000 13.000000 14.000000 15.000000 16.000000 "
    "17.000000 18.000000 19.000000 20.000000\n"
    "offset=(0.000000,3.000000)\n"
    "startPause=0.500000\n"
    "animParam=0.100000 0.200000 0.300000 0.400000 0.500000 0.600000 0.700000 0.800000";

}  // namespace

TEST(AnimationRecord, ReadsEveryFieldOfTheWriterForm) {
    RecordPtr r = parse(writerFormFile);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectID, 12);
    EXPECT_EQ(r->type, moving);
    // The type line holds a plain 2 with no ":n" after it, which leaves the extra index at -1.
    EXPECT_EQ(r->extraIndex, -1);
    EXPECT_EQ(r->randomStartPhase, 1);
    EXPECT_EQ(r->forceZeroStart, 1);

    ASSERT_EQ(r->numSounds, 1);
    SoundAnimationRecord &s = r->soundAnim[0];
    EXPECT_STREQ(printSoundUsage(s.sound), "4:0.500000#9:1.000000");
    EXPECT_EQ(s.repeatPerSec, 2.0);
    EXPECT_EQ(s.repeatPhase, 0.25);
    EXPECT_EQ(s.ageStart, 3.0);
    EXPECT_EQ(s.ageEnd, 40.0);
    EXPECT_EQ(s.footstep, 1);

    ASSERT_EQ(r->numSprites, 1);
    const SpriteAnimationRecord &p = r->spriteAnim[0];
    EXPECT_EQ(p.offset.x, 1.5);
    EXPECT_EQ(p.offset.y, -2.0);
    EXPECT_EQ(p.startPauseSec, 0.75);
    // Listed in the order of the animParam line, so values[i] must be i + 1. The pair in
    // parentheses fills places 6 and 7, which makes rotPerSec the ninth number, 9.
    const double values[20] = {p.xOscPerSec, p.xAmp, p.xPhase, p.yOscPerSec, p.yAmp,
                               p.yPhase, p.rotationCenterOffset.x, p.rotationCenterOffset.y,
                               p.rotPerSec, p.rotPhase, p.rockOscPerSec, p.rockAmp,
                               p.rockPhase, p.durationSec, p.pauseSec, p.fadeOscPerSec,
                               p.fadeHardness, p.fadeMin, p.fadeMax, p.fadePhase};
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(values[i], i + 1) << "value " << i;
    }

    ASSERT_EQ(r->numSlots, 1);
    const SpriteAnimationRecord &q = r->slotAnim[0];
    EXPECT_EQ(q.offset.y, 3.0);
    EXPECT_EQ(q.startPauseSec, 0.5);
    // 0.1 has no exact binary form, so these fields get a tolerance of a few units in the last
    // place, while 3.0 and 0.5 above are exact. A slot line has eight numbers and goes straight
    // from yPhase (0.6) to durationSec (0.7).
    EXPECT_DOUBLE_EQ(q.xOscPerSec, 0.1);
    EXPECT_DOUBLE_EQ(q.yPhase, 0.6);
    EXPECT_DOUBLE_EQ(q.durationSec, 0.7);
    EXPECT_DOUBLE_EQ(q.pauseSec, 0.8);
    // Slots carry no rotation, rocking or fading.
    EXPECT_EQ(q.rotPerSec, 0);
    // The default for fadeMax is 1, not 0, so a slot cannot simply be filled with zeros.
    EXPECT_EQ(q.fadeMax, 1);

    // The writer gives the same text back.
    EXPECT_EQ(print(r.get()), writerFormFile);
    freeSoundUsagePrintBuffer();
}

TEST(AnimationRecord, WritesExtrasAsTypeSevenAndReadsThemBack) {
    RecordPtr r = parse("id=3\ntype=7:3,randStartPhase=1\nnumSprites=0\nnumSlots=0\n\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, extra);
    EXPECT_EQ(r->extraIndex, 3);
    EXPECT_EQ(r->randomStartPhase, 1);

    // Both extra types are written as 7, so the difference between them is lost in the text:
    // extraB goes out and extra comes back, with only the index 5 kept.
    r->type = extraB;
    r->extraIndex = 5;
    std::string text = print(r.get());
    // Thirty characters cover the first two lines without the second newline: 5 for "id=3" and its
    // newline, 9 for "type=7:5," and 16 for the rest.
    EXPECT_EQ(text.substr(0, 30), "id=3\ntype=7:5,randStartPhase=1");
    RecordPtr back = parse(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, extra);
    EXPECT_EQ(back->extraIndex, 5);

    char *name = animationFileName(3, extra, 5);
    EXPECT_STREQ(name, "3_7x5.txt");
    delete [] name;
    // For an ordinary type the extra index is ignored: the 5 passed here does not show up in the
    // name.
    name = animationFileName(3, eating, 5);
    EXPECT_STREQ(name, "3_4.txt");
    delete [] name;
}

TEST(AnimationRecord, ValuesSurviveWriteAndReadToSixDecimals) {
    // The record and its arrays live on the stack, so it is printed by address and must not be put
    // in a RecordPtr, whose deleter is meant for parsed records.
    AnimationRecord r;
    r.objectID = 77;
    r.type = doing;
    r.extraIndex = -1;
    r.randomStartPhase = 0;
    r.forceZeroStart = 1;
    r.numSounds = 2;
    SoundAnimationRecord sounds[2];
    // Zeroing has to come before the assignments below, or it would wipe them. It also sets
    // defaults other than 0, such as the ageEnd of -1 and durationSec of 1 checked after the round
    // trip.
    zeroRecord(&sounds[0]);
    zeroRecord(&sounds[1]);
    sounds[0].sound = scanSoundUsage("3:0.123456#1000:0.999999");
    sounds[0].repeatPerSec = 1.234567;
    sounds[0].footstep = 1;
    sounds[1].ageStart = 12.5;
    r.soundAnim = sounds;
    r.numSprites = 2;
    r.numSlots = 1;
    SpriteAnimationRecord sprites[2];
    SpriteAnimationRecord slot;
    zeroRecord(&sprites[0]);
    zeroRecord(&sprites[1]);
    zeroRecord(&slot);
    sprites[0].offset = {-12.345678, 0.000001};
    sprites[0].rockAmp = 0.333333;
    sprites[1].fadeMin = 0.25;
    sprites[1].rotationCenterOffset = {4, -4};
    slot.yAmp = 2.718281;
    slot.startPauseSec = 0.5;
    r.spriteAnim = sprites;
    r.slotAnim = &slot;

    RecordPtr back = parse(print(&r));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectID, 77);
    EXPECT_EQ(back->type, doing);
    EXPECT_EQ(back->forceZeroStart, 1);
    ASSERT_EQ(back->numSounds, 2);
    EXPECT_TRUE(equal(back->soundAnim[0].sound, sounds[0].sound));
    EXPECT_NEAR(back->soundAnim[0].repeatPerSec, 1.234567, 1e-6);
    EXPECT_EQ(back->soundAnim[0].footstep, 1);
    // The blank usage is written as "-1:0.0" and read back blank.
    EXPECT_EQ(back->soundAnim[1].sound.numSubSounds, 0);
    EXPECT_EQ(back->soundAnim[1].ageStart, 12.5);
    EXPECT_EQ(back->soundAnim[1].ageEnd, -1);
    ASSERT_EQ(back->numSprites, 2);
    ASSERT_EQ(back->numSlots, 1);
    EXPECT_NEAR(back->spriteAnim[0].offset.x, -12.345678, 1e-6);
    // The tolerance is tighter here because 0.000001 is the smallest step six decimals can show.
    // With 1e-6 a value lost to 0 would still pass.
    EXPECT_NEAR(back->spriteAnim[0].offset.y, 0.000001, 1e-7);
    EXPECT_NEAR(back->spriteAnim[0].rockAmp, 0.333333, 1e-6);
    EXPECT_EQ(back->spriteAnim[0].durationSec, 1);
    EXPECT_EQ(back->spriteAnim[1].fadeMin, 0.25);
    EXPECT_EQ(back->spriteAnim[1].rotationCenterOffset.y, -4);
    EXPECT_NEAR(back->slotAnim[0].yAmp, 2.718281, 1e-6);
    EXPECT_EQ(back->slotAnim[0].startPauseSec, 0.5);

    // Only the usage made by scanSoundUsage is cleared by hand; the copy inside back goes with its
    // RecordPtr.
    clearSoundUsage(&sounds[0].sound);
    freeSoundUsagePrintBuffer();
}

TEST(AnimationRecord, MissingOptionalLinesAndShortFilesKeepTheDefaults) {
    const std::string head = "id=4\ntype=0,randStartPhase=0\n";
    // The fourteenth number is the duration, 2 here and 3 in fullSprite, so the checks can tell
    // which line a sprite was read from.
    const std::string shortSprite =
        "animParam=1 0 0 0 0 0 (0,0) 0 0 0 0 0 2 0 0 0 0 1 0";
    const std::string fullSprite =
        "offset=(1,1)\nstartPause=0.5\nanimParam=0 0 0 0 0 0 (0,0) 0 0 0 0 0 3 0 0 0 0 1 0";

    // A single animParam line: offset (0, 0) and start pause 0.
    RecordPtr r = parse(head + "numSprites=1\nnumSlots=0\n" + shortSprite);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->numSounds, 0);
    EXPECT_EQ(r->forceZeroStart, 0);
    ASSERT_EQ(r->numSprites, 1);
    EXPECT_EQ(r->spriteAnim[0].offset.x, 0);
    EXPECT_EQ(r->spriteAnim[0].startPauseSec, 0);
    EXPECT_EQ(r->spriteAnim[0].xOscPerSec, 1);
    EXPECT_EQ(r->spriteAnim[0].durationSec, 2);

    // Three sprites announced, lines for two: the third keeps the defaults.
    r = parse(head + "numSprites=3\nnumSlots=0\n" + fullSprite + "\n" + fullSprite);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->numSprites, 3);
    EXPECT_EQ(r->spriteAnim[1].durationSec, 3);
    EXPECT_EQ(r->spriteAnim[1].offset.x, 1);
    // A sprite with no lines of its own has duration 0, unlike the 1 that zeroRecord gives, though
    // fadeMax is 1 in both cases.
    EXPECT_EQ(r->spriteAnim[2].durationSec, 0);
    EXPECT_EQ(r->spriteAnim[2].fadeMax, 1);
    EXPECT_EQ(r->spriteAnim[2].offset.x, 0);

    // Sound lines without a space, or too short to hold the key, keep the defaults.
    r = parse(head + "numSounds=3\nsoundParam=5:1.0\nsoundP\nsoundParam=6:0.5 1 0.5 2 3 1\n"
                     "numSprites=0\nnumSlots=0");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->numSounds, 3);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->soundAnim[i].sound.numSubSounds, 0);
        EXPECT_EQ(r->soundAnim[i].ageStart, -1);
        EXPECT_EQ(r->soundAnim[i].repeatPerSec, 0);
    }
    // Each bad line still uses up its own place, so the good third line lands at index 2 instead
    // of moving up.
    EXPECT_TRUE(doesUseSound(r->soundAnim[2].sound, 6));
    EXPECT_EQ(r->soundAnim[2].ageEnd, 3);
    EXPECT_EQ(r->soundAnim[2].footstep, 1);

    // The numSlots line is gone: no slots. Negative counts are none.
    r = parse(head + "forceZeroStart=0\nnumSounds=0\nnumSprites=0");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->numSlots, 0);
    // The last count is the lowest 32-bit int, which has no positive counterpart, so the reader
    // cannot handle it by flipping the sign.
    r = parse(head + "numSounds=-4\nnumSprites=-2\nnumSlots=-2147483648\n\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->numSounds, 0);
    EXPECT_EQ(r->numSprites, 0);
    EXPECT_EQ(r->numSlots, 0);
    // Unreadable id and type lines leave 0.
    r = parse("garbage\nmore garbage\nnumSprites=0\nnumSlots=0\n\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectID, 0);
    EXPECT_EQ(r->type, ground);
}

TEST(AnimationRecord, RefusesShortFilesAndCountsBeyondTheFile) {
    // Four lines are too few even when both counts are 0, while five pass, which is why accepted
    // texts without sprites end in blank lines. In the last text three sprites have only two lines
    // behind them; the earlier test with three sprites and six lines is accepted.
    const char *refused[] = {
        "",
        "id=4\ntype=0,randStartPhase=0\nnumSprites=0\nnumSlots=0",
        "id=4\ntype=0,randStartPhase=0\nnumSprites=2000000000\nnumSlots=0\n\n",
        "id=4\ntype=0,randStartPhase=0\nnumSprites=1\nnumSlots=2147483647\n\n",
        "id=4\ntype=0,randStartPhase=0\nnumSounds=999999999\nsoundParam=1:1 0 0 0 0 0\n"
        "numSprites=0\nnumSlots=0",
        "id=4\ntype=0,randStartPhase=0\nnumSprites=3\nnumSlots=0\nanimParam=0\nanimParam=0",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text), nullptr);
    }
}
