#ifndef TANDREL_TESTS_SUPPORT_DRAWCALLRECORDER_H
#define TANDREL_TESTS_SUPPORT_DRAWCALLRECORDER_H

// Records what the object drawing asks of the draw state (gameSource/drawStateSeam.h): every
// sprite, square, rectangle, four-corner sprite and line of font text drawn, with the colour,
// blend modes and stencil state it was drawn in, and every mode switch. While a recorder exists it is the table in force; with inForward
// the calls also reach the real GL functions (for tests that check pixels too). One at a
// time.
//
//     DrawCallRecorder rec;
//     drawObject(...);
//     ASSERT_EQ(rec.sprites().size(), 3u);

#include <string>
#include <vector>

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/game/gameGraphics.h"

class Font;

class DrawCallRecorder {
    public:
        enum Kind { spriteDraw, squareDraw, rectDraw, cornerSpriteDraw, textDraw };

        enum StencilState { stencilOff, stencilAdding, stencilThrough };

        struct Draw {
            Kind kind;
            SpriteHandle sprite;
            doublePair pos;
            double zoom;  // the radius for a square
            double rot;
            bool flip;
            FloatColor color;
            bool multiplicative, additive, additiveTexture;
            StencilState stencil;
            // The last startAddingToStencil's value and threshold.
            bool stencilAdd;
            float stencilMinAlpha;
            // A rectangle's second corner (pos is its first).
            doublePair end;
            // A four-corner sprite's corners and colours.
            doublePair corners[4];
            FloatColor cornerColors[4];
            // A line of text: the font, the text and its alignment.
            Font *font;
            std::string text;
            TextAlignment align;
        };

        explicit DrawCallRecorder(bool inForward = false);
        ~DrawCallRecorder();
        DrawCallRecorder(const DrawCallRecorder &) = delete;
        DrawCallRecorder &operator=(const DrawCallRecorder &) = delete;

        const std::vector<Draw> &draws() const { return mDraws; }
        // The sprite draws alone, in order.
        std::vector<Draw> sprites() const;
        // The draws of one kind, in order.
        std::vector<Draw> ofKind(Kind inKind) const;
        // Every call as a short line ("multiplicative on", "sprite", ...), in order.
        const std::vector<std::string> &log() const { return mLog; }

        // Whether every mode switched on was switched off again.
        bool modesAllOff() const;

        // What getTotalGlobalFade answers (1 at start).
        void setTotalFade(float inFade) { mTotalFade = inFade; }

        void clear();

    private:
        static void setDrawColorCall(float inR, float inG, float inB, float inA);
        static void setDrawFadeCall(float inA);
        static float getTotalGlobalFadeCall();
        static void toggleMultiplicativeBlendCall(bool inOn);
        static void toggleAdditiveTextureColoringCall(bool inOn);
        static void toggleAdditiveBlendCall(bool inOn);
        static void drawSpriteCall(SpriteHandle inSprite, doublePair inCenter, double inZoom,
                                   double inRotation, bool inFlipH);
        static void startAddingToStencilCall(bool inDrawColorToo, bool inAdd,
                                             float inMinAlpha);
        static void startDrawingThroughStencilCall(bool inInvertStencil);
        static void stopStencilCall();
        static void drawSquareCall(doublePair inCenter, double inRadius);
        static FloatColor getDrawColorCall();
        static void drawRectCall(double inStartX, double inStartY, double inEndX, double inEndY);
        static void drawSpriteCornersCall(SpriteHandle inSprite, doublePair inCornerPos[4],
                                          FloatColor inCornerColors[4]);
        static double drawStringCall(Font *inFont, const char *inString, doublePair inPos,
                                     TextAlignment inAlign);

        Draw stateNow(Kind inKind) const;

        bool mForward;
        std::vector<Draw> mDraws;
        std::vector<std::string> mLog;
        FloatColor mColor;
        bool mMultiplicative, mAdditive, mAdditiveTexture;
        StencilState mStencil;
        bool mStencilAdd;
        float mStencilMinAlpha;
        float mTotalFade;
};

#endif
