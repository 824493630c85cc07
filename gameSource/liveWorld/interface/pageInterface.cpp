/*
 * Ties the page's shared units to the parts that move and draw the paper interface. The step packs
 * those units and two home readings into one struct for stepInterfaceState, which calls back into
 * the private overrides here for what it needs of the page. The draw builds a small bundle of
 * pointers and callbacks on the stack for each part and hands it over. The time between beginFrame
 * and endFrame is added to the same read-outs that the draw shows.
 */
#include "gameSource/liveWorld/interface/pageInterface.h"

#include <stdio.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/people/liveTriggers.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"
#include "gameSource/liveWorld/people/animationSwitching.h"

namespace {

const FloatColor yellow = {1, 1, 0, 1};
// Read-outs move down out of the way of a tutorial or global message sheet.
const double messageDrop = 50;

// Without the fixed font the width is 0, so a graph placed after a text still gets a defined
// position.
double fixedWidth(const std::string &inText) {
    Font *f = getGameState()->numbersFontFixed;
    return f != NULL ? f->measureString(inText.c_str()) : 0;
}

void shadowWhite(const std::string &inText, doublePair inPos) {
    drawFixedShadowStringWhite(inText.c_str(), inPos);
}

// The format must take a double and then a string, in that order. For example "%6.0f %s" with 1234
// pads the number to six columns before the translated text. A result over 127 characters is cut.
std::string printed(const char *inFormat, double inValue, const char *inKey) {
    char buffer[128];
    snprintf(buffer, sizeof(buffer), inFormat, inValue, TranslationManager::translate(inKey));
    return buffer;
}

}  // namespace

PageInterface::PageInterface(const PageInterfaceUnits &inUnits)
    : mU(inUnits), mReadouts(inUnits.switches) {}

double PageInterface::now() { return game_getCurrentTime(); }

void PageInterface::playTutorialSound(double inVolume, double inPan) {
    mU.context->sound->playTutorialChime(inVolume, inPan);
}

void PageInterface::setTutorialDone(int inTutorialNumber) {
    SettingsManager::setSetting("tutorialDone", inTutorialNumber);
}

AnimType PageInterface::stepLiveTriggers(bool *outNew) {
    char isNew = false;
    // The :: reaches the free function, which the member of the same name hides here. It reports
    // through a char, so the flag is copied into the caller's bool afterwards.
    AnimType a = ::stepLiveTriggers(&isNew);
    *outNew = isNew;
    return a;
}

// Without the :: the call would find this member again and recurse without end.
void PageInterface::addNewAnim(LiveObject *ioPlayer, AnimType inType) {
    ::addNewAnim(ioPlayer, inType);
}

HomeSlipDirection PageInterface::readHome(LiveObject *inPlayer, int inIndex) {
    // The -1 is a placeholder that the result of getHomeDir replaces; the same call fills the
    // other fields through their addresses.
    HomeSlipDirection d = {-1, 0, false, false, NULL};
    d.dir = mU.context->homeMarkers->getHomeDir(inPlayer->currentPos, &d.tileDistance, NULL,
                                                &d.temp, &d.tempPerson, &d.tempPersonKey,
                                                inIndex);
    return d;
}

void PageInterface::step(double inFrameRateFactor) {
    const LiveWorldContext &c = *mU.context;
    // Built anew each frame, so pointers changed in the context since the last frame are picked
    // up.
    InterfaceUnits u;
    u.sheets = mU.sheets;
    u.own = mU.own;
    u.map = c.map;
    u.sliding = c.sliding;
    u.people = c.people;
    u.mouseOver = mU.mouseOver;
    u.highlight = mU.highlight;
    u.state = c.state;
    u.hints = mU.hints;
    u.hooks = this;
    u.apocalypseInProgress = c.apocalypse->apocalypseInProgress != 0;
    LiveObject *player = c.people->getOurLiveObject();
    // Without a player both readings keep their defaults. getHomeDir writes char flags, so they
    // land in locals first and are then copied to the reading. The person's key is not asked for
    // here; readHome fetches it when the slip is drawn.
    for (int j = 0; j < 2 && player != NULL; j++) {
        char tooClose = false, temporary = false, person = false;
        HomeReading &r = u.homes[j];
        r.arrowIndex = c.homeMarkers->getHomeDir(player->currentPos, &r.distance, &tooClose,
                                                 &temporary, &person, NULL, j);
        r.tooClose = tooClose;
        r.temporary = temporary;
        r.person = person;
    }
    stepInterfaceState(u, inFrameRateFactor);
}

