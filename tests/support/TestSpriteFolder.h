#ifndef TANDREL_TESTS_SUPPORT_TESTSPRITEFOLDER_H
#define TANDREL_TESTS_SUPPORT_TESTSPRITEFOLDER_H

// Writes a small "sprites" folder into a test's temporary folder and loads it into the real
// sprite bank (a GL context must exist: open a GLTestWindow first). Each sprite is a picture
// of w x h pixels, opaque in the rectangle [x0, x1) x [y0, y1) (rows from the top) and
// transparent elsewhere; the whole picture when the rectangle is left empty. Free the bank
// with freeSpriteBank afterwards.
//
//     loadTestSprites(dir, {{1, "Body", 20, 30}, {2, "Shadow", 8, 8, true}});

#include <string>
#include <vector>

class TempDir;

struct TestSprite {
    int id;
    std::string tag;
    int w, h;
    bool multiplicative = false;
    int anchorX = 0, anchorY = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The colour of the opaque pixels.
    unsigned char r = 255, g = 255, b = 255;
};

// Writes the folder (relative to inDir) and loads the bank from the working folder, which
// must be inDir. False when a file could not be written.
bool loadTestSprites(const TempDir &inDir, const std::vector<TestSprite> &inSprites);

#endif
