/*
 * Turns each line of a move message into a new walk for one person. handlePlayerMove cuts the
 * message into lines, parsePlayerMoveLine checks and reads each one, and applyMoveLine finds the
 * person and either holds the line or replaces the path. The old walk has to be remembered before
 * the path is replaced, because joining compares the two. Other people are then joined to the new
 * path and get fresh timing and speed, while the player's own walk takes the separate
 * stopOwnTruncatedWalk route.
 */
#include "gameSource/liveWorld/messages/playerMove.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "brassLoom/game/gameView.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/paths/pathRepair.h"

namespace {

// The tokens before the offset pairs: id, startX, startY, moveTotalTime, etaSec and truncated.
const int kFixedFields = 6;
const int kMaxOffset = (1 << 29) - 1;
const double kJumpDistance = 5;

// Counts before anything is parsed, so that the number of offset pairs is known and a line of the
// wrong shape is refused early.
int countTokens(const char *inLine) {
    int count = 0;
    const char *at = inLine;
    while (*at != '\0') {
        while (isWireSpace(*at)) {
            at++;
        }
        if (*at == '\0') {
            break;
        }
        count++;
        while (*at != '\0' && !isWireSpace(*at)) {
            at++;
        }
    }
    return count;
}

// The person's walk before this line, when it was walking.
struct OldWalk {
    bool valid = false;
    std::vector<GridPos> path;
    int step = 0;
    GridPos cell = {0, 0};
};

// The path is copied because applyMoveLine gives the person a new one straight afterwards. The
// result stays invalid for somebody standing still or without a path, which sends joinOtherWalk to
// the closest cell instead.
OldWalk rememberWalk(const LiveObject *inPerson) {
    OldWalk old;
    if (inPerson->currentSpeed == 0 || inPerson->pathToDest == NULL || inPerson->pathLength <= 0) {
        return old;
    }
    old.valid = true;
    old.path.assign(inPerson->pathToDest.get(), inPerson->pathToDest.get() + inPerson->pathLength);
    old.step = inPerson->currentPathStep;
    // The step is clamped to the path so that old.step is a usable index for the cell here and for
    // the walk along the old path in joinAlongOldPath.
    if (old.step < 0) {
        old.step = 0;
    }
    if (old.step >= inPerson->pathLength) {
        old.step = inPerson->pathLength - 1;
    }
    old.cell = old.path[(size_t)old.step];
    return old;
}

bool sameCell(GridPos inA, GridPos inB) { return inA.x == inB.x && inA.y == inB.y; }

doublePair cellPos(GridPos inCell) { return {(double)inCell.x, (double)inCell.y}; }

// The last index among cells 0 to pathLength - 2 that holds the cell, or -1.
int lastIndexBeforeEnd(const LiveObject *inPerson, GridPos inCell) {
    // The final cell is left out so that a found index has a next cell to walk toward. When the
    // path crosses the cell twice the later crossing wins, and a path of one cell gives -1.
    int found = -1;
    for (int i = 0; i < inPerson->pathLength - 1; i++) {
        if (sameCell(inPerson->pathToDest[i], inCell)) {
            found = i;
        }
    }
    return found;
}

// Works from currentPos, so any jump has to be done before this is called. An index outside the
// path leaves the direction as it was.
void pointToCell(LiveObject *ioPerson, int inIndex) {
    if (inIndex >= 0 && inIndex < ioPerson->pathLength) {
        ioPerson->currentMoveDirection =
            normalize(sub(cellPos(ioPerson->pathToDest[inIndex]), ioPerson->currentPos));
    }
}

void printPath(const char *inLabel, const GridPos *inPath, int inLength) {
    printf("%s", inLabel);
    for (int i = 0; i < inLength; i++) {
        printf("(%d,%d) ", inPath[i].x, inPath[i].y);
    }
    printf("\n");
}

// Putting the lead in front can make the path visit a cell twice. Taking such loops out may leave
// a single cell, which fixSingleStepPath then handles.
void removeLoopAndRepair(LiveObject *ioPerson) {
    removeDoubleBacksFromPath(&ioPerson->pathToDest, &ioPerson->pathLength);
    if (ioPerson->pathLength == 1) {
        fixSingleStepPath(ioPerson);
    }
}

// Case b of the join: the old path leads to the new start. True when it applied.
bool joinAlongOldPath(LiveObject *ioPerson, const OldWalk &inOld) {
    printPath("    CUR PATH:  ", inOld.path.data(), (int)inOld.path.size());
    printf("    WE AT:  %d (%d,%d)  \n", inOld.step, inOld.cell.x, inOld.cell.y);
    GridPos newStart = ioPerson->pathToDest[0];
    int target = -1;
    for (size_t i = 0; i < inOld.path.size(); i++) {
        if (sameCell(inOld.path[i], newStart)) {
            target = (int)i;
            break;
        }
    }
    if (target < 0) {
        return false;
    }
    std::vector<GridPos> lead;
    // The lead runs from the old cell up to the target but without it, as the new path begins with
    // that cell. With old path A B C D, step 1 and new start D, it is B C, followed by D and the
    // rest; with new start A the loop runs backward and adds only B.
    int direction = target > inOld.step ? 1 : -1;
    for (int i = inOld.step; i != target; i += direction) {
        lead.push_back(inOld.path[(size_t)i]);
    }
    lead.insert(lead.end(), ioPerson->pathToDest.get(),
                ioPerson->pathToDest.get() + ioPerson->pathLength);
    // Checked before the person is touched: on false the new path is still in place and
    // joinOtherWalk falls back to the closest cell.
    if ((int)lead.size() > kMaxMoveCells * 2) {
        return false;
    }
    printPath("    OLD PATH:  ", ioPerson->pathToDest.get(), ioPerson->pathLength);
    setPathToDest(ioPerson, lead.data(), (int)lead.size());
    // The merged path begins at the cell the person was on, so the walk restarts from its first
    // step.
    ioPerson->currentPathStep = 0;
    ioPerson->numFramesOnCurrentStep = 0;
    printPath("    NEW PATH:  ", ioPerson->pathToDest.get(), ioPerson->pathLength);
    removeLoopAndRepair(ioPerson);
    printPath("    NEW PATH (DB free):  ", ioPerson->pathToDest.get(), ioPerson->pathLength);
    pointToCell(ioPerson, 1);
    return true;
}

// The last resort when the old walk gives no link. Squared distances are enough for comparing, and
// on a tie the earlier cell is kept. The last cell is skipped so that best + 1 exists; a path of
// one cell keeps step 0 and its direction.
void forceToClosestCell(LiveObject *ioPerson) {
    printf("Manually forced\n");
    int best = 0;
    double bestDistance = -1;
    for (int i = 0; i < ioPerson->pathLength - 1; i++) {
        doublePair d = sub(cellPos(ioPerson->pathToDest[i]), ioPerson->currentPos);
        double distance = d.x * d.x + d.y * d.y;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    ioPerson->currentPathStep = best;
    pointToCell(ioPerson, best + 1);
}

// Tries the old cell on the new path first, then the old path, then the closest cell. The timing
// is set after that, because it depends on the step chosen, and updateMoveSpeed comes last so that
// it sees the final path and arrival time.
void joinOtherWalk(LiveObject *ioPerson, const OldWalk &inOld, const PlayerMoveLine &inLine,
                   double inFractionPassed) {
    bool onNewPath = false;
    bool joined = false;
    if (inOld.valid) {
        int index = lastIndexBeforeEnd(ioPerson, inOld.cell);
        if (index >= 0) {
            ioPerson->currentPathStep = index;
            pointToCell(ioPerson, index + 1);
            onNewPath = true;
            joined = true;
        }
        else {
            joined = joinAlongOldPath(ioPerson, inOld);
        }
    }
    if (!joined) {
        forceToClosestCell(ioPerson);
    }
    double now = game_getCurrentTime();
    ioPerson->moveTotalTime = inLine.moveTotalTime;
    ioPerson->moveEtaTime = now + inLine.etaSec;
    if (onNewPath) {
        double whole = measurePathLength(ioPerson, ioPerson->pathLength);
        // The share of the path already covered at the chosen step, to compare with the share of
        // time the server says has passed. A path of no length counts as fully walked, so no
        // correction follows.
        double walked = whole > 0 ? measurePathLength(ioPerson, ioPerson->currentPathStep + 1) / whole
                                  : 1;
        if (walked < inFractionPassed) {
            // A person who lags behind gets an earlier arrival to catch up. With a total of 4
            // seconds, 2 left and a quarter of the path walked, the fraction is 0.5 and the
            // arrival moves 4 * 0.25 = 1 second earlier.
            ioPerson->moveEtaTime -= inLine.moveTotalTime * (inFractionPassed - walked);
        }
    }
    updateMoveSpeed(ioPerson);
}

// Drops the waiting action first, whichever way the walk goes on, since it counted on reaching the
// old destination. The unsent message is owned by the action state, so it is freed and its pointer
// cleared.
void stopOwnTruncatedWalk(const LiveWorldContext &inContext, LiveObject *ioOurs,
                          const OldWalk &inOld) {
    ioOurs->pendingActionAnimationProgress = 0;
    ioOurs->pendingAction = false;
    PendingActionState *action = inContext.action;
    action->playerActionPending = false;
    action->playerActionTargetNotAdjacent = false;
    delete [] action->nextActionMessageToSend;
    action->nextActionMessageToSend = NULL;
    inContext.connection->getPingState()->waitingForPong = false;
    // If the old cell lies on the shortened path before its end, the player keeps walking from
    // there.
    int index = inOld.valid ? lastIndexBeforeEnd(ioOurs, inOld.cell) : -1;
    if (index >= 0) {
        ioOurs->currentPathStep = index;
        return;
    }
    // The walk ends at the new destination; the step points at it so that nothing reads
    // beyond the shorter path.
    endWalkAndReplay(inContext, ioOurs);
}

void applyMoveLine(const LiveWorldContext &inContext, const PlayerMoveLine &inLine,
                   const char *inText) {
    LiveObject *person = inContext.people->getGameObject(inLine.id);
    if (person == NULL) {
        return;
    }
    // Earlier messages for this person are still waiting, so this line queues behind them to keep
    // their order. The flag records that more movement is among them.
    if (!person->pendingReceivedMessages.empty()) {
        printf("Holding PM message for %d until later, %d other messages pending for them\n",
               person->id, (int)person->pendingReceivedMessages.size());
        person->somePendingMessageIsMoreMovement = true;
        holdMessageWithPerson(inContext, person, "PM", inText);
        return;
    }
    int startX = inLine.startX;
    int startY = inLine.startY;
    // Only the start cell needs converting; the later cells are offsets from it and hold in client
    // coordinates too.
    if (!inContext.applyReceiveOffset(&startX, &startY)) {
        printf("PM line for %d refused: cell too far off\n", inLine.id);
        return;
    }
    int numCells = 1 + (int)inLine.offsets.size();
    std::unique_ptr<GridPos[]> path(new GridPos[numCells]);
    path[0] = {startX, startY};
    for (int i = 1; i < numCells; i++) {
        path[i] = {startX + inLine.offsets[(size_t)i - 1].x, startY + inLine.offsets[(size_t)i - 1].y};
    }

    person->somePendingMessageIsMoreMovement = false;
    person->outOfRange = false;
    inContext.homeMarkers->followPerson(person);
    // A walk of no time has passed whole; the fraction indexes the path, so it stays in 0 to 1.
    double fractionPassed = 1;
    if (inLine.moveTotalTime > 0) {
        // A walk of 8 seconds with 2 left gives 0.75. An etaSec above the total would give a
        // negative value, which is raised to 0 below.
        fractionPassed = (inLine.moveTotalTime - inLine.etaSec) / inLine.moveTotalTime;
    }
    fractionPassed = fractionPassed < 0 ? 0 : (fractionPassed > 1 ? 1 : fractionPassed);

    bool ours = person->id == inContext.people->ourID;
    // The player's own uncut walk ends here, after the range flag and home marker have been
    // updated but with path, destination and timing untouched.
    if (ours && !inLine.truncated) {
        return;
    }
    if (!ours) {
        person->inMotion = true;
    }
    // Must come before setPathToDest, which replaces the path and length read here.
    OldWalk old = rememberWalk(person);
    if (!ours) {
        removeDoubleBacksFromPath(&path, &numCells);
    }
    setPathToDest(person, path.get(), numCells);
    // numCells may have shrunk in removeDoubleBacksFromPath, so the destination is read from the
    // path as stored.
    GridPos last = person->pathToDest[numCells - 1];
    person->xd = last.x;
    person->yd = last.y;
    person->destTruncated = inLine.truncated;
    if (ours) {
        stopOwnTruncatedWalk(inContext, person, old);
        return;
    }
    if (person->pathLength == 1) {
        fixSingleStepPath(person);
    }
    // The cell the person should have reached by now: 9 cells at a fraction of 0.5 give index 4.
    // The jump below changes currentPos before the join, which uses it for the direction and the
    // closest cell.
    int b = (int)floor((person->pathLength - 1) * fractionPassed);
    if (b > person->pathLength - 1) {
        b = person->pathLength - 1;
    }
    if (length(sub(person->currentPos, cellPos(person->pathToDest[b]))) > kJumpDistance) {
        person->currentPos = cellPos(person->pathToDest[b]);
    }
    joinOtherWalk(person, old, inLine, fractionPassed);
}

}  // namespace

bool parsePlayerMoveLine(const char *inLine, PlayerMoveLine *outLine) {
    int numTokens = countTokens(inLine);
    // The shortest line has one pair, 8 tokens. As the fixed fields are six, an odd total means
    // half a pair, and the upper limit counts the start cell as one of the kMaxMoveCells.
    if (numTokens < kFixedFields + 2 || numTokens % 2 != 0 ||
        numTokens > kFixedFields + 2 * (kMaxMoveCells - 1)) {
        printf("PM line refused: %d tokens\n", numTokens);
        return false;
    }
    WireScanner scan(inLine);
    int truncated = 0;
    // The fields go straight into outLine, so after a false return it may be partly filled and
    // must not be used.
    if (!(scan.readInt(&outLine->id, INT_MIN, INT_MAX) &&
          scan.readInt(&outLine->startX, INT_MIN, INT_MAX) &&
          scan.readInt(&outLine->startY, INT_MIN, INT_MAX) &&
          scan.readDouble(&outLine->moveTotalTime) && scan.readDouble(&outLine->etaSec) &&
          scan.readInt(&truncated, INT_MIN, INT_MAX))) {
        printf("PM line refused: its first fields do not read\n");
        return false;
    }
    outLine->truncated = truncated != 0;
    int numPairs = (numTokens - kFixedFields) / 2;
    outLine->offsets.clear();
    outLine->offsets.reserve((size_t)numPairs);
    for (int i = 0; i < numPairs; i++) {
        GridPos d;
        if (!scan.readInt(&d.x, -kMaxOffset, kMaxOffset) ||
            !scan.readInt(&d.y, -kMaxOffset, kMaxOffset)) {
            printf("PM line refused: offset %d does not read\n", i);
            return false;
        }
        outLine->offsets.push_back(d);
    }
    return true;
}

void handlePlayerMove(const LiveWorldContext &inContext, const char *inMessage) {
    const char *line = strchr(inMessage, '\n');
    while (line != NULL) {
        line++;
        const char *end = strchr(line, '\n');
        std::string text = end != NULL ? std::string(line, (size_t)(end - line)) : std::string(line);
        // Advanced before the tests below, so that continue moves on to the next line instead of
        // repeating this one. It becomes NULL after a last line with no newline, which is still
        // handled.
        line = end;
        if (text.empty() || text == "#") {
            continue;
        }
        PlayerMoveLine parsed;
        // A refused line is skipped on its own; the remaining people still get their walks.
        if (parsePlayerMoveLine(text.c_str(), &parsed)) {
            applyMoveLine(inContext, parsed, text.c_str());
        }
    }
}
