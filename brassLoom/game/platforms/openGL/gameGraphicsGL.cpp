// The draw state of the shell: colour and fades, blending, filter switches, primitives,
// stencil and scissor.

#include "brassLoom/game/gameGraphics.h"

#include "brassLoom/game/platforms/openGL/SpriteGL.h"
#include "brassLoom/util/SimpleVector.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <math.h>
#include <stdio.h>

namespace {

// One running fade. It is found again by its handle, not by its position, because deleting an
// earlier entry moves the later ones.
struct GlobalFade {
    int handle;
    float fade;
};

// The colour as last asked for, before global fades. Keeping it unfaded lets each change of colour
// start from the full value, so fades do not pile up, and lets getDrawColor return what was set.
float lastR = 0, lastG = 0, lastB = 0, lastA = 0;

SimpleVector<GlobalFade> globalFades;
int nextFadeHandle = 0;
// Product of the fades in globalFades, kept so that setting a colour need not walk the list; 1
// when the list is empty.
float globalFadeTotal = 1.0f;

bool additiveTextureColorMode = false;
bool linearTextureFilterOn = false;
bool mipMapTextureFilterOn = false;
bool transparentCroppingOn = false;

// Multiplies the whole list anew, because a removed fade of 0 could not be divided back out of the
// product. Fades of 0.5 and 0.4 give 0.2.
void recomputeFadeTotal() {
    globalFadeTotal = 1.0f;
    for (int i = 0; i < globalFades.size(); i++) {
        globalFadeTotal *= globalFades.getElementFast(i)->fade;
    }
}

void applyDrawColor() {
    FloatColor stored = {lastR, lastG, lastB, lastA};
    FloatColor c = computeFadedDrawColor(stored, additiveTextureColorMode, globalFadeTotal);
    glColor4f(c.r, c.g, c.b, c.a);
}

// The strip flag wins when both flags are set.
GLenum triangleMode(bool inStrip, bool inFan) {
    if (inStrip) {
        return GL_TRIANGLE_STRIP;
    }
    return inFan ? GL_TRIANGLE_FAN : GL_TRIANGLES;
}

// A strip or fan takes two vertices to start and one more for each triangle, so 4 triangles need 6
// vertices, against 12 as separate triangles.
int triangleVertexCount(int inNumTriangles, bool inStrip, bool inFan) {
    return (inStrip || inFan) ? inNumTriangles + 2 : inNumTriangles * 3;
}

// Expects tightly packed arrays: two doubles for each vertex and, if inColors is given, four
// floats for each vertex. Without colours the current GL colour is used.
void drawArrays(GLenum inMode, int inNumVertices, double inVertices[], float inColors[]) {
    SpriteGL::setTexturingDisabled();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_DOUBLE, 0, inVertices);
    if (inColors != NULL) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, inColors);
    }
    glDrawArrays(inMode, 0, inNumVertices);
    if (inColors != NULL) {
        // Left enabled, the colour array would still be read by later draws that pass no colours,
        // through a pointer that may no longer be valid.
        glDisableClientState(GL_COLOR_ARRAY);
    }
}

}  // namespace

// Normally a fade scales alpha: alpha 0.8 under a fade of 0.5 becomes 0.4. When the texture is
// added to the draw colour, the channels move towards 1 instead and alpha stays: red 0.2 under a
// fade of 0.5 becomes 1 - 0.5 * 0.8 = 0.6.
FloatColor computeFadedDrawColor(FloatColor inColor, bool inAdditiveTextureColoring,
                                 float inTotalFade) {
    FloatColor c = inColor;
    if (inAdditiveTextureColoring && inTotalFade < 1) {
        c.r = 1 - inTotalFade * (1 - inColor.r);
        c.g = 1 - inTotalFade * (1 - inColor.g);
        c.b = 1 - inTotalFade * (1 - inColor.b);
    } else {
        c.a = inColor.a * inTotalFade;
    }
    return c;
}

void setDrawColor(float inR, float inG, float inB, float inA) {
    lastR = inR;
    lastG = inG;
    lastB = inB;
    lastA = inA;
    applyDrawColor();
}

void setDrawColor(FloatColor inColor) {
    setDrawColor(inColor.r, inColor.g, inColor.b, inColor.a);
}

FloatColor getDrawColor() {
    FloatColor c = {lastR, lastG, lastB, lastA};
    return c;
}

// Replaces only the stored alpha and keeps the stored red, green and blue. The global fade goes
// into the GL colour but not into lastA.
void setDrawFade(float inA) {
    lastA = inA;
    glColor4f(lastR, lastG, lastB, inA * globalFadeTotal);
}

