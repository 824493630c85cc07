#include "gameSource/liveWorld/liveWorldSound.h"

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
