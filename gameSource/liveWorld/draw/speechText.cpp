/*
 * Draws wrapped handwriting on chalk blots, and turns animation sounds into playback and markers
 * at the screen edge. Both speech and markers end in drawChalkBackgroundString, which wraps the
 * text, keeps it inside the view, picks colours and draws blots before letters. While a
 * SpeechCapture is active, that function also spends two fully opaque draws on a colour picture
 * and a mask, which are merged into one image file with transparency. handleAnimSound finds sounds
 * that fall due between two frame counts and may queue a marker, which OffScreenSounds draws and
 * fades out over later frames.
 */
#include "gameSource/liveWorld/draw/speechText.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/drawStateSeam.h"

namespace {

// The capture cut of the window's lower part that a speech bubble lies in.
const int captureWidth = 1280;
const int captureHeight = 500;
// The file numbers tried before a capture gives up.
const int maxCaptureNumber = 9999;

// Without a font each text measures 0, so splitLines puts all words on one line for any limit of 0
// or more.
double measureSpeech(const char *inText) {
    Font *font = getGameState()->handwritingFont;
    return font != NULL ? font->measureString(inText) : 0;
}

double speechFontHeight() {
    Font *font = getGameState()->handwritingFont;
    return font != NULL ? font->getFontHeight() : 0;
}

// A forced colour keeps its hue and takes the speech's fade.
FloatColor withFade(FloatColor inColor, double inFade) {
    inColor.a = (float)inFade;
    return inColor;
}

// A forced colour wins over the speaker's state, and dying is tested after the curse so that it
// overrides black. A speaker who is cursed and dying but not sick gets the dark red blot. The fade
// always goes into alpha.
FloatColor chooseBlotColor(LiveObject *inSpeaker, double inFade, FloatColor *inForce) {
    FloatColor c = {1, 1, 1, (float)inFade};
    if (inForce != NULL) {
        return withFade(*inForce, inFade);
    }
    if (inSpeaker == NULL) {
        return c;
    }
    if (inSpeaker->curseLevel > 0) {
        c = {0, 0, 0, (float)inFade};
    }
    if (inSpeaker->dying) {
        c = inSpeaker->sick ? FloatColor{223 / 255.0f, 168 / 255.0f, 43 / 255.0f, (float)inFade}
                            : FloatColor{0.65f, 0, 0, (float)inFade};
    }
    return c;
}

// The order differs from the blots: dying without sickness comes first and gives white letters on
// dark red. A cursed speaker needs light letters on black, so a successful curse uses a brighter
// purple there (0.875) than on a white blot (0.5).
FloatColor chooseTextColor(LiveObject *inSpeaker, double inFade, FloatColor *inForce) {
    FloatColor c = {0, 0, 0, (float)inFade};
    if (inForce != NULL) {
        return withFade(*inForce, inFade);
    }
    if (inSpeaker == NULL) {
        return c;
    }
    if (inSpeaker->dying && !inSpeaker->sick) {
        c = {1, 1, 1, (float)inFade};
    } else if (inSpeaker->curseLevel > 0) {
        c = inSpeaker->speechIsSuccessfulCurse ? FloatColor{0.875f, 0, 0.875f, (float)inFade}
                                               : FloatColor{1, 1, 1, (float)inFade};
    } else if (inSpeaker->speechIsSuccessfulCurse) {
        c = {0.5f, 0, 0.5f, (float)inFade};
    }
    return c;
}

void setColor(FloatColor inColor) {
    drawCalls().setDrawColor(inColor.r, inColor.g, inColor.b, inColor.a);
}

// Blots sit about 20 units apart with one on each end of the line. Width 100 gives lrint(5.25) + 1
// = 6 blots at spacing 20; width 0 gives a single blot in the middle, which also avoids dividing
// by zero. inForceMinChalkBlots of -1 means no minimum; a larger count only packs them closer.
void drawBlots(SpriteHandle inBlot, double inLeft, double inY, double inWidth,
               int inForceMinChalkBlots, JenkinsRandomSource *ioRand) {
    int numBlots = (int)lrint(inWidth / 20 + 0.25) + 1;
    if (inForceMinChalkBlots != -1 && numBlots < inForceMinChalkBlots) {
        numBlots = inForceMinChalkBlots;
    }
    double spacing = numBlots > 1 ? inWidth / (numBlots - 1) : 0;
    for (int b = 0; b < numBlots; b++) {
        doublePair pos = {numBlots == 1 ? inLeft + inWidth / 2 : inLeft + b * spacing, inY};
        double rot = ioRand->getRandomDouble();
        // The same blot is drawn twice at one rotation to make its soft parts denser; the two
        // shifted by 5 up and down get rotations of their own. Each blot thus uses three random
        // numbers, and changing that alters the look of all blots after it.
        drawCalls().drawSprite(inBlot, pos, 1.0, rot, false);
        drawCalls().drawSprite(inBlot, pos, 1.0, rot, false);
        drawCalls().drawSprite(inBlot, {pos.x, pos.y + 5}, 1.0, ioRand->getRandomDouble(), false);
        drawCalls().drawSprite(inBlot, {pos.x, pos.y - 5}, 1.0, ioRand->getRandomDouble(), false);
    }
}

// The colour cut with the mask's red channel as its alpha, cropped to what the mask covers
// and widened by a pixel where the image allows. NULL when the mask covers nothing.
Image *mergeCapture(Image *inColor, Image *inMask) {
    // The cut shrinks to the smaller of the two images, so the row copies below never read past
    // either one.
    int w = captureWidth, h = captureHeight;
    if (inColor->getWidth() < w) w = inColor->getWidth();
    if (inMask->getWidth() < w) w = inMask->getWidth();
    if (inColor->getHeight() < h) h = inColor->getHeight();
    if (inMask->getHeight() < h) h = inMask->getHeight();
    if (w <= 0 || h <= 0 || inColor->getNumChannels() < 3) {
        return NULL;
    }
    Image blend(w, h, 4, false);
    int srcW = inColor->getWidth(), maskW = inMask->getWidth();
    for (int c = 0; c < 4; c++) {
        double *dst = blend.getChannel(c);
        double *src = c < 3 ? inColor->getChannel(c) : inMask->getChannel(0);
        // Rows are copied one by one because each source keeps its own full width, while blend
        // rows are only w long.
        int stride = c < 3 ? srcW : maskW;
        for (int y = 0; y < h; y++) {
            memcpy(dst + (size_t)y * w, src + (size_t)y * stride, sizeof(double) * w);
        }
    }
    double *alpha = blend.getChannel(3);
    // The bounds start inside out. If no pixel has alpha above 0 they stay that way, which is how
    // an empty mask is recognised below.
    int minX = w, maxX = 0, minY = h, maxY = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (alpha[(size_t)y * w + x] > 0) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
                if (y < minY) minY = y;
                if (y > maxY) maxY = y;
            }
        }
    }
    if (minX > maxX || minY > maxY) {
        return NULL;
    }
    if (minX > 0) minX--;
    if (maxX < w - 1) maxX++;
    if (minY > 0) minY--;
    if (maxY < h - 1) maxY++;
    if (maxX - minX <= 0 || maxY - minY <= 0) {
        return NULL;
    }
    return blend.getSubImage(minX, minY, maxX - minX, maxY - minY);
}

