/*
 * Turns key presses into server messages, local display changes and held-key flags. Enter takes
 * the say field's text through normaliseChatLine to processChatLine, which tries it as an emotion,
 * a command, a hint filter or speech, and then stores it for recall with the arrow keys. The
 * shared view mode state changes what the arrows, Enter and spoken lines do. Most letter keys act
 * only while the say field is not focused, so that typing a word does not trigger them.
 */
#include "gameSource/liveWorld/input/keyboardCommands.h"

#include <math.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/emotion.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/liveWorld/interface/notePaper.h"
#include "gameSource/toolkit/messageDrawing.h"
#include "gameSource/toolkit/textField.h"

namespace {

const unsigned char tabKey = 9;
const unsigned char enterKey = 13;

// View-mode camera cells come from the server's answers: a value that is not a finite number
// near the world is taken as 0 rather than converted.
int wholeCell(double inV, bool inRound) {
    // The bound also leaves room for the arrow jump of up to 10 cells, which is added after the
    // conversion, without overflowing an int.
    if (!isfinite(inV) || fabs(inV) > (1 << 29)) {
        return 0;
    }
    // The two conversions differ: 2.7 gives 3 when rounded and 2 when cut, and -2.7 gives -3 and
    // -2.
    return inRound ? (int)lrint(inV) : (int)inV;
}

// Longer labels stay longer: three seconds plus one for every five whole bytes, so a label of 12
// bytes gets 3 + 2 = 5 seconds from now.
double labelETATime(const char *inLabel) {
    return game_getCurrentTime() + 3 + (int)strlen(inLabel) / 5;
}

}  // namespace

char *normaliseChatLine(const char *inLine) {
    SimpleVector<char *> *tokens = tokenizeString(inLine);
    char **parts = tokens->getElementArray();
    char *line = join(parts, tokens->size(), " ");
    // Only the array of pointers goes here; the strings belong to the token list and are freed by
    // the next call. The joined line is a separate text that the caller must delete[].
    delete[] parts;
    tokens->deallocateStringElements();
    delete tokens;
    return line;
}

bool commandTyped(const char *inTyped, const char *inCommandKey) {
    const char *command = translate(inCommandKey);
    if (!stringStartsWith(inTyped, command)) {
        return false;
    }
    // The prefix matched, so equal lengths mean nothing follows the command but white space. If
    // the translation were "/die", "/die " would match and "/diet" would not.
    char *trimmed = trimWhitespace(inTyped);
    bool same = strlen(trimmed) == strlen(command);
    delete[] trimmed;
    return same;
}

void showPlayerLabel(LiveObject *ioPerson, const char *inLabel, double inETATime) {
    size_t n = strlen(inLabel);
    // The person's old speech is released before the copy, so inLabel must not point into it.
    ioPerson->currentSpeech.reset(new char[n + 1]);
    memcpy(ioPerson->currentSpeech.get(), inLabel, n + 1);
    ioPerson->speechFade = 1;
    ioPerson->speechFadeETATime = inETATime;
    // Flags left from earlier speech would otherwise carry over to the label.
    ioPerson->speechIsSuccessfulCurse = false;
    ioPerson->speechIsCurseTag = false;
    ioPerson->speechIsOverheadLabel = false;
}

LiveKeyboard::LiveKeyboard(TextField *inSayField, GameObjects *inPeople, HintSheets *inHints,
                           LiveSwitches *inSwitches, PingState *inPing, InterfaceState *inNotes,
                           const KeyboardLink &inLink)
    : mSayField(inSayField), mPeople(inPeople), mHints(inHints), mSwitches(inSwitches),
      mPing(inPing), mNotes(inNotes), mLink(inLink) {}

LiveKeyboard::~LiveKeyboard() {
    // The list holds bare pointers to texts made by rememberLine, so they must be freed
    // explicitly.
    mSentChatPhrases.deallocateStringElements();
}

void LiveKeyboard::resetForFreshStart() {
    mEKeyDown = mZKeyDown = mXKeyDown = false;
    mSwitches->showFPS = mSwitches->showNet = mSwitches->showPing = false;
    // Must come before the flag is cleared, since the flag tells whether there is a picker to
    // hide.
    if (vogPickerOn) {
        mLink.showPicker(false, pickerPos());
    }
    vogPickerOn = false;
    mSentChatPhrases.deallocateStringElements();
}

bool LiveKeyboard::typing() const {
    return mSayField != NULL && mSayField->isFocused();
}

