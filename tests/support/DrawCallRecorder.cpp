/*
 * Puts a table of static callbacks in place of the draw-state functions and keeps what passes
 * through them. Mode and colour calls update the recorder's members, and each drawing call copies
 * those members into a Draw through stateNow before adding its own arguments. With forwarding on,
 * a call is recorded first and then handed to the real function. The callbacks reach their
 * recorder through one file-level pointer, which is why two recorders cannot work side by side.
 */
#include "tests/support/DrawCallRecorder.h"

#include <stdio.h>

#include "gameSource/drawing/drawStateSeam.h"

namespace {

// The table holds plain function pointers, which carry no object, so the static callbacks find the
// recorder here. They use it without a null check.
DrawCallRecorder *active = nullptr;
// Fetched anew by each constructor and called only when forwarding.
DrawStateCalls real;

std::string onOff(const char *inWhat, bool inOn) {
    return std::string(inWhat) + (inOn ? " on" : " off");
}

}  // namespace

// The starting state is the recorder's own assumption, opaque white with all modes off; nothing is
// read from GL. Colour or modes set before construction therefore do not show in the first draws.
DrawCallRecorder::DrawCallRecorder(bool inForward)
    : mForward(inForward),
      mColor{1, 1, 1, 1},
      mMultiplicative(false),
      mAdditive(false),
      mAdditiveTexture(false),
      mStencil(stencilOff),
      mStencilAdd(false),
      mStencilMinAlpha(0),
      mTotalFade(1) {
    if (active != nullptr) {
        fprintf(stderr, "DrawCallRecorder: a second recorder replaces the first\n");
    }
    // Set before the table is installed, because the callbacks dereference it.
    active = this;
    real = getRealDrawStateCalls();
    DrawStateCalls c;
    c.setDrawColor = setDrawColorCall;
    c.setDrawFade = setDrawFadeCall;
    c.getTotalGlobalFade = getTotalGlobalFadeCall;
    c.toggleMultiplicativeBlend = toggleMultiplicativeBlendCall;
    c.toggleAdditiveTextureColoring = toggleAdditiveTextureColoringCall;
    c.toggleAdditiveBlend = toggleAdditiveBlendCall;
    c.drawSprite = drawSpriteCall;
    c.startAddingToStencil = startAddingToStencilCall;
    c.startDrawingThroughStencil = startDrawingThroughStencilCall;
    c.stopStencil = stopStencilCall;
    c.drawSquare = drawSquareCall;
    c.getDrawColor = getDrawColorCall;
    c.drawRect = drawRectCall;
    c.drawSpriteCorners = drawSpriteCornersCall;
    c.drawString = drawStringCall;
    setDrawStateCalls(&c);
}

DrawCallRecorder::~DrawCallRecorder() {
    setDrawStateCalls(nullptr);
    // A later recorder may have taken the pointer over; it is cleared only while it still names
    // this one.
    if (active == this) {
        active = nullptr;
    }
}

// Four-corner sprites have a kind of their own and are left out here; ofKind(cornerSpriteDraw)
// gives those.
std::vector<DrawCallRecorder::Draw> DrawCallRecorder::sprites() const {
    std::vector<Draw> out;
    for (const Draw &d : mDraws) {
        if (d.kind == spriteDraw) {
            out.push_back(d);
        }
    }
    return out;
}

std::vector<DrawCallRecorder::Draw> DrawCallRecorder::ofKind(Kind inKind) const {
    std::vector<Draw> out;
    for (const Draw &d : mDraws) {
        if (d.kind == inKind) {
            out.push_back(d);
        }
    }
    return out;
}

// Looks at the present state, not the log: a mode switched on and off again counts as off. The
// stencil's add value and threshold are ignored, since stopping the stencil leaves them as they
// were.
bool DrawCallRecorder::modesAllOff() const {
    return !mMultiplicative && !mAdditive && !mAdditiveTexture && mStencil == stencilOff;
}

// Forgets the draws and the log but keeps colour, modes, stencil state and total fade, so the next
// draw still carries whatever was set before.
void DrawCallRecorder::clear() {
    mDraws.clear();
    mLog.clear();
}

// Copies the current state by value, so later mode switches do not alter draws already recorded.
// Fields that belong to particular kinds get neutral values, and the calling callback overwrites
// those it has arguments for.
DrawCallRecorder::Draw DrawCallRecorder::stateNow(Kind inKind) const {
    Draw d;
    d.kind = inKind;
    d.sprite = nullptr;
    d.pos = {0, 0};
    d.zoom = 0;
    d.rot = 0;
    d.flip = false;
    d.color = mColor;
    d.multiplicative = mMultiplicative;
    d.additive = mAdditive;
    d.additiveTexture = mAdditiveTexture;
    d.stencil = mStencil;
    // Both stencil values outlast the adding phase, so they say which mask a draw through the
    // stencil was made with.
    d.stencilAdd = mStencilAdd;
    d.stencilMinAlpha = mStencilMinAlpha;
    d.end = {0, 0};
    for (int i = 0; i < 4; i++) {
        d.corners[i] = {0, 0};
        d.cornerColors[i] = {0, 0, 0, 0};
    }
    d.font = nullptr;
    d.align = alignCenter;
    return d;
}

void DrawCallRecorder::setDrawColorCall(float inR, float inG, float inB, float inA) {
    active->mColor = {inR, inG, inB, inA};
    active->mLog.push_back("color");
    if (active->mForward) {
        real.setDrawColor(inR, inG, inB, inA);
    }
}

