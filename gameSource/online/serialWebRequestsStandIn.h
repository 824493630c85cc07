#ifndef TANDREL_GAMESOURCE_ONLINE_SERIALWEBREQUESTSSTANDIN_H
#define TANDREL_GAMESOURCE_ONLINE_SERIALWEBREQUESTSSTANDIN_H

// Until the serial queue is built, a stand-in answers for it: no request runs and every
// retry status is 0. Tests steer it here.

// Makes inHandle the running request (-1: none) with the given retry status.
void setStandInSerialWebRequestForTests(int inHandle, int inRetryStatus);

#endif
