#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all (or those named as arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTANDREL_TESTS=OFF >/dev/null
cmake --build build/bench -j"$(nproc)"
cd build/bench/bench
for b in ${@:-$(ls *Bench 2>/dev/null)}; do
    echo "== $b"
    "./$b"
done