void DrawCallRecorder::setDrawFadeCall(float inA) {
    // Replaces alpha alone: colour (1, 0, 0, 1) followed by fade 0.5 is recorded as (1, 0, 0,
    // 0.5).
    active->mColor.a = inA;
    active->mLog.push_back("fade");
    if (active->mForward) {
        real.setDrawFade(inA);
    }
}

// Answers with the value from setTotalFade even when forwarding, and leaves no line in the log.
float DrawCallRecorder::getTotalGlobalFadeCall() {
    return active->mTotalFade;
}

void DrawCallRecorder::toggleMultiplicativeBlendCall(bool inOn) {
    active->mMultiplicative = inOn;
    active->mLog.push_back(onOff("multiplicative", inOn));
    if (active->mForward) {
        real.toggleMultiplicativeBlend(inOn);
    }
}

void DrawCallRecorder::toggleAdditiveTextureColoringCall(bool inOn) {
    active->mAdditiveTexture = inOn;
    active->mLog.push_back(onOff("additiveTexture", inOn));
    if (active->mForward) {
        real.toggleAdditiveTextureColoring(inOn);
    }
}

// The three blend flags are tracked independently; switching one on does not clear another.
void DrawCallRecorder::toggleAdditiveBlendCall(bool inOn) {
    active->mAdditive = inOn;
    active->mLog.push_back(onOff("additive", inOn));
    if (active->mForward) {
        real.toggleAdditiveBlend(inOn);
    }
}

void DrawCallRecorder::drawSpriteCall(SpriteHandle inSprite, doublePair inCenter,
                                      double inZoom, double inRotation, bool inFlipH) {
    Draw d = active->stateNow(spriteDraw);
    d.sprite = inSprite;
    d.pos = inCenter;
    d.zoom = inZoom;
    d.rot = inRotation;
    d.flip = inFlipH;
    active->mDraws.push_back(d);
    active->mLog.push_back("sprite");
    if (active->mForward) {
        real.drawSprite(inSprite, inCenter, inZoom, inRotation, inFlipH);
    }
}

void DrawCallRecorder::startAddingToStencilCall(bool inDrawColorToo, bool inAdd,
                                                float inMinAlpha) {
    active->mStencil = stencilAdding;
    // inDrawColorToo is only forwarded, not recorded.
    active->mStencilAdd = inAdd;
    active->mStencilMinAlpha = inMinAlpha;
    active->mLog.push_back("stencil adding");
    if (active->mForward) {
        real.startAddingToStencil(inDrawColorToo, inAdd, inMinAlpha);
    }
}

void DrawCallRecorder::startDrawingThroughStencilCall(bool inInvertStencil) {
    // The log line is the same whether or not the stencil is inverted; inInvertStencil is only
    // passed on.
    active->mStencil = stencilThrough;
    active->mLog.push_back("stencil through");
    if (active->mForward) {
        real.startDrawingThroughStencil(inInvertStencil);
    }
}

void DrawCallRecorder::stopStencilCall() {
    active->mStencil = stencilOff;
    active->mLog.push_back("stencil off");
    if (active->mForward) {
        real.stopStencil();
    }
}

void DrawCallRecorder::drawSquareCall(doublePair inCenter, double inRadius) {
    Draw d = active->stateNow(squareDraw);
    d.pos = inCenter;
    d.zoom = inRadius;
    active->mDraws.push_back(d);
    active->mLog.push_back("square");
    if (active->mForward) {
        real.drawSquare(inCenter, inRadius);
    }
}

// Served from the recorded colour, including any fade set since, without forwarding or logging.
FloatColor DrawCallRecorder::getDrawColorCall() {
    return active->mColor;
}

void DrawCallRecorder::drawRectCall(double inStartX, double inStartY, double inEndX,
                                    double inEndY) {
    Draw d = active->stateNow(rectDraw);
    d.pos = {inStartX, inStartY};
    d.end = {inEndX, inEndY};
    active->mDraws.push_back(d);
    active->mLog.push_back("rect");
    if (active->mForward) {
        real.drawRect(inStartX, inStartY, inEndX, inEndY);
    }
}

void DrawCallRecorder::drawSpriteCornersCall(SpriteHandle inSprite, doublePair inCornerPos[4],
                                             FloatColor inCornerColors[4]) {
    Draw d = active->stateNow(cornerSpriteDraw);
    d.sprite = inSprite;
    // The array parameters are really pointers, so the elements are copied one by one; the caller
    // may then reuse its arrays.
    for (int i = 0; i < 4; i++) {
        d.corners[i] = inCornerPos[i];
        d.cornerColors[i] = inCornerColors[i];
    }
    d.pos = inCornerPos[0];
    active->mDraws.push_back(d);
    active->mLog.push_back("corner sprite");
    if (active->mForward) {
        real.drawSpriteCorners(inSprite, inCornerPos, inCornerColors);
    }
}

double DrawCallRecorder::drawStringCall(Font *inFont, const char *inString, doublePair inPos,
                                        TextAlignment inAlign) {
    Draw d = active->stateNow(textDraw);
    d.font = inFont;
    // Copies the characters, so the caller's buffer need not outlive the call. inString must not
    // be null, even without forwarding.
    d.text = inString;
    d.pos = inPos;
    d.align = inAlign;
    active->mDraws.push_back(d);
    active->mLog.push_back("text");
    if (active->mForward) {
        return real.drawString(inFont, inString, inPos, inAlign);
    }
    // With no real font drawing there is no width to add, so text starting at x = 10 returns 10.
    return inPos.x;
}
