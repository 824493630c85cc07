#ifndef BRASSLOOM_UTIL_LOG_PRINTLOG_H
#define BRASSLOOM_UTIL_LOG_PRINTLOG_H

#include "brassLoom/system/MutexLock.h"
#include "brassLoom/util/log/Log.h"

// A log that prints its lines to standard output (through threadPrintF), starting at the trace
// level. Lines look like "L4 | Sun Dec 27 13:49:05 2026 (123 ms) | general | the message".
// Any thread may log.
class PrintLog : public Log {
    public:
        PrintLog();
        virtual ~PrintLog();

        virtual void setLoggingLevel(int inLevel);
        virtual int getLoggingLevel();

        virtual void logString(int inLevel, const char *inFormatString, ...)
            __attribute__((format(printf, 3, 4)));
        virtual void logPrintf(int inLevel, const char *inFormatString, ...)
            __attribute__((format(printf, 3, 4)));
        virtual void logString(const char *inLoggerName, int inLevel,
                               const char *inFormatString, ...)
            __attribute__((format(printf, 4, 5)));
        virtual void logStringV(int inLevel, const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 3, 0)));
        virtual void logStringV(const char *inLoggerName, int inLevel,
                                const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 4, 0)));

        // The logger name of the forms that take none: "general".
        static const char *mDefaultLoggerName;

    protected:
        int mLoggingLevel;
        // Guards the level and the date formatting; held by FileLog while it writes.
        MutexLock mLock;

        // The formatted message as a new string ("" when the format cannot be formatted).
        static char *generatePlainMessage(const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 1, 0)));

        // A new string: the whole line for the message, without a newline.
        char *generateLogMessage(const char *inLoggerName, int inLevel, const char *inMessage);
};

#endif
