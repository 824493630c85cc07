#ifndef BRASSLOOM_UTIL_LOG_APPLOG_H
#define BRASSLOOM_UTIL_LOG_APPLOG_H

#include "brassLoom/util/log/Log.h"

class LogPointerWrapper;

// The process-wide log. Until a log is installed with setLog, lines go to a PrintLog on
// standard output at the trace level. Every level has three forms:
//   info(text)                  writes the text literally (it is never read as a format);
//   infoF(format, ...)          writes a formatted message under the logger name "general";
//   info(loggerName, format, ...) writes a formatted message under the given logger name.
// Any thread may log.
class AppLog {
    public:
        static void criticalError(const char *inString);
        static void criticalErrorF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void criticalError(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        static void error(const char *inString);
        static void errorF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void error(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        static void warning(const char *inString);
        static void warningF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void warning(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        static void info(const char *inString);
        static void infoF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void info(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        static void detail(const char *inString);
        static void detailF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void detail(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        static void trace(const char *inString);
        static void traceF(const char *inFormatString, ...)
            __attribute__((format(printf, 1, 2)));
        static void trace(const char *inLoggerName, const char *inFormatString, ...)
            __attribute__((format(printf, 2, 3)));

        // Takes ownership of inLog and gives it the current log's level. The current log is
        // deleted unless it is inLog itself.
        static void setLog(Log *inLog);
        // The current log (still owned here).
        static Log *getLog();

        static void setLoggingLevel(int inLevel);
        static int getLoggingLevel();

        static void printOutNextMessage();
        static void printAllMessages(char inPrintAlso);

    protected:
        static LogPointerWrapper mLogPointerWrapper;
};

#endif
