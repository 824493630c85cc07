#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATEKNOWN_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATEKNOWN_H

#include <utility>
#include <vector>

#include "gameSource/liveWorld/liveWorldContext.h"
#include "gameSource/liveWorld/messages/playerUpdate.h"

// The garments of a person line as object records (NULL for an empty slot).
ClothingSet clothingOfLine(const PersonUpdateLine &inLine);

// A full person line (cells already in client coordinates) about a known person that nothing
// holds back: the person takes the line's state, with the animations and the one sound among
// several that show the change, a dropped baby or a forced position snapping into place, and
// "FORCE" sent back for the player's own forced position. A baby picked up is added to
// ioPickUps as (holder, baby) for the handler to finish after the last line.
void applyKnownPersonUpdate(const LiveWorldContext &inContext, LiveObject *ioPerson,
                            const PersonUpdateLine &inLine,
                            std::vector<std::pair<int, int>> *ioPickUps);

#endif
