#ifndef GAMESOURCE_ONLINE_POLLPAGE_H
#define GAMESOURCE_ONLINE_POLLPAGE_H

// The page between lives that asks the player the review service's open poll, if there is one:
// it asks the service ("check_for_poll"), shows the question with one radio choice per answer
// and a submit button, sends the signed vote ("poll_vote"), and signals "done" as soon as there
// is nothing (more) to do. Every failure ends in "done": the player is never held up by the
// poll service. It runs one plain shell web request of its own. Main thread only.

#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/radioButtonSet.h"

// A poll answer longer than this, or with more answers, counts as no poll.
enum { maxPollAnswerBytes = 64 * 1024, maxPollAnswers = 20 };

// Reads the service's answer: lines separated by "\n", the poll id ("%d", 0 when it does not
// read), the question, one answer per line, and a last line that is not an answer. False for
// NULL, an answer that begins with "DENIED", one of three lines or fewer, one over
// maxPollAnswerBytes or with more than maxPollAnswers answers. Otherwise *outQuestion gets a
// new string and outAnswers new strings, each answer with a space in front (the caller frees
// them).
bool parsePollAnswer(const char *inBody, int *outPollID, char **outQuestion,
                     SimpleVector<char *> *outAnswers);

// The width of a line as drawn (inContext is the caller's).
typedef double (*LineMeasure)(const char *inLine, void *inContext);

// A new string: the question wrapped into lines joined by "##". Characters go one by one into
// the current line; a new line starts only when the current line already measures at least
// inWrapWidth and the next character is a space. Each line is trimmed of white space.
// *outNumLines gets the number of lines.
char *wrapPollQuestion(const char *inQuestion, double inWrapWidth, LineMeasure inMeasure,
                       void *inContext, int *outNumLines);

class PollPage : public GamePage, public ActionListener {
    public:
        // A copy of the review service's URL.
        PollPage(const char *inReviewServerURL);
        virtual ~PollPage();

        // With inFresh: drops a running request and a shown poll, then asks the service, or
        // signals "done" at once without an e-mail or account key.
        virtual void makeActive(char inFresh) override;
        virtual void step() override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

    protected:
        // Wraps mQuestion in place at 900 units of the main font; returns its number of lines.
        int measureSplitQuestion();
        void dropPoll();
        void showPoll(int inPollID, char *inQuestion, SimpleVector<char *> *inAnswers);

        char *mReviewServerURL;
        TextButton mSubmitButton;
        int mPollID;
        char *mQuestion;
        RadioButtonSet *mAnswerButtons;
        char mWebRequestIsSubmit;
        int mWebRequest;
};

// Frees each of the strings and the array.
void deallocateStringArray(char **inArray, int inCount);

#endif
