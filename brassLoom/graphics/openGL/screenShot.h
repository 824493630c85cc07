#ifndef BRASSLOOM_GRAPHICS_OPENGL_SCREENSHOT_H
#define BRASSLOOM_GRAPHICS_OPENGL_SCREENSHOT_H

#include "brassLoom/graphics/Image.h"

// Read-back of the rendered frame and numbered screenshots in the "screenShots" folder (made
// when missing). Shots are taken at the end of a frame, after its letterbox bars are drawn and
// before the buffers are swapped; every call needs the window's GL context and the main thread.
//
// Shot files are named prefix, number in at least five digits, ".tga" (screen00008.tga). The
// first shot of a run scans the folder for files of its prefix and continues after the highest
// number found; every later shot of any prefix continues the same count.
//
// With frame-pair blending on, automatic shots come in pairs: the shot of an even frame is
// held, and the next odd frame's shot is blended with it and written, so the number advances
// once per pair. Manual shots (saveScreenShot, getScreenRegion*) are never held or blended.

// Makes a manual shot due at the end of this frame with a copy of inPrefix as the file prefix.
// With outImage the shot is handed there as a new 3-channel image (the receiver owns it)
// instead of being written; it still uses up a number.
void saveScreenShot(const char *inPrefix, Image **outImage = NULL);

// All-frames mode: prefix "frame" and a shot due at the end of every frame, until stopped.
void startOutputAllFrames();
void stopOutputAllFrames();

// Frame-pair blending of automatic shots: the written frame is the current one times
// (1 - inFraction) plus the held one times inFraction (nothing is blended at a fraction of 0).
void setBlendOutputFramePairs(bool inBlend, float inFraction);

// True when a shot is due at the end of this frame.
bool isScreenShotDue();

// Takes the due shot of the whole window (inScreenWidth x inScreenHeight pixels). In
// all-frames mode it prints the frame count and its time at inTargetFrameRate. Drops the shot
// silently when the folder is missing and cannot be made.
void takeScreenShot(int inScreenWidth, int inScreenHeight, int inTargetFrameRate);

// Ends a frame: a shot stays due only in all-frames mode, the shot is no longer manual, and
// the frame count advances. Called once per frame, after takeScreenShot when one was due.
void finishScreenShotFrame();

// Frames finished so far.
int getFrameNumber();

// A new 3-channel image of a rectangle of window pixels (origin at the window's bottom-left
// corner; row 0 of the image is the rectangle's top row), never blended. NULL for an empty
// rectangle.
Image *getScreenRegionRaw(int inStartX, int inStartY, int inWidth, int inHeight);

// The same for a rectangle in world units, projected to window pixels through the current
// matrices and viewport.
Image *getScreenRegion(double inX, double inY, double inWidth, double inHeight);

// Exit: free the prefix and the held frame of a pair. Each answers whether there was one.
bool freeScreenShotPrefix();
bool freeHeldOutputFrame();

#endif
