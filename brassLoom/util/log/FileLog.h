#ifndef BRASSLOOM_UTIL_LOG_FILELOG_H
#define BRASSLOOM_UTIL_LOG_FILELOG_H

#include <stdio.h>

#include "brassLoom/system/Time.h"
#include "brassLoom/util/log/PrintLog.h"

// A log that appends its lines to a file and flushes each one. Once more than
// inSecondsBetweenBackups have passed since it was opened or last rotated, the line just written
// is followed by a rotation: the file becomes "<name>.backup" (replacing the old backup) and a
// new empty file is started. When the file cannot be opened, "default.log" is tried; when that
// fails too, lines are dropped. Lines of different threads never interleave.
class FileLog : public PrintLog {
    public:
        FileLog(const char *inFileName, unsigned long inSecondsBetweenBackups);
        virtual ~FileLog();

        virtual void logStringV(const char *inLoggerName, int inLevel,
                                const char *inFormatString, va_list inArgList)
            __attribute__((format(printf, 4, 0)));
        using PrintLog::logStringV;

        // Rotates now.
        void makeBackup();

        static const char *mDefaultLogFileName;

    protected:
        FILE *mLogFile;
        char *mLogFileName;
        unsigned int mSecondsBetweenBackups;
        timeSec_t mTimeOfLastBackup;
};

#endif
