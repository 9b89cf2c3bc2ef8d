#!/usr/bin/env bash
# Builds the game and starts it. Arguments are passed on: ./run.sh --headless --script play.txt
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
princess_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(princess_jobs)" --target princess_rpg
exec ./build/princess_rpg "$@"
