#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_RECEIVEOFFSET_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_RECEIVEOFFSET_H

#include <functional>

// Server cells to client cells in place; false when the cell lies too far off (the line is
// refused).
typedef std::function<bool(int *ioX, int *ioY)> ReceiveOffset;

#endif
