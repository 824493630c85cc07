#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_CAMERA_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_CAMERA_H

#include "brassLoom/math/doublePair.h"
#include "gameSource/liveWorld/frame/viewMode.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// The chat field's length limit and the camera that follows the player, two stages of the
// live-world page's frame. Main thread only.

// The longest chat line at the player's age inAge: 200 in view mode, 23 for a typed command
// (a text beginning with "/"), else the say limit of the age.
int computeSayCap(double inAge, bool inVogMode, const char *inSayText);

// The camera's state, kept by the page for its whole run (look-ahead included, across lives).
struct CameraState {
    // View centre in world pixels (128 per cell).
    doublePair lastScreenViewCenter = {0, 0};
    // Pixels by which the view is pushed ahead of the followed person.
    int screenCenterPlayerOffsetX = 0;
    int screenCenterPlayerOffsetY = 0;
    // False while the player holds the space key: the view stays.
    bool shouldMoveCamera = true;
    // View mode of a privileged client and its camera position in cells.
    // Looked at instead of the player while on; NULL for none.
    const ViewModeState *viewMode = NULL;
};

// One frame of the camera. Follows ioPlayer, or the adult carrying it (ioPlayer's
// heldByAdultID goes back to -1 when that adult is not among inPeople), looking ahead along
// the walk (at most a third of inViewWidth sideways, a fifth of inViewHeight down and a sixth
// up), and moves the view centre toward the target outside a dead zone of a fifteenth of the
// view, faster the farther and the faster the person walks. When the centre moved it is passed
// to setViewCenterPosition and true comes back.
bool stepCamera(CameraState *ioCamera, GameObjects *inPeople, LiveObject *ioPlayer,
                double inViewWidth, double inViewHeight, double inFrameRateFactor);

#endif
