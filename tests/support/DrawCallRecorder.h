#ifndef TANDREL_TESTS_SUPPORT_DRAWCALLRECORDER_H
#define TANDREL_TESTS_SUPPORT_DRAWCALLRECORDER_H

// Records what the object drawing asks of the draw state (gameSource/drawStateSeam.h): every
// sprite and square drawn, with the colour, blend modes and stencil state it was drawn in,
// and every mode switch. While a recorder exists it is the table in force; with inForward
// the calls also reach the real GL functions (for tests that check pixels too). One at a
// time.
//
//     DrawCallRecorder rec;
//     drawObject(...);
//     ASSERT_EQ(rec.sprites().size(), 3u);

#include <string>
#include <vector>

#include "brassLoom/game/gameGraphics.h"

class DrawCallRecorder {
    public:
        enum Kind { spriteDraw, squareDraw };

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
        };

        explicit DrawCallRecorder(bool inForward = false);
        ~DrawCallRecorder();
        DrawCallRecorder(const DrawCallRecorder &) = delete;
        DrawCallRecorder &operator=(const DrawCallRecorder &) = delete;

        const std::vector<Draw> &draws() const { return mDraws; }
        // The sprite draws alone, in order.
        std::vector<Draw> sprites() const;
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

        Draw stateNow(Kind inKind) const;

        bool mForward;
        std::vector<Draw> mDraws;
        std::vector<std::string> mLog;
        FloatColor mColor;
        bool mMultiplicative, mAdditive, mAdditiveTexture;
        StencilState mStencil;
        float mTotalFade;
};

#endif
