#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_ANIMATIONSWITCHING_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_ANIMATIONSWITCHING_H

#include "gameSource/liveWorld/people/LiveObject.h"

// Changes of a person's two animation channels, the body and the held thing. A change never
// cuts: the channel cross-fades from the animation it leaves, and a request made while a fade
// runs waits in the channel's queue until the per-frame update finishes the fade. Main thread
// only.

// A queue holds at most this many requests; further ones are ignored while it is full.
const int kMaxQueuedAnims = 8;

// Switches the body channel now: the animation left fades out from 1. Leaving a walk keeps its
// frame time; walking again resumes from it when the drawing used it.
void addNewAnimDirect(LiveObject *ioObject, AnimType inNewAnim);

// The same for the held channel.
void addNewHeldAnimDirect(LiveObject *ioObject, AnimType inNewAnim);

// Asks for a body animation: nothing when it is shown and nothing waits; at once when no fade
// runs or the body is on the ground; else queued, after dropping the ground requests at the
// queue's end.
void addNewAnimPlayerOnly(LiveObject *ioObject, AnimType inNewAnim);

// Asks for a body animation and the held animation that goes with it: held while carrying a
// baby or while an object is held on the ground, doing or eating; else the body's kind.
void addNewAnim(LiveObject *ioObject, AnimType inNewAnim);

#endif
