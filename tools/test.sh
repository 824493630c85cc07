#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, builds the
# whole tree once more as a Release build (compiled and linked, not run: the optimiser reports
# warnings the debug build cannot see), runs the fuzz targets for a bounded time, then every test
# (those that open a window run under Xvfb), and last the guard against functions the client never
# reaches (tools/unreachedCode.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install.sh
jobs=$(nproc)

cmake -S . -B build/test -DTANDREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test -j"$jobs"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs"

bash tools/fuzz.sh
bash tools/tsanAudioTests.sh
bash tools/tsanLoadingTests.sh

# The sanitizers' options and the test environment (ctest passes only one variable per test).
export SDL_AUDIODRIVER=dummy SDL_STDIO_REDIRECT=0
# One rasterizer thread in Mesa: less contention with the parallel tests, and fewer threads for
# LeakSanitizer to stop.
export LP_NUM_THREADS=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctestArgs=(--test-dir build/test -j"$jobs" --output-on-failure)
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    ctest "${ctestArgs[@]}"
else
    xvfb-run -a -s "-screen 0 1280x720x24" ctest "${ctestArgs[@]}"
fi

bash tools/unreachedCode.sh
