#!/usr/bin/env bash
# Installs what is missing, builds the client in release mode and starts it from a game folder in
# build/game (its content comes from data/). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANDREL_TESTS=OFF -DTANDREL_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

if [ ! -x build/release/Tandrel ]; then
    echo "The libraries are built; the client program itself is not part of the tree yet."
    exit 0
fi

game=build/game
mkdir -p "$game"
for entry in data/*; do
    name=$(basename "$entry")
    [ -e "$game/$name" ] || cp -r "$entry" "$game/$name"
done
cp build/release/Tandrel "$game/Tandrel"

cd "$game"
if [ -n "${DISPLAY:-}" ]; then
    exec ./Tandrel
fi
echo "No display found: running under Xvfb."
exec xvfb-run -a -s "-screen 0 1280x720x24" ./Tandrel
