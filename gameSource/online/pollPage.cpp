/*
 * Asks a web service for an open poll, shows it and sends back the player's signed vote.
 * makeActive starts the first request, step waits for its answer and hands a parsed poll to
 * showPoll, and actionPerformed starts the second request when the submit button is pressed. Both
 * requests share the handle mWebRequest, where -1 means that none is running, and
 * mWebRequestIsSubmit tells step which of them has ended. The page owns mQuestion and
 * mAnswerButtons, and both are NULL while there is no poll.
 */
#include "gameSource/online/pollPage.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const double questionWrapWidth = 900;

bool isEmpty(const char *inText) {
    return inText == NULL || inText[0] == '\0';
}

// The poll id as "%d" reads it; 0 when the line does not start with a number in range.
int readPollID(const char *inLine) {
    // strtol sets errno only on failure, so an ERANGE left from earlier would turn a good id into
    // 0.
    errno = 0;
    char *end = NULL;
    long value = strtol(inLine, &end, 10);
    // Text after the digits is ignored, so "12abc" reads as 12. The range check keeps a long that
    // does not fit an int from being cut down to a wrong id.
    if (end == inLine || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return 0;
    }
    return (int)value;
}

// Without a font each line measures 0, which stays below the wrap width, so the question remains
// one line.
double measureInMainFont(const char *inLine, void *) {
    Font *font = getGameState()->mainFont;
    return font == NULL ? 0 : font->measureString(inLine);
}

// Empties inLine as well, so the caller can go on collecting the next line in it.
void addTrimmedLine(SimpleVector<char> *inLine, SimpleVector<char *> *ioLines) {
    char *text = inLine->getElementString();
    ioLines->push_back(trimWhitespace(text));
    delete [] text;
    inLine->deleteAll();
}

}  // namespace

bool parsePollAnswer(const char *inBody, int *outPollID, char **outQuestion,
                     SimpleVector<char *> *outAnswers) {
    if (inBody == NULL || strncmp(inBody, "DENIED", 6) == 0) {
        return false;
    }
    // The size and line count are checked before anything is allocated or written, so after a
    // false return the caller has nothing to free.
    size_t length = strlen(inBody);
    if (length > maxPollAnswerBytes) {
        return false;
    }
    int numLines = 1;
    for (size_t i = 0; i < length; i++) {
        numLines += (inBody[i] == '\n') ? 1 : 0;
    }
    // Id, question and the closing line around the answers.
    int numAnswers = numLines - 3;
    if (numAnswers < 1 || numAnswers > maxPollAnswers) {
        return false;
    }
    int count = 0;
    // At least four lines are certain here, so the id and question exist. "7\nWhich?\nYes\nNo\nOK"
    // has five lines and two answers, which the loop finds at indexes 2 and 3.
    char **lines = split(inBody, "\n", &count);
    *outPollID = readPollID(lines[0]);
    *outQuestion = stringDuplicate(lines[1]);
    for (int i = 2; i < count - 1; i++) {
        outAnswers->push_back(autoSprintf(" %s", lines[i]));
    }
    deallocateStringArray(lines, count);
    return true;
}

// Because a line closes only after reaching the width, it can be wider than inWrapWidth. With a
// width of 5 and one unit per character, "aa bb cc dd" is measured as 2 at the first space and 5
// at the second, where it breaks; the result is "aa bb##cc dd" with two lines.
char *wrapPollQuestion(const char *inQuestion, double inWrapWidth, LineMeasure inMeasure,
                       void *inContext, int *outNumLines) {
    SimpleVector<char *> lines;
    SimpleVector<char> current;
    for (const char *c = inQuestion; *c != '\0'; c++) {
        // Only a space can start a line, so the line is measured only then.
        if (*c == ' ' && current.size() > 0) {
            char *text = current.getElementString();
            double width = inMeasure(text, inContext);
            delete [] text;
            if (width >= inWrapWidth) {
                addTrimmedLine(&current, &lines);
            }
        }
        current.push_back(*c);
    }
    // No later space closes the last line, so it is added here. An empty question also gets here
    // and counts as one empty line.
    addTrimmedLine(&current, &lines);
    *outNumLines = lines.size();
    char **array = lines.getElementArray();
    char *joined = join(array, lines.size(), "##");
    // Only the array goes here; the strings in it still belong to lines.
    delete [] array;
    lines.deallocateStringElements();
    return joined;
}

void deallocateStringArray(char **inArray, int inCount) {
    for (int i = 0; i < inCount; i++) {
        delete [] inArray[i];
    }
    delete [] inArray;
}

PollPage::PollPage(const char *inReviewServerURL)
    : mReviewServerURL(stringDuplicate(inReviewServerURL == NULL ? "" : inReviewServerURL)),
      mSubmitButton(getGameState()->mainFont, 526, -300, translate("submit")), mPollID(0),
      mQuestion(NULL), mAnswerButtons(NULL), mWebRequestIsSubmit(false), mWebRequest(-1) {
    setButtonStyle(&mSubmitButton);
    addComponent(&mSubmitButton);
    mSubmitButton.addActionListener(this);
    mSubmitButton.setVisible(false);
}

PollPage::~PollPage() {
    if (mWebRequest != -1) {
        clearWebRequest(mWebRequest);
    }
    dropPoll();
    delete [] mReviewServerURL;
}

