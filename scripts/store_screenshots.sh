#!/bin/sh
# Pictures of the bow store in English and Russian (first and last page, details, upgrade, a
# spin, the new-weapon panel), from the headless test build: scripts/store_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/store_screenshots}"
mkdir -p "$out"
cmake --build build/test --target store_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/store_screenshots "$out"
