#ifndef BRASSLOOM_UTIL_LOG_LOG_H
#define BRASSLOOM_UTIL_LOG_LOG_H

#include <stdarg.h>

// A levelled log. A line is written when its level is at most the log's level; level 0 writes
// nothing. In every operation the format is a printf format: outside text must be passed as an
// argument ("%s"), never as the format.
class Log {
    public:
        static constexpr int DEACTIVATE_LEVEL = 0;
        static constexpr int CRITICAL_ERROR_LEVEL = 1;
        static constexpr int ERROR_LEVEL = 2;
        static constexpr int WARNING_LEVEL = 3;
        static constexpr int INFO_LEVEL = 4;
        static constexpr int DETAIL_LEVEL = 5;
        static constexpr int TRACE_LEVEL = 6;

        Log() : mPrintOutNextMessage(false), mPrintAllMessages(false) {}
        virtual ~Log() {}

        virtual void setLoggingLevel(int inLevel) = 0;
        virtual int getLoggingLevel() = 0;

        // Lines under the default logger name.
        virtual void logString(int inLevel, const char *inFormatString, ...)
            __attribute__((format(printf, 3, 4))) = 0;
        virtual void logPrintf(int inLevel, const char *inFormatString, ...)
            __attribute__((format(printf, 3, 4))) = 0;

        // A line under the given logger name.
        virtual void logString(const char *inLoggerName, int inLevel,
                               const char *inFormatString, ...)
            __attribute__((format(printf, 4, 5))) = 0;

        virtual void logStringV(int inLevel, const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 3, 0))) = 0;

        // The one that writes.
        virtual void logStringV(const char *inLoggerName, int inLevel,
                                const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 4, 0))) = 0;

        // Echo the next written line to standard output as well.
        void printOutNextMessage() { mPrintOutNextMessage = true; }

        // Echo every written message, without its prefix, to standard output as well.
        void printAllMessages(char inPrintAlso) { mPrintAllMessages = inPrintAlso; }

    protected:
        bool mPrintOutNextMessage;
        bool mPrintAllMessages;

    private:
        Log(const Log &) = delete;
        Log &operator=(const Log &) = delete;
};

#endif
