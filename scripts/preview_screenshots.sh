#!/bin/sh
# Pictures of the animated character (every outfit, a few skins on the new-weapon panel, a bow
# announced after them, the win panel's next boss), from the headless test build:
# scripts/preview_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/preview_screenshots}"
mkdir -p "$out"
cmake --build build/test --target preview_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/preview_screenshots "$out"
