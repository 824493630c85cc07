#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LIVEOBJECT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LIVEOBJECT_H

#include <memory>
#include <vector>

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/liveWorld/people/heldMessageList.h"

// The client's record of one person in the world: the player's own person and every other
// person the world server has told us about. Positions are map cells in client coordinates
// (already shifted by the receive offset); times are game times in seconds
// (game_getCurrentTime).
//
// A record owns everything it points to except the emotions (the emotion table's) and the
// clothing (the object bank's). It is move-only: the list of people holds the one live copy, so
// nothing can free the same text twice. Texts are new char[] allocations (stringDuplicate,
// autoSprintf) handed to the unique pointers.
//
// The list of people owns every record; a record stays put until its person is removed, when
// pointers to it die: callers re-find a record by id after anything that can remove people.
struct LiveObject {
    LiveObject() = default;
    LiveObject(LiveObject &&) = default;
    LiveObject &operator=(LiveObject &&) = default;
    LiveObject(const LiveObject &) = delete;
    LiveObject &operator=(const LiveObject &) = delete;

    // Identity and life.
    int id = 0;
    // Object id of the person's body object.
    int displayID = 0;
    bool allSpritesLoaded = false;
    // Set by the renderer: drawn in the last frame.
    bool onScreen = false;
    // Years at lastAgeSetTime; ageRate is years per second.
    double age = 0;
    double ageRate = 0;
    // The age is frozen at age (the player's own death).
    bool finalAgeSet = false;
    double lastAgeSetTime = 0;
    // Ancestors, mother first.
    SimpleVector<int> lineage;
    int lineageEveID = -1;
    bool outOfRange = false;
    bool dying = false;
    bool sick = false;
    std::unique_ptr<char[]> name;
    std::unique_ptr<char[]> relationName;
    // -1 war, 1 peace, 0 neutral.
    int warPeaceStatus = 0;
    int curseLevel = 0;
    std::unique_ptr<char[]> curseName;
    int excessCursePoints = 0;
    int curseTokenCount = 0;
    // For 5 seconds from tempAgeOverrideSetTime the person ages from tempAgeOverride instead.
    bool tempAgeOverrideSet = false;
    double tempAgeOverride = 0;
    double tempAgeOverrideSetTime = 0;

    // Food, being carried, holding.
    int foodStore = 0;
    int foodCapacity = 0;
    int maxFoodStore = 0;
    int maxFoodCapacity = 0;
    // -1 when not carried.
    int heldByAdultID = -1;
    int heldByAdultPendingID = -1;
    doublePair heldByDropOffset = {0, 0};
    bool lastHeldByRawPosSet = false;
    doublePair lastHeldByRawPos = {0, 0};
    bool babyWiggle = false;
    double babyWiggleProgress = 0;
    doublePair ridingOffset = {0, 0};
    // An object id above 0, 0 for nothing, minus a person's id for a carried baby.
    int holdingID = 0;
    int lastHoldingID = 0;
    // Faces left.
    bool holdingFlip = false;
    double lastFlipSendTime = 0;
    bool lastFlipSent = false;
    bool heldLearned = false;
    bool heldPosOverride = false;
    bool heldPosOverrideAlmostOver = false;
    doublePair heldObjectPos = {0, 0};
    double heldObjectRot = 0;
    int heldPosSlideStepCount = 0;

    // Animation.
    AnimType curAnim = ground;
    AnimType lastAnim = ground;
    double lastAnimFade = 0;
    AnimType curHeldAnim = held;
    AnimType lastHeldAnim = held;
    double lastHeldAnimFade = 0;
    // Queued after the current fade.
    SimpleVector<AnimType> futureAnimStack;
    SimpleVector<AnimType> futureHeldAnimStack;
    double animationFrameCount = 0;
    double heldAnimationFrameCount = 0;
    double lastAnimationFrameCount = 0;
    double lastHeldAnimationFrameCount = 0;
    double frozenRotFrameCount = 0;
    double heldFrozenRotFrameCount = 0;
    bool frozenRotFrameCountUsed = false;
    bool heldFrozenRotFrameCountUsed = false;

    // Temperature, contents, clothing.
    float heat = 0;
    // Seconds per food pip, -1 until known.
    float foodDrainTime = -1;
    float indoorBonusTime = 0;
    // containedIDs and subContainedIDs hold numContained entries each, or are both empty.
    int numContained = 0;
    std::unique_ptr<int[]> containedIDs;
    std::unique_ptr<SimpleVector<int>[]> subContainedIDs;
    ClothingSet clothing = {NULL, NULL, NULL, NULL, NULL, NULL};
    // Hat, tunic, front shoe, back shoe, bottom, backpack.
    SimpleVector<int> clothingContained[6];
    float clothingHighlightFades[6] = {0, 0, 0, 0, 0, 0};
    int currentMouseOverClothingIndex = -1;