// Clears only what is remembered from the previous life; putting the sheets back at their hiding
// places is the work of SheetLayout::hideAll.
void PageInterface::resetForFreshStart() {
    InterfaceState &o = *mU.own;
    for (HomeSlipState &slip : o.mHomeSlips) {
        for (HomeArrow &a : slip.arrows) {
            a = HomeArrow();
        }
        // The strings and fades describe the same trail, so they are emptied together.
        slip.previousDistStrings.deallocateStringElements();
        slip.previousDistFades.deleteAll();
        slip.mapHintEverDrawn = false;
        slip.personHintEverDrawn = false;
    }
    o.mLastKnownNoteLines.clear();
    // Characters, offsets and fades belong together by index; clearing one list without the others
    // would mismatch them.
    o.mErasedNoteChars.deleteAll();
    o.mErasedNoteCharOffsets.deleteAll();
    o.mErasedNoteCharFades.deleteAll();
    mPanel.mCurrentArrowI = 0;
    mPanel.mCurrentArrowHeat = -1;
    mPanel.mOldArrows.deleteAll();
    mTips.reset();
}

void PageInterface::beginFrame() {
    // A start time of -1 means that no measurement is running.
    mFrameStartTime = mU.switches->showFPS ? game_getCurrentTime() : -1;
}

void PageInterface::endFrame() {
    // The start time is checked as well as the switch, so turning the read-out on in the middle of
    // a frame adds nothing.
    if (mU.switches->showFPS && mFrameStartTime >= 0) {
        mReadouts.timeMeasures[2] += game_getCurrentTime() - mFrameStartTime;
    }
    // Cleared so that a second endFrame without a beginFrame adds no time.
    mFrameStartTime = -1;
}

void PageInterface::drawHomeSlip(doublePair inPos, int inIndex, LiveObject *inPlayer) {
    const StatusResources &r = *mU.resources;
    HomeSlipSprites sprites;
    sprites.slip = r.mHomeSlipSprites[inIndex];
    // The arrow sprites are shared by both slips; only the paper's sprite is chosen by index.
    for (int i = 0; i < 8; i++) {
        sprites.arrows[i] = r.mHomeArrowSprites[i];
        sprites.erasedArrows[i] = r.mHomeArrowErasedSprites[i];
    }
    HomeSlipDirection d = {-1, 0, false, false, NULL};
    // With no player the slip is given NULL for its direction, not the placeholder -1.
    if (inPlayer != NULL) {
        d = readHome(inPlayer, inIndex);
    }
    ::drawHomeSlip(inPos, inIndex, sprites, &mU.own->mHomeSlips[inIndex],
                   inPlayer != NULL ? &d : NULL);
}

