#ifndef GAMESOURCE_APPFLOW_APPPAGES_H
#define GAMESOURCE_APPFLOW_APPPAGES_H

class GamePage;
class ServerActionPage;
class FinalMessagePage;
class ExtendedMessagePage;
class LoadingPage;
class LiveWorldPage;
class ExistingAccountPage;

// Every page of the run, made once at start-up (the live-world page at the end of loading)
// and deleted at exit, and the page that is stepped, drawn and given input. A page this build
// does not have yet stays NULL; switching to it stays on the current page with a printed line.
// Main thread only.
struct AppPages {
    ServerActionPage *getServerAddressPage;
    FinalMessagePage *finalMessagePage;
    LoadingPage *loadingPage;
    GamePage *autoUpdatePage;
    LiveWorldPage *livingLifePage;
    ExistingAccountPage *existingAccountPage;
    ExtendedMessagePage *extendedMessagePage;
    GamePage *rebirthChoicePage;
    GamePage *settingsPage;
    GamePage *reviewPage;
    GamePage *twinPage;
    GamePage *pollPage;
    GamePage *geneticHistoryPage;

    GamePage *currentGamePage;
};

AppPages *getAppPages();

#endif
