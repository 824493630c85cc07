#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HOMEMARKERS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HOMEMARKERS_H

#include <memory>
#include <vector>

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/liveWorldSound.h"
#include "gameSource/liveWorld/messages/receiveOffset.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// One home marker.
struct HomePos {
    GridPos pos;
    char ancient;
    char temporary;
    // The temporary marker follows a person.
    char tempPerson;
    // -1 none.
    int personID;
    // A static key ("baby", "lead", "supp", "expt", "owner", "visitor", "property") or NULL for
    // a plain place; never owned.
    const char *tempPersonKey;
    // Game time a temporary marker expires; 0 none yet.
    double temporaryExpireETA;
};

// A family's homeland cell and name.
struct Homeland {
    int x;
    int y;
    // NULL when the family has none.
    std::unique_ptr<char[]> familyName;
};

// Most homelands kept; the oldest leaves first.
const int maxHomelands = 4096;

// The targets of the two arrows home: one stack of markers with at most one ancient marker at
// the bottom, permanent markers above it and at most one temporary marker, which expires; the
// top is the current home. Also the homelands of families. Times are game times
// (game_getCurrentTime). Main thread only.
class HomeMarkers {
    public:
        // Drops the top marker when it is temporary and its expiry has passed (one per call).
        void processHomePosStack();
        // The top marker after processHomePosStack, or NULL.
        HomePos *getHomePosRecord();
        // The ancient marker (inAncient) or the current home and its kind, or NULL. Any out
        // pointer may be NULL.
        GridPos *getHomeLocation(char *outTemp, char *outTempPerson,
                                 const char **outTempPersonKey, char inAncient);
        // Removes the first marker at the cell, from the bottom.
        void removeHomeLocation(int inX, int inY);
        void removeAllTempHomeLocations();
        // A new permanent top marker (the temporary one and any at the cell go).
        void addHomeLocation(int inX, int inY);
        // Lower is more important: plain place, "expt", "owner" and one "lead" after the leader
        // command 1; "property" 2; "lead", "supp" 3; "baby" 4; "visitor" 5; else 6.
        int getLocationKeyPriority(const char *inPersonKey);
        // Whether a temporary marker of that kind may replace the present one.
        bool doesNewTempLocationTrumpPrevious(const char *inPersonKey);
        // A new temporary top marker, when it trumps the present one. A person marker expires in
        // 60 seconds (180 for "expt") and clears the person's overhead label.
        void addTempHomeLocation(int inX, int inY, char inPerson, int inPersonID,
                                 LiveObject *inPersonO, const char *inPersonKey);
        void updatePersonHomeLocation(int inPersonID, int inX, int inY);
        // The markers of a person follow it to its rounded drawn position, unless someone
        // carries it; those of the baby it carries come along.
        void followPerson(const LiveObject *inPerson);
        // The player's held object changed: a temporary top marker without an expiry expires
        // 60 seconds from now.
        void startTempExpiryOnHeldChange();
        // The first player update of a connection: the markers of the previous connection come
        // back when the player is the same person as then.
        void restoreMarkersOfSamePerson(int inOurID);
        // The new ancient bottom marker; other ancient markers go.
        void addAncientHomeLocation(int inX, int inY);
        // Empties the stack (the apocalypse is over).
        void clearHomePosStack();

        // The arrow 0 to 7 toward the current home (inIndex 0) or the ancient home (1),
        // counter-clockwise from north (+y), or -1 without a home or standing on it. The too-close
        // flag is set within 5 cells. Any out pointer may be NULL.
        int getHomeDir(doublePair inCurrentPlayerPos, double *outTileDistance, char *outTooClose,
                       char *outTemp, char *outTempPerson, const char **outTempPersonKey,
                       int inIndex);

        // "MN x y monumentID": a monument more than 32 cells from the player becomes the ancient
        // marker, and an existing monument object's creation sound plays from its direction.
        void handleMonumentCall(const char *inMessage, GameObjects *inPeople,
                                const ReceiveOffset &inOffset, LiveWorldSound *inSounds);
        // "HL x y name": names (or, for "0", un-names) the homeland at the cell, adding it when
        // unknown.
        void handleHomeland(const char *inMessage, const ReceiveOffset &inOffset);
        // The homeland at the cell, or NULL.
        Homeland *getHomeland(int inX, int inY);

        // Index 0 the bottom, the last the top.
        SimpleVector<HomePos> homePosStack;
        // The markers of the previous connection.
        SimpleVector<HomePos> oldHomePosStack;
        // The player's person of the previous connection; -1 none yet.
        int lastPlayerID = -1;
        // Set by the typed leader command: one "lead" marker takes the top priority.
        bool leaderCommandTyped = false;
        std::vector<Homeland> homelands;
};

#endif
