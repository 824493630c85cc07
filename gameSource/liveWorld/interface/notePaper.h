#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_NOTEPAPER_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_NOTEPAPER_H

#include <string>
#include <vector>

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"

class Font;

// The note paper that rises while the player types something to say, showing the text in
// capitals as pencil writing wrapped to the paper. Deleted characters stay behind as erased
// marks; when typing ends the whole text becomes erased marks and the paper slides away (the
// per-frame stage clears the marks on the way). Main thread only.

// The writing the paper needs of a font: the shell's Font, or a stand-in in tests.
class NoteFont {
    public:
        virtual ~NoteFont() {}
        virtual double measure(const char *inText) = 0;
        // The drawing position of every character of the text.
        virtual void charPositions(const char *inText, doublePair inPos, TextAlignment inAlign,
                                   SimpleVector<doublePair> *outPositions) = 0;
        virtual void draw(const char *inText, doublePair inPos, TextAlignment inAlign) = 0;
        virtual void drawChar(char inC, doublePair inPos) = 0;
};

// A NoteFont over the shell's Font (NULL draws and measures nothing).
class ShellNoteFont : public NoteFont {
    public:
        explicit ShellNoteFont(Font *inFont) : mFont(inFont) {}
        double measure(const char *inText) override;
        void charPositions(const char *inText, doublePair inPos, TextAlignment inAlign,
                           SimpleVector<doublePair> *outPositions) override;
        void draw(const char *inText, doublePair inPos, TextAlignment inAlign) override;
        void drawChar(char inC, doublePair inPos) override;

    private:
        Font *mFont;
};

// Splits the text at spaces into lines no wider than inMaxWidth; a word wider than that is
// cut where it no longer fits.
std::vector<std::string> splitNoteLines(const char *inText, double inMaxWidth, NoteFont *inFont);

struct NoteFonts {
    NoteFont *pencil;
    NoteFont *pencilErased;
    NoteFont *handwriting;
};

class NotePaper {
    public:
        // One frame: inSayText is the say field's text while it has the focus, else NULL.
        void draw(const char *inSayText, SheetLayout *ioSheets, InterfaceState *ioState,
                  SpriteHandle inPaperSprite, const NoteFonts &inFonts, doublePair inViewCenter);

        // The characters written this frame and their positions relative to the paper.
        SimpleVector<char> mCurrentNoteChars;
        SimpleVector<doublePair> mCurrentNoteCharOffsets;

    private:
        void eraseFrom(InterfaceState *ioState, NoteFont *inFont, doublePair inPaper,
                       size_t inLine, size_t inFromChar);
};

#endif
