#include "gameSource/liveWorld/messages/leadership.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/messageBody.h"

namespace {

const char *const badgeColors[17] = {"#e6194B", "#3cb44b", "#ffe119", "#4363d8", "#f58231",
                                     "#42d4f4", "#f032e6", "#fabebe", "#469990", "#e6beff",
                                     "#9A6324", "#fffac8", "#800000", "#aaffc3", "#000075",
                                     "#a9a9a9", "#ffffff"};

const char *const leadershipNameKeys[8][2] = {
    {"lord", "lady"},         {"baron", "baroness"},
    {"count", "countess"},    {"duke", "duchess"},
    {"king", "queen"},        {"emperor", "empress"},
    {"highEmperor", "highEmpress"}, {"supremeEmperor", "supremeEmpress"}};

// The badge colours as colours, read from their texts once.
FloatColor badgeColor(int inIndex) {
    static FloatColor colors[17];
    static bool read = false;
    if (!read) {
        for (int i = 0; i < 17; i++) {
            colors[i] = getFloatColor(badgeColors[i]);
        }
        read = true;
    }
    return colors[inIndex];
}

bool readToken(const std::string &inToken, int *outValue) {
    WireScanner scan(inToken.c_str());
    return scan.readInt(outValue, INT_MIN, INT_MAX) && scan.atEnd();
}

bool listHolds(SimpleVector<int> *inList, int inID) {
    return inList->getElementIndex(inID) != -1;
}

// Calls inStep with each id on the person's chain, leader first, until it returns false, the
// chain ends, an id names nobody known (after that id is given), or an id comes round again.
template <typename People, typename Step>
void walkChain(People *inPeople, LiveObject *inPlayer, Step inStep) {
    std::unordered_set<int> met = {inPlayer->id};
    int id = inPlayer->followingID;
    while (id != -1 && met.insert(id).second) {
        LiveObject *leader = inPeople->getGameObject(id);
        if (!inStep(id, leader) || leader == NULL) {
            return;
        }
        id = leader->followingID;
    }
}

bool isMale(LiveObject *inPlayer) {
    ObjectRecord *body = getObject(inPlayer->displayID, true);
    return body != NULL && body->male;
}

// The following relation of everyone known, as indices into the list: one pass builds it, and
// every answer below is worked out from it in time linear in the people.
struct Crowd {
    std::vector<LiveObject *> people;
    // The id each person follows, -1 for nobody (following oneself is following nobody).
    std::vector<int> leaderID;
    // The index of that leader, -1 when it is nobody or nobody known.
    std::vector<int> leader;