void LiveKeyboard::keyDown(unsigned char inKey, const KeyModifiers &inMods) {
    // Runs before the checks below, so trigger keys are registered even without a socket or while
    // a bug message is shown.
    registerTriggerKeyCommand(inKey, LiveTriggerLink{mLink.hasServerSocket, mLink.send});
    if (!mLink.hasServerSocket()) {
        return;
    }
    if (showBugMessage) {
        // The key that closes the message is used up by it and does nothing else.
        if (inKey == '%') {
            showBugMessage = 0;
        }
        return;
    }
    switch (inKey) {
        case tabKey:
            if (mHints->mCurrentHintObjectID != 0) {
                stepHint(inMods);
            }
            break;
        case enterKey:
            pressEnter();
            break;
        case '/':
            if (!typing()) {
                // The slash is put into the field here, so the player goes on typing the command
                // after it.
                openChat("/");
            }
            break;
        case ' ':
            if (!typing()) {
                shouldMoveCamera = false;
            }
            break;
        case 'e':
        case 'E':
            if (!typing()) {
                mEKeyDown = true;
            }
            break;
        case 'z':
        case 'Z':
            if (mUsingSteam && !typing()) {
                mZKeyDown = true;
            }
            break;
        case 'x':
        case 'X':
            // Tested before typing(), so X cancels the twin wait even while the say field is
            // focused.
            if (userTwinCodeSet && !mStartedLoadingFirstObjectSet) {
                mLink.cancelTwinWait();
            } else if (!typing()) {
                mXKeyDown = true;
            }
            break;
        case 'S':
            // Only the capital letter is handled, and only when capture exists and its setting
            // allows it.
            if (speechCapture != NULL && speechCapture->savingSpeechEnabled && !typing()) {
                speechCapture->savingSpeech = true;
                speechCapture->savingSpeechColor = true;
                speechCapture->savingSpeechMask = false;
            }
            break;
        case 'V':
            if (!typing() && vogAllowed) {
                toggleViewMode();
            }
            break;
        case 'I':
            if (mView->vogMode && !typing()) {
                vogPickerOn = !vogPickerOn;
                mLink.showPicker(vogPickerOn, pickerPos());
            }
            break;
        case 'M':
        case 'N':
            if (mView->vogMode && !typing()) {
                mLink.send(inKey == 'M' ? "VOGN 0 0#" : "VOGP 0 0#");
            }
            break;
        default:
            break;
    }
}

// Releases are taken whatever has the focus and with or without a socket; otherwise a key let go
// at such a moment would stay marked as held.
void LiveKeyboard::keyUp(unsigned char inKey) {
    switch (inKey) {
        case ' ':
            shouldMoveCamera = true;
            break;
        case 'e':
        case 'E':
            mEKeyDown = false;
            break;
        case 'x':
        case 'X':
            mXKeyDown = false;
            break;
        case 'z':
        case 'Z':
            mZKeyDown = false;
            break;
        default:
            break;
    }
}

// Moves the wanted hint index one step, or five with a command key, wrapping at both ends. Shift
// reverses the direction, or Z in Steam mode.
void LiveKeyboard::stepHint(const KeyModifiers &inMods) {
    int numHints = mHints->getNumHints(mHints->mCurrentHintObjectID);
    int step = 1;
    if ((!mUsingSteam && inMods.shift) || (mUsingSteam && mZKeyDown)) {
        step = -1;
    }
    // Five at a time needs more than five hints, so that a step is always shorter than the list
    // and a single wrap below is enough.
    if (inMods.command && numHints > 5) {
        step *= 5;
    }
    if (numHints < 1) {
        return;
    }
    // With 7 hints, index 5 and a step of 5 give 10, which wraps to 3; index 2 and a step of -5
    // give -3, which wraps to 4.
    int index = mHints->mNextHintIndex + step;
    if (index >= numHints) {
        index -= numHints;
    } else if (index < 0) {
        index += numHints;
    }
    mHints->mNextHintIndex = index;
    mHints->mTabJustPressed = true;
}

void LiveKeyboard::openChat(const char *inText) {
    // Held keys are released so that they do not go on changing clicks while the player types.
    mEKeyDown = false;
    mZKeyDown = false;
    mXKeyDown = false;
    if (mSayField != NULL) {
        mSayField->setText(inText);
        mSayField->focus();
    }
}

// Opens the say field when no field has the focus, and submits and leaves it when it does. When
// another field has the focus, Enter only acts in view mode, where it drops that focus.
void LiveKeyboard::pressEnter() {
    if (mSayField == NULL) {
        if (mView->vogMode) {
            TextField::unfocusAll();
        }
    } else if (!TextField::isAnyFocused()) {
        openChat("");
    } else if (typing()) {
        // The returned text belongs to this method, which frees it once the line is processed.
        char *text = mSayField->getText();
        processChatLine(text);
        delete[] text;
        mSayField->unfocus();
    } else if (mView->vogMode) {
        TextField::unfocusAll();
    }
}

