#!/bin/sh
# Pictures of the black list in English, Russian and German (the list with its stamps, the completion
# panel stamped, its wheel turning, the trade dialog), from the headless test build:
# scripts/black_list_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/black_list_screenshots}"
mkdir -p "$out"
cmake --build build/test --target black_list_screenshots -j4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/test/tests/black_list_screenshots "$out"
