/*
 * Puts a request-reading step in front of a reply script and hands the result to a TCP server,
 * which does the socket work.
 */
#include "tests/support/LoopbackHttpServer.h"

std::string httpResponse(const std::string &inStatus, const std::string &inBody) {
    return "HTTP/1.0 " + inStatus + "\r\nContent-Length: " + std::to_string(inBody.size()) +
           "\r\n\r\n" + inBody;
}

LoopbackScript LoopbackHttpServer::withRequestRead(const LoopbackScript &inReply) {
    LoopbackScript script;
    script.readHttpRequest();
    // The reply starts when the read step ends, which is at a complete request or at its time
    // limit.
    script.mSteps.insert(script.mSteps.end(), inReply.mSteps.begin(), inReply.mSteps.end());
    return script;
}

LoopbackHttpServer::LoopbackHttpServer(const LoopbackScript &inReply, int inMaxConnections)
    : mServer(withRequestRead(inReply), inMaxConnections) {
}

std::string LoopbackHttpServer::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(port());
}

std::string LoopbackHttpServer::url(const std::string &inPath) const {
    return "http://" + hostAndPort() + inPath;
}
