#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_MAPPULL_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_MAPPULL_H

#include <memory>

#include "brassLoom/graphics/Image.h"

// The map pull mode, a diagnostic tour of a rectangle of the world into one large image: the
// first load sets it up and asks for the first chunk (frame/objectSet), the map chunk of the
// toured cell moves the view and the tour on (messages/mapMessages), the step asks for the next
// chunk once the screen is captured, and the draw captures each screen and, after the last,
// writes "mapOut.tga" and quits (draw/speechLayer). The page owns the one record; the context's
// mapPullMode points at its flag. Main thread only.
struct MapPullState {
    // The tour is running: messages other than map chunks are ignored, the people stand still.
    bool mapPullMode = false;
    // Chunk centres from start to end (client cells once the tour starts), and the one pulled.
    int mapPullStartX = 0;
    int mapPullStartY = 0;
    int mapPullEndX = 0;
    int mapPullEndY = 0;
    int mapPullCurrentX = 0;
    int mapPullCurrentY = 0;
    // The current screen was captured; its "MAP" request was sent; the last row is done.
    bool mapPullCurrentSaved = false;
    bool mapPullCurrentSent = false;
    bool mapPullModeFinalImage = false;
    std::unique_ptr<Image> mapPullTotalImage;
    int numScreensWritten = 0;
};

// The widest and tallest map pull image, in pixels.
const int maxMapPullImageSide = 16384;

// The chunk centred on (inCenterX, inCenterY) (client cells) arrived: when it is the toured
// cell, true with the view centre to show it at (*outViewX, *outViewY, drawing units); the
// tour moves 10 cells right, past the end back to the start and 5 cells up, past the last row
// to its final image; the new screen is neither captured nor asked for yet.
bool advanceMapPull(MapPullState *ioPull, int inCenterX, int inCenterY, double *outViewX,
                    double *outViewY);

#endif
