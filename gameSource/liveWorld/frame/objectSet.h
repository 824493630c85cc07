#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_OBJECTSET_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_OBJECTSET_H

#include "gameSource/liveWorld/frame/camera.h"
#include "gameSource/liveWorld/frame/mapPull.h"
#include "gameSource/liveWorld/liveWorldContext.h"

// The set of objects whose sprites must stay loaded, rebuilt every frame; its first load, which
// starts the life's music and sound and puts the view on the player; and the map pull mode, a
// diagnostic tour of a rectangle of the world into one large image. Main thread only.

// Every frame: with the mode on and the current screen captured, asks for the current chunk
// ("MAP x y#" in server cells) once.
void stepMapPullRequest(const LiveWorldContext &inContext, MapPullState *ioPull);

// Clears the live object set and fills it from the death markers, every person (display, held
// and contained objects, clothing and its contents), every cell of the map window (floor,
// object, contained and sub-contained ids) and the emotions, then finalizes it. A person whose
// sprites are not all loaded marks them live and notes when they are.
void rebuildLiveObjectSet(GameObjects *ioPeople, MapWindow *inMap);

// The object set stage, once the first map chunk and player update have both arrived: the set
// is rebuilt while it is not started or after it loaded; on the frame the first set finishes
// loading the player leaves flight, music and sound start for the player's age, the view is put
// on the player's destination (ioCamera) and map pull mode is set up. True on that frame.
bool stepObjectSet(const LiveWorldContext &inContext, MapPullState *ioPull, CameraState *ioCamera);

// Reads the settings "mapPullMode" (0), "mapPullStartX", "mapPullStartY" (-10), "mapPullEndX"
// and "mapPullEndY" (10); with the mode on, the global offset goes to the start, the first
// "MAP" request goes out and the image is made. A rectangle whose image would be empty or wider
// or taller than maxMapPullImageSide pixels leaves the mode off with a printed line.
void setUpMapPull(const LiveWorldContext &inContext, MapPullState *ioPull);

#endif