    explicit Crowd(GameObjects *inPeople) {
        int n = inPeople->size();
        people.reserve((size_t)n);
        std::unordered_map<int, int> indexOf;
        indexOf.reserve((size_t)n);
        for (int i = 0; i < n; i++) {
            LiveObject *p = inPeople->getByIndex(i);
            people.push_back(p);
            // The first record of an id wins, as getGameObject finds it.
            indexOf.emplace(p->id, i);
        }
        leaderID.assign((size_t)n, -1);
        leader.assign((size_t)n, -1);
        for (int i = 0; i < n; i++) {
            int id = people[(size_t)i]->followingID;
            if (id == -1 || id == people[(size_t)i]->id) {
                continue;
            }
            leaderID[(size_t)i] = id;
            auto found = indexOf.find(id);
            if (found != indexOf.end()) {
                leader[(size_t)i] = found->second;
            }
        }
    }
    int size() const { return (int)people.size(); }
};

void resetLeadership(const Crowd &inCrowd) {
    for (LiveObject *p : inCrowd.people) {
        p->leadershipLevel = 0;
        p->highestLeaderID = -1;
        p->hasBadge = false;
        p->isExiled = false;
        p->isDubious = false;
        p->followingUs = false;
    }
}

// Each member of a loop gets the highest level any member reached from followers outside it
// (at least 1: each member has a follower): a loop has no top, so nobody in it stands above
// another.
void levelLoop(const Crowd &inCrowd, int inStart, std::vector<bool> *ioDone) {
    int highest = 1;
    int i = inStart;
    do {
        highest = std::max(highest, inCrowd.people[(size_t)i]->leadershipLevel);
        i = inCrowd.leader[(size_t)i];
    } while (i != inStart);
    do {
        inCrowd.people[(size_t)i]->leadershipLevel = highest;
        (*ioDone)[(size_t)i] = true;
        i = inCrowd.leader[(size_t)i];
    } while (i != inStart);
}

// A leader ends one above its highest follower: people are taken up from those nobody follows,
// each leader once its last follower is done.
void computeLevels(const Crowd &inCrowd) {
    int n = inCrowd.size();
    std::vector<int> followersLeft((size_t)n, 0);
    for (int i = 0; i < n; i++) {
        if (inCrowd.leader[(size_t)i] != -1) {
            followersLeft[(size_t)inCrowd.leader[(size_t)i]]++;
        }
    }
    std::vector<int> ready;
    ready.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        if (followersLeft[(size_t)i] == 0) {
            ready.push_back(i);
        }
    }
    std::vector<bool> done((size_t)n, false);
    while (!ready.empty()) {
        int i = ready.back();
        ready.pop_back();
        done[(size_t)i] = true;
        int l = inCrowd.leader[(size_t)i];
        if (l == -1) {
            continue;
        }
        LiveObject *leader = inCrowd.people[(size_t)l];
        leader->leadershipLevel =
            std::max(leader->leadershipLevel, inCrowd.people[(size_t)i]->leadershipLevel + 1);
        if (--followersLeft[(size_t)l] == 0) {
            ready.push_back(l);
        }
    }
    // Whoever is left lies on a loop.
    for (int i = 0; i < n; i++) {
        if (!done[(size_t)i]) {
            levelLoop(inCrowd, i, &done);
        }
    }
}

// The words of a tag joined by spaces, as a new text; NULL for no words.
char *joinTagWords(const char *const *inWords, int inCount) {
    if (inCount == 0) {
        return NULL;
    }
    size_t length = 0;
    for (int w = 0; w < inCount; w++) {
        length += strlen(inWords[w]) + 1;
    }
    char *tag = new char[length];
    char *at = tag;
    for (int w = 0; w < inCount; w++) {
        size_t n = strlen(inWords[w]);
        memcpy(at, inWords[w], n);
        at += n;
        *at++ = ' ';
    }
    at[-1] = '\0';
    return tag;
}

// The translated titles by level (1 to 8) and sex (male, female).
struct Titles {
    const char *names[8][2];
    Titles() {
        for (int l = 0; l < 8; l++) {
            for (int sex = 0; sex < 2; sex++) {
                names[l][sex] = TranslationManager::translate(leadershipNameKeys[l][sex]);
            }
        }
    }
    const char *of(LiveObject *inPlayer) const {
        int level = inPlayer->leadershipLevel < 8 ? inPlayer->leadershipLevel : 8;
        return names[level - 1][isMale(inPlayer) ? 0 : 1];
    }
};

// What a person's chain holds above it, as a walk up the chain would find it.
struct ChainFacts {
    // The last known person before the chain ends, leaves the known people or comes round.
    int topID = -1;
    // The player's id lies on the chain.
    bool followsUs = false;
    // A known exiled person lies on the chain.
    bool exiledAbove = false;
};

// A person's facts from its leader's, whose chain is its own minus the leader.
ChainFacts factsFromLeader(const Crowd &inCrowd, const std::vector<ChainFacts> &inFacts,
                           int inOurID, int inI) {
    ChainFacts f;
    int id = inCrowd.leaderID[(size_t)inI];
    if (id == -1) {
        return f;
    }
    f.followsUs = id == inOurID;
    int l = inCrowd.leader[(size_t)inI];
    if (l == -1) {
        return f;
    }
    const ChainFacts &above = inFacts[(size_t)l];
    f.topID = above.topID != -1 ? above.topID : id;
    f.followsUs = f.followsUs || above.followsUs;
    f.exiledAbove = inCrowd.people[(size_t)l]->isExiled || above.exiledAbove;
    return f;
}