// Reads "#RRGGBB" and returns it with alpha 1; "#FF8000" gives 1, about 0.502 and 0. Channels that
// cannot be parsed stay 0, so a string without the leading # gives black.
FloatColor getFloatColor(const char *inHexString) {
    unsigned int r = 0, g = 0, b = 0;
    sscanf(inHexString, "#%02x%02x%02x", &r, &g, &b);
    FloatColor c = {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    return c;
}

// Handles count up and are not handed out again after a removal, so an old handle does not hit a
// newer fade. The GL colour itself is not touched here; the new total is used the next time a
// colour or draw fade is set.
int addGlobalFade(float inA) {
    GlobalFade f = {nextFadeHandle++, inA};
    globalFades.push_back(f);
    recomputeFadeTotal();
    return f.handle;
}

// An unknown handle leaves the list, and so the total, as it was.
void removeGlobalFade(int inHandle) {
    for (int i = 0; i < globalFades.size(); i++) {
        if (globalFades.getElementFast(i)->handle == inHandle) {
            globalFades.deleteElement(i);
            break;
        }
    }
    recomputeFadeTotal();
}

float getTotalGlobalFade() {
    return globalFadeTotal;
}

void setNormalBlend() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void toggleAdditiveBlend(bool inAdditive) {
    if (inAdditive) {
        // The source, weighted by its alpha, is added to what is there, so drawing can only
        // brighten.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        setNormalBlend();
    }
}

void toggleMultiplicativeBlend(bool inMultiplicative) {
    if (inMultiplicative) {
        // Each destination channel is multiplied by the source channel: white leaves it alone and
        // black makes it black. Source alpha does not weight the colour here.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    } else {
        setNormalBlend();
    }
}

void toggleAdditiveTextureColoring(bool inAdditive) {
    // Remembered beside the GL mode because computeFadedDrawColor has to fade differently while
    // textures are added.
    additiveTextureColorMode = inAdditive;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, inAdditive ? GL_ADD : GL_MODULATE);
}

// Only records the choice. GL keeps filters with each texture object, so there is no single GL
// switch to set here.
void toggleLinearMagFilter(bool inLinearFilterOn) {
    linearTextureFilterOn = inLinearFilterOn;
}

bool getLinearMagFilterOn() {
    return linearTextureFilterOn;
}

void toggleMipMapMinFilter(bool inMipMapFilterOn) {
    mipMapTextureFilterOn = inMipMapFilterOn;
}

bool getMipMapMinFilterOn() {
    return mipMapTextureFilterOn;
}

void toggleMipMapGeneration(bool inGenerateMipMaps) {
    SpriteGL::toggleMipMapGeneration(inGenerateMipMaps);
}

// Read when a sprite is made, so sprites that already exist keep their shape.
void toggleTransparentCropping(bool inCrop) {
    transparentCroppingOn = inCrop;
}

bool getTransparentCroppingOn() {
    return transparentCroppingOn;
}

void drawQuads(int inNumQuads, double inVertices[]) {
    drawArrays(GL_QUADS, inNumQuads * 4, inVertices, NULL);
}

// Takes 8 doubles of position and 16 floats of colour for each quad.
void drawQuads(int inNumQuads, double inVertices[], float inVertexColors[]) {
    drawArrays(GL_QUADS, inNumQuads * 4, inVertices, inVertexColors);
}

void drawTriangles(int inNumTriangles, double inVertices[], bool inStrip, bool inFan) {
    drawArrays(triangleMode(inStrip, inFan), triangleVertexCount(inNumTriangles, inStrip, inFan),
               inVertices, NULL);
}

void drawTrianglesColor(int inNumTriangles, double inVertices[], float inVertexColors[],
                        bool inStrip, bool inFan) {
    drawArrays(triangleMode(inStrip, inFan), triangleVertexCount(inNumTriangles, inStrip, inFan),
               inVertices, inVertexColors);
}

// Shapes drawn after this mark the stencil with 1, or with 0 to take an area out again. Without
// colour drawing, the alpha test drops fragments at or below inMinAlpha, so that the see-through
// parts of a sprite leave no mark.
void startAddingToStencil(bool inDrawColorToo, bool inAdd, float inMinAlpha) {
    if (inDrawColorToo) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_ALPHA_TEST);
    } else {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, inMinAlpha);
    }
    glEnable(GL_STENCIL_TEST);
    // The test passes everywhere and the reference value is written, so overlapping shapes still
    // give 1 and do not count up.
    glStencilFunc(GL_ALWAYS, inAdd ? 1 : 0, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
}

// Call after startAddingToStencil, which turns the stencil test on; this only changes how it
// compares. Drawing then lands where the stencil is 1, or where it is 0 when inverted, and leaves
// the marks unchanged.
void startDrawingThroughStencil(bool inInvertStencil) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    glStencilFunc(GL_EQUAL, inInvertStencil ? 0 : 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Keeps the marks in the stencil buffer, unlike stopStencil, which clears them.
void disableStencil() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
}

void stopStencil() {
    disableStencil();
    glClear(GL_STENCIL_BUFFER_BIT);
}

// glScissor works in window pixels, so two opposite corners are projected through the current
// matrices and viewport. The view must be unrotated with x growing right and y growing up, because
// GL rejects a negative width or height.
void enableScissor(double inX, double inY, double inWidth, double inHeight) {
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble startX, startY, endX, endY, z;
    gluProject(inX, inY, 0, modelView, projection, viewport, &startX, &startY, &z);
    gluProject(inX + inWidth, inY + inHeight, 0, modelView, projection, viewport, &endX, &endY,
               &z);
    // Position and size are rounded separately: edges at 10.4 and 50.6 give a start of 10 and a
    // width of 40.
    glScissor((GLint)lround(startX), (GLint)lround(startY), (GLsizei)lround(endX - startX),
              (GLsizei)lround(endY - startY));
    glEnable(GL_SCISSOR_TEST);
}

void disableScissor() {
    glDisable(GL_SCISSOR_TEST);
}
