#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_KEYBOARDCOMMANDS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_KEYBOARDCOMMANDS_H

#include <functional>
#include <memory>

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/frame/viewMode.h"
#include "gameSource/liveWorld/input/liveSwitches.h"
#include "gameSource/liveWorld/input/liveTriggers.h"
#include "gameSource/liveWorld/link/worldConnection.h"
#include "gameSource/liveWorld/people/gameObjects.h"

class HintSheets;
class NotePaper;
class TextField;
struct SpeechCapture;
struct InterfaceState;

// The live world's keyboard: the chat line and what is said, typed slash commands, the
// sentences said before on the arrow keys, Tab through the hints, the keys held to change a
// click (E, X and Z), and the view mode of a privileged client. Main thread only.

// Special key codes.
enum LiveArrowKey { arrowLeft = 100, arrowUp = 101, arrowRight = 102, arrowDown = 103 };

// The modifier keys held with a key.
struct KeyModifiers {
    bool shift = false;
    // Ctrl, Alt or Meta.
    bool command = false;
};

// What the keyboard reaches outside the page's own state. Nothing is owned.
struct KeyboardLink {
    std::function<bool()> hasServerSocket;
    // The page's sendToServerSocket.
    std::function<void(const char *)> send;
    // Closes the server socket (the twin wait cancelled), switches the waiting icon off and
    // raises "twinCancel".
    std::function<void()> cancelTwinWait;
    // A message shown to the player for a while.
    std::function<void(const char *)> showGlobalMessage;
    // The player's leadership chain; whether the first person leads the second; the top
    // leader of a person; whether the second is exiled as the first sees it.
    std::function<SimpleVector<int>()> ourLeadershipChain;
    std::function<bool(LiveObject *, LiveObject *)> isFollower;
    std::function<int(LiveObject *)> getTopLeader;
    std::function<bool(LiveObject *, LiveObject *)> isExiled;
    // The leader command was typed: the next "lead" home marker takes the top priority.
    std::function<void()> noteLeaderCommand;
    // Starts or stops counting drawn sprites for the frame-rate read-out.
    std::function<void(bool)> countSpriteDraws;
    // Zeroes the connection's traffic counts (the network read-out starts again).
    std::function<void()> zeroTrafficCounts;
    // Makes the connection's next read fail once, so the page takes its way for a lost
    // connection.
    std::function<void()> forceDisconnect;
    // View mode: shows or hides the object picker at a world position (its listener with it);
    // centres the view on world pixels.
    std::function<void(bool, doublePair)> showPicker;
    std::function<void(doublePair)> centreView;
    // The picker's chosen object, or -1.
    std::function<int()> getPickedObject;
};

// A new text: the line's tokens (runs of bytes 33 to 127) joined by single spaces; "" for a
// line without a token.
char *normaliseChatLine(const char *inLine);

// Whether the typed line is the command: it begins with the command's translation and,
// trimmed of white space, has the translation's length.
bool commandTyped(const char *inTyped, const char *inCommandKey);

// Replaces the person's speech by a copy of the label until inETATime.
void showPlayerLabel(LiveObject *ioPerson, const char *inLabel, double inETATime);

class LiveKeyboard {
    public:
        // Nothing is owned; all must outlive the keyboard. The erased marks of the note paper
        // live in inNotes. Without a say field (no font to write it in) nothing is typed or
        // recalled; the other keys still act.
        LiveKeyboard(TextField *inSayField, GameObjects *inPeople, HintSheets *inHints,
                     LiveSwitches *inSwitches, PingState *inPing, InterfaceState *inNotes,
                     const KeyboardLink &inLink);
        ~LiveKeyboard();
        LiveKeyboard(const LiveKeyboard &) = delete;
        LiveKeyboard &operator=(const LiveKeyboard &) = delete;

        void keyDown(unsigned char inKey, const KeyModifiers &inMods);
        void keyUp(unsigned char inKey);
        void specialKeyDown(int inCode, const KeyModifiers &inMods);
        // The object picker chose something (view mode only).
        void pickerActed();

        // The sentences said in this life, oldest first, without duplicates.
        SimpleVector<char *> *sentChatPhrases() { return &mSentChatPhrases; }

        // A new life: E, Z and X released, the diagnostic read-outs off, the picker of view
        // mode hidden (the page's view mode itself is the page's to reset), the sentences said
        // forgotten. Nothing is sent.
        void resetForFreshStart();

        // The note paper whose written characters a recalled line erases (not owned; NULL:
        // nothing is written).
        void setNotePaper(NotePaper *inPaper) { mNotePaper = inPaper; }

        bool mEKeyDown = false;
        bool mZKeyDown = false;
        bool mXKeyDown = false;
        // Storefront mode: Z stands in for Shift.
        bool mUsingSteam = false;
        bool mStartedLoadingFirstObjectSet = false;
        // The twin code of a twin birth, set while the player waits for its twins.
        bool userTwinCodeSet = false;
        // A bug message is shown: keys are ignored but "%".
        int showBugMessage = 0;
        // False while the space bar is held.
        bool shouldMoveCamera = true;
        // The page's view mode (by default one of the keyboard's own).
        ViewModeState *viewMode() { return mView; }
        void setViewMode(ViewModeState *inViewMode) { mView = inViewMode; }
        bool vogPickerOn = false;
        // The setting "vogModeOn".
        bool vogAllowed = false;
        // Speech capture, allowed by "allowSavingSpeech".
        // The speech capture "S" starts; NULL for none.
        SpeechCapture *speechCapture = NULL;

    private:
        void stepHint(const KeyModifiers &inMods);
        void pressEnter();
        void openChat(const char *inText);
        void processChatLine(const char *inLine);
        bool runCommand(const char *inLine);
        // Labels everyone inWho picks; returns how many.
        int labelPeople(const char *inLabelKey, const std::function<bool(LiveObject *)> &inWho);
        // Where the picker stands in view mode: right of the camera cell.
        doublePair pickerPos() const;
        void sendCount(int inCount, const char *inNone, const char *inOne, const char *inMany);
        void sendFormatted(const char *inFormat, const char *inText);
        void rememberLine(const char *inLine);
        void browseHistory(int inCode);
        void eraseNote();
        void toggleViewMode();
        bool typing() const;

        TextField *mSayField;
        GameObjects *mPeople;
        HintSheets *mHints;
        LiveSwitches *mSwitches;
        PingState *mPing;
        InterfaceState *mNotes;
        NotePaper *mNotePaper = NULL;
        KeyboardLink mLink;
        SimpleVector<char *> mSentChatPhrases;
        ViewModeState mOwnView;
        ViewModeState *mView = &mOwnView;
};

#endif
