/*
 * Carries the live world's sound requests to the music player and mixer. Sounds placed at a cell
 * first become a vector from the last view centre. The chimes, the hunger sound and the markers
 * depend on handles given through usePageSounds, which are checked at each use, so calls made
 * earlier are silent.
 */
#include "gameSource/liveWorld/liveWorldSound.h"

#include <math.h>

#include "brassLoom/sound/soundMixer.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/sound/musicPlayer.h"

namespace {

// Where a sound at a cell lies from the camera, in cells: the cell taken whole, as the world
// server names cells.
doublePair vectorFromCamera(doublePair inCell) {
    // The cast cuts toward zero: 2.7 becomes 2, and -0.5 becomes 0, not -1.
    return getVectorFromCamera((int)inCell.x, (int)inCell.y, getGameState()->lastViewCenter);
}

}  // namespace

// The :: reaches the global function of the same name; without it this method, like the similar
// ones below, would call itself endlessly.
void ShellLiveWorldSound::restartMusic(double inAge, double inAgeRate, bool inForceNow) {
    ::restartMusic(inAge, inAgeRate, inForceNow);
}

void ShellLiveWorldSound::instantStopMusic() {
    ::instantStopMusic();
}

void ShellLiveWorldSound::fadeSoundSprites(double inSeconds) {
    ::fadeSoundSprites(inSeconds);
}

void ShellLiveWorldSound::setSoundLoudness(float inLoudness) {
    ::setSoundLoudness(inLoudness);
}

void ShellLiveWorldSound::resumePlayingSoundSprites() {
    ::resumePlayingSoundSprites();
}

void ShellLiveWorldSound::setMusicLoudness(double inLoudness, bool inForce) {
    ::setMusicLoudness(inLoudness, inForce);
}

void ShellLiveWorldSound::playSoundAtCell(SoundUsage inUsage, doublePair inCell) {
    if (inUsage.numSubSounds <= 0) {
        return;
    }
    playSound(inUsage, vectorFromCamera(inCell));
}

void ShellLiveWorldSound::playSoundTowardCell(SoundUsage inUsage, doublePair inCell,
                                              double inDistance) {
    if (inUsage.numSubSounds <= 0) {
        return;
    }
    doublePair vector = vectorFromCamera(inCell);
    double length = sqrt(vector.x * vector.x + vector.y * vector.y);
    // Rescales the vector to inDistance and keeps its direction: (3, 4) has length 5, so a
    // distance of 10 doubles it to (6, 8). A cell at the camera has no direction; it stays (0, 0),
    // which also avoids dividing by zero.
    if (length > 0) {
        vector.x *= inDistance / length;
        vector.y *= inDistance / length;
    }
    playSound(inUsage, vector);
}

void ShellLiveWorldSound::usePageSounds(const StatusResources *inResources,
                                        OffScreenSounds *inMarkers) {
    // Only the pointers are kept, so both objects must outlive their use here; passing NULL later
    // silences them again.
    mResources = inResources;
    mMarkers = inMarkers;
}

void ShellLiveWorldSound::playCurseChime(doublePair inCell, double inVolume) {
    if (mResources == NULL || mResources->mCurseSound == NULL) {
        return;
    }
    playSound(mResources->mCurseSound, inVolume, vectorFromCamera(inCell));
}

void ShellLiveWorldSound::playHungerSound() {
    if (mResources == NULL || mResources->mHungerSound == NULL) {
        return;
    }
    ::setSoundLoudness(1);
    // The master loudness was just raised to 1, so an earlier fade-down does not mute this sound;
    // it stays at 1 afterwards. Pan 0.5 is the centre.
    playSoundSprite(mResources->mHungerSound, getSoundEffectsLoudness(), 0.5);
}

void ShellLiveWorldSound::playTutorialChime(double inVolume, double inPan) {
    if (mResources == NULL || mResources->mTutorialSound == NULL) {
        return;
    }
    // inVolume scales the player's setting: a setting of 0.5 with inVolume 0.5 plays at 0.25.
    playSoundSprite(mResources->mTutorialSound, getSoundEffectsLoudness() * inVolume, inPan);
}

double ShellLiveWorldSound::getMusicLoudnessSetting() {
    return getGameState()->musicLoudness;
}

void ShellLiveWorldSound::addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                                            double inFadeSeconds) {
    if (mMarkers != NULL) {
        // -1 fills the place of a person's id, since the sound's source is not known here.
        mMarkers->addOffScreenSound(-1, inWorldPos.x, inWorldPos.y, inDescription,
                                    inFadeSeconds);
    }
}