void PageInterface::drawFrameRateBlock(doublePair inPos) {
    double t = game_getCurrentTime();
    // Here -1 means that no batch is running yet. It is read before stepFrameBatch, which works
    // with the same switches.
    bool first = mU.switches->frameBatchMeasureStartTime == -1;
    // Reading the unique count stops its counting, so the counters are read only as the batch
    // ends and count on over all of its frames.
    double sprites = 0, unique = 0;
    if (mReadouts.isBatchEnding()) {
        sprites = endCountingSpritesDrawn();
        unique = endCountingUniqueSpriteDraws();
    }
    // stepFrameBatch stands to the left of the || so that it runs on every call; the other way
    // round, the first frame would skip it.
    if (mReadouts.stepFrameBatch(t, sprites, unique) || first) {
        startCountingSpritesDrawn();
        startCountingUniqueSpriteDraws();
    }
    std::string fps = mReadouts.fpsLine();
    shadowWhite(fps, inPos);
    // While there is no rate to show, the text line stands alone without graphs.
    if (mU.switches->fpsToDraw == -1) {
        return;
    }
    // Everything further right is placed from the width of the text before it. With inPos at
    // (-600, 300) and a text 200 wide, this graph is at (-380, 280) and the time lines start at
    // (-260, 340).
    doublePair graph = {inPos.x + fixedWidth(fps) + 20, inPos.y - 20};
    drawGraph(&mReadouts.fpsHistoryGraph, graph, yellow);

    doublePair line = {graph.x + 120, graph.y + 60};
    double widest = 0;
    // Counting down puts measure 2, the one endFrame adds to, on the top line, with the others 20
    // units apart below it. The widest line decides where the next graph starts, so none of them
    // runs into it.
    for (int k = 2; k >= 0; k--) {
        std::string text = mReadouts.timeLine(k);
        const FloatColor &color = timeMeasureGraphColors[k];
        drawCalls().setDrawColor(color.r, color.g, color.b, 1);
        drawFixedShadowString(text.c_str(), line);
        widest = fixedWidth(text) > widest ? fixedWidth(text) : widest;
        line.y -= 20;
    }
    // One graph of the three measures stacked, so its height is the whole frame's time.
    doublePair timeGraph = {graph.x + 120 + widest + 20, graph.y};
    drawGraph(&mReadouts.timeMeasureHistoryGraph, timeGraph, NULL);
    doublePair spriteGraph = {timeGraph.x + 120, timeGraph.y};
    drawGraph(&mReadouts.spriteCountHistoryGraph, spriteGraph, yellow);
    shadowWhite(printed("%6.0f %s", mReadouts.spriteCountToDraw, "spritesDrawn"),
                {spriteGraph.x - 60, spriteGraph.y + 60});
    doublePair uniqueGraph = {spriteGraph.x + 120, spriteGraph.y};
    drawGraph(&mReadouts.uniqueSpriteHistoryGraph, uniqueGraph, yellow);
    shadowWhite(printed("%6.0f %s", mReadouts.uniqueSpriteCountToDraw, "uniqueSprites"),
                {uniqueGraph.x - 60, uniqueGraph.y - 20});
    doublePair pixels = {uniqueGraph.x, uniqueGraph.y - 80};
    drawGraph(&mReadouts.pixelCountHistoryGraph, pixels, yellow);
    // An int has at most ten digits, so with three separators, a sign and the terminator it needs
    // 15 bytes.
    char grouped[16];
    stringFormatIntGrouped(grouped, (int)mReadouts.pixelCountToDraw);
    char buffer[128];
    snprintf(buffer, sizeof(buffer), "%9s %s", grouped,
             TranslationManager::translate("pixelsDrawn"));
    shadowWhite(buffer, {pixels.x - 60, pixels.y - 20});
}

void PageInterface::drawNetBlock(doublePair inPos) {
    ServerLink *link = mU.context->link;
    // Counts gather in the link until a batch ends; zeroing them then lets the next batch start
    // from nothing.
    if (mReadouts.stepNetBatch(game_getCurrentTime(), link->getTrafficCounts())) {
        link->zeroTrafficCounts();
    }
    std::string a = mReadouts.netLineA();
    shadowWhite(a, inPos);
    if (mU.switches->messagesInPerSec == -1) {
        return;
    }
    doublePair graph = {inPos.x + fixedWidth(a) + 20, inPos.y - 20};
    drawGraph(&mReadouts.messagesOutHistoryGraph, graph, yellow);
    drawGraph(&mReadouts.messagesInHistoryGraph, {graph.x + historyGraphLength + 10, graph.y},
              yellow);
    std::string b = mReadouts.netLineB();
    doublePair bPos = {inPos.x, inPos.y - 50};
    shadowWhite(b, bPos);
    // The second row is placed by the width of its own text, so its graphs need not line up with
    // those above.
    graph = {bPos.x + fixedWidth(b) + 20, bPos.y - 20};
    drawGraph(&mReadouts.bytesOutHistoryGraph, graph, yellow);
    drawGraph(&mReadouts.bytesInHistoryGraph, {graph.x + historyGraphLength + 10, graph.y},
              yellow);
}