void LiveKeyboard::processChatLine(const char *inLine) {
    char *line = normaliseChatLine(inLine);
    // A line of nothing but white space is neither sent nor remembered.
    if (line[0] == '\0') {
        delete[] line;
        mSayField->setText("");
        return;
    }
    if (line[0] == '/') {
        // Emotions are tried first, then commands; what matches neither becomes the hint filter.
        int emotion = getEmotionIndex(line);
        if (emotion != -1) {
            char *message = autoSprintf("EMOT 0 0 %d#", emotion);
            mLink.send(message);
            delete[] message;
        } else if (!runCommand(line)) {
            // The slash is skipped and any space after it trimmed: "/ berry" filters by "berry".
            char *filter = trimWhitespace(&line[1]);
            mHints->setFilter(filter);
            delete[] filter;
        }
    } else {
        // An order is still sent as ordinary speech; the labels only show the player which people
        // are following.
        if (stringStartsWith(line, translate("orderCommand"))) {
            labelPeople("followerLabel", [](LiveObject *inP) { return inP->followingUs; });
        }
        sendFormatted(mView->vogMode ? "VOGT" : "SAY", line);
    }
    // Slash lines are remembered too, so commands and filters can be recalled like speech. The
    // list takes its own copy, which lets the line be freed next.
    rememberLine(line);
    delete[] line;
    mSayField->setText("");
}

// Builds, for example, "SAY 0 0 HELLO#" from the type "SAY" and the text "HELLO".
void LiveKeyboard::sendFormatted(const char *inType, const char *inText) {
    char *message = autoSprintf("%s 0 0 %s#", inType, inText);
    mLink.send(message);
    delete[] message;
}

// Returns true for each recognised command, even one that had no effect, so that it does not turn
// into a hint filter. The die command at age 30, for instance, sends nothing but still counts as
// handled.
bool LiveKeyboard::runCommand(const char *inLine) {
    LiveObject *ours = mPeople->getOurLiveObject();
    LiveSwitches *s = mSwitches;
    if (commandTyped(inLine, "dieCommand")) {
        if (ours != NULL && computeCurrentAge(ours) < 2) {
            mLink.send("DIE 0 0#");
        }
    } else if (commandTyped(inLine, "fpsCommand")) {
        s->showFPS = !s->showFPS;
        // Measuring starts afresh on every toggle, with -1 standing for no start time and no value
        // yet.
        s->frameBatchMeasureStartTime = -1;
        s->framesInBatch = 0;
        s->fpsToDraw = -1;
        mLink.countSpriteDraws(s->showFPS);
    } else if (commandTyped(inLine, "netCommand")) {
        s->showNet = !s->showNet;
        s->netBatchMeasureStartTime = -1;
        s->messagesInPerSec = s->messagesOutPerSec = s->bytesInPerSec = s->bytesOutPerSec = -1;
        mLink.zeroTrafficCounts();
    } else if (commandTyped(inLine, "pingCommand")) {
        // Switches on rather than toggling: typing it again sends another ping with the next
        // number and clears the previous result.
        s->showPing = true;
        mPing->lastPingSent++;
        char *message = autoSprintf("PING 0 0 %d#", mPing->lastPingSent);
        mLink.send(message);
        delete[] message;
        mPing->waitingForPong = true;
        mPing->pingSentTime = game_getCurrentTime();
        mPing->pongDeltaTime = -1;
        s->pingDisplayStartTime = -1;
    } else if (commandTyped(inLine, "disconnectCommand")) {
        mLink.forceDisconnect();
    } else if (commandTyped(inLine, "familyCommand")) {
        labelPeople("familyLabel", [](LiveObject *inP) { return inP->isGeneticFamily; });
    } else if (commandTyped(inLine, "leaderCommand")) {
        // Noted before the request is sent, so the priority is already set when an answer arrives.
        mLink.noteLeaderCommand();
        // The chain is fetched once and searched by id for each person.
        SimpleVector<int> chain = mLink.ourLeadershipChain();
        labelPeople("leaderLabel", [&chain](LiveObject *inP) {
            return chain.getElementIndex(inP->id) != -1;
        });
        mLink.send("LEAD 0 0#");
    } else if (commandTyped(inLine, "followerCommand")) {
        int count = 0;
        if (ours != NULL) {
            count = labelPeople("followerLabel", [this, ours](LiveObject *inP) {
                return mLink.isFollower(ours, inP);
            });
        }
        // Without a player of our own the count stays 0 and the "none" message is shown.
        sendCount(count, "noFollowerCountMessage", "oneFollowerCountMessage",
                  "followerCountMessage");
    } else if (commandTyped(inLine, "allyCommand")) {
        int count = 0;
        if (ours != NULL) {
            auto isAlly = [this, ours](LiveObject *inP) {
                // An ally is someone else under the same top leader, provided that neither of the
                // two sees the other as exiled.
                return inP != ours && mLink.getTopLeader(inP) == mLink.getTopLeader(ours) &&
                       !mLink.isExiled(ours, inP) && !mLink.isExiled(inP, ours);
            };
            count = labelPeople("allyLabel", isAlly);
        }
        sendCount(count, "noAllyCountMessage", "oneAllyCountMessage", "allyCountMessage");
    } else if (commandTyped(inLine, "unfollowCommand")) {
        mLink.send("UNFOL 0 0#");
    } else {
        return false;
    }
    return true;
}

