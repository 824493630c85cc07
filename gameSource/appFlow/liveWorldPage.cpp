#include "gameSource/appFlow/liveWorldPage.h"

#include <stdio.h>

namespace {

// Until the world page is part of the program, a connection attempt ends at once as a
// failed connection, so that the account page says so.
class UnconnectedWorldPage : public LiveWorldPage {
    public:
        virtual void makeActive(char inFresh) override {
            if (inFresh) {
                printf("This build has no world page; the connection is reported failed\n");
                setSignal("connectionFailed");
            }
        }
        virtual void runTutorial(int inNumber) override {
            (void)inNumber;
        }
        virtual int getRequiredVersion() override {
            return 0;
        }
        virtual char *getDeathReason() override {
            return NULL;
        }
};

LiveWorldPage *makeUnconnectedWorldPage() {
    return new UnconnectedWorldPage();
}

LiveWorldPageMaker sMaker = makeUnconnectedWorldPage;

}  // namespace

void setLiveWorldPageMaker(LiveWorldPageMaker inMaker) {
    sMaker = inMaker == NULL ? makeUnconnectedWorldPage : inMaker;
}

LiveWorldPage *makeLiveWorldPage() {
    return sMaker();
}
