// Loads the content of a game folder the way the client does and writes the state of every
// bank as stable text (tests/support/BankDump.h), to compare two builds' loads byte for byte.
//
//     bankDump GAME_FOLDER OUTPUT_FILE [--no-sprites] [--no-sounds]
//
// The loaders write their caches into the folder, as the client does. Sprites need a GL
// context: run under Xvfb (xvfb-run -a) or with a display.

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/BankDump.h"
#include "tests/support/GLTestWindow.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s GAME_FOLDER OUTPUT_FILE [--no-sprites] [--no-sounds]\n",
                argv[0]);
        return 2;
    }
    bool sprites = true;
    bool sounds = true;
    for (int a = 3; a < argc; a++) {
        if (strcmp(argv[a], "--no-sprites") == 0) {
            sprites = false;
        } else if (strcmp(argv[a], "--no-sounds") == 0) {
            sounds = false;
        } else {
            fprintf(stderr, "unknown option %s\n", argv[a]);
            return 2;
        }
    }
    // The output is opened before entering the folder, so a relative name means the caller's.
    FILE *out = fopen(argv[2], "wb");
    if (out == NULL) {
        fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "cannot enter %s\n", argv[1]);
        fclose(out);
        return 1;
    }
    std::unique_ptr<GLTestWindow> window;
    if (sprites) {
        window.reset(new GLTestWindow(64, 64));
        if (!window->isOpen()) {
            fprintf(stderr, "no GL window: %s\n", window->error());
            fclose(out);
            return 1;
        }
    }
    loadContentBanks(sprites, sounds);
    std::string text = dumpContentBanks();
    freeContentBanks(sprites, sounds);
    size_t written = fwrite(text.data(), 1, text.size(), out);
    int closed = fclose(out);
    if (written != text.size() || closed != 0) {
        fprintf(stderr, "failed to write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