int LiveKeyboard::labelPeople(const char *inLabelKey,
                              const std::function<bool(LiveObject *)> &inWho) {
    const char *label = translate(inLabelKey);
    // One end time is worked out for all, so the labels of a group run out together.
    double eta = labelETATime(label);
    int count = 0;
    for (int i = 0; i < mPeople->size(); i++) {
        LiveObject *p = mPeople->getByIndex(i);
        if (inWho(p)) {
            showPlayerLabel(p, label, eta);
            count++;
        }
    }
    return count;
}

// Takes translation keys, not texts, and shows the result to the player only. A count of 4 is
// formatted into the inMany translation, while 0 and 1 have texts of their own.
void LiveKeyboard::sendCount(int inCount, const char *inNone, const char *inOne,
                             const char *inMany) {
    if (inCount == 0) {
        mLink.showGlobalMessage(translate(inNone));
    } else if (inCount == 1) {
        mLink.showGlobalMessage(translate(inOne));
    } else {
        char *message = formatTranslation(inMany, "d", inCount);
        mLink.showGlobalMessage(message);
        delete[] message;
    }
}

void LiveKeyboard::rememberLine(const char *inLine) {
    // Walks backwards so that deleting an element does not shift those still to be checked. Saying
    // "a" again after "a", "b" leaves "b", "a": the repeated line becomes the newest.
    for (int i = mSentChatPhrases.size() - 1; i >= 0; i--) {
        if (strcmp(mSentChatPhrases.getElementDirect(i), inLine) == 0) {
            delete[] mSentChatPhrases.getElementDirect(i);
            mSentChatPhrases.deleteElement(i);
        }
    }
    mSentChatPhrases.push_back(stringDuplicate(inLine));
}

void LiveKeyboard::specialKeyDown(int inCode, const KeyModifiers &inMods) {
    if (showBugMessage || !mLink.hasServerSocket()) {
        return;
    }
    if (mView->vogMode && !TextField::isAnyFocused()) {
        // The modifiers multiply: 1 cell plain, 2 with a command key, 5 with Shift and 10 with
        // both.
        int jump = 1;
        if (inMods.command) {
            jump *= 2;
        }
        if (inMods.shift) {
            jump *= 5;
        }
        int dx = 0, dy = 0;
        if (inCode == arrowUp) {
            dy = jump;
        } else if (inCode == arrowDown) {
            dy = -jump;
        } else if (inCode == arrowRight) {
            dx = jump;
        } else if (inCode == arrowLeft) {
            dx = -jump;
        }
        if (dx != 0 || dy != 0) {
            // The message carries the target cell, not the distance: from x 7.9 a jump of 5 to the
            // right asks for 12. vogPos itself is not changed here.
            char *message = autoSprintf("VOGM %d %d#", wholeCell(mView->vogPos.x, false) + dx,
                                        wholeCell(mView->vogPos.y, false) + dy);
            mLink.send(message);
            delete[] message;
        }
        return;
    }
    if ((inCode != arrowUp && inCode != arrowDown) || mSayField == NULL) {
        return;
    }
    if (inCode == arrowUp && !typing()) {
        // The first Up opens the field with the newest sentence; further presses go on from there
        // through browseHistory.
        int n = mSentChatPhrases.size();
        openChat(n > 0 ? mSentChatPhrases.getElementDirect(n - 1) : "");
        return;
    }
    browseHistory(inCode);
}