// The members of a loop, each the follower of the next: a walk from one member meets all the
// others and stops when it comes round, so its top is the member just behind it.
void loopFacts(const Crowd &inCrowd, const std::vector<int> &inLoop, int inOurID,
               std::vector<ChainFacts> *ioFacts) {
    int exiled = 0;
    int ours = -1;
    for (int i : inLoop) {
        exiled += inCrowd.people[(size_t)i]->isExiled ? 1 : 0;
        if (inCrowd.people[(size_t)i]->id == inOurID) {
            ours = i;
        }
    }
    size_t m = inLoop.size();
    for (size_t k = 0; k < m; k++) {
        int i = inLoop[k];
        ChainFacts &f = (*ioFacts)[(size_t)i];
        f.topID = inCrowd.people[(size_t)inLoop[(k + m - 1) % m]]->id;
        f.followsUs = ours != -1 && ours != i;
        f.exiledAbove = exiled - (inCrowd.people[(size_t)i]->isExiled ? 1 : 0) > 0;
    }
}

// Every person's chain facts, each chain followed once: a person is worked out from its leader,
// so the walk up from each unworked person stops at the first worked one.
std::vector<ChainFacts> chainFacts(const Crowd &inCrowd, int inOurID) {
    int n = inCrowd.size();
    std::vector<ChainFacts> facts((size_t)n);
    enum { unseen, onPath, worked };
    std::vector<char> state((size_t)n, unseen);
    std::vector<int> path;
    std::vector<int> loop;
    for (int start = 0; start < n; start++) {
        path.clear();
        int i = start;
        while (i != -1 && state[(size_t)i] == unseen) {
            state[(size_t)i] = onPath;
            path.push_back(i);
            i = inCrowd.leader[(size_t)i];
        }
        size_t below = path.size();
        if (i != -1 && state[(size_t)i] == onPath) {
            while (path[below - 1] != i) {
                below--;
            }
            below--;
            loop.assign(path.begin() + (long)below, path.end());
            loopFacts(inCrowd, loop, inOurID, &facts);
            for (int member : loop) {
                state[(size_t)member] = worked;
            }
        }
        while (below > 0) {
            below--;
            int p = path[below];
            facts[(size_t)p] = factsFromLeader(inCrowd, facts, inOurID, p);
            state[(size_t)p] = worked;
        }
    }
    return facts;
}

void giveBadges(const Crowd &inCrowd, GameObjects *inPeople,
                const std::vector<ChainFacts> &inFacts) {
    for (int i = 0; i < inCrowd.size(); i++) {
        LiveObject *p = inCrowd.people[(size_t)i];
        p->highestLeaderID = inFacts[(size_t)i].topID;
        p->followingUs = inFacts[(size_t)i].followsUs;
        if (p->highestLeaderID == -1) {
            if (p->leadershipLevel >= 1) {
                p->hasBadge = true;
                p->badgeColor = p->personalLeadershipColor;
            }
            continue;
        }
        LiveObject *top = inPeople->getGameObject(p->highestLeaderID);
        if (top != NULL) {
            p->hasBadge = true;
            p->badgeColor = top->personalLeadershipColor;
        }
    }
}

}  // namespace

SimpleVector<int> *Leadership::getOurLeadershipChain(GameObjects *inPeople) {
    SimpleVector<int> *chain = new SimpleVector<int>();
    LiveObject *ours = inPeople->getOurLiveObject();
    if (ours != NULL) {
        walkChain(inPeople, ours, [&](int inID, LiveObject *) {
            chain->push_back(inID);
            return true;
        });
    }
    return chain;
}

