#ifndef TANDREL_TESTS_SUPPORT_LOGLINES_H
#define TANDREL_TESTS_SUPPORT_LOGLINES_H

#include <string>

// The parts of one line of the log file:
// "L4 | Sun Dec 27 13:49:05 2026 (123 ms) | general | message".
struct LogLineParts {
    int level = 0;
    std::string date;  // the 24 characters between the first separator and the milliseconds
    int millis = 0;
    std::string logger;
    std::string message;
};

// Splits a log line into its parts; false when the line does not have the log's layout (the
// date is taken as any 24 characters).
bool parseLogLine(const std::string &inLine, LogLineParts *outParts);

// True for a date written as "Sun Dec 27 13:49:05 2026".
bool isLogDate(const std::string &inDate);

#endif
