#include "gameSource/liveWorld/liveWorldSound.h"

#include "brassLoom/sound/soundMixer.h"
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
