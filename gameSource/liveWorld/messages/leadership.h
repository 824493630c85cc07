#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_LEADERSHIP_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_LEADERSHIP_H

#include <memory>
#include <vector>

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/messages/receiveOffset.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// The owners of one property cell.
struct OwnerInfo {
    GridPos worldPos;
    std::unique_ptr<SimpleVector<int>> ownerList;
};

// Caps on what the server can make the client keep.
const int maxOwnersPerCell = 256;
const int maxOwnerInfos = 4096;
const int maxExilers = 256;

// Following, exiling and ownership. From who follows whom every known person gets a leadership
// level (one above its highest follower), a title from it, the top leader whose colour its badge
// shows, and the tags that place it relative to the player ("your", "follower", "exiled",
// "dubious", "ally"). Every walk along a chain keeps the people met, since following can loop.
// Main thread only (translations, the object bank).
class Leadership {
    public:
        // "FW": triples follower, leader (0 none), colour index (modulo the 17 badge colours).
        void handleFollowing(const char *inMessage, GameObjects *ioPeople);
        // "EX": pairs target, exiler (-1 clears the target's exilers).
        void handleExiled(const char *inMessage, GameObjects *ioPeople);
        // "OW x y owner...": the owners of that cell replace what was known.
        void handleOwners(const char *inMessage, const ReceiveOffset &inOffset);

        // Recomputes levels, titles, badges and tags of every known person, in time linear in
        // the people: each chain is followed once, every person's answers taken from its
        // leader's. The members of a loop all stand one above the highest follower joining it
        // from outside (level 1 without one), and each one's top leader is the member just
        // behind it, as a walk up that stops where it comes round finds it.
        void updateLeadership(GameObjects *ioPeople);

        // The player's leader, that leader's leader, ...; it stops after an id of nobody known.
        SimpleVector<int> *getOurLeadershipChain(GameObjects *inPeople);
        // Whether the leader's id lies on the follower's chain.
        bool isFollower(GameObjects *inPeople, LiveObject *inLeader, LiveObject *inFollower);
        // The last known person of the chain who follows nobody, or the person's own id when it
        // follows nobody or the chain leaves the known people (or loops).
        int getTopLeader(GameObjects *inPeople, LiveObject *inPlayer);
        // Whether one of the player's exilers is the viewer or a known person the viewer follows.
        bool isExiled(GameObjects *inPeople, LiveObject *inViewer, LiveObject *inPlayer);

        // The owners of the cell, or NULL.
        OwnerInfo *getOwnerInfo(int inX, int inY);

        // Oldest first.
        std::vector<OwnerInfo> mOwnerInfo;
        // Cells whose owners were asked for and not yet told.
        SimpleVector<GridPos> ownerRequestPos;
};

#endif
