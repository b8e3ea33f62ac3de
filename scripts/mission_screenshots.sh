#!/bin/sh
# Pictures of the mission panel (first week and a weekly board in English, Russian and German,
# the seven-day gift's bubble) and the big gift's panel, from the headless test build:
# scripts/mission_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/mission_screenshots}"
mkdir -p "$out"
cmake --build build/test --target mission_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/mission_screenshots "$out"