    // Movement.
    doublePair currentPos = {0, 0};
    // Cells per frame along the path.
    double currentSpeed = 0;
    // Cells per second.
    double currentGridSpeed = 0;
    double lastSpeed = 0;
    double timeOfLastSpeedUpdate = 0;
    // Destination cell.
    int xd = 0;
    int yd = 0;
    bool destTruncated = false;
    bool useWaypoint = false;
    int waypointX = 0;
    int waypointY = 0;
    int maxWaypointPathLength = 0;
    // Last cell the server confirmed.
    int xServer = 0;
    int yServer = 0;
    // pathLength cells, the start first; empty when pathLength is 0.
    int pathLength = 0;
    std::unique_ptr<GridPos[]> pathToDest;
    GridPos closestPathPos = {0, 0};
    int closestDestIfPathFailedX = 0;
    int closestDestIfPathFailedY = 0;
    int currentPathStep = 0;
    doublePair currentMoveDirection = {0, 0};
    int numFramesOnCurrentStep = 0;
    bool onFinalPathStep = false;
    double moveTotalTime = 0;
    double moveEtaTime = 0;
    bool hide = false;
    bool inMotion = false;
    int lastMoveSequenceNumber = 1;
    // One letter per person for debugging views.
    char displayChar = 'A';

    // Actions.
    int actionTargetX = 0;
    int actionTargetY = 0;
    int actionTargetTweakX = 0;
    int actionTargetTweakY = 0;
    bool pendingAction = false;
    float pendingActionAnimationProgress = 0;
    double pendingActionAnimationStartTime = 0;
    // 0 when answered.
    double lastActionSendStartTime = 0;
    double lastResponseTimeDelta = 0;

    // Speech and marks.
    std::unique_ptr<char[]> currentSpeech;
    double speechFade = 0;
    double speechFadeETATime = 0;
    bool speechIsSuccessfulCurse = false;
    bool speechIsCurseTag = false;
    double lastCurseTagDisplayTime = 0;
    bool speechIsOverheadLabel = false;
    bool shouldDrawPathMarks = false;
    double pathMarkFade = 0;
    // Server messages held back until the person's current move ends, oldest first.
    HeldMessageList pendingReceivedMessages;
    bool somePendingMessageIsMoreMovement = false;

    // Emotion, kills, leadership, family.
    Emotion *currentEmot = NULL;
    double emotClearETATime = 0;
    SimpleVector<Emotion *> permanentEmots;
    bool killMode = false;
    int killWithID = 0;
    bool chasingUs = false;
    // -1 none.
    int followingID = -1;
    int highestLeaderID = -1;
    SimpleVector<int> exiledByIDs;
    int leadershipLevel = 0;
    bool hasBadge = false;
    FloatColor badgeColor = {0, 0, 0, 0};
    FloatColor personalLeadershipColor = {0, 0, 0, 0};
    bool isExiled = false;
    bool isDubious = false;
    bool followingUs = false;
    std::unique_ptr<char[]> leadershipNameTag;
    bool isGeneticFamily = false;
};

// The age in years now, ignoring any temporary override: age when finalAgeSet, else age grown
// at ageRate since lastAgeSetTime.
double computeCurrentAgeNoOverride(LiveObject *inObj);
// The same at the game time inNow, for a step that reads the clock once for many people.
double computeCurrentAgeNoOverride(LiveObject *inObj, double inNow);

// The age in years now. A temporary override in force for less than 5 seconds ages from the
// override value; from 5 seconds on the override is cleared on the record and the plain age is
// returned. A final age wins over everything.
double computeCurrentAge(LiveObject *inObj);
double computeCurrentAge(LiveObject *inObj, double inNow);

// Gives a record that a player update has just filled for a new person the start state of a new
// person: animations ground and held without fades, not moving or hidden, no pending action or
// slide, the first move sequence number, the facing sent at inNow, and the held object and
// drawn position at the destination cell (xd, yd). Leaves the message's fields alone.
void setNewPersonStartState(LiveObject *ioObj, double inNow);

// Replaces the contents of the held container; inSubContained may be NULL (all empty). Copies.
void setContained(LiveObject *ioObj, int inNumContained, const int *inContainedIDs,
                  const SimpleVector<int> *inSubContained);

// Replaces the path by a copy of inNumCells cells (none when 0).
void setPathToDest(LiveObject *ioObj, const GridPos *inCells, int inNumCells);

// True when both hold containers whose contents differ: another count, another contained id, or
// a contained object whose own contents differ in length or in any id.
bool checkIfHeldContChanged(LiveObject *inOld, LiveObject *inNew);

#endif
