#include "gameSource/liveWorld/liveWorldSound.h"

#include <math.h>

#include "brassLoom/sound/soundMixer.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/sound/musicPlayer.h"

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
    // Until the camera's own vector is built: from the view centre, in cells.
    doublePair center = getGameState()->lastViewCenter;
    doublePair vector = {inCell.x - center.x / 128, inCell.y - center.y / 128};
    playSound(inUsage, vector);
}

void ShellLiveWorldSound::playSoundTowardCell(SoundUsage inUsage, doublePair inCell,
                                              double inDistance) {
    if (inUsage.numSubSounds <= 0) {
        return;
    }
    doublePair center = getGameState()->lastViewCenter;
    doublePair vector = {inCell.x - center.x / 128, inCell.y - center.y / 128};
    double length = sqrt(vector.x * vector.x + vector.y * vector.y);
    if (length > 0) {
        vector.x *= inDistance / length;
        vector.y *= inDistance / length;
    }
    playSound(inUsage, vector);
}

void ShellLiveWorldSound::playCurseChime(doublePair inCell, double inVolume) {
    (void)inCell;
    (void)inVolume;
}

void ShellLiveWorldSound::playHungerSound() {}

void ShellLiveWorldSound::playTutorialChime(double inVolume, double inPan) {
    (void)inVolume;
    (void)inPan;
}

double ShellLiveWorldSound::getMusicLoudnessSetting() {
    return getGameState()->musicLoudness;
}

void ShellLiveWorldSound::addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                                            double inFadeSeconds) {
    (void)inWorldPos;
    (void)inDescription;
    (void)inFadeSeconds;
}
