#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs the
# fuzz targets for a bounded time, then every test (those that open a window run under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install.sh
jobs=$(nproc)

cmake -S . -B build/test -DTANDREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test -j"$jobs"

bash tools/fuzz.sh

export SDL_AUDIODRIVER=dummy
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    ctest --test-dir build/test -j"$jobs" --output-on-failure
else
    xvfb-run -a -s "-screen 0 1280x720x24" \
        ctest --test-dir build/test -j"$jobs" --output-on-failure
fi
