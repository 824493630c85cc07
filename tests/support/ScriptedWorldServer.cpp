/*
 * Builds scripts for a loopback server, cuts what the client sent into messages, and makes the
 * server's own messages. The script methods add steps to a LoopbackScript and return the same
 * object, so calls chain in the order in which the steps are to run. ScriptedWorldServer hands the
 * finished scripts to a LoopbackTcpServer and later reads back the received bytes. In both
 * directions "#" ends a text message, but compressed payloads follow their header's "#" and have
 * no end mark of their own.
 */
#include "tests/support/ScriptedWorldServer.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/formats/zipCompress.h"

WorldServerScript &WorldServerScript::greet(const std::string &inChallenge, int inVersion,
                                            int inCurrentPlayers, int inMaxPlayers) {
    return sendRaw(buildSN(inCurrentPlayers, inMaxPlayers, inChallenge, inVersion));
}

WorldServerScript &WorldServerScript::expectMessage(int inTimeoutMs) {
    // The count runs from the start of the script, so the second call asks for the second "#".
    // awaitMessage does not raise it: an expectMessage placed after it still counts only the
    // expectMessage calls, and its "#" may have arrived already.
    mExpected++;
    mScript.readUntil("#", inTimeoutMs, mExpected);
    return *this;
}

WorldServerScript &WorldServerScript::awaitMessage(const std::string &inPrefix, int inTimeoutMs,
                                                  size_t inOccurrence) {
    // Every message but the first follows the "#" of the one before.
    mScript.readUntil("#" + inPrefix, inTimeoutMs, inOccurrence);
    return *this;
}

WorldServerScript &WorldServerScript::send(const std::string &inMessage) {
    return sendRaw(inMessage + "#");
}

// The messages go out together as one string: "A" and "B" become "A#B#FM#", and an empty list
// gives just "FM#".
WorldServerScript &WorldServerScript::sendFrame(const std::vector<std::string> &inMessages) {
    std::string bytes;
    for (const std::string &m : inMessages) {
        bytes += m + "#";
    }
    return sendRaw(bytes + "FM#");
}

WorldServerScript &WorldServerScript::sendRaw(const std::string &inBytes, size_t inChunk,
                                              int inDelayMs) {
    if (inChunk > 0) {
        mScript.sendInChunks(inBytes, inChunk, inDelayMs);
    }
    else {
        mScript.send(inBytes);
    }
    return *this;
}

WorldServerScript &WorldServerScript::stall(int inMs) {
    // Reads what the client sends meanwhile, so its sends never back up.
    mScript.neverAnswer(inMs);
    return *this;
}

WorldServerScript &WorldServerScript::close() {
    mScript.close();
    return *this;
}

WorldServerScript &WorldServerScript::reset() {
    mScript.reset();
    return *this;
}

namespace {

// Keeps the order, because the position of a script decides which connection plays it.
std::vector<LoopbackScript> loopbackScripts(const std::vector<WorldServerScript> &inScripts) {
    std::vector<LoopbackScript> scripts;
    for (const WorldServerScript &s : inScripts) {
        scripts.push_back(s.mScript);
    }
    return scripts;
}

}  // namespace

ScriptedWorldServer::ScriptedWorldServer(const WorldServerScript &inScript)
    : mServer(inScript.mScript, 1) {}

ScriptedWorldServer::ScriptedWorldServer(const std::vector<WorldServerScript> &inScripts,
                                         int inLifetimeMs)
    : mServer(loopbackScripts(inScripts), (int)inScripts.size(), inLifetimeMs) {}

std::vector<std::string> ScriptedWorldServer::receivedMessages(int inConnection) {
    std::vector<std::string> messages;
    std::string bytes = mServer.received(inConnection);
    size_t start = 0;
    // Bytes after the last "#" are an unfinished message and are left out: "A#B#C" gives "A" and
    // "B". Two "#" in a row give an empty message.
    for (size_t at = bytes.find('#'); at != std::string::npos; at = bytes.find('#', start)) {
        messages.push_back(bytes.substr(start, at - start));
        start = at + 1;
    }
    return messages;
}

