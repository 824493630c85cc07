/*
 * Remembers the variable's state on construction, changes it, and puts that state back on
 * destruction, so nested scopes for one name unwind in reverse order.
 */
#ifndef TANDREL_TESTS_SUPPORT_SCOPEDENV_H
#define TANDREL_TESTS_SUPPORT_SCOPEDENV_H

#include <stdlib.h>

#include <string>

// Sets (or, with NULL, unsets) an environment variable for the scope and restores it after.
class ScopedEnv {
    public:
        // The old value is copied into a string before the change, since the pointer from getenv
        // may not survive setenv.
        ScopedEnv(const char *inName, const char *inValue)
            : mName(inName), mHad(getenv(inName) != NULL),
              mOld(mHad ? getenv(inName) : "") {
            if (inValue == NULL) {
                unsetenv(inName);
            }
            else {
                setenv(inName, inValue, 1);
            }
        }
        ~ScopedEnv() {
            if (mHad) {
                setenv(mName.c_str(), mOld.c_str(), 1);
            }
            else {
                unsetenv(mName.c_str());
            }
        }
        ScopedEnv(const ScopedEnv &) = delete;
        ScopedEnv &operator=(const ScopedEnv &) = delete;

    private:
        std::string mName;
        // Declared before mOld, whose initialiser reads it.
        bool mHad;
        std::string mOld;
};

#endif
