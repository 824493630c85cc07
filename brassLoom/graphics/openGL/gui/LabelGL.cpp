/*
 * Keeps its own copy of a string and draws it through a shared text renderer, with a total width
 * of one label height per character.
 */
#include "brassLoom/graphics/openGL/gui/LabelGL.h"

#include <string.h>

#include "brassLoom/graphics/openGL/gui/TextGL.h"
#include "brassLoom/util/stringUtils.h"

LabelGL::LabelGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                 const char *inString, TextGL *inText)
        : GUIComponentGL(inAnchorX, inAnchorY, inWidth, inHeight), mText(inText),
          mString(stringDuplicate(inString)) {}

LabelGL::~LabelGL() {
    delete [] mString;
}

void LabelGL::fireRedraw() {
    if (mText == NULL) {
        return;
    }
    mText->drawText(mString, mAnchorX, mAnchorY, mHeight * strlen(mString), mHeight);
}

void LabelGL::setText(const char *inString) {
    // Copied before the old string is deleted, so a caller may pass this label's own getText().
    char *copy = stringDuplicate(inString);
    delete [] mString;
    mString = copy;
}