// Resets both pointers to NULL, so it can be called again without a poll and draw and
// actionPerformed see that there is none.
void PollPage::dropPoll() {
    delete [] mQuestion;
    mQuestion = NULL;
    if (mAnswerButtons != NULL) {
        // Out of the tree first, so that no event is routed to it once deleted.
        removeComponent(mAnswerButtons);
        delete mAnswerButtons;
        mAnswerButtons = NULL;
    }
}

void PollPage::makeActive(char inFresh) {
    // Without inFresh a running request or a shown poll is kept as it is.
    if (!inFresh) {
        return;
    }
    if (mWebRequest != -1) {
        clearWebRequest(mWebRequest);
        mWebRequest = -1;
    }
    GameState *state = getGameState();
    if (isEmpty(state->userEmail) || isEmpty(state->accountKey)) {
        setSignal("done");
        return;
    }
    char *email = URLUtils::urlEncode(state->userEmail);
    char *url = autoSprintf("%s?action=check_for_poll&email=%s", mReviewServerURL, email);
    mWebRequest = startWebRequest("GET", url, NULL);
    mWebRequestIsSubmit = false;
    delete [] url;
    delete [] email;
    mSubmitButton.setVisible(false);
    setWaiting(true, false);
    dropPoll();
}

void PollPage::step() {
    GamePage::step();
    if (mWebRequest == -1) {
        return;
    }
    int result = stepWebRequest(mWebRequest);
    if (result == 0) {
        return;
    }
    setWaiting(false, false);
    // The result must be fetched before clearWebRequest gives up the handle.
    char *body = (result == 1) ? getWebResult(mWebRequest) : NULL;
    clearWebRequest(mWebRequest);
    mWebRequest = -1;

    // The reply to a vote is not examined: whatever it says, the page is finished.
    if (result == -1 || mWebRequestIsSubmit) {
        delete [] body;
        setSignal("done");
        return;
    }
    int pollID = 0;
    char *question = NULL;
    SimpleVector<char *> answers;
    bool isPoll = parsePollAnswer(body, &pollID, &question, &answers);
    delete [] body;
    if (!isPoll) {
        setSignal("done");
        return;
    }
    // showPoll takes over question, while the answer strings are still freed here.
    showPoll(pollID, question, &answers);
    answers.deallocateStringElements();
}

void PollPage::showPoll(int inPollID, char *inQuestion, SimpleVector<char *> *inAnswers) {
    dropPoll();
    mPollID = inPollID;
    mQuestion = inQuestion;
    int numLines = measureSplitQuestion();
    char **names = inAnswers->getElementArray();
    // Each question line moves the choices down by 30: one line puts them at y 70, three lines at
    // 10.
    mAnswerButtons = new RadioButtonSet(getGameState()->mainFont, -400, 100 - 30 * numLines,
                                        inAnswers->size(), (const char **)names, true, 4);
    delete [] names;
    addComponent(mAnswerButtons);
    mSubmitButton.setVisible(true);
}

int PollPage::measureSplitQuestion() {
    int numLines = 0;
    // The wrapped text is built from mQuestion, so the old string may be freed only afterwards.
    char *wrapped = wrapPollQuestion(mQuestion, questionWrapWidth, measureInMainFont, NULL,
                                     &numLines);
    delete [] mQuestion;
    mQuestion = wrapped;
    return numLines;
}

void PollPage::actionPerformed(GUIComponent *inTarget) {
    // The handle check stops a second vote from overwriting a request that is still running.
    if (inTarget != &mSubmitButton || mAnswerButtons == NULL || mWebRequest != -1) {
        return;
    }
    int vote = mAnswerButtons->getSelectedItem();
    // Poll 12 with item 3 selected signs "12v3"; the same two numbers must go into the URL.
    char *signedText = autoSprintf("%dv%d", mPollID, vote);
    char *hash = hmacUnderPureAccountKey(signedText);
    delete [] signedText;
    char *email = URLUtils::urlEncode(getGameState()->userEmail == NULL
                                          ? "" : getGameState()->userEmail);
    char *url = autoSprintf("%s?action=poll_vote&email=%s&poll_id=%d&vote_number=%d"
                            "&hash_value=%s",
                            mReviewServerURL, email, mPollID, vote, hash);
    mWebRequest = startWebRequest("GET", url, NULL);
    mWebRequestIsSubmit = true;
    delete [] url;
    delete [] email;
    delete [] hash;
    mSubmitButton.setVisible(false);
    setWaiting(true, false);
    mAnswerButtons->setActive(false);
}

void PollPage::draw(doublePair, double) {
    if (mQuestion == NULL) {
        return;
    }
    drawMessage("poll", { 0, 200 });
    if (strstr(mQuestion, "##") == NULL) {
        drawMessage(mQuestion, { 0, 150 });
        return;
    }
    // A wrapped question is drawn as a left-aligned block starting at -450, half of the 900 wrap
    // width, so the block is centred on 0. The alignment is shared with other drawing, so the old
    // one is put back.
    TextAlignment oldAlign = getMessageAlign();
    setMessageAlign(alignLeft);
    drawMessage(mQuestion, { -450, 150 });
    setMessageAlign(oldAlign);
}