// Takes both images out of the capture and sets them to NULL. Otherwise the next bubble would find
// them still set and write again, and the destructor would free them twice.
void writeCapture(SpeechCapture *ioCapture) {
    Image *blend = mergeCapture(ioCapture->speechColorImage, ioCapture->speechMaskImage);
    delete ioCapture->speechColorImage;
    delete ioCapture->speechMaskImage;
    ioCapture->speechColorImage = NULL;
    ioCapture->speechMaskImage = NULL;
    if (blend == NULL) {
        printf("Speech capture mask is empty, nothing written\n");
        return;
    }
    File folder(NULL, "screenShots");
    if (!folder.exists()) {
        folder.makeDirectory();
    }
    // An earlier capture is never overwritten: the number moves on past existing files.
    while (ioCapture->savingSpeechNumber <= maxCaptureNumber) {
        char name[64];
        snprintf(name, sizeof(name), "screenShots/speechBlend%04d.tga",
                 ioCapture->savingSpeechNumber);
        // Counted up before the file is tested, so both a taken number and a written one are
        // passed. If 3 exists, the capture goes to speechBlend0004.tga and the next search starts
        // at 5. Past maxCaptureNumber nothing is written.
        ioCapture->savingSpeechNumber++;
        File f(NULL, name);
        if (!f.exists()) {
            writeTGAFile(name, blend);
            break;
        }
    }
    delete blend;
}

}  // namespace

// The result is in cells: map x 12 with the view centre at 1280 gives 12 - 10 = 2.
doublePair getVectorFromCamera(int inMapX, int inMapY, doublePair inViewCenter) {
    return {inMapX - inViewCenter.x / 128, inMapY - inViewCenter.y / 128};
}