bool ScriptedWorldServer::waitForMessages(size_t inCount, int inTimeoutMs, int inConnection) {
    // The steady clock keeps the wait's length right even if the system time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    // Each round fetches and cuts all the bytes again. The messages are counted before the
    // deadline is looked at, so a timeout of 0 still succeeds when enough have arrived.
    while (receivedMessages(inConnection).size() < inCount) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// With 3, 100, "abc" and 361 the lines are "SN", "3/100", "abc" and "361", then "#".
std::string buildSN(int inCurrentPlayers, int inMaxPlayers, const std::string &inChallenge,
                    int inVersion) {
    std::string text = "SN\n" + std::to_string(inCurrentPlayers) + "/" +
                       std::to_string(inMaxPlayers) + "\n" + inChallenge + "\n";
    if (inVersion >= 0) {
        text += std::to_string(inVersion) + "\n";
    }
    return text + "#";
}

std::string compressBytes(const std::string &inData) {
    int length = 0;
    // The data is passed with its length, so it may contain zero bytes. The returned array belongs
    // to this function, which copies it into the string before deleting it.
    unsigned char *packed =
        zipCompress((const unsigned char *)inData.data(), (int)inData.size(), &length);
    std::string bytes((const char *)packed, (size_t)length);
    delete [] packed;
    return bytes;
}

// The header gives the raw size first and the compressed size second. The payload may itself
// contain a "#" byte, so a reader has to go by the compressed size and not look for an end mark.
std::string buildMapChunk(int inSizeX, int inSizeY, int inX, int inY, const std::string &inRaw) {
    std::string packed = compressBytes(inRaw);
    return "MC\n" + std::to_string(inSizeX) + " " + std::to_string(inSizeY) + " " +
           std::to_string(inX) + " " + std::to_string(inY) + "\n" +
           std::to_string(inRaw.size()) + " " + std::to_string(packed.size()) + "\n#" + packed;
}

// Both sizes count bytes, in the same order as in buildMapChunk, and the payload again has no "#"
// after it.
std::string buildCompressedMessage(const std::string &inMessage) {
    std::string packed = compressBytes(inMessage);
    return "CM\n" + std::to_string(inMessage.size()) + " " + std::to_string(packed.size()) +
           "\n#" + packed;
}

// The order of the 25 fields is the format, so a new one cannot be put in the middle without
// shifting the rest. The defaults begin "1 19 0 0 0 0 0 0 0 0 -1 0.5". holding and clothing must
// not contain spaces, or the later fields move along.
std::string buildPersonLine(const PersonLine &l) {
    std::ostringstream out;
    out << l.id << " " << l.displayID << " " << l.facingOverride << " " << l.actionAttempt << " "
        << l.actionTargetX << " " << l.actionTargetY << " " << l.holding << " "
        << l.heldOriginValid << " " << l.heldOriginX << " " << l.heldOriginY << " "
        << l.heldTransitionSourceID << " " << l.heat << " " << l.doneMoving << " " << l.forced
        << " " << l.xd << " " << l.yd << " " << l.age << " " << l.invAgeRate << " "
        << l.lastSpeed << " " << l.clothing << " " << l.justAte << " " << l.justAteID << " "
        << l.responsiblePlayerID << " " << l.heldYum << " " << l.heldLearned;
    return out.str();
}

// No lines at all still gives a complete message, "PU", a line break and "#".
std::string buildPlayerUpdate(const std::vector<PersonLine> &inLines) {
    std::string text = "PU\n";
    for (const PersonLine &l : inLines) {
        text += buildPersonLine(l) + "\n";
    }
    return text + "#";
}

bool checkLoginHashes(const std::string &inLoginLine, const char *inPassword,
                      const char *inPureKey, const char *inChallenge, std::string *outWhy) {
    std::istringstream words(inLoginLine);
    std::string word, tag, email, passwordHash, keyHash;
    // Words are split at white space. The first three are read only to reach the two hashes, and
    // words after the fifth are ignored.
    if (!(words >> word >> tag >> email >> passwordHash >> keyHash)) {
        *outWhy = "fewer than five words: " + inLoginLine;
        return false;
    }
    char *expectedPassword = hmac_sha1(inPassword, inChallenge);
    char *expectedKey = hmac_sha1(inPureKey, inChallenge);
    // Compares the text exactly, so upper and lower case hex digits differ.
    bool good = passwordHash == expectedPassword && keyHash == expectedKey;
    if (!good) {
        *outWhy = "password hash " + passwordHash + " (expected " + expectedPassword +
                  "), key hash " + keyHash + " (expected " + expectedKey + ")";
    }
    // Deleted only now, because the explanation above still reads both strings. When the hashes
    // match, *outWhy is left as it was.
    delete [] expectedPassword;
    delete [] expectedKey;
    return good;
}