void PageInterface::drawReadouts(doublePair inC) {
    LiveSwitches &s = *mU.switches;
    bool message = mU.context->state->mTutorialNumber > 0 || mU.sheets->mGlobalMessageShowing;
    // With a message showing and both blocks on, the frame rate is at 250 above the centre and the
    // net block at 200, since messageDrop also serves as the distance between the two.
    double drop = message ? messageDrop : 0;
    if (s.showFPS) {
        drawFrameRateBlock({inC.x - 600, inC.y + 300 - drop});
    }
    if (s.showNet) {
        drawNetBlock({inC.x - 600, inC.y + 300 - drop - (s.showFPS ? messageDrop : 0)});
    }
    if (s.showPing) {
        double roundTrip = mU.context->connection->getPingState()->pongDeltaTime;
        shadowWhite(mReadouts.pingLine(roundTrip, game_getCurrentTime()),
                    {inC.x + 300, inC.y + 300 - drop});
    }
}

void PageInterface::draw(const InterfaceFrame &inFrame) {
    const LiveWorldContext &c = *mU.context;
    GameState *g = getGameState();
    doublePair center = inFrame.viewCenter;
    LiveObject *player = c.people->getOurLiveObject();

    drawReadouts(center);

    // The callbacks hold the context by reference and the player by pointer, so they are meant for
    // use within this call only.
    SheetDrawHooks hooks;
    hooks.drawHomeSlip = [this, player](doublePair inPos, int inIndex) {
        drawHomeSlip(inPos, inIndex, player);
    };
    hooks.playHungerSound = [&c]() { c.sound->playHungerSound(); };
    bool tutorial = c.state->mTutorialNumber > 0 || mU.sheets->mGlobalMessageShowing;
    mSlips.draw(mU.sheets, *mU.resources, *c.playerState, g->handwritingFont, tutorial,
                c.state->mUsingSteam, hooks, center);

    // These wrappers live on the stack and NoteFonts holds just their addresses, so the note paper
    // must not keep them after its draw returns.
    ShellNoteFont pencil(g->pencilFont), erased(g->pencilErasedFont), hand(g->handwritingFont);
    NoteFonts noteFonts = {&pencil, &erased, &hand};
    mNote.draw(inFrame.sayText, mU.sheets, mU.own, mU.resources->mNotePaperSprite, noteFonts,
               center);

    PencilFonts pencilFonts;
    pencilFonts.pencil = g->pencilFont;
    pencilFonts.pencilErased = g->pencilErasedFont;
    mPanel.draw(*mU.resources, player, *c.playerState, &mTips, pencilFonts, center);

    TipWorld tip;
    tip.mouseOver = mU.mouseOver;
    tip.people = c.people;
    tip.notices = c.notices;
    tip.leadership = c.leadership;
    tip.homes = c.homeMarkers;
    tip.mapState = c.mapState;
    tip.send = [&c](const char *inMessage) { c.sendToServerSocket(inMessage); };
    tip.sendX = [&c](int inX) { return c.sendX(inX); };
    tip.sendY = [&c](int inY) { return c.sendY(inY); };
    tip.now = game_getCurrentTime();
    tip.lastMouseX = inFrame.lastMouseX;
    tip.lastMouseY = inFrame.lastMouseY;
    tip.viewCenter = center;
    // The update must come before the draw, which gets only a font and a centre and so shows what
    // the update left. Both follow the panel, which is handed the same tips object.
    mTips.update(tip);
    mTips.draw(g->pencilFont, center);

    // A missing flag counts as 0.
    DiagnosticReadouts::drawBugMessage(c.showBugMessage != NULL ? *c.showBugMessage : 0, center);
}
