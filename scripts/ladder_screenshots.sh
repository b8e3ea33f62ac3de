#!/bin/sh
# Pictures of the video ladder in English, Russian and German (rung 0, a locked rung, the reward panel, the
# win panel's button and the ladder over it, the lose panel's button, the compensation gift), from the headless test
# build: scripts/ladder_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/ladder_screenshots}"
mkdir -p "$out"
cmake --build build/test --target ladder_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/ladder_screenshots "$out"
