#ifndef TANDREL_GAMESOURCE_ONLINE_SERIALWEBREQUESTS_H
#define TANDREL_GAMESOURCE_ONLINE_SERIALWEBREQUESTS_H

// The queue that runs the web requests of the server-action pages strictly one after another,
// retrying a request that takes too long. Main thread only.

// The queue handle whose attempt is running, or -1.
extern int currentActiveSerialWebRequest;

// How a queued request is going: 0 when the handle is not queued, not yet started, or started
// less than half the retry time ago; 1 once its first attempt has run that long; and the
// number of restarts plus one once it has been restarted.
int getWebRequestRetryStatus(int inHandle);

#endif