bool Leadership::isFollower(GameObjects *inPeople, LiveObject *inLeader,
                            LiveObject *inFollower) {
    bool found = false;
    walkChain(inPeople, inFollower, [&](int inID, LiveObject *) {
        found = inID == inLeader->id;
        return !found;
    });
    return found;
}

int Leadership::getTopLeader(GameObjects *inPeople, LiveObject *inPlayer) {
    int top = -1;
    walkChain(inPeople, inPlayer, [&](int inID, LiveObject *inLeader) {
        if (inLeader != NULL && inLeader->followingID == -1) {
            top = inID;
        }
        return inLeader != NULL;
    });
    return top == -1 ? inPlayer->id : top;
}

bool Leadership::isExiled(GameObjects *inPeople, LiveObject *inViewer, LiveObject *inPlayer) {
    for (int i = 0; i < inPlayer->exiledByIDs.size(); i++) {
        int exiler = inPlayer->exiledByIDs.getElementDirect(i);
        if (exiler == inViewer->id) {
            return true;
        }
        LiveObject *exilerO = inPeople->getGameObject(exiler);
        if (exilerO != NULL && isFollower(inPeople, exilerO, inViewer)) {
            return true;
        }
    }
    return false;
}

void Leadership::updateLeadership(GameObjects *ioPeople) {
    Crowd crowd(ioPeople);
    int ourID = ioPeople->ourID;
    resetLeadership(crowd);
    computeLevels(crowd);

    std::unique_ptr<SimpleVector<int>> ourChain(getOurLeadershipChain(ioPeople));
    std::unordered_set<int> inOurChain;
    for (int i = 0; i < ourChain->size(); i++) {
        inOurChain.insert(ourChain->getElementDirect(i));
    }
    // Exile is settled first, since a chain holding an exiled person makes its followers
    // dubious.
    for (LiveObject *p : crowd.people) {
        for (int e = 0; e < p->exiledByIDs.size(); e++) {
            int exiler = p->exiledByIDs.getElementDirect(e);
            if (exiler == ourID || inOurChain.count(exiler) != 0) {
                p->isExiled = true;
                break;
            }
        }
    }
    std::vector<ChainFacts> facts = chainFacts(crowd, ourID);
    giveBadges(crowd, ioPeople, facts);

    LiveObject *ours = ioPeople->getOurLiveObject();
    int ourTop = ours == NULL ? -1 : ours->highestLeaderID;
    Titles titles;
    const char *follower = TranslationManager::translate("follower");
    const char *exiledWord = TranslationManager::translate("exiled");
    const char *dubious = TranslationManager::translate("dubious");
    const char *your = TranslationManager::translate("your");
    const char *allyWord = TranslationManager::translate("ally");
    // Each tag is put together whole, as the words would be prefixed in turn to the title:
    // "follower", "exiled", "dubious", then "your" for a leader of ours and "your" for a
    // follower, each "your" only on a tag that has words already.
    for (int i = 0; i < crowd.size(); i++) {
        LiveObject *p = crowd.people[(size_t)i];
        p->isDubious = !p->isExiled && facts[(size_t)i].exiledAbove;
        bool hasWords = p->leadershipLevel >= 1 || p->followingUs || p->isExiled || p->isDubious;
        const char *words[6];
        int n = 0;
        if (hasWords && p->followingUs) {
            words[n++] = your;
        }
        if (hasWords && inOurChain.count(p->id) != 0 && ioPeople->getGameObject(p->id) == p) {
            words[n++] = your;
        }
        if (p->isDubious) {
            words[n++] = dubious;
        }
        if (p->isExiled) {
            words[n++] = exiledWord;
        }
        if (p->followingUs) {
            words[n++] = follower;
        }
        if (p->leadershipLevel >= 1) {
            words[n++] = titles.of(p);
        }
        if (!hasWords && ourTop != -1 && p != ours && p->highestLeaderID == ourTop &&
            !p->isExiled && !p->followingUs) {
            const char *allyWords[2] = {your, allyWord};
            p->leadershipNameTag.reset(joinTagWords(allyWords, 2));
            continue;
        }
        p->leadershipNameTag.reset(joinTagWords(words, n));
    }
}

