/*
 * Routes static log calls to one shared Log object. The functions generated for each level pass
 * their text or argument list through small helpers to the object that getLog returns, and a
 * PrintLog is created there when nothing has been installed. Level filtering is left to that
 * object, so a caller's arguments are evaluated even for a line that is then dropped. setLog swaps
 * the object and carries the level across; the remaining functions forward to whichever object is
 * current.
 */
#include "brassLoom/util/log/AppLog.h"

#include <stdarg.h>
#include <stddef.h>

#include "brassLoom/util/log/PrintLog.h"

// Holds the current log and deletes it at exit. Its constructor is a constant initialisation,
// so the pointer is NULL before any unit's static initialisation runs; the first use makes the
// PrintLog, whichever unit logs first.
class LogPointerWrapper {
    public:
        constexpr LogPointerWrapper() : mLog(NULL) {}
        ~LogPointerWrapper() {
            delete mLog;
            mLog = NULL;
        }

        Log *get() {
            if (mLog == NULL) {
                mLog = new PrintLog();
            }
            return mLog;
        }

        Log *mLog;
};

LogPointerWrapper AppLog::mLogPointerWrapper;

namespace {

void logV(int inLevel, const char *inFormatString, va_list inArgList)
    __attribute__((format(printf, 2, 0)));
void logV(int inLevel, const char *inFormatString, va_list inArgList) {
    AppLog::getLog()->logStringV(inLevel, inFormatString, inArgList);
}

void logNamedV(const char *inLoggerName, int inLevel, const char *inFormatString,
               va_list inArgList) __attribute__((format(printf, 3, 0)));
void logNamedV(const char *inLoggerName, int inLevel, const char *inFormatString,
               va_list inArgList) {
    AppLog::getLog()->logStringV(inLoggerName, inLevel, inFormatString, inArgList);
}

// Outside text (names, server messages, addresses) reaches these, so it is never the format.
void logLiteral(int inLevel, const char *inString) {
    // With "%s" as the format, text such as "100%d" is written as it stands instead of reading an
    // argument that was not passed.
    AppLog::getLog()->logString(inLevel, "%s", inString);
}

}  // namespace

// For the name info this makes info(text), infoF(format, ...) and info(loggerName, format, ...). A
// call with two strings picks the last one, so info("net", "up") logs "up" under "net", and its
// second string is read as a format.
#define APPLOG_LEVEL_FORMS(name, level)                                                   \
    void AppLog::name(const char *inString) { logLiteral(level, inString); }              \
    void AppLog::name##F(const char *inFormatString, ...) {                                \
        va_list args;                                                                      \
        va_start(args, inFormatString);                                                    \
        logV(level, inFormatString, args);                                                 \
        va_end(args);                                                                      \
    }                                                                                      \
    void AppLog::name(const char *inLoggerName, const char *inFormatString, ...) {         \
        va_list args;                                                                      \
        va_start(args, inFormatString);                                                    \
        logNamedV(inLoggerName, level, inFormatString, args);                              \
        va_end(args);                                                                      \
    }

APPLOG_LEVEL_FORMS(criticalError, Log::CRITICAL_ERROR_LEVEL)
APPLOG_LEVEL_FORMS(error, Log::ERROR_LEVEL)
APPLOG_LEVEL_FORMS(warning, Log::WARNING_LEVEL)
APPLOG_LEVEL_FORMS(info, Log::INFO_LEVEL)
APPLOG_LEVEL_FORMS(detail, Log::DETAIL_LEVEL)
APPLOG_LEVEL_FORMS(trace, Log::TRACE_LEVEL)

#undef APPLOG_LEVEL_FORMS

void AppLog::setLog(Log *inLog) {
    // inLog must not be NULL, because its level is set below. get() makes a PrintLog if none
    // exists yet, so there is a level to carry over even on the first call.
    Log *current = mLogPointerWrapper.get();
    // The level has to be read before the delete, since it lives in the old object.
    int level = current->getLoggingLevel();
    if (current != inLog) {
        delete current;
    }
    mLogPointerWrapper.mLog = inLog;
    inLog->setLoggingLevel(level);
}

Log *AppLog::getLog() {
    // The pointer is good until setLog installs a different log, which deletes this one.
    return mLogPointerWrapper.get();
}

void AppLog::setLoggingLevel(int inLevel) {
    getLog()->setLoggingLevel(inLevel);
}

int AppLog::getLoggingLevel() {
    return getLog()->getLoggingLevel();
}

void AppLog::printOutNextMessage() {
    getLog()->printOutNextMessage();
}

void AppLog::printAllMessages(char inPrintAlso) {
    getLog()->printAllMessages(inPrintAlso);
}
