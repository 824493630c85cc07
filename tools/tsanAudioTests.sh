#!/usr/bin/env bash
# Builds the audio tests with ThreadSanitizer (in place of AddressSanitizer, which cannot be
# combined with it) and runs them: the music player and Ogg tests, and the mixer and audio
# device tests, whose real device (SDL's dummy driver) runs the callback on SDL's audio thread
# while the main thread changes what it reads, and the microphone recorder, whose capture thread
# reads ALSA's file device until the main thread stops it.
set -euo pipefail
cd "$(dirname "$0")/.."

# One ThreadSanitizer build serves the audio and the loading tests (tools/tsanLoadingTests.sh).
build=build/tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTANDREL_SANITIZE=OFF -DTANDREL_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=thread -O1" -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null

programs="gameSource_sound_tests:MusicPlayer*:Ogg*
brassLoom_game_platforms_SDL_tests:AudioDevice*:SoundMixer*:SoundRecorder*"

targets=""
for p in $programs; do
    targets="$targets ${p%%:*}"
done
# shellcheck disable=SC2086
cmake --build "$build" -j"$(nproc)" --target $targets

export SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for p in $programs; do
    program=${p%%:*}
    filter=${p#*:}
    echo "== $program ($filter)"
    "$OLDPWD/$build/tests/$program" --gtest_filter="$filter"
done
