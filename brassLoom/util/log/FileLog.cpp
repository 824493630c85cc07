/*
 * Writes log lines to a file and rotates that file by age. The constructor opens the file, and
 * logStringV builds a line, writes and flushes it, then asks logClockNow whether a rotation is
 * due. The file handle, the backup time and the echo flags are used under the lock inherited from
 * PrintLog.
 */
#include "brassLoom/util/log/FileLog.h"

#include <stdio.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/log/logClock.h"
#include "brassLoom/util/log/threadPrintF.h"
#include "brassLoom/util/stringUtils.h"

const char *FileLog::mDefaultLogFileName = "default.log";

FileLog::FileLog(const char *inFileName, unsigned long inSecondsBetweenBackups)
    : mLogFile(NULL),
      mLogFileName(stringDuplicate(inFileName)),
      mSecondsBetweenBackups((unsigned int)inSecondsBetweenBackups),
      mTimeOfLastBackup(logClockNow()) {
    // Append mode keeps the lines of earlier runs.
    mLogFile = fopen(mLogFileName, "a");
    if (mLogFile != NULL) {
        return;
    }
    printf("Log file %s failed to open.\n", mLogFileName);
    printf("Writing log to default file:  %s\n", mDefaultLogFileName);
    delete [] mLogFileName;
    mLogFileName = stringDuplicate(mDefaultLogFileName);
    mLogFile = fopen(mLogFileName, "a");
    if (mLogFile == NULL) {
        printf("Default log file %s failed to open.\n", mLogFileName);
    }
}

FileLog::~FileLog() {
    if (mLogFile != NULL) {
        fclose(mLogFile);
    }
    delete [] mLogFileName;
}

void FileLog::logStringV(const char *inLoggerName, int inLevel, const char *inFormatString,
                         va_list inArgList) {
    if (mLogFile == NULL || inLevel > mLoggingLevel) {
        return;
    }
    char *message = generatePlainMessage(inFormatString, inArgList);
    // This must come before mLock is taken below, since generateLogMessage locks it too.
    char *line = generateLogMessage(inLoggerName, inLevel, message);

    mLock.lock();
    // Looked at again under the lock: another thread's rotation may have lost the file.
    if (mLogFile != NULL) {
        fprintf(mLogFile, "%s\n", line);
        fflush(mLogFile);

        // The one-time echo wins over the echo of all messages, so a line is echoed once at most.
        if (mPrintOutNextMessage) {
            threadPrintF("%s\n", line);
            mPrintOutNextMessage = false;
        } else if (mPrintAllMessages) {
            threadPrintF("%s\n", message);
        }

        // With an interval of 60 and a last backup at 1000, a reading of 1060 does not rotate but
        // 1061 does.
        if (logClockNow() - mTimeOfLastBackup > mSecondsBetweenBackups) {
            makeBackup();
        }
    }
    mLock.unlock();

    delete [] line;
    delete [] message;
}

void FileLog::makeBackup() {
    // logStringV already holds mLock when it calls this, so the lock must allow the same thread to
    // take it again.
    mLock.lock();
    if (mLogFile != NULL) {
        fclose(mLogFile);
    }
    char *backupName = autoSprintf("%s.backup", mLogFileName);
    File backup(NULL, backupName);
    // The old backup goes first because on some platforms rename fails when the target exists.
    backup.remove();
    // A failed rename leaves the old lines in place; the reopen below then truncates them.
    rename(mLogFileName, backupName);
    delete [] backupName;

    mLogFile = fopen(mLogFileName, "w");
    if (mLogFile == NULL) {
        printf("Log file %s failed to open.\n", mLogFileName);
    }
    // The interval restarts even if the reopen failed. logStringV then returns early, so only a
    // direct call to makeBackup tries the file again.
    mTimeOfLastBackup = logClockNow();
    mLock.unlock();
}
