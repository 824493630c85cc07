#include "gameSource/liveWorld/messages/leadership.h"

#include <limits.h>
#include <stdio.h>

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

bool readToken(const std::string &inToken, int *outValue) {
    WireScanner scan(inToken.c_str());
    return scan.readInt(outValue, INT_MIN, INT_MAX) && scan.atEnd();
}

bool listHolds(SimpleVector<int> *inList, int inID) {
    return inList->getElementIndex(inID) != -1;
}

// The known people by id, for passes over everyone (the list is searched one by one). Valid
// while nobody is added or removed.
class PeopleIndex {
    public:
        explicit PeopleIndex(GameObjects *inPeople) {
            mByID.reserve((size_t)inPeople->size());
            for (int i = 0; i < inPeople->size(); i++) {
                LiveObject *p = inPeople->getByIndex(i);
                // The first record of an id wins, as getGameObject finds it.
                mByID.emplace(p->id, p);
            }
        }
        LiveObject *getGameObject(int inID) const {
            auto found = mByID.find(inID);
            return found == mByID.end() ? NULL : found->second;
        }

    private:
        std::unordered_map<int, LiveObject *> mByID;
};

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

void resetLeadership(GameObjects *ioPeople) {
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        p->leadershipLevel = 0;
        p->highestLeaderID = -1;
        p->hasBadge = false;
        p->isExiled = false;
        p->isDubious = false;
        p->followingUs = false;
    }
}

void computeLevels(GameObjects *ioPeople, const PeopleIndex &inIndex) {
    // A leader ends one above its highest follower; a loop would raise levels forever, so the
    // passes are bounded by the number of people.
    for (int pass = 0; pass < ioPeople->size(); pass++) {
        bool changed = false;
        for (int i = 0; i < ioPeople->size(); i++) {
            LiveObject *p = ioPeople->getByIndex(i);
            LiveObject *leader =
                p->followingID == -1 ? NULL : inIndex.getGameObject(p->followingID);
            if (leader != NULL && leader != p && p->leadershipLevel >= leader->leadershipLevel) {
                leader->leadershipLevel = p->leadershipLevel + 1;
                changed = true;
            }
        }
        if (!changed) {
            return;
        }
    }
}

void giveTitles(GameObjects *ioPeople) {
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        p->leadershipNameTag.reset();
        if (p->leadershipLevel >= 1) {
            int level = p->leadershipLevel < 8 ? p->leadershipLevel : 8;
            const char *key = leadershipNameKeys[level - 1][isMale(p) ? 0 : 1];
            p->leadershipNameTag.reset(stringDuplicate(TranslationManager::translate(key)));
        }
    }
}

void findTopLeaderAndBadge(const PeopleIndex &inIndex, int inOurID, LiveObject *ioPlayer) {
    int ourID = inOurID;
    walkChain(&inIndex, ioPlayer, [&](int inID, LiveObject *inLeader) {
        if (inID == ourID) {
            ioPlayer->followingUs = true;
        }
        if (inLeader == NULL) {
            return false;
        }
        ioPlayer->highestLeaderID = inID;
        if (inLeader->highestLeaderID != -1) {
            ioPlayer->highestLeaderID = inLeader->highestLeaderID;
            ioPlayer->followingUs = ioPlayer->followingUs || inLeader->followingUs;
            return false;
        }
        return true;
    });
    if (ioPlayer->highestLeaderID == -1) {
        if (ioPlayer->leadershipLevel >= 1) {
            ioPlayer->hasBadge = true;
            ioPlayer->badgeColor = ioPlayer->personalLeadershipColor;
        }
        return;
    }
    LiveObject *top = inIndex.getGameObject(ioPlayer->highestLeaderID);
    if (top != NULL) {
        ioPlayer->hasBadge = true;
        ioPlayer->badgeColor = top->personalLeadershipColor;
    }
}

bool chainHoldsExiled(const PeopleIndex &inIndex, LiveObject *inPlayer) {
    bool found = false;
    walkChain(&inIndex, inPlayer, [&](int, LiveObject *inLeader) {
        if (inLeader != NULL && inLeader->isExiled) {
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace

void prependLeadershipTag(LiveObject *ioPlayer, const char *inPrefix) {
    char *tag = ioPlayer->leadershipNameTag == NULL
                    ? autoSprintf("%s", inPrefix)
                    : autoSprintf("%s %s", inPrefix, ioPlayer->leadershipNameTag.get());
    ioPlayer->leadershipNameTag.reset(tag);
}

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
    PeopleIndex index(ioPeople);
    resetLeadership(ioPeople);
    computeLevels(ioPeople, index);
    giveTitles(ioPeople);
    for (int i = 0; i < ioPeople->size(); i++) {
        findTopLeaderAndBadge(index, ioPeople->ourID, ioPeople->getByIndex(i));
    }

    std::unique_ptr<SimpleVector<int>> ourChain(getOurLeadershipChain(ioPeople));
    int ourID = ioPeople->ourID;
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        if (p->followingUs) {
            prependLeadershipTag(p, TranslationManager::translate("follower"));
        }
    }
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        for (int e = 0; e < p->exiledByIDs.size(); e++) {
            int exiler = p->exiledByIDs.getElementDirect(e);
            if (exiler == ourID || listHolds(ourChain.get(), exiler)) {
                p->isExiled = true;
                prependLeadershipTag(p, TranslationManager::translate("exiled"));
                break;
            }
        }
    }
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        if (!p->isExiled && chainHoldsExiled(index, p)) {
            p->isDubious = true;
            prependLeadershipTag(p, TranslationManager::translate("dubious"));
        }
    }
    const char *your = TranslationManager::translate("your");
    for (int i = 0; i < ourChain->size(); i++) {
        LiveObject *leader = index.getGameObject(ourChain->getElementDirect(i));
        if (leader != NULL && leader->leadershipNameTag != NULL) {
            prependLeadershipTag(leader, your);
        }
    }
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        if (p->followingUs && p->leadershipNameTag != NULL) {
            prependLeadershipTag(p, your);
        }
    }

    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL || ours->highestLeaderID == -1) {
        return;
    }
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *p = ioPeople->getByIndex(i);
        if (p != ours && p->highestLeaderID == ours->highestLeaderID && !p->isExiled &&
            !p->followingUs && p->leadershipNameTag == NULL) {
            p->leadershipNameTag.reset(
                autoSprintf("%s %s", your, TranslationManager::translate("ally")));
        }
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
            leaderO->personalLeadershipColor = getFloatColor(badgeColors[colour % 17]);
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