// No position is stored: it is found again by looking for the field's text among the remembered
// lines. Text that was edited or never sent counts as standing just past the newest line.
void LiveKeyboard::browseHistory(int inCode) {
    int n = mSentChatPhrases.size();
    int pos = n;
    char *text = mSayField->getText();
    if (text[0] != '\0') {
        for (int i = n - 1; i >= 0; i--) {
            if (strcmp(mSentChatPhrases.getElementDirect(i), text) == 0) {
                pos = i;
                break;
            }
        }
    }
    delete[] text;
    // With three lines and the newest (index 2) in the field, Up shows index 1, while Down reaches
    // 3, past the end, and empties the field.
    pos += (inCode == arrowUp) ? -1 : 1;
    // Up on the oldest line leaves both the field and the note paper as they are.
    if (pos < 0) {
        return;
    }
    // Must precede setText, so that the marks come from the note as it stood before the recalled
    // line replaces it.
    eraseNote();
    mSayField->setText(pos < n ? mSentChatPhrases.getElementDirect(pos) : "");
}

void LiveKeyboard::eraseNote() {
    if (mNotePaper == NULL || mNotePaper->mCurrentNoteChars.size() == 0) {
        return;
    }
    SimpleVector<char> &chars = mNotePaper->mCurrentNoteChars;
    SimpleVector<doublePair> &offsets = mNotePaper->mCurrentNoteCharOffsets;
    // Characters and offsets are read in pairs, so the shorter list sets the limit.
    int numCurrent = chars.size() < offsets.size() ? chars.size() : offsets.size();
    InterfaceState &n = *mNotes;
    // Ages the older marks first: a fade of 1 drops to about 0.8, 0.6 and 0.4, then by 0.1 each
    // time. The new marks are added after this loop and so start at full strength.
    for (int i = n.mErasedNoteChars.size() - 1; i >= 0; i--) {
        float *fade = n.mErasedNoteCharFades.getElement(i);
        *fade -= (*fade > 0.5f) ? 0.2f : 0.1f;
        bool drop = *fade <= 0;
        char e = n.mErasedNoteChars.getElementDirect(i);
        doublePair eAt = n.mErasedNoteCharOffsets.getElementDirect(i);
        for (int c = 0; c < numCurrent && !drop; c++) {
            // The same character at the same place is about to be added again below, so the old
            // mark goes to avoid a double.
            drop = chars.getElementDirect(c) == e && equal(offsets.getElementDirect(c), eAt);
        }
        if (drop) {
            // The three lists share one index, so an entry must leave all of them together.
            n.mErasedNoteChars.deleteElement(i);
            n.mErasedNoteCharOffsets.deleteElement(i);
            n.mErasedNoteCharFades.deleteElement(i);
        }
    }
    for (int c = 0; c < numCurrent; c++) {
        n.mErasedNoteChars.push_back(chars.getElementDirect(c));
        n.mErasedNoteCharOffsets.push_back(offsets.getElementDirect(c));
        n.mErasedNoteCharFades.push_back(1);
    }
}

void LiveKeyboard::toggleViewMode() {
    if (mView->vogMode) {
        mLink.send("VOGX 0 0#");
        mView->vogMode = false;
        // The picker belongs to view mode and must not stay on screen after it.
        if (vogPickerOn) {
            mLink.showPicker(false, pickerPos());
        }
        vogPickerOn = false;
        return;
    }
    mLink.send("VOGS 0 0#");
    mView->vogMode = true;
    mView->vogModeActuallyOn = false;
    LiveObject *ours = mPeople->getOurLiveObject();
    // The camera starts at the player; without one it keeps its last position.
    if (ours != NULL) {
        mView->vogPos = ours->currentPos;
    }
    vogPickerOn = false;
    // Camera positions are in cells, and a cell is 128 world pixels wide.
    mLink.centreView(mult(mView->vogPos, 128));
}

doublePair LiveKeyboard::pickerPos() const {
    // For the camera cell (2, 3) this gives (256 + 510, 384 + 90) = (766, 474).
    return add(mult(mView->vogPos, 128), doublePair{510, 90});
}

void LiveKeyboard::pickerActed() {
    if (!mView->vogMode) {
        return;
    }
    int id = mLink.getPickedObject();
    if (id != -1) {
        // The camera position is rounded to the nearest cell here, unlike the arrow moves, which
        // cut off the fraction.
        char *message = autoSprintf("VOGI %d %d %d#", wholeCell(mView->vogPos.x, true),
                                    wholeCell(mView->vogPos.y, true), id);
        mLink.send(message);
        delete[] message;
    }
}
