#ifndef GAMESOURCE_ONLINE_SERVERACTIONPAGE_H
#define GAMESOURCE_ONLINE_SERVERACTIONPAGE_H

// A page that runs one web action through the serial queue while it is the current page: it
// builds "<service>?action=<word>&<name>=<value>...", shows the waiting icon, steps the request
// once per frame, turns known error words into a status line (or a signal), and keeps the parts
// of a good answer for its owner, who polls isResponseReady and isError after each step. The
// answer is read by webActionProtocol. Main thread only.

#include "brassLoom/system/Time.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/textField.h"

class ServerActionPage : public GamePage {
    public:
        // An answer of inRequiredNumResponseParts named parts, then "OK". The texts are copied.
        ServerActionPage(const char *inServerURL, const char *inActionName,
                         int inRequiredNumResponseParts, const char *inResponsePartNames[],
                         char inAttachAccountHmac = false);

        // A free-form answer: any number of parts, then "OK".
        ServerActionPage(const char *inServerURL, const char *inActionName,
                         char inAttachAccountHmac = false);

        // Removes a running request from the queue.
        virtual ~ServerActionPage() override;

        void setActionName(const char *inActionName);

        // Stores a parameter, sent as it is (callers URL-encode free text); one of the same
        // name is removed first, so the new value goes last. The int form writes "%d".
        void setActionParameter(const char *inParameterName, const char *inParameterValue);
        void setActionParameter(const char *inParameterName, int inParameterValue);
        void clearActionParameters();

        // Replaces the expected parts (-1: free form) and drops a stored answer.
        void setResponsePartNames(int inRequiredNumResponseParts,
                                  const char *inResponsePartNames[]);

        void setAttachAccountHmac(char inAttach);

        // An answer is not acted upon before this many seconds since the start (0: none).
        void setMinimumResponseTime(int inSeconds);

        // An error word the service may answer with, and the translation key shown for it (a
        // literal that outlives the page). "DENIED" shows "requestDenied" from the start.
        void addServerErrorString(const char *inServerErrorString,
                                  const char *inUserMessageKey);

        // An error word that raises the named signal instead (a literal).
        void addServerErrorStringSignal(const char *inServerErrorString,
                                        const char *inSignalToTrigger);

        // With inFresh, starts the request; otherwise keeps the page as it was.
        virtual void makeActive(char inFresh) override;

        // Advances the request, once per frame.
        virtual void step() override;

        // Starts (or restarts) the action with the current parameters.
        void startRequest();

        char isResponseReady();
        char isError();
        char isActionInProgress();

        // A new copy of the stored part of that name (exact match), or NULL.
        char *getResponse(const char *inPartName);
        // The part as a decimal int; -1 when missing, not a number, or beyond int.
        int getResponseInt(const char *inPartName);
        // The part as a double; -1 when missing or not a number.
        double getResponseDouble(const char *inPartName);

        int getNumResponseParts();
        // A new copy of the stored part at that index, or NULL.
        char *getResponse(int inPartNumber);

        // Signed form values: sets "request_sequence_number" and "request_tag" and keeps the
        // key that setParametersFromString signs with (the pure account key and the number).
        void setupRequestParameterSecurity();
        // Sets the parameter to the URL-encoded text and "<name>_hmac" to the HMAC-SHA1 of the
        // plain text under that key; without a key, prints a line and sets nothing.
        void setParametersFromString(const char *inParameterName, const char *inString);
        // The same with the field's current text.
        void setParametersFromField(const char *inParameterName, TextField *inField);

    private:
        void initFields(const char *inServerURL, const char *inActionName,
                        char inAttachAccountHmac);
        void dropResponse();
        void readAnswer(const char *inBody);

        char *mServerURL;
        char *mActionName;
        SimpleVector<char *> mActionParameterNames;
        SimpleVector<char *> mActionParameterValues;
        char mAttachAccountHmac;
        SimpleVector<char *> mErrorStringList;
        SimpleVector<const char *> mErrorStringUserMessageKeys;
        SimpleVector<char *> mErrorStringListForSignals;
        SimpleVector<const char *> mErrorStringSignals;
        int mNumResponseParts;
        SimpleVector<char *> mResponsePartNames;
        SimpleVector<char *> mResponseParts;
        int mWebRequest;
        char mResponseReady;
        int mMinimumResponseSeconds;
        timeSec_t mRequestStartTime;
        // Holds the pure account key: wiped before it is freed.
        char *mParameterHmacKey;
};

#endif