// Greedy wrapping: a word joins the last line if the joined text still fits, and otherwise starts
// a new one. A single word wider than inMaxWidth is not broken and stands on its own line. Text
// without words gives an empty list. The caller owns the list and its strings.
SimpleVector<char *> *splitLines(const char *inString, double inMaxWidth) {
    SimpleVector<char *> *lines = new SimpleVector<char *>();
    SimpleVector<char *> *words = tokenizeString(inString);
    for (int i = 0; i < words->size(); i++) {
        char *word = words->getElementDirect(i);
        if (lines->size() == 0) {
            lines->push_back(stringDuplicate(word));
            continue;
        }
        char *last = lines->getElementDirect(lines->size() - 1);
        char *joined = autoSprintf("%s %s", last, word);
        if (measureSpeech(joined) <= inMaxWidth) {
            delete [] last;
            *(lines->getElement(lines->size() - 1)) = joined;
        } else {
            delete [] joined;
            lines->push_back(stringDuplicate(word));
        }
    }
    words->deallocateStringElements();
    delete words;
    return lines;
}

SpeechCapture::~SpeechCapture() {
    delete speechColorImage;
    delete speechMaskImage;
}

void drawChalkBackgroundString(const ChalkContext &inChalk, doublePair inPos,
                               const char *inString, double inFade, double inMaxWidth,
                               LiveObject *inSpeaker, int inForceMinChalkBlots,
                               FloatColor *inForceBlotColor, FloatColor *inForceTextColor) {
    SimpleVector<char *> *lines = splitLines(inString, inMaxWidth);
    int numLines = lines->size();
    if (numLines == 0) {
        delete lines;
        return;
    }
    double cx = inChalk.viewCenter.x, cy = inChalk.viewCenter.y;
    double spacing = speechFontHeight() / 2 + 5;
    // inPos.y belongs to the lowest line, so the top line sits one spacing higher for each further
    // line. With spacing 30 and three lines starting at cy + 300, the top would be cy + 360; it is
    // held at cy + 330 and the lowest line drops to cy + 270.
    double topY = inPos.y + (numLines - 1) * spacing;
    if (topY > cy + 330) {
        topY = cy + 330;
    }
    // Too low a start puts the lowest line at cy - 280 and stacks the others upward from there,
    // replacing the top limit above.
    if (inPos.y < cy - 280) {
        topY = cy - 280 + (numLines - 1) * spacing;
    }
    double widest = 0;
    for (int i = 0; i < numLines; i++) {
        double w = measureSpeech(lines->getElementDirect(i));
        if (w > widest) {
            widest = w;
        }
    }
    double left = inPos.x;
    if (left < cx - 615) {
        left = cx - 615;
    }
    // Uses the widest line so that no line crosses the right limit. A left edge at cx + 500 with a
    // widest line of 200 moves to cx + 410. Tested last, this limit wins over the left one.
    if (left + widest > cx + 610) {
        left = cx + 610 - widest;
    }

    FloatColor blotColor = chooseBlotColor(inSpeaker, inFade, inForceBlotColor);
    FloatColor textColor = chooseTextColor(inSpeaker, inFade, inForceTextColor);
    SpeechCapture *capture = inChalk.capture;
    bool colorPass = false, maskPass = false;
    // A capture takes two separate draws, colour first and then mask. The colour pass lays the
    // blot colour behind everything, so soft blot edges do not pick up the scene. The mask pass
    // draws all in white on black, so brightness becomes the coverage used as alpha. A fading
    // bubble is skipped because its colours would be mixed with the background.
    if (capture != NULL && inFade == 1 && capture->savingSpeech) {
        if (capture->savingSpeechColor) {
            colorPass = true;
            setColor(blotColor);
            drawCalls().drawSquare(inPos, 1024);
        } else if (capture->savingSpeechMask) {
            maskPass = true;
            drawCalls().setDrawColor(0, 0, 0, 1);
            drawCalls().drawSquare(inPos, 1024);
            blotColor = {1, 1, 1, 1};
            textColor = {1, 1, 1, 1};
        }
    }

    // The fixed seed gives the same text the same blots on each draw. The bubble does not flicker
    // between frames, and the colour and mask pictures of a capture line up.
    JenkinsRandomSource blotRand(0);
    setColor(blotColor);
    for (int i = 0; i < numLines; i++) {
        drawBlots(inChalk.chalkBlotSprite, left, topY - i * spacing,
                  measureSpeech(lines->getElementDirect(i)), inForceMinChalkBlots, &blotRand);
    }
    setColor(textColor);
    Font *font = getGameState()->handwritingFont;
    // Letters follow in a loop of their own, after all blots, so the blots of one line cannot
    // cover the text of its neighbour.
    for (int i = 0; i < numLines; i++) {
        drawCalls().drawString(font, lines->getElementDirect(i), {left, topY - i * spacing},
                               alignLeft);
    }
    lines->deallocateStringElements();
    delete lines;

    if (colorPass) {
        saveScreenShot("speechColor", &capture->speechColorImage);
        capture->savingSpeechColor = false;
        capture->savingSpeechMask = true;
    } else if (maskPass) {
        saveScreenShot("speechMask", &capture->speechMaskImage);
        capture->savingSpeechMask = false;
        capture->savingSpeech = false;
    }
    // Tested on each call that has text to draw, whichever pass ran, so the file is written as
    // soon as both images are present.
    if (capture != NULL && capture->speechColorImage != NULL &&
        capture->speechMaskImage != NULL) {
        writeCapture(capture);
    }
}

