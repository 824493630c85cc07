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

for source in fuzz/*Fuzz.cpp; do
    name=$(basename "$source" .cpp)
    corpus=fuzz/corpus/$name
    work=build/fuzz/corpus/$name
    mkdir -p "$corpus" "$work"
    echo "Fuzzing $name for ${seconds}s"
    (cd build/fuzz && "./fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "../../$work" "../../$corpus" 2>"corpus/$name.log") || {
        tail -n 60 "build/fuzz/corpus/$name.log"
        echo "Fuzz target $name failed"
        exit 1
    }
    (cd build/fuzz && "./fuzz/$name" -runs=0 "../../$corpus" >/dev/null 2>&1) || {
        echo "Seed corpus of $name no longer passes"
        exit 1
    }
done
