#!/bin/sh
# Pictures of the daily calendar (day 1 and day 5, in English, Russian and German), from the
# headless test build: scripts/daily_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/daily_screenshots}"
mkdir -p "$out"
cmake --build build/test --target daily_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/daily_screenshots "$out"
