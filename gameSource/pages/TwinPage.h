#ifndef GAMESOURCE_PAGES_TWINPAGE_H
#define GAMESOURCE_PAGES_TWINPAGE_H

#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/radioButtonSet.h"
#include "gameSource/toolkit/textField.h"

// Two to four players born together: a shared code of three random words from "wordList.txt"
// (or typed or pasted), the party's size, and the log-in ("done"), which leaves the trimmed
// code and the count in the application state. "cancel" goes back. Built once, after the
// log-in identity was read. Main thread only.
class TwinPage : public GamePage, public ActionListener {
    public:
        TwinPage();
        virtual ~TwinPage() override;

        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

        TextField *getCodeField();
        Button *getGenerateButton();
        Button *getLoginButton();
        Button *getCancelButton();
        RadioButtonSet *getPlayerCountSet();
        int getNumWords();

    private:
        JenkinsRandomSource mRandSource;
        TextField mCodeField;
        TextButton mGenerateButton;
        TextButton mCopyButton;
        TextButton mPasteButton;
        TextButton mLoginButton;
        TextButton mCancelButton;
        RadioButtonSet *mPlayerCountRadioButtonSet;
        SimpleVector<char *> mWordList;

        void codeChanged();
        void generate();
};

// The words of a word list: whitespace-separated, each cut at 99 characters. A new vector of
// new strings; NULL text gives none.
SimpleVector<char *> *readWordList(const char *inText);

// The seed of the twin codes for an e-mail at a time: the time's whole seconds plus the
// CRC-32 of the address, in 32-bit arithmetic.
unsigned int twinCodeSeed(double inTimeSeconds, const char *inEmail);

#endif