// The position is in drawing units, 128 per cell. The marker stays at full strength for inFadeSec
// before it starts to fade. The object's description can style it: "offScreenSound_red" makes it
// red, and "offScreenSound_Z" shows Z in place of the exclamation mark.
void OffScreenSounds::addOffScreenSound(int inSourcePlayerID, double inPosX, double inPosY,
                                        const char *inDescription, double inFadeSec) {
    OffScreenSound s;
    s.pos = {inPosX, inPosY};
    s.fade = 1;
    s.fadeETATime = game_getCurrentTime() + inFadeSec;
    s.red = false;
    s.specialChar = 0;
    s.sourcePlayerID = inSourcePlayerID;
    const char *tag = "offScreenSound";
    const char *at = inDescription != NULL ? strstr(inDescription, tag) : NULL;
    if (at != NULL) {
        const char *after = at + strlen(tag);
        if (strncmp(after, "_red", 4) == 0) {
            s.red = true;
        } else {
            const char *underscore = strchr(after, '_');
            if (underscore != NULL && underscore[1] != '\0') {
                s.specialChar = underscore[1];
            }
        }
    }
    offScreenSounds.push_back(s);
}

void OffScreenSounds::drawOffScreenSounds(const ChalkContext &inChalk, GameObjects *inPeople) {
    GameState *g = getGameState();
    double now = game_getCurrentTime();
    double halfW = g->viewWidth / 2 - 32, halfH = g->viewHeight / 2 - 32;
    for (int i = 0; i < offScreenSounds.size(); i++) {
        OffScreenSound *s = offScreenSounds.getElement(i);
        if (now >= s->fadeETATime) {
            // Fades per draw, scaled by the frame rate factor: at factor 1 a marker lasts about 20
            // draws. This runs before the visibility test, so a sound whose source is in view
            // still expires.
            s->fade -= 0.05 * g->frameRateFactor;
            if (s->fade <= 0) {
                offScreenSounds.deleteElement(i);
                // Deleting moves the next element into this index, so the step back keeps it from
                // being skipped.
                i--;
                continue;
            }
        }
        doublePair d = sub(s->pos, inChalk.viewCenter);
        if (fabs(d.x) < halfW && fabs(d.y) < halfH) {
            continue;
        }
        // Pushes the direction out to the edge of the view. With halfW 600 and halfH 320, an
        // offset of (1200, 300) ends at (600, 150) on the side. An offset of (300, 900) would
        // reach (600, 1800), so it is scaled to the top edge instead, about (107, 320). A
        // direction straight up or down skips the first scaling, which would divide by zero.
        doublePair dir = normalize(d);
        doublePair v = dir;
        if (dir.x != 0) {
            v = mult(dir, halfW / fabs(dir.x));
        }
        if (dir.x == 0 || fabs(v.y) > halfH) {
            v = mult(dir, halfH / fabs(dir.y));
        }
        if (v.y < -270) {
            v.y = -270;
        }
        // Four bytes hold "! !" with its terminator exactly. A special character replaces only the
        // first byte and takes precedence over the chasing mark. The source may no longer exist,
        // hence the NULL test.
        char text[4] = "!";
        LiveObject *source = inPeople != NULL ? inPeople->getGameObject(s->sourcePlayerID) : NULL;
        if (s->specialChar != 0) {
            text[0] = s->specialChar;
        } else if (source != NULL && source->chasingUs) {
            strcpy(text, "! !");
        }
        FloatColor blot = {1, 1, 1, 1};
        FloatColor ink = {0, 0, 0, 1};
        if (s->red) {
            blot = {0.65f, 0, 0, 1};
            ink = {1, 1, 1, 1};
        }
        // The alpha of 1 in blot and ink does not last: forced colours take s->fade as their
        // alpha.
        drawChalkBackgroundString(inChalk, add(inChalk.viewCenter, v), text, s->fade, 100, NULL,
                                  -1, &blot, &ink);
    }
}