void Leadership::handleFollowing(const char *inMessage, GameObjects *ioPeople) {
    std::vector<std::string> tokens = getMessageTokens(inMessage);
    if (tokens.size() < 4) {
        printf("FW message refused: too short\n");
        return;
    }
    for (size_t i = 1; i + 2 < tokens.size(); i += 3) {
        int follower, leader, colour;
        if (!readToken(tokens[i], &follower) || !readToken(tokens[i + 1], &leader) ||
            !readToken(tokens[i + 2], &colour)) {
            printf("FW triple refused\n");
            continue;
        }
        LiveObject *followerO = ioPeople->getGameObject(follower);
        if (followerO != NULL) {
            followerO->followingID = leader == 0 ? -1 : leader;
        }
        LiveObject *leaderO = leader > 0 ? ioPeople->getGameObject(leader) : NULL;
        if (leaderO != NULL && colour >= 0) {
            leaderO->personalLeadershipColor = badgeColor(colour % 17);
        }
    }
    updateLeadership(ioPeople);
}

void Leadership::handleExiled(const char *inMessage, GameObjects *ioPeople) {
    std::vector<std::string> tokens = getMessageTokens(inMessage);
    if (tokens.size() < 3) {
        printf("EX message refused: too short\n");
        return;
    }
    for (size_t i = 1; i + 1 < tokens.size(); i += 2) {
        int target, exiler;
        if (!readToken(tokens[i], &target) || !readToken(tokens[i + 1], &exiler)) {
            printf("EX pair refused\n");
            continue;
        }
        LiveObject *targetO = ioPeople->getGameObject(target);
        if (targetO == NULL) {
            continue;
        }
        if (exiler == -1) {
            targetO->exiledByIDs.deleteAll();
        } else if (exiler >= 1 && !listHolds(&targetO->exiledByIDs, exiler) &&
                   targetO->exiledByIDs.size() < maxExilers) {
            targetO->exiledByIDs.push_back(exiler);
        }
    }
    updateLeadership(ioPeople);
}

OwnerInfo *Leadership::getOwnerInfo(int inX, int inY) {
    for (OwnerInfo &info : mOwnerInfo) {
        if (info.worldPos.x == inX && info.worldPos.y == inY) {
            return &info;
        }
    }
    return NULL;
}

void Leadership::handleOwners(const char *inMessage, const ReceiveOffset &inOffset) {
    std::vector<std::string> tokens = getMessageTokens(inMessage);
    int x, y;
    if (tokens.size() < 3 || !readToken(tokens[1], &x) || !readToken(tokens[2], &y) ||
        !inOffset(&x, &y)) {
        printf("OW message refused\n");
        return;
    }
    for (int i = 0; i < ownerRequestPos.size(); i++) {
        GridPos p = ownerRequestPos.getElementDirect(i);
        if (p.x == x && p.y == y) {
            ownerRequestPos.deleteElement(i);
            break;
        }
    }
    OwnerInfo *info = getOwnerInfo(x, y);
    if (info == NULL) {
        if ((int)mOwnerInfo.size() >= maxOwnerInfos) {
            mOwnerInfo.erase(mOwnerInfo.begin());
        }
        OwnerInfo fresh;
        fresh.worldPos = {x, y};
        fresh.ownerList.reset(new SimpleVector<int>());
        mOwnerInfo.push_back(std::move(fresh));
        info = &mOwnerInfo.back();
    }
    info->ownerList->deleteAll();
    for (size_t i = 3; i < tokens.size() && info->ownerList->size() < maxOwnersPerCell; i++) {
        int owner;
        if (readToken(tokens[i], &owner) && owner >= 1) {
            info->ownerList->push_back(owner);
        }
    }
}
