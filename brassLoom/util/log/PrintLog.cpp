/*
 * Formats log lines and prints them to standard output. The variadic forms wrap their arguments in
 * a va_list and pass it on, and the forms without a logger name add the default one, so they all
 * end in the logStringV that takes a name. That call is virtual, so a subclass such as FileLog
 * redirects every form by overriding it alone.
 */
#include "brassLoom/util/log/PrintLog.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "brassLoom/system/Time.h"
#include "brassLoom/util/log/threadPrintF.h"
#include "brassLoom/util/stringUtils.h"

const char *PrintLog::mDefaultLoggerName = "general";

PrintLog::PrintLog() : mLoggingLevel(Log::TRACE_LEVEL) {}

PrintLog::~PrintLog() {}

void PrintLog::setLoggingLevel(int inLevel) {
    mLock.lock();
    mLoggingLevel = inLevel;
    mLock.unlock();
}

int PrintLog::getLoggingLevel() {
    mLock.lock();
    int level = mLoggingLevel;
    mLock.unlock();
    return level;
}

void PrintLog::logString(int inLevel, const char *inFormatString, ...) {
    va_list args;
    va_start(args, inFormatString);
    logStringV(inLevel, inFormatString, args);
    va_end(args);
}

void PrintLog::logPrintf(int inLevel, const char *inFormatString, ...) {
    va_list args;
    va_start(args, inFormatString);
    logStringV(inLevel, inFormatString, args);
    va_end(args);
}

void PrintLog::logString(const char *inLoggerName, int inLevel, const char *inFormatString,
                         ...) {
    va_list args;
    va_start(args, inFormatString);
    logStringV(inLoggerName, inLevel, inFormatString, args);
    va_end(args);
}

void PrintLog::logStringV(int inLevel, const char *inFormatString, va_list inArgList) {
    logStringV(mDefaultLoggerName, inLevel, inFormatString, inArgList);
}

void PrintLog::logStringV(const char *inLoggerName, int inLevel, const char *inFormatString,
                          va_list inArgList) {
    // With the level at 3, a line of level 4 stops here before any formatting is done. Level 0
    // drops levels 1 to 6.
    if (inLevel > mLoggingLevel) {
        return;
    }
    char *message = generatePlainMessage(inFormatString, inArgList);
    char *line = generateLogMessage(inLoggerName, inLevel, message);
    delete [] message;
    // The finished line is passed as an argument, so a percent sign in it is not read as a format.
    // The newline goes in the same call, so no other thread's print can come between them.
    threadPrintF("%s\n", line);
    delete [] line;
}

// The formatting rule of the framework: every attempt walks its own copy of the argument list,
// the C library reports the length it needs, and a format it cannot format gives "" and a
// printed line.
char *PrintLog::generatePlainMessage(const char *inFormatString, va_list inArgList) {
    return vautoSprintf(inFormatString, inArgList);
}

char *PrintLog::generateLogMessage(const char *inLoggerName, int inLevel,
                                   const char *inMessage) {
    // mLock is taken further down, so callers build the line before they lock it themselves.
    timeSec_t seconds;
    unsigned long milliseconds;
    Time::getCurrentTime(&seconds, &milliseconds);

    time_t now = time(NULL);
    // ctime's text: 24 characters and a newline.
    char date[32];
    mLock.lock();
    ctime_r(&now, date);
    mLock.unlock();
    size_t dateLength = strlen(date);
    if (dateLength > 0) {
        // For the usual 25 characters this overwrites index 24, the newline, which would otherwise
        // split the log line in two.
        date[dateLength - 1] = '\0';
    }

    return autoSprintf("L%d | %s (%ld ms) | %s | %s", inLevel, date, (long)milliseconds,
                       inLoggerName, inMessage);
}
