/*
 * Splits a path string into steps and joins steps back into a string. Both constructors end in
 * setSteps, which copies every step, so a Path shares no strings with its inputs or with the Paths
 * that append makes from it. The delimiter and the root come from the static platform operations.
 */
#include "brassLoom/io/file/Path.h"

#include <string.h>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"


Path::Path(const char *inPathString)
    : mPathSteps(NULL), mNumSteps(0), mStepLength(NULL),
      mAbsolute(isAbsolute(inPathString)), mRootString(NULL) {

    const char *part = inPathString;
    if (mAbsolute) {
        mRootString = extractRoot(inPathString);
        // Skipping the root keeps its delimiter from being read as the end of an empty first step.
        part = &(inPathString[strlen(mRootString)]);
    }

    char delimiter = getDelimeter();
    int partLength = (int)strlen(part);
    while (partLength > 0 && part[partLength - 1] == delimiter) {
        partLength--;
    }

    // Every delimiter left separates two steps; an empty piece between two adjacent
    // delimiters is a step of its own.
    SimpleVector<char *> steps;
    // Without this test an empty remainder would produce one empty step, because the loop below
    // also runs for i equal to partLength.
    if (partLength > 0) {
        int start = 0;
        // The extra round at partLength closes the last step, which has no delimiter behind it.
        // With a slash as delimiter, "a//b" closes "a" at 1, an empty step at 2 and "b" at 4.
        for (int i = 0; i <= partLength; i++) {
            if (i == partLength || part[i] == delimiter) {
                char *step = new char[i - start + 1];
                memcpy(step, &(part[start]), i - start);
                step[i - start] = '\0';
                steps.push_back(step);
                start = i + 1;
            }
        }
    }

    char **pieces = steps.getElementArray();
    setSteps(pieces, steps.size());
    // Only the array of pointers is freed here; the strings belong to steps and go next, after
    // setSteps has copied them.
    delete [] pieces;
    steps.deallocateStringElements();
}


Path::Path(const char *const *inPathSteps, int inNumSteps, char inAbsolute,
           const char *inRootString)
    : mPathSteps(NULL), mNumSteps(0), mStepLength(NULL),
      mAbsolute(inAbsolute), mRootString(NULL) {
    if (inRootString != NULL) {
        mRootString = stringDuplicate(inRootString);
    }
    setSteps(inPathSteps, inNumSteps);
}


void Path::setSteps(const char *const *inPathSteps, int inNumSteps) {
    mNumSteps = inNumSteps;
    mPathSteps = new char *[inNumSteps];
    mStepLength = new int[inNumSteps];
    for (int i = 0; i < inNumSteps; i++) {
        mPathSteps[i] = stringDuplicate(inPathSteps[i]);
        mStepLength[i] = (int)strlen(inPathSteps[i]);
    }
}


Path::~Path() {
    for (int i = 0; i < mNumSteps; i++) {
        delete [] mPathSteps[i];
    }
    delete [] mPathSteps;
    delete [] mStepLength;
    delete [] mRootString;
}


Path *Path::append(const char *inStepString) {
    // The array borrows its pointers, and the constructor duplicates the strings, so only the
    // array is freed afterwards.
    const char **steps = new const char *[mNumSteps + 1];
    for (int i = 0; i < mNumSteps; i++) {
        steps[i] = mPathSteps[i];
    }
    steps[mNumSteps] = inStepString;
    Path *result = new Path(steps, mNumSteps + 1, mAbsolute, mRootString);
    delete [] steps;
    return result;
}


char *Path::getPathString(int *outLength) {
    char *root = NULL;
    int rootLength = 0;
    if (mAbsolute) {
        // An absolute path built from steps may carry no root string; the platform's default root
        // stands in.
        if (mRootString != NULL) {
            root = stringDuplicate(mRootString);
            rootLength = (int)strlen(root);
        }
        else {
            root = getAbsoluteRoot(&rootLength);
        }
    }

    int length = rootLength;
    for (int i = 0; i < mNumSteps; i++) {
        // One more for the delimiter after each step: root "/" with steps "usr" and "lib" gives 1
        // + 4 + 4 = 9, the length of "/usr/lib/".
        length += mStepLength[i] + 1;
    }

    char *result = new char[length + 1];
    int pos = 0;
    if (root != NULL) {
        memcpy(result, root, rootLength);
        pos = rootLength;
        delete [] root;
    }
    char delimiter = getDelimeter();
    for (int i = 0; i < mNumSteps; i++) {
        memcpy(&(result[pos]), mPathSteps[i], mStepLength[i]);
        pos += mStepLength[i];
        result[pos] = delimiter;
        pos++;
    }
    result[pos] = '\0';

    if (outLength != NULL) {
        *outLength = length;
    }
    return result;
}
