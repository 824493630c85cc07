#ifndef BRASSLOOM_UTIL_LOG_THREADPRINTF_H
#define BRASSLOOM_UTIL_LOG_THREADPRINTF_H

// printf to standard output under one process-wide lock, so that prints of different threads
// never interleave. Returns what vprintf returns.
int threadPrintF(const char *inFormatString, ...) __attribute__((format(printf, 1, 2)));

#endif
