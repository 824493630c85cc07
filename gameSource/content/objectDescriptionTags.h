#ifndef TANDREL_GAMESOURCE_OBJECTDESCRIPTIONTAGS_H
#define TANDREL_GAMESOURCE_OBJECTDESCRIPTIONTAGS_H

#include "gameSource/content/objectBank.h"

// The words of an object's description that switch on further properties. Every search is
// case-sensitive and looks at the whole description, comment included. Each function sets
// its fields from record->description alone (and the fields named), whatever they held.

// The writing, trigger, speech pipe, flight, ownership, highlight, pickup age, default
// transition, back access, alcohol, family use, forced biome, expert, normal-only, yum
// parent, road parent, slot visibility and variable tags, in that order; the auto-orient
// fields are cleared (version ids -1).
void setupObjectDescriptionTags(ObjectRecord *inR);

// "+wall", "-wall" and "+frontWall" against floorHugging.
void setupWall(ObjectRecord *inR);
// "+blocksMoving" against blocksWalking, "+blocksNonFollower" and "+badgePos%lf,%lf".
void setupBlocksMoving(ObjectRecord *inR);
void setupBlocksNonFollower(ObjectRecord *inR);
void setupBadgePos(ObjectRecord *inR);

// "The Apocalypse" at the start (printed) and the monument words.
void setupApocalypseAndMonument(ObjectRecord *inR);

// Allocates the eyes and mouth arrays cleared and, for a person once the sprite bank has
// loaded, marks the sprites tagged "Eyes" and "Mouth" and sets mainEyesOffset from the
// eyes sprite shown at age 30 relative to the head.
void setupEyesAndMouth(ObjectRecord *inR);

#endif
