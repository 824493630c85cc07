#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time from its committed
# seed corpus (FUZZ_SECONDS, default 20), then replays the corpus once more as a regression check.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
if ! ls fuzz/*Fuzz.cpp >/dev/null 2>&1; then
    echo "No fuzz targets yet."
    exit 0
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)"

# One target: a bounded run from its corpus, then a replay of the committed corpus. Targets are
# single-threaded, so they run side by side, one per core.
fuzzOne() {
    name=$1
    seconds=$2
    corpus=fuzz/corpus/$name
    work=build/fuzz/corpus/$name
    mkdir -p "$corpus" "$work"
    (cd build/fuzz && "./fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "../../$work" "../../$corpus" 2>"corpus/$name.log") || {
        tail -n 60 "build/fuzz/corpus/$name.log"
        echo "Fuzz target $name failed"
        return 1
    }
    (cd build/fuzz && "./fuzz/$name" -runs=0 "../../$corpus" >/dev/null 2>&1) || {
        echo "Seed corpus of $name no longer passes"
        return 1
    }
    echo "Fuzzed $name for ${seconds}s"
}
export -f fuzzOne

mkdir -p build/fuzz/corpus
names=$(for source in fuzz/*Fuzz.cpp; do basename "$source" .cpp; done)
# shellcheck disable=SC2086
printf '%s\n' $names | xargs -P "$(nproc)" -I{} bash -c 'fuzzOne "$1" "$2"' _ {} "$seconds"
