#!/usr/bin/env bash
# Builds the content loading tests with ThreadSanitizer (in place of AddressSanitizer, which
# cannot be combined with it) and runs them: the sprite and sound banks read their binary caches
# on the main thread while worker threads inflate (or compress) the records, decode and prepare
# the images the main thread then uploads, and a bank may be freed, or a damaged cache rebuilt,
# with records still on the workers. They open a GL window, so they run under
# Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

# The same build as the audio tests' (tools/tsanAudioTests.sh): the flags must stay equal.
build=build/tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTANDREL_SANITIZE=OFF -DTANDREL_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=thread -O1" -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null

program=gameSource_content_tests
filter="SpriteBank*:SoundBank*:BinFolderCache*:BankDump*"
cmake --build "$build" -j"$(nproc)" --target "$program"

export SDL_AUDIODRIVER=dummy SDL_STDIO_REDIRECT=0
# One rasterizer thread in Mesa, as in the other test runs.
export LP_NUM_THREADS=0
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "== $program ($filter)"
run=("$OLDPWD/$build/tests/$program" --gtest_filter="$filter")
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    "${run[@]}"
else
    xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
fi