namespace {

// Truncated toward zero, for a value known to lie within the range of int.
bool cellOf(double inV, int *outCell) {
    // Converting a double outside the range of int is undefined. Written as a negated test, this
    // also rejects NaN, for which both comparisons are false.
    if (!(inV > -2147483520.0 && inV < 2147483520.0)) {
        return false;
    }
    *outCell = (int)inV;
    return true;
}

// A floor with a using sound of its own replaces the animation's footstep. Off the map window, on
// bare ground or on a silent floor, the given usage is kept.
SoundUsage footstepSound(MapWindow *inMap, double inPosX, double inPosY, SoundUsage inUsage) {
    if (inMap == NULL) {
        return inUsage;
    }
    int mapI = inMap->getMapIndex((int)lrint(inPosX), (int)lrint(inPosY));
    if (mapI == -1) {
        return inUsage;
    }
    int floorID = inMap->mMapFloors[mapI];
    if (floorID <= 0) {
        return inUsage;
    }
    ObjectRecord *floor = getObject(floorID, true);
    if (floor != NULL && floor->usingSound.numSubSounds > 0) {
        return floor->usingSound;
    }
    return inUsage;
}

}  // namespace

// A sound is due when a period boundary lies between the old and the new time. With repeatPerSec
// 2, repeatPhase 0.5 and factor 1, the period is 0.5 s and the offset 0.25 s. Going from frame 44
// to 45 moves the time from 0.733 to 0.75, the period count from 0 to 1, and the sound plays.
// Crossing several boundaries in one call still plays it once.
void handleAnimSound(const AnimSoundContext &inContext, int inSourcePlayerID, int inObjectID,
                     double inAge, AnimType inType, int inOldFrameCount, int inNewFrameCount,
                     double inPosX, double inPosY) {
    int cellX, cellY;
    if (!cellOf(inPosX, &cellX) || !cellOf(inPosY, &cellY)) {
        return;
    }
    double frf = getGameState()->frameRateFactor;
    double oldTime = inOldFrameCount * frf / 60;
    double newTime = inNewFrameCount * frf / 60;
    // ground2 has no lookup of its own here and takes its sounds from the ground animation.
    AnimationRecord *anim = getAnimation(inObjectID, inType == ground2 ? ground : inType);
    if (anim == NULL) {
        return;
    }
    for (int i = 0; i < anim->numSounds; i++) {
        SoundAnimationRecord *r = &anim->soundAnim[i];
        // The age range includes ageStart and excludes ageEnd, with -1 for no limit. A repeat rate
        // of 0 must be skipped before the division below.
        if (r->sound.numSubSounds == 0 || (r->ageStart != -1 && r->ageStart > inAge) ||
            (r->ageEnd != -1 && inAge >= r->ageEnd) || r->repeatPerSec == 0) {
            continue;
        }
        double period = 1 / r->repeatPerSec;
        double offset = r->repeatPhase * period;
        double oldPeriods = floor((oldTime - offset) / period);
        double newPeriods = floor((newTime - offset) / period);
        // A frame count that stands still or jumps back plays nothing.
        if (!(newPeriods > oldPeriods)) {
            continue;
        }
        SoundUsage usage = r->sound;
        if (r->footstep) {
            usage = footstepSound(inContext.map, inPosX, inPosY, usage);
        }
        if (inContext.sound != NULL) {
            inContext.sound->playSoundAtCell(usage, {(double)cellX, (double)cellY});
        }
        // The player's own sounds raise no marker. For others, the object's description must carry
        // the tag; cells become drawing units, and the marker holds for half a second before
        // fading.
        if (inSourcePlayerID != inContext.ourID && inContext.offScreen != NULL) {
            ObjectRecord *o = getObject(inObjectID, true);
            if (o != NULL && o->description != NULL &&
                strstr(o->description, "offScreenSound") != NULL) {
                inContext.offScreen->addOffScreenSound(inSourcePlayerID, inPosX * 128,
                                                       inPosY * 128, o->description, 0.5);
            }
        }
    }
}
