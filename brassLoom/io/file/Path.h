#ifndef BRASSLOOM_IO_FILE_PATH_H
#define BRASSLOOM_IO_FILE_PATH_H

#include <stddef.h>

// A directory path held as steps, with an optional root in front. Owns all its strings.
// The delimiter and the root are the platform's (see the static operations).
class Path {
    public:
        // Parses a path string: a root in front makes it absolute, trailing delimiters
        // are dropped, and every delimiter separates two steps (so two adjacent ones
        // give an empty step). The empty string gives a relative path of no steps.
        Path(const char *inPathString);

        // Copies each step, and the root when it is not NULL; the caller keeps its arrays.
        Path(const char *const *inPathSteps, int inNumSteps, char inAbsolute,
             const char *inRootString = NULL);

        ~Path();

        // A new copy of this path with one more step at the end.
        Path *append(const char *inStepString);

        // A new string: the root when absolute, then every step followed by one
        // delimiter. outLength gets its length (it is also NUL-terminated); may be NULL.
        char *getPathString(int *outLength);

        int getNumSteps() { return mNumSteps; }
        char isAbsolute() { return mAbsolute; }

        // The platform's path rules.
        static char getDelimeter();
        // A new string holding the root of absolute paths; outLength gets its length.
        static char *getAbsoluteRoot(int *outLength);
        static char isAbsolute(const char *inPathString);
        // A new string holding the root that inPathString begins with, or NULL when it
        // is not absolute.
        static char *extractRoot(const char *inPathString);
        // True when inPathString is a root and nothing more.
        static char isRoot(const char *inPathString);

    private:
        char **mPathSteps;
        int mNumSteps;
        int *mStepLength;
        char mAbsolute;
        char *mRootString;

        void setSteps(const char *const *inPathSteps, int inNumSteps);

        Path(const Path &) = delete;
        Path &operator=(const Path &) = delete;
};

#endif
