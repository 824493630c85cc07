#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_WORLDNOTICES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_WORLDNOTICES_H

#include <functional>
#include <memory>
#include <vector>

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/frame/viewMode.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/messages/homeMarkers.h"
#include "gameSource/liveWorld/messages/receiveOffset.h"
#include "gameSource/liveWorld/people/gameObjects.h"

struct ApocalypseState;

// A grave the player may point at.
struct GraveInfo {
    GridPos worldPos;
    // How the dead person relates to the player, possibly with the name.
    std::unique_ptr<char[]> relationName;
    // Game time of death.
    double creationTime;
    bool creationTimeUnknown;
    // -1 until shown.
    int lastMouseOverYears;
    double lastMouseOverTime;
};

// Most graves kept; the oldest leaves first.
const int maxGraveInfos = 4096;

// What the notices ask of the rest of the page.
struct WorldNoticeHooks {
    // Shows a global message on a sheet (upper case, "**" as "##", underscores as spaces).
    std::function<void(const char *)> displayGlobalMessage;
    // Moves the object picker to a screen position in world units.
    std::function<void(double inX, double inY)> moveObjectPicker;
    // Centres the view on a world position.
    std::function<void(double inX, double inY)> setViewCenter;
    // Highlights a map-window cell as if the mouse were over it, fully faded in; (-1, -1) for
    // none. The highlight is the page's.
    std::function<void(GridPos inMapCell)> highlightCell;
    // Hands the server's signature to the photo being taken (the photo keeps its copy).
    std::function<void(const char *inSig)> photoSignature;
};

// Global announcements, war and peace, learned tools and tool experts, tool slots, the
// apocalypse, graves, the view-mode camera and the photo signature ("PONG" is the connection's).
// Main thread only (translations, the object bank).
class WorldNotices {
    public:
        // "MS": shown only while no tutorial runs (inTutorialNumber below 1).
        void handleGlobalMessage(const char *inMessage, int inTutorialNumber,
                                 const WorldNoticeHooks &inHooks);
        // "WR": every status back to neutral, then war or peace with the player's Eve.
        void handleWarReport(const char *inMessage, GameObjects *ioPeople);
        // "LR": tools the player has learned.
        void handleLearnedTools(const char *inMessage);
        // "TE": the current tool's experts show a "+".
        void handleToolExperts(const char *inMessage, GameObjects *ioPeople, double inNow);
        void handleToolSlots(const char *inMessage);
        // "AP" and "AD" turn the connection's apocalypse overlay on and off (its progress
        // starts again from 0); when it is over, home markers, learned tools and emotions are
        // cleared.
        void handleApocalypse(ApocalypseState *ioApocalypse);
        void handleApocalypseDone(ApocalypseState *ioApocalypse, GameObjects *ioPeople,
                                  HomeMarkers *ioMarkers);
        // "GV": a new grave of a known person with a name or a relation; one per cell.
        void handleGrave(const char *inMessage, GameObjects *ioPeople, double inNow,
                         const ReceiveOffset &inOffset);
        // "GM": a grave moved, to the front of the list.
        void handleGraveMoved(const char *inMessage, const ReceiveOffset &inOffset);
        // "GO": an old grave with its lineage, related to the player.
        void handleGraveOld(const char *inMessage, GameObjects *ioPeople, double inNow,
                            const ReceiveOffset &inOffset);
        // "VU": the view-mode camera's cell, as the server sends it; the cell is highlighted
        // (outside the map window nothing is).
        void handleViewUpdate(const char *inMessage, const MapWindow &inMap,
                              const WorldNoticeHooks &inHooks);
        // "PH": the signature, or "NO_SIG" when the message does not read.
        void handlePhotoSignature(const char *inMessage, const WorldNoticeHooks &inHooks);

        std::vector<GraveInfo> mGraveInfo;
        SimpleVector<GridPos> graveRequestPos;
        int usedToolSlots = 0;
        int totalToolSlots = 0;
        // The view mode "VU" confirms; NULL: the message moves only the view.
        ViewModeState *viewMode = NULL;
        doublePair lastScreenViewCenter = {0, 0};

    private:
        void addGrave(GridPos inCell, char *inDescription, double inCreationTime,
                      bool inTimeUnknown);
};

#endif
