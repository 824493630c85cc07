#ifndef BRASSLOOM_GAME_OSSERVICES_H
#define BRASSLOOM_GAME_OSSERVICES_H

// Operating-system services the shell offers the game. Main thread only.
//
// While a recording plays back, the services that reach outside the process (opening a URL,
// relaunching, starting the update program, writing the clipboard) log and do nothing: a
// recording from elsewhere must not start programs.

class Image;

// The window size in pixels.
void getScreenDimensions(int *outWidth, int *outHeight);

// The text of a translation key; it belongs to the translation tables.
const char *translate(const char *inTranslationKey);

bool isClipboardSupported();
// The clipboard's text as a new string (the caller frees it); "" when there is none or the
// clipboard cannot be read.
char *getClipboardText();
// Replaces the clipboard's text with a copy of inText; nothing happens when it cannot be set.
void setClipboardText(const char *inText);

bool isURLLaunchSupported();
// Opens an "http://" or "https://" URL with the desktop's opener program, handed over as one
// argument without any command interpreter. Other URLs, and URLs with control characters, are
// refused with a logged line. Does not wait.
void launchURL(const char *inURL);

// Starts this same program again and ends this process with status 0. Returns false (with a
// logged line) only when the new instance cannot be started.
bool relaunchGame();

// Starts the separate update program "dadozEvurOvuver" from the program's own folder, without
// arguments and without waiting. False when it cannot be started.
bool runDadozEvurOvuver();

// Ends the process with status 0.
void quitGame();

bool isPrintingSupported();
void printImage(Image *inImage, bool inFullColor);

#endif
