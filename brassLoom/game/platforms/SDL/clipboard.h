#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_CLIPBOARD_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_CLIPBOARD_H

// Where the clipboard's text lives. The desktop's clipboard is used unless a test puts an
// in-memory one in its place.
class ClipboardBackend {
    public:
        virtual ~ClipboardBackend() {}
        virtual bool isSupported() = 0;
        // A new string, or NULL when there is no text or it cannot be read.
        virtual char *getText() = 0;
        // False when the text could not be set.
        virtual bool setText(const char *inText) = 0;
};

// The backend in use (the desktop's by default). Not owned by the caller.
ClipboardBackend *getClipboardBackend();

// Replaces the backend (not taken over); NULL goes back to the desktop's.
void setClipboardBackend(ClipboardBackend *inBackend);

// The desktop's clipboard (the CLIPBOARD selection of the X display), reached through the
// "xclip" program; supported only when a display and that program exist.
ClipboardBackend *getDesktopClipboard();

#endif
